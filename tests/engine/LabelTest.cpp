/*
 * Lays out labels with font files and checks their sizes, line breaks, render counts and pixels.
 * The plain tests only question the label, while those on the drawing fixture add it to a scene,
 * draw a frame and count pixels that differ from the background. Many expectations compare one
 * label with another, or with a font opened separately, so they do not depend on exact glyph
 * measures. The tests share the single FontCache instance, so fonts opened by one test may still
 * be held when the next one runs.
 */
#include "HeadlessFixture.h"

#include "engine/FontCache.h"
#include "engine/Label.h"
#include "storage/FileUtils.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

using namespace engine;

namespace {

const char* const kFont = "fonts/MyriadPro-Cond.ttf";
const Color4B kBackground(0, 0, 0, 255);

// Decodes UTF-8 into code points (the test texts are well formed).
std::vector<uint32_t> codePoints(const std::string& text) {
    std::vector<uint32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for ASCII in the
        // comparisons below.
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many continuation bytes follow: none below 0x80, one below 0xE0,
        // two below 0xF0, else three.
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        // The shift leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
        // three extra bytes. For D0 A1, D0 gives 0x10, and adding six bits from A1 gives 0x421.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        out.push_back(cp);
        i += std::size_t(extra) + 1;
    }
    return out;
}

} // namespace

struct ShrinkCase {
    const char* text;
    Size box;
    LabelWrap wrap;
    // Whether the requested size of 40 has to be reduced for the text to fit.
    bool shrinks;
};

class LabelShrinkTest : public ::testing::TestWithParam<ShrinkCase> {};

TEST_P(LabelShrinkTest, TextFitsItsBoxAndOnlyShrinksWhenItMust) {
    const ShrinkCase& c = GetParam();
    auto label =
        Label::createWithTTF(c.text, kFont, 40, c.box, TextHAlignment::Center, TextVAlignment::Center);
    // Wrap and overflow change after creation, so the sizes read below must reflect the final
    // settings and not those the label was created with.
    label->setWrap(c.wrap);
    label->setOverflow(LabelOverflow::Shrink);

    // Comparing the two truth values fails in both directions: on text left too big and on text
    // shrunk without need.
    EXPECT_EQ(label->getRenderedFontSize() < 40, c.shrinks);
    // Without this, a label shrunk to nothing would pass the two upper bounds below.
    EXPECT_GT(label->getTextSize().width, 0);
    EXPECT_LE(label->getTextSize().width, c.box.width);
    EXPECT_LE(label->getTextSize().height, c.box.height);
    EXPECT_EQ(label->getContentSize(), c.box);
    EXPECT_EQ(label->getFontSize(), 40) << "the requested size stays as it was set";
}

// The long sentence appears with both wrap modes: on one line it is too wide for 120, and even
// broken into lines it does not fit the box at size 40.
INSTANTIATE_TEST_SUITE_P(
    Boxes, LabelShrinkTest,
    ::testing::Values(ShrinkCase{"OK", {120, 60}, LabelWrap::Off, false},
                      ShrinkCase{"Tổng cộng thanh toán cho bàn số 12", {120, 60}, LabelWrap::Off, true},
                      ShrinkCase{"Tổng cộng thanh toán cho bàn số 12", {120, 60}, LabelWrap::On, true},
                      ShrinkCase{"Счёт оплачен", {400, 60}, LabelWrap::Off, false}));

TEST(LabelTest, AWordTooLongForANarrowTileIsBrokenRatherThanShrunkToNothing) {
    // A spice tile of the small tablet: the one word would shrink to a third of the size.
    const Size tile{100, 90};
    // `broken` keeps the default wrapping and may cut the word; `shrunk` turns wrapping off, which
    // leaves it only a smaller size. Everything else about the two is equal.
    auto broken =
        Label::createWithTTF("Röstzwiebeln", kFont, 36, tile, TextHAlignment::Center, TextVAlignment::Center);
    broken->setOverflow(LabelOverflow::Shrink);
    auto shrunk =
        Label::createWithTTF("Röstzwiebeln", kFont, 36, tile, TextHAlignment::Center, TextVAlignment::Center);
    shrunk->setWrap(LabelWrap::Off);
    shrunk->setOverflow(LabelOverflow::Shrink);
    // Created after setOverflow because it takes the size `broken` ended up with; its height is
    // then one line at that same size.
    auto oneLine = Label::createWithTTF("Röst", kFont, broken->getRenderedFontSize());

    // Requires less than 27, three quarters of 36, which shows that the tile really is too narrow
    // for the whole word.
    EXPECT_LT(shrunk->getRenderedFontSize() * 4, 36 * 3);
    EXPECT_GT(broken->getRenderedFontSize(), shrunk->getRenderedFontSize() + 4);
    EXPECT_LE(broken->getTextSize().width, tile.width);
    EXPECT_LE(broken->getTextSize().height, tile.height);
    // Two lines may measure up to 2 pixels less than twice one line.
    EXPECT_GE(broken->getTextSize().height, 2 * oneLine->getTextSize().height - 2) << "two lines";
    EXPECT_EQ(broken->getString(), "Röstzwiebeln") << "the text itself is not changed";
}

// A dish name on a menu tile: no line starts with a hyphen and no break shows two; a word's
// own hyphen is where it breaks first, and only a part too wide by itself is cut further.
TEST(LabelTest, AWordBreaksAfterItsOwnHyphenAndNeverShowsTwo) {
    struct Case {
        const char* name;
        Size tile;
        // True where each part between hyphens fits the tile, so taking out the newlines must give
        // back the name. False leaves that unchecked, since a part may need a further cut with an
        // added hyphen.
        bool onlyOwnHyphens;
    };
    for (const Case& c : std::vector<Case>{{"Rindfleisch-Nudelsuppe", {150, 110}, true},
                                           {"Wan-Tan-Suppe", {80, 110}, true},
                                           {"Hühner-Nudelsuppe", {100, 110}, false},
                                           {"Zitronengras-Hähnchen-Spieß", {140, 120}, false}}) {
        auto label = Label::createWithTTF(c.name, kFont, 36, c.tile, TextHAlignment::Center,
                                          TextVAlignment::Center);
        label->setOverflow(LabelOverflow::Shrink);
        const std::string laidOut = label->getLaidOutText();
        // Without a break the two searches for misplaced hyphens below would pass without testing
        // anything.
        EXPECT_NE(laidOut.find('\n'), std::string::npos) << c.name << " breaks";
        EXPECT_EQ(laidOut.find("\n-"), std::string::npos) << laidOut;
        EXPECT_EQ(laidOut.find("--"), std::string::npos) << laidOut;
        // Every hyphen of the name is still there.
        EXPECT_GE(std::count(laidOut.begin(), laidOut.end(), '-'),
                  std::count(c.name, c.name + std::strlen(c.name), '-'))
            << laidOut;
        std::string joined = laidOut;
        // Only newlines are removed, so a hyphen added by a cut would stay in and make the text
        // differ from the name.
        std::erase(joined, '\n');
        if (c.onlyOwnHyphens) {
            EXPECT_EQ(joined, c.name) << "broken only at its own hyphens: " << laidOut;
        }
        EXPECT_LE(label->getTextSize().width, c.tile.width) << c.name;
        // The rendered size must stay above 18, half of what was asked for.
        EXPECT_GT(label->getRenderedFontSize() * 2, 36.f) << c.name << " stays readable";
    }
}

// A word with no place to break of its own is cut between syllables, before the last consonant
// ahead of a vowel, with one hyphen and at least two letters on either side; never into even
// pieces. A run of digits, with no syllables, is cut where it stops fitting.
TEST(LabelTest, AWordTooWideIsCutBetweenSyllables) {
    struct Case {
        const char* word;
        float width;
        // Null where the exact cut is not pinned down; such a word is still checked for size,
        // width and completeness.
        const char* laidOut;
    };
    // In "Röstzwiebeln" the consonants ahead of "ie" are s, t, z and w, so the cut falls before w:
    // "Röstz-", "wie". "Nudelsuppe" shows that cuts are made only where needed, as "Nudel-" stays
    // whole on its line.
    for (const Case& c : std::vector<Case>{
             {"Röstzwiebeln", 110, "Röstz-\nwie-\nbeln"},
             {"Nudelsuppe", 110, "Nudel-\nsuppe"},
             {"Основное", 90, "Ос-\nнов-\nное"},
             {"Frühlingsrollen", 110, "Früh-\nlings-\nrollen"},
             {"Bratkartoffeln", 80, "Brat-\nkar-\ntof-\nfeln"},
             {"1234567890123", 90, nullptr},
         }) {
        // A height of 400 leaves plenty of room for lines, so the width alone forces the breaks
        // and the size has no reason to change.
        auto label = Label::createWithTTF(c.word, kFont, 36, Size(c.width, 400), TextHAlignment::Left,
                                          TextVAlignment::Center);
        const std::string laidOut = label->getLaidOutText();
        if (c.laidOut) {
            EXPECT_EQ(laidOut, c.laidOut) << c.word;
        }
        EXPECT_EQ(label->getRenderedFontSize(), 36.f) << c.word;
        EXPECT_LE(label->getTextSize().width, c.width) << laidOut;
        std::string joined = laidOut;
        // Undoes each cut by erasing hyphen and newline together: "Nudel-\nsuppe" becomes
        // "Nudelsuppe" again. A newline without a hyphen would stay and fail the comparison, also
        // for the digits.
        for (std::size_t at; (at = joined.find("-\n")) != std::string::npos;) {
            joined.erase(at, 2);
        }
        EXPECT_EQ(joined, c.word) << laidOut;
    }
}

TEST(LabelTest, RendersOnlyWhenTheTextOrItsLayoutChanges) {
    auto label = Label::createWithTTF("Bàn 5", kFont, 30);
    // Holds the count expected so far; each ++renders further down demands exactly one more
    // rendering for the change before it.
    int renders = label->renderCount();
    EXPECT_EQ(renders, 1);

    label->setString("Bàn 5");
    label->setTextColor(Color4B(255, 0, 0, 255));
    label->setColor(Color3B(0, 0, 255));
    label->setOpacity(100);
    label->setFontSize(30);
    EXPECT_EQ(label->renderCount(), renders) << "same text, colour and opacity cost no rendering";
    // setColor replaced the red set just before it, and the opacity of 100 is kept apart from the
    // text colour, whose alpha still reads 255.
    EXPECT_EQ(label->getTextColor(), Color4B(0, 0, 255, 255));

    label->setString("Bàn 6");
    EXPECT_EQ(label->renderCount(), ++renders);
    label->setFontSize(20);
    EXPECT_EQ(label->renderCount(), ++renders);
    label->setDimensions(200, 50);
    EXPECT_EQ(label->renderCount(), ++renders);
}

TEST(LabelTest, WrapOnBreaksLinesAtTheBoxWidthAndWrapOffKeepsOneLine) {
    const std::string text = "Zwei Schnitzel mit Pommes und Salat";
    // A height of 0 leaves the box open, so the content height is taken from the wrapped text.
    auto wrapped = Label::createWithTTF(text, kFont, 24, {100, 0});
    auto single = Label::createWithTTF(text, kFont, 24, {100, 0});
    single->setWrap(LabelWrap::Off);
    auto oneLine = Label::createWithTTF("Zwei", kFont, 24);

    EXPECT_LE(wrapped->getTextSize().width, 100);
    EXPECT_GE(wrapped->getTextSize().height, 3 * oneLine->getTextSize().height);
    EXPECT_GT(single->getTextSize().width, 100);
    EXPECT_EQ(single->getTextSize().height, oneLine->getTextSize().height);
    EXPECT_EQ(wrapped->getContentSize().width, 100) << "the box width holds, the height follows the text";
    EXPECT_EQ(wrapped->getContentSize().height, wrapped->getTextSize().height);

    // Turning wrapping off only stops breaks at the box width; a newline in the text itself still
    // starts a line.
    auto twoLines = Label::createWithTTF("Zwei\nDrei", kFont, 24);
    twoLines->setWrap(LabelWrap::Off);
    EXPECT_GE(twoLines->getTextSize().height, 2 * oneLine->getTextSize().height - 2);
}

TEST(LabelTest, AMissingFontIsReplacedByTheShippedFallback) {
    auto label = Label::createWithTTF("Bàn 5", "fonts/NoSuchFont.ttf", 30, {80, 40});
    ASSERT_NE(label, nullptr);
    // An explicit update on top of creation must not add a second rendering.
    label->updateContent();
    EXPECT_EQ(label->renderCount(), 1);
    EXPECT_GT(label->getTextSize().width, 0);
    EXPECT_EQ(label->getContentSize(), Size(80, 40));
    // Even after a label has asked for it, the missing file must not count as a font the cache
    // has; the fallback is known under its own name.
    EXPECT_FALSE(FontCache::instance().hasFont("fonts/NoSuchFont.ttf"));
    EXPECT_TRUE(FontCache::instance().hasFont(FontCache::kFallbackFont));
}

TEST(LabelTest, TheFontCacheKeepsABoundedNumberOfFontsEachAtItsOwnSize) {
    // Labels shrinking to fit try many sizes of several files; a font used again after others
    // pushed it out, or one switched from another size, measures as a freshly opened one.
    const std::string other = "fonts/MyriadPro-Bold.ttf";
    // Opens the file past the cache to get a reference height. A failed open gives -1, which
    // cannot match the height of a usable font, so the comparison fails instead of passing by
    // accident.
    auto freshHeight = [](const std::string& file, int size) {
        TTF_Font* fresh = TTF_OpenFont(FileUtils::instance().fullPath(file).c_str(), size);
        int height = fresh ? TTF_FontHeight(fresh) : -1;
        if (fresh) {
            TTF_CloseFont(fresh);
        }
        return height;
    };
    auto label = Label::createWithTTF("Tisch 12", kFont, 24);
    // Measured before the loop churns through the cache, and compared at the end with a label of
    // the same text and size.
    const Size before = label->getTextSize();
    for (int size = 1; size <= 90; ++size) {
        // Multiples of 3 go to the second file, so the loop asks for 90 different pairs of file
        // and size. The conditional yields a temporary string, which the const reference keeps
        // alive for the iteration.
        const std::string& file = size % 3 == 0 ? other : std::string(kFont);
        TTF_Font* font = FontCache::instance().font(file, size);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(TTF_FontHeight(font), freshHeight(file, size)) << file << " at " << size;
        // Checked after each request, so the limit has to hold while the cache fills and not just
        // at the end.
        EXPECT_LE(FontCache::instance().size(), FontCache::kMostShownFonts + FontCache::kMostProbeFonts);
    }
    // 12 and 24 are multiples of 3, so the loop asked the other file for them: here 12 is new for
    // this file, 24 was last used by the label above, and 89 was requested just before the loop
    // ended.
    for (int size : {12, 24, 89}) {
        EXPECT_EQ(TTF_FontHeight(FontCache::instance().font(kFont, size)), freshHeight(kFont, size)) << size;
    }
    auto again = Label::createWithTTF("Tisch 12", kFont, 24);
    EXPECT_EQ(again->getTextSize(), before);
}

class LabelDrawTest : public enginetest::HeadlessFixture {};

TEST_F(LabelDrawTest, LatinVietnameseAndCyrillicTextsDrawWithRealGlyphs) {
    const std::vector<std::string> texts = {"Rechnung bezahlt", "Xin chào, bàn số 5: Phở bò đặc biệt",
                                            "Счёт оплачен, спасибо"};
    for (const std::string& text : texts) {
        TTF_Font* font = FontCache::instance().font(kFont, 24);
        ASSERT_NE(font, nullptr);
        for (uint32_t cp : codePoints(text)) {
            // A glyph the font lacks can still be drawn as a placeholder, which the pixel count
            // below would take for text.
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << "U+" << std::hex << cp << " in " << text;
        }

        auto label = Label::createWithTTF(text, kFont, 24);
        label->setPosition(100, 100);
        scene->addChild(label);
        drawFrame();
        Rect area = label->getBoundingBox();
        // More inked pixels than the box is wide is a rough lower bound that a few stray dots
        // would not reach.
        EXPECT_GT(pixelsDifferentFrom(kBackground, area), int(area.size.width)) << text;
        EXPECT_EQ(pixelsDifferentFrom(kBackground, Rect(0, 0, 200, area.minY() - 1)), 0) << text;
        // Otherwise this text would still be on screen and be counted together with the next one.
        label->removeFromParent();
    }
}

TEST_F(LabelDrawTest, HorizontalAlignmentPlacesTheTextInsideTheBox) {
    struct Case {
        TextHAlignment align;
        int firstColumnFrom;
        int firstColumnTo;
    };
    // The ranges leave room for the font's measures: in a box of 200, centred text starting at
    // 60..90 is 80 down to 20 wide.
    for (Case c : {Case{TextHAlignment::Left, 0, 10}, Case{TextHAlignment::Center, 60, 90},
                   Case{TextHAlignment::Right, 140, 200}}) {
        auto label = Label::createWithTTF("IIII", kFont, 30, {200, 50}, c.align, TextVAlignment::Center);
        label->setAnchorPoint({0, 0});
        label->setPosition(0, 0);
        scene->addChild(label);
        drawFrame();
        // Stays -1 when no column has ink, which fails the lower bound in each case.
        int first = -1;
        for (int x = 0; x < kWidth && first < 0; ++x) {
            if (pixelsDifferentFrom(kBackground, Rect(float(x), 0, 1, 50)) > 0) {
                first = x;
            }
        }
        EXPECT_GE(first, c.firstColumnFrom);
        EXPECT_LE(first, c.firstColumnTo);
        label->removeFromParent();
    }
}

TEST_F(LabelDrawTest, ColourTintsTheText) {
    // Solid block characters fill the middle of the label, so the pixel read there shows the plain
    // colour and not a blended glyph edge.
    auto label = Label::createWithTTF("████", kFont, 40);
    label->setTextColor(Color4B(0, 255, 0, 255));
    label->setPosition(100, 100);
    scene->addChild(label);
    drawFrame();
    EXPECT_EQ(pixel(100, 100), Color4B(0, 255, 0, 255));
}

TEST_F(LabelDrawTest, ClampCutsTheTextAtTheBox) {
    // None serves as the control: it proves that this text does run out of the box, so that Clamp
    // has something to cut.
    for (LabelOverflow overflow : {LabelOverflow::None, LabelOverflow::Clamp}) {
        auto label = Label::createWithTTF("████████████", kFont, 40, {60, 30}, TextHAlignment::Left,
                                          TextVAlignment::Center);
        // With wrapping on, the row of blocks could be broken at the box width instead of running
        // past it.
        label->setWrap(LabelWrap::Off);
        label->setOverflow(overflow);
        label->setAnchorPoint({0, 0});
        label->setPosition(20, 100);
        scene->addChild(label);
        drawFrame();
        // The box covers 20..80 across and 100..130 up. The strips to its right, above and below
        // start one pixel away from it, so a soft edge does not count as outside.
        int outside = pixelsDifferentFrom(kBackground, Rect(81, 0, 119, 200)) +
                      pixelsDifferentFrom(kBackground, Rect(0, 131, 200, 69)) +
                      pixelsDifferentFrom(kBackground, Rect(0, 0, 200, 99));
        EXPECT_EQ(outside == 0, overflow == LabelOverflow::Clamp);
        // More than 1200 of the box's 1800 pixels must be inked, so drawing nothing at all cannot
        // pass for clamping.
        EXPECT_GT(pixelsDifferentFrom(kBackground, Rect(20, 100, 60, 30)), 60 * 20);
        label->removeFromParent();
    }
}

TEST_F(LabelDrawTest, AWrappedLineKeepsOnlyItsInkAndDrawsItWhereTheTextStands) {
    // Placed at z -1, behind the label, so the glyphs are drawn over an opaque layer of the colour
    // the counts compare with.
    scene->addChild(LayerColor::create(kBackground), -1);
    for (TextHAlignment align : {TextHAlignment::Left, TextHAlignment::Center, TextHAlignment::Right}) {
        auto label = Label::createWithTTF("Tisch", kFont, 30, {200, 60}, align, TextVAlignment::Bottom);
        label->setAnchorPoint({0, 0});
        label->setPosition(0, 0);
        scene->addChild(label);
        drawFrame();
        const Size ink = label->getInkSize();
        EXPECT_GT(ink.width, 0);
        // The ink must take up less area than the text's full line box, which also includes the
        // blank space around the letters.
        EXPECT_LT(ink.width * ink.height, label->getTextSize().width * label->getTextSize().height);
        // The inked columns on screen are as wide as the ink kept, placed as aligned.
        int first = -1;
        int last = -1;
        // Scans the full width without stopping, as the last inked column is needed too; `first`
        // is set once, at the first hit.
        for (int x = 0; x < kWidth; ++x) {
            if (pixelsDifferentFrom(kBackground, Rect(float(x), 0, 1, 60)) > 0) {
                last = x;
                first = first < 0 ? x : first;
            }
        }
        // Both ends count: ink in columns 10 to 49 is 40 wide.
        EXPECT_EQ(last - first + 1, int(ink.width));
        const float free = 200 - ink.width;
        // With 60 of ink, 140 are free, so the text starts at 0, 70 or 140 for left, centre and
        // right.
        const float expected = align == TextHAlignment::Left     ? 0
                               : align == TextHAlignment::Center ? free / 2
                                                                 : free;
        // Allows 4 pixels, because a glyph's ink need not begin exactly where its advance box
        // does.
        EXPECT_NEAR(first, expected, 4) << int(align);
        label->removeFromParent();
    }
}
