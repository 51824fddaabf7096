#include "ui/ReadableText.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace ui {

namespace {

bool hasLetters(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x80 || std::isalpha(u);
    });
}

bool readable(engine::Label* label, float fontSize) {
    return label->getRenderedFontSize() + 0.5f >= fontSize * kReadableShare;
}

} // namespace

void setReadableText(engine::Label* label, const std::string& text, float fontSize, TooLong tooLong) {
    if (!label) {
        return;
    }
    label->setOverflow(engine::LabelOverflow::Shrink);
    label->setFontSize(fontSize);
    label->setString(text);
    if (text.empty() || readable(label, fontSize)) {
        return;
    }
    if (!hasLetters(text)) {
        return;
    }
    if (label->getWrap() == engine::LabelWrap::Off) {
        label->setWrap(engine::LabelWrap::On);
        if (readable(label, fontSize)) {
            return;
        }
    }
    if (tooLong == TooLong::Shrink) {
        return;
    }
    // Too long even on the lines the box holds: the longest start that fits, with "…".
    std::vector<std::size_t> starts; // the byte offset of every character
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            starts.push_back(i);
        }
    }
    std::size_t low = 0;
    std::size_t high = starts.size();
    while (low < high) {
        const std::size_t mid = (low + high + 1) / 2;
        label->setString(text.substr(0, mid < starts.size() ? starts[mid] : text.size()) + "…");
        if (readable(label, fontSize)) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    const std::size_t end = low < starts.size() ? starts[low] : text.size();
    std::string shown = text.substr(0, end);
    while (!shown.empty() && shown.back() == ' ') {
        shown.pop_back();
    }
    label->setString(shown + "…");
}

} // namespace ui
