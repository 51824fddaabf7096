// The escaping rule of texts put into quoted statement literals: whatever the text, the
// escaped form stays inside its quotes and the server reads back exactly the text (read here
// by the server's rules for a quoted literal with backslash escapes).
#include "database/DatabaseUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Reads `literal` as the server reads the inside of '...'; false when a quote would end it
// early or a backslash is left dangling.
bool readLiteral(const std::string& literal, std::string& text) {
    for (std::size_t i = 0; i < literal.size(); ++i) {
        char c = literal[i];
        if (c == '\'') {
            return false;
        }
        if (c != '\\') {
            text += c;
            continue;
        }
        if (++i == literal.size()) {
            return false;
        }
        switch (literal[i]) {
        case '0':
            text += '\0';
            break;
        case 'n':
            text += '\n';
            break;
        case 'r':
            text += '\r';
            break;
        case 't':
            text += '\t';
            break;
        case 'b':
            text += '\b';
            break;
        case 'Z':
            text += '\x1a';
            break;
        // \% and \_ keep their backslash; the rule must not produce them.
        case '%':
        case '_':
            return false;
        default:
            text += literal[i];
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string read;
    if (!readLiteral(DatabaseUtils::escapeString(text), read) || read != text) {
        std::abort();
    }
    return 0;
}
