/*
 * Shows a list of titles in a panel that slides up from the bottom edge, and reports the user's
 * choice to a delegate. init builds the dim, the panel and one list view for each look; reloadData
 * picks the list for the wanted look, stores the rows and sizes the panel; show and hide move it.
 * The list views call back into this object for row counts, sizes and cells, and a touched cell
 * goes through onCellTouched to the delegate. The showing flag is shared by these paths: it drops
 * as soon as hide starts, so taps during the slide out are ignored.
 */
#include "ui/OATablePopup.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "utils/SoundUtils.h"

#include <algorithm>

using namespace engine;

namespace {

constexpr const char* kTransparentPixel = "images/imgs/img_pixel_transparent.png";
constexpr const char* kRowFont = "fonts/MyriadPro-Bold.ttf";
constexpr Color3B kGreen{138, 197, 86};
constexpr Color3B kBlue{7, 114, 183};
constexpr Color3B kGrey{128, 128, 128};
constexpr Color3B kDarkGrey{77, 77, 77};
constexpr Color3B kWhite{255, 255, 255};

struct Look {
    std::size_t maxRows;
    Color3B panel; // shows in the gaps between rows
    Color3B off;
    Color3B on;
    Color3B iconBlock;
    Color3B divider;
};

// The entries stand in the order of the TABLE_POPUP_TYPE values, which index them directly, so a
// new look needs its entry at the same place. A type out of range gets the text list look.
const Look& lookOf(TABLE_POPUP_TYPE type) {
    static const Look looks[TABLE_POPUP_TYPE_COUNT] = {
        {5, kDarkGrey, kGreen, kBlue, kWhite, kDarkGrey},
        {5, kDarkGrey, kGrey, kGreen, kGrey, kWhite},
        {4, kWhite, kGrey, kGreen, kWhite, kWhite},
        {5, kWhite, kGreen, kBlue, kWhite, kWhite},
    };
    return looks[type >= 0 && type < TABLE_POPUP_TYPE_COUNT ? type : TABLE_POPUP_TEXT_LIST];
}

} // namespace

RefPtr<OATablePopup> OATablePopup::create() {
    return createWith<OATablePopup>();
}

OATablePopup::~OATablePopup() {
    // The lists point back to this object as data source and delegate. A list that something else
    // still references would otherwise call into a destroyed popup. The entries are null when init
    // did not get as far as creating them.
    for (auto& list : lists) {
        if (list) {
            list->setDataSource(nullptr);
            list->setDelegate(nullptr);
        }
    }
}

bool OATablePopup::init() {
    const Size visible = Director::getInstance().getVisibleSize();
    // Positions and sizes are written for a 640 by 1136 screen and multiplied by these factors; a
    // screen of 320 by 568 gives 0.5 for both.
    scale = Size(visible.width / 640.0f, visible.height / 1136.0f);
    const float yf = scale.height;
    width = visible.width;
    separatorHeight = 2 * yf;
    // Five rows with a separator each fill 684 units: at full scale the separator is 2 and a row
    // is (684 - 10) / 5 = 134.8 high.
    rowHeight = (684 * yf - 5 * separatorHeight) / 5;
    setAnchorPoint({0, 0});
    setContentSize(visible);

    dimLayer = LayerColor::create(Color4B(0, 0, 0, kDimOpacity), visible.width, visible.height);
    addChild(dimLayer, 0);
    dismissButton = ImageButton::create(kTransparentPixel);
    dismissButton->setZoomScale(0);
    // Without its image the button still needs a size to catch the taps.
    if (dismissButton->getContentSize().width <= 0 || dismissButton->getContentSize().height <= 0) {
        dismissButton->setContentSize(Size(1, 1));
    }
    const Size pixel = dismissButton->getContentSize();
    dismissButton->setScale(visible.width / pixel.width, visible.height / pixel.height);
    dismissButton->setPosition(visible.width / 2, visible.height / 2);
    dismissButton->addTouchEventListener(
        [this](Ref* sender, TouchEventType type) { touchEventButton(sender, type); });
    dimLayer->addChild(dismissButton, 0);

    const float panelHeight = 684 * yf + separatorHeight;
    panel = LayerColor::create(Color4B(255, 255, 255, 255), width, panelHeight);
    // The panel starts just below the bottom edge, from where show slides it to y 0.
    panel->setPosition(0, -panelHeight);
    addChild(panel, 1);

    headerBar = LayerColor::create(Color4B(kGreen, 255), width, rowHeight);
    panel->addChild(headerBar, 1);
    headerLabel = Label::createWithTTF("", kRowFont, 52 * yf, Size(width, rowHeight), TextHAlignment::Center,
                                       TextVAlignment::Center);
    headerLabel->setColor(kWhite);
    headerLabel->setOverflow(LabelOverflow::Shrink);
    headerLabel->setPosition(width / 2, rowHeight / 2);
    headerBar->addChild(headerLabel);
    headerBar->setVisible(false);

    for (auto& list : lists) {
        list = ListView::create(this, Size(width, 0));
        list->setDelegate(this);
        list->setPosition(0, 0);
        list->setVisible(false);
        panel->addChild(list, 0);
    }
    currentList = lists[popupType];

    dimLayer->setVisible(false);
    panel->setVisible(false);
    return true;
}

ListView* OATablePopup::getList(TABLE_POPUP_TYPE type) const {
    return type >= 0 && type < TABLE_POPUP_TYPE_COUNT ? lists[type].get() : nullptr;
}

// Cells are built and filled for the list that asks, which need not be the current one. An unknown
// list falls back to the current look.
TABLE_POPUP_TYPE OATablePopup::typeOfList(const ListView* list) const {
    for (int type = 0; type < TABLE_POPUP_TYPE_COUNT; ++type) {
        if (lists[type].get() == list) {
            return static_cast<TABLE_POPUP_TYPE>(type);
        }
    }
    return popupType;
}

// With three titles, position 0 gives row 2 and position 2 gives row 0. A position past the end
// gives a negative row, which the callers reject.
int OATablePopup::rowForPosition(std::size_t position) const {
    return static_cast<int>(titles.size()) - 1 - static_cast<int>(position);
}

void OATablePopup::reloadData(TABLE_POPUP_TYPE type, const std::vector<std::string>& newIconPaths,
                              const std::vector<std::string>& newTitles) {
    if (newTitles.empty()) {
        return;
    }
    if (type < 0 || type >= TABLE_POPUP_TYPE_COUNT) {
        type = TABLE_POPUP_TEXT_LIST;
    }
    // The on/off flags are not touched here: those set earlier apply to the new rows by index
    // until setOnOffPositions replaces them.
    popupType = type;
    iconPaths = newIconPaths;
    titles = newTitles;

    for (auto& list : lists) {
        list->setVisible(false);
    }
    headerBar->setVisible(false);

    const Look& look = lookOf(type);
    currentList = lists[type];
    const float rowUnit = rowHeight + separatorHeight;
    // At full scale a row with its separator takes 136.8, so three titles give a list 410.4 high,
    // while eight titles in the text look are cut to five rows, 684 high, and scroll.
    const float listHeight = rowUnit * static_cast<float>(std::min(titles.size(), look.maxRows));
    currentList->setVisible(true);
    const bool withHeader = type == TABLE_POPUP_HEADER_LIST;
    headerBar->setVisible(withHeader);

    // The header look adds the bar and a separator below and above it. At full scale its four rows
    // give 547.2 + 134.8 + 4 = 686, the same as five rows without a header, 684 + 2.
    const float panelHeight =
        withHeader ? listHeight + rowHeight + 2 * separatorHeight : listHeight + separatorHeight;
    panel->setContentSize(Size(width, panelHeight));
    if (!showing) {
        // Waiting below the bottom edge, so the next show slides in its whole height.
        panel->stopAllActions();
        panel->setPosition(0, -panelHeight);
    }
    headerBar->setPosition(0, listHeight + separatorHeight);
    currentList->setViewSize(Size(width, listHeight));
    panel->setColor(look.panel);
    // The reload comes last because the data source methods read the titles and the look stored
    // above. New rows start from a reset offset, whereas setOnOffPositions keeps it, as only
    // colours change there.
    currentList->reloadData(ListView::ReloadOffset::Reset);
}

void OATablePopup::setHeaderString(const std::string& header) {
    headerLabel->setString(header);
}

void OATablePopup::setOnOffPositions(const std::vector<bool>& positions) {
    onOffPositions = positions;
    currentList->reloadData(ListView::ReloadOffset::Keep);
}

void OATablePopup::show() {
    showing = true;
    dimLayer->setVisible(true);
    panel->setVisible(true);
    panel->stopAllActions();
    // An unfinished slide out must be stopped here: its last step would hide the dim and the panel
    // after they had been shown again.
    dimLayer->stopAllActions();
    panel->runAction(MoveTo::create(kSlideDuration, Vec2(0, 0)));
    dimLayer->setOpacity(0);
    dimLayer->runAction(FadeTo::create(kSlideDuration, kDimOpacity));
}

void OATablePopup::hide(Animated animated) {
    showing = false;
    panel->stopAllActions();
    dimLayer->stopAllActions();
    const Vec2 below(0, -panel->getContentSize().height);
    if (animated == Animated::Yes) {
        panel->runAction(MoveTo::create(kSlideDuration, below));
        // Both layers stay visible until the fade is over, or the slide out would not be seen; the
        // last step of the sequence then hides them.
        dimLayer->runAction(Sequence::create({FadeTo::create(kSlideDuration, 0), CallFunc::create([this] {
                                                  dimLayer->setVisible(false);
                                                  panel->setVisible(false);
                                              })}));
    } else {
        panel->setPosition(below);
        dimLayer->setVisible(false);
        panel->setVisible(false);
    }
}

void OATablePopup::tapDismiss() {
    // A tap while the popup slides out chooses nothing a second time.
    if (!showing) {
        return;
    }
    SoundUtils::playClick();
    if (delegate) {
        delegate->onTapDismissOATablePopupCallback(this);
    }
}

void OATablePopup::touchEventButton(Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended || sender != dismissButton.get()) {
        return;
    }
    // The delegate may release the popup in its callback; this reference keeps it alive until
    // tapDismiss returns.
    RefPtr<OATablePopup> keep(this);
    tapDismiss();
}

std::size_t OATablePopup::numberOfRows(ListView*) {
    return titles.size();
}

Size OATablePopup::sizeForRow(ListView*, std::size_t position) {
    // The top row has no gap above it; every other row has one separator of panel colour.
    if (position + 1 == titles.size()) {
        return Size(width, rowHeight);
    }
    return Size(width, rowHeight + separatorHeight);
}

RefPtr<ListViewCell> OATablePopup::cellForRow(ListView* list, std::size_t position) {
    RefPtr<ListViewCell> cell = list->dequeueCell();
    if (!cell) {
        cell = ListViewCell::create();
    }
    const TABLE_POPUP_TYPE type = typeOfList(list);
    // The parts are built once per cell and filled again on each use. Since every look has its own
    // list, a reused cell already has the parts its look needs.
    if (!cell->getChildByTag(kTagBackground)) {
        buildCell(cell, type);
    }
    fillCell(cell, type, rowForPosition(position));
    return cell;
}

void OATablePopup::buildCell(ListViewCell* cell, TABLE_POPUP_TYPE type) {
    const float xf = scale.width;
    const float yf = scale.height;
    const Look& look = lookOf(type);
    // The background is shorter than the cell by one separator and sits at its bottom, so the
    // panel's colour shows through as a line above the row.
    cell->setContentSize(Size(width, rowHeight + separatorHeight));
    auto background = LayerColor::create(Color4B(look.off, 255), width, rowHeight);
    cell->addChild(background, 0, kTagBackground);
    if (isIconLook(type)) {
        auto block = LayerColor::create(Color4B(look.iconBlock, 255), 164 * xf, rowHeight);
        cell->addChild(block, 1);
        auto divider = LayerColor::create(Color4B(look.divider, 255), 2 * yf, rowHeight);
        // The divider covers the right edge of the icon block: at full scale it runs from x 162 to
        // 164. The icon is centred at 81, the middle of the 162 left uncovered.
        divider->setPosition(164 * xf - 2 * yf, 0);
        cell->addChild(divider, 1);
        auto icon = Sprite::create();
        icon->setScale(yf);
        icon->setPosition(81 * xf, 74 * yf);
        cell->addChild(icon, 2, kTagIcon);
        // At full scale the text starts at x 174, ten past the block, and is 466 - 4 = 462 wide,
        // so it ends at 636 on a screen 640 wide.
        auto text = Label::createWithTTF("", kRowFont, 45 * yf, Size((476 - 10) * xf - 4 * yf, rowHeight),
                                         TextHAlignment::Left, TextVAlignment::Center);
        text->setColor(kWhite);
        text->setOverflow(LabelOverflow::Shrink);
        text->setAnchorPoint({0, 0.5f});
        text->setPosition(174 * xf, 64 * yf);
        cell->addChild(text, 2, kTagIconText);
    } else {
        auto text = Label::createWithTTF("", kRowFont, 45 * yf, Size(width - 6 * xf, rowHeight - 6 * yf),
                                         TextHAlignment::Center, TextVAlignment::Center);
        text->setColor(kWhite);
        text->setOverflow(LabelOverflow::Shrink);
        text->setPosition(width / 2, 64 * yf);
        cell->addChild(text, 2, kTagText);
    }
}

void OATablePopup::fillCell(ListViewCell* cell, TABLE_POPUP_TYPE type, int row) {
    if (row < 0 || row >= static_cast<int>(titles.size())) {
        return;
    }
    const std::size_t index = static_cast<std::size_t>(row);
    const Look& look = lookOf(type);
    // The flags may be fewer than the titles; a row without a flag counts as off.
    const bool on = index < onOffPositions.size() && onOffPositions[index];
    cell->getChildByTag(kTagBackground)->setColor(on ? look.on : look.off);
    // The look decides which casts are valid: kTagIcon and kTagText are both 2, so the same tag
    // finds a Sprite in an icon cell and a Label in a text cell.
    if (isIconLook(type)) {
        static_cast<Label*>(cell->getChildByTag(kTagIconText))->setString(titles[index]);
        auto* icon = static_cast<Sprite*>(cell->getChildByTag(kTagIcon));
        const std::string path = index < iconPaths.size() ? iconPaths[index] : std::string();
        // A missing image leaves the icon empty (a reused cell must not keep another row's icon).
        if (path.empty() || !icon->setTexture(path)) {
            icon->setTexture(static_cast<Texture*>(nullptr));
        }
    } else {
        static_cast<Label*>(cell->getChildByTag(kTagText))->setString(titles[index]);
    }
}

void OATablePopup::onCellTouched(ListView* list, ListViewCell* cell, Vec2) {
    if (!showing || list != currentList || !cell || !cell->hasRow()) {
        return;
    }
    // The cell knows its list position, counted from the bottom, while the delegate expects the
    // index into the titles.
    const int row = rowForPosition(cell->getRow());
    if (row < 0 || row >= static_cast<int>(titles.size())) {
        return;
    }
    RefPtr<OATablePopup> keep(this);
    SoundUtils::playClick();
    if (delegate) {
        delegate->onTapCellOATablePopupCallback(this, row);
    }
}
