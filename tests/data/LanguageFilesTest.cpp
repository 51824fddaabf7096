// The shipped language files must all answer every key the application asks for, and every translated
// text must carry the same printf placeholders as the English one, so a formatted message never reads
// an argument that is not there.

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kAssetsDir = DUNMO_SOURCE_ASSETS;
const std::vector<std::string> kLanguageCodes = {"en", "de", "vn", "fr", "ru"};

// Parses one language file; a file that cannot be read leaves the document in an error state.
void loadLanguageFile(const std::string& code, rapidjson::Document& doc) {
    std::ifstream in(kAssetsDir + "/files/" + code + ".json", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    doc.Parse(bytes.str().c_str());
}

// The printf conversions of a text in order ("%%" counts, so a literal percent sign
// written as "%%" must stay "%%" in every language).
std::vector<std::string> placeholders(const std::string& text) {
    static const std::regex conversion(
        R"(%(?:%|[-+ #0]*(?:\d+|\*)?(?:\.(?:\d+|\*))?(?:hh|h|ll|l|L|z|j|t)?[diouxXeEfFgGaAcsp@]))");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), conversion); it != std::sregex_iterator();
         ++it) {
        found.push_back(it->str());
    }
    return found;
}

} // namespace

TEST(LanguageFilesTest, EveryLanguageHasEveryEnglishKeyWithTheSamePlaceholders) {
    rapidjson::Document english;
    loadLanguageFile("en", english);
    ASSERT_FALSE(english.HasParseError()) << "en.json does not parse at offset " << english.GetErrorOffset();
    ASSERT_TRUE(english.IsObject());
    ASSERT_GT(english.MemberCount(), 0u);

    for (const std::string& code : kLanguageCodes) {
        SCOPED_TRACE(code + ".json");
        rapidjson::Document doc;
        loadLanguageFile(code, doc);
        ASSERT_FALSE(doc.HasParseError()) << "parse error at offset " << doc.GetErrorOffset();
        ASSERT_TRUE(doc.IsObject());

        for (auto member = doc.MemberBegin(); member != doc.MemberEnd(); ++member) {
            const std::string key = member->name.GetString();
            EXPECT_TRUE(member->value.IsString()) << key << " is not a string";
            EXPECT_TRUE(english.HasMember(key.c_str())) << key << " is not in en.json";
        }
        for (auto member = english.MemberBegin(); member != english.MemberEnd(); ++member) {
            const char* key = member->name.GetString();
            ASSERT_TRUE(member->value.IsString()) << key << " in en.json";
            auto found = doc.FindMember(key);
            if (found == doc.MemberEnd()) {
                ADD_FAILURE() << key << " is missing";
                continue;
            }
            if (!found->value.IsString()) {
                continue; // reported above
            }
            const std::string text = found->value.GetString();
            EXPECT_FALSE(text.empty()) << key << " is empty";
            EXPECT_EQ(placeholders(text), placeholders(member->value.GetString()))
                << key << ": \"" << text << "\"";
        }
    }
}

TEST(LanguageFilesTest, EveryKeyTheSourceUsesIsInEveryLanguage) {
    const std::filesystem::path sourceDir = std::filesystem::path(kAssetsDir) / ".." / "src";
    ASSERT_TRUE(std::filesystem::is_directory(sourceDir)) << sourceDir;

    static const std::regex keyLiteral(R"re("((?:notification|error|btn|lbl|header|text)_[A-Za-z0-9_]+)")re");
    std::map<std::string, std::string> usedKeys; // key -> first file that uses it
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sourceDir)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string source = bytes.str();
        for (auto it = std::sregex_iterator(source.begin(), source.end(), keyLiteral);
             it != std::sregex_iterator(); ++it) {
            usedKeys.emplace((*it)[1].str(), entry.path().filename().string());
        }
    }

    for (const std::string& code : kLanguageCodes) {
        SCOPED_TRACE(code + ".json");
        rapidjson::Document doc;
        loadLanguageFile(code, doc);
        ASSERT_FALSE(doc.HasParseError());
        ASSERT_TRUE(doc.IsObject());
        for (const auto& [key, file] : usedKeys) {
            auto found = doc.FindMember(key.c_str());
            EXPECT_TRUE(found != doc.MemberEnd() && found->value.IsString())
                << key << " (used in " << file << ") has no text";
        }
    }
}
