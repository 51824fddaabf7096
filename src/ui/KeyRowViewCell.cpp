/*
 * Creates a row's keys once and finds them again by child tag, which is the column index.
 */
#include "ui/KeyRowViewCell.h"

engine::RefPtr<KeyRowViewCell> KeyRowViewCell::create(int count, engine::Size keySize, float gap) {
    return createWith<KeyRowViewCell>(count, keySize, gap);
}

bool KeyRowViewCell::init(int keyCount, engine::Size keySize, float gap) {
    if (keyCount < 0) {
        return false;
    }
    count = keyCount;
    for (int i = 0; i < count; ++i) {
        engine::RefPtr<KeyItemView> key = KeyItemView::create(keySize);
        if (!key) {
            return false;
        }
        // Keys are placed by their centre, hence the half sizes: with keys 100 wide and a gap of
        // 4, the centres lie at 50, 154 and 258.
        key->setPosition((keySize.width + gap) * static_cast<float>(i) + keySize.width / 2,
                         keySize.height / 2 + gap);
        addChild(key.get(), 0, i);
    }
    return true;
}

KeyItemView* KeyRowViewCell::getKeyItemView(int i) const {
    // Within this range the tags belong to the keys added in init, which the cast below relies on.
    if (i < 0 || i >= count) {
        return nullptr;
    }
    return static_cast<KeyItemView*>(getChildByTag(i));
}
