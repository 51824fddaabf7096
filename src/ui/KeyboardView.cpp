#include "ui/KeyboardView.h"
#include "utils/SoundUtils.h"

namespace {
constexpr const char* kDeleteIcon = "images/icos/ico_key_delete.png";
constexpr const char* kEnterIcon = "images/icos/ico_key_enter.png";
} // namespace

engine::RefPtr<KeyboardView> KeyboardView::create(engine::Size size) {
    return createWith<KeyboardView>(size);
}

KeyboardView::~KeyboardView() {
    if (listView) {
        listView->setDataSource(nullptr);
        listView->setDelegate(nullptr);
    }
}

bool KeyboardView::init(engine::Size size) {
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(size);
    gap = 3 * size.height / 776;
    keySize = engine::Size((size.width - 2 * gap) / kColumns, (size.height - 5 * gap) / kRows);

    background = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), size.width, size.height);
    addChild(background.get(), 0);

    listView = engine::ListView::create(this, size);
    if (!listView) {
        return false;
    }
    listView->setDelegate(this);
    listView->setFillOrder(engine::ListView::FillOrder::TopDown);
    listView->setPosition(0, 0);
    addChild(listView.get(), 1);
    return true;
}

void KeyboardView::loadInterface() {
    listView->reloadData(engine::ListView::ReloadOffset::Reset);
}

void KeyboardView::releaseAll() {
    delegate = nullptr;
}

std::size_t KeyboardView::numberOfRows(engine::ListView*) {
    return kRows;
}

engine::Size KeyboardView::sizeForRow(engine::ListView*, std::size_t row) {
    // The top row carries the gap above the keys as well.
    float height = keySize.height + (row == 0 ? 2 * gap : gap);
    return engine::Size(getContentSize().width, height);
}

engine::RefPtr<engine::ListViewCell> KeyboardView::cellForRow(engine::ListView* list, std::size_t row) {
    engine::RefPtr<KeyRowViewCell> cell(dynamic_cast<KeyRowViewCell*>(list->dequeueCell()));
    if (!cell) {
        cell = KeyRowViewCell::create(kColumns, keySize, gap);
    }
    for (int column = 0; column < kColumns; ++column) {
        setKey(cell->getKeyItemView(column), static_cast<int>(row), column);
    }
    return cell;
}

void KeyboardView::setKey(KeyItemView* key, int row, int column) {
    if (row < 3) {
        key->keyCode = row * kColumns + column + 1;
        key->setString(std::to_string(key->keyCode));
    } else if (column == 0) {
        key->keyCode = KEY_CODE_DELETE;
        key->setIcon(kDeleteIcon);
    } else if (column == 1) {
        key->keyCode = 0;
        key->setString("0");
    } else {
        key->keyCode = KEY_CODE_ENTER;
        key->setIcon(kEnterIcon);
    }
}

void KeyboardView::onCellTouched(engine::ListView*, engine::ListViewCell* cell, engine::Vec2 pointInCell) {
    auto* row = dynamic_cast<KeyRowViewCell*>(cell);
    if (!row) {
        return;
    }
    KeyItemView* pressed = nullptr;
    for (int i = 0; i < row->getCount(); ++i) {
        KeyItemView* key = row->getKeyItemView(i);
        if (key && key->isValid() && key->getBoundingBox().containsPoint(pointInCell)) {
            pressed = key;
            break;
        }
    }
    if (!pressed) {
        return; // the gap between keys
    }
    SoundUtils::playClick();
    if (!delegate) {
        return;
    }
    engine::RefPtr<KeyboardView> keep(this);
    switch (pressed->keyCode) {
    case KEY_CODE_DELETE:
        delegate->onTapDeleteKeyboardViewCallback(this);
        break;
    case KEY_CODE_ENTER:
        delegate->onTapEnterKeyboardViewCallback(this);
        break;
    default:
        delegate->onTapKeyKeyboardViewCallback(this, pressed->getString());
        break;
    }
}
