/*
 * Turns touches into highlight changes and callback events, and draws the image that suits the
 * button's enabled and held state. The listener built in init does the touch handling: its
 * handlers update m_highlighted before they call the callback, and draw reads that flag later.
 * onEnter and onExit tie the listener to the time the button spends in the tree. Loading an image
 * records only its path and size; the texture itself is fetched by the first draw that needs it.
 */
#include "engine/ImageButton.h"

#include "engine/Renderer.h"
#include "engine/TextureCache.h"

namespace engine {

RefPtr<ImageButton> ImageButton::create(const std::string& normalImage, const std::string& pressedImage,
                                        const std::string& disabledImage) {
    return createWith<ImageButton>(normalImage, pressedImage, disabledImage);
}

ImageButton::~ImageButton() {
    if (m_listener) {
        TouchDispatcher::instance().removeListener(m_listener);
        // The handlers hold a plain `this`, so clearing the owner is what stops a touch still in
        // flight from reaching a destroyed button.
        m_listener->detachOwner();
    }
}

bool ImageButton::init(const std::string& normalImage, const std::string& pressedImage,
                       const std::string& disabledImage) {
    setAnchorPoint({0.5f, 0.5f});
    m_listener = TouchListener::create(this);
    m_listener->setSwallowTouches(true);
    // The listener may outlive the button inside a touch in flight; it checks its owner first.
    TouchListener* listener = m_listener.get();
    // The listener is captured as a raw pointer because a counted one, stored in the listener's
    // own handler, would keep it alive forever.
    listener->onBegan = [this, listener](const Touch& touch) {
        if (!listener->owner() || !m_enabled || !isVisibleInTree() || !containsWorldPoint(touch.location)) {
            return false;
        }
        // The callback may drop the last reference to the button; this one keeps it alive until
        // the handler returns.
        RefPtr<ImageButton> keep(this);
        setHighlighted(true);
        deliver(TouchEventType::Began);
        return true;
    };
    listener->onMoved = [this, listener](const Touch& touch) {
        if (!listener->owner()) {
            return;
        }
        RefPtr<ImageButton> keep(this);
        // The highlight follows the finger: sliding off clears it and sliding back restores it,
        // while Moved is delivered either way.
        setHighlighted(m_enabled && containsWorldPoint(touch.location));
        deliver(TouchEventType::Moved);
    };
    listener->onEnded = [this, listener](const Touch& touch) {
        if (!listener->owner()) {
            return;
        }
        RefPtr<ImageButton> keep(this);
        setHighlighted(false);
        // Tested again at release, so a button disabled or hidden while held gives Canceled even
        // with the finger still over it.
        bool inside = m_enabled && isVisibleInTree() && containsWorldPoint(touch.location);
        deliver(inside ? TouchEventType::Ended : TouchEventType::Canceled);
    };
    listener->onCancelled = [this, listener](const Touch&) {
        if (!listener->owner()) {
            return;
        }
        RefPtr<ImageButton> keep(this);
        setHighlighted(false);
        deliver(TouchEventType::Canceled);
    };
    loadTextures(normalImage, pressedImage, disabledImage);
    return true;
}

ImageButton::Look& ImageButton::look(ButtonImage which) {
    switch (which) {
    case ButtonImage::Pressed:
        return m_pressed;
    case ButtonImage::Disabled:
        return m_disabled;
    case ButtonImage::Normal:
        break;
    }
    return m_normal;
}

void ImageButton::loadTextures(const std::string& normalImage, const std::string& pressedImage,
                               const std::string& disabledImage) {
    loadTexture(ButtonImage::Normal, normalImage);
    loadTexture(ButtonImage::Pressed, pressedImage);
    loadTexture(ButtonImage::Disabled, disabledImage);
}

void ImageButton::loadTexture(ButtonImage which, const std::string& imagePath) {
    Look& target = look(which);
    // The old image goes first, so an empty path or an image without a size leaves this look
    // empty, and draw falls back to the normal one.
    target.texture = nullptr;
    target.path.clear();
    std::optional<Size> size =
        imagePath.empty() ? std::nullopt : TextureCache::instance().imageSize(imagePath);
    if (size) {
        target.path = imagePath;
        // Pressed and disabled images never resize the button; they are stretched to the content
        // size in draw.
        if (which == ButtonImage::Normal) {
            setContentSize(*size);
        }
    }
    markChanged();
}

Texture* ImageButton::textureOf(Look& look) {
    // A fetch that gave no texture is tried again at the next draw, since the path stays set.
    if (!look.texture && !look.path.empty()) {
        look.texture = TextureCache::instance().addImage(look.path);
    }
    return look.texture;
}

void ImageButton::addTouchEventListener(TouchEventCallback callback) {
    m_callback = std::move(callback);
}

void ImageButton::setEnabled(bool enabled) {
    if (enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    if (!enabled) {
        setHighlighted(false);
    }
    markChanged();
}

void ImageButton::setZoomScale(float scale) {
    m_zoomScale = scale;
    markChanged();
}

void ImageButton::setSwallowTouches(bool swallow) {
    m_listener->setSwallowTouches(swallow);
}

void ImageButton::addTouchArea(Node* node) {
    // Holding a counted reference to itself would keep the button from ever being destroyed.
    if (node && node != this) {
        m_touchAreas.emplace_back(node);
    }
}

bool ImageButton::containsWorldPoint(Vec2 world) const {
    Vec2 local = convertToNodeSpace(world);
    Size size = getContentSize();
    bool inside = local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
    // The edges count as inside, so without the size checks a button of zero size would still be
    // hit at its origin.
    if (inside && size.width > 0 && size.height > 0 && TouchDispatcher::pointReachesNode(this, world)) {
        return true;
    }
    // Extra areas are tested apart from the button's own box, so they take touches even when that
    // box is empty.
    for (const RefPtr<Node>& area : m_touchAreas) {
        if (area->isVisibleInTree() && area->getWorldBoundingBox().containsPoint(world) &&
            TouchDispatcher::pointReachesNode(area.get(), world)) {
            return true;
        }
    }
    return false;
}

void ImageButton::setHighlighted(bool highlighted) {
    if (highlighted != m_highlighted) {
        m_highlighted = highlighted;
        markChanged();
    }
}

void ImageButton::deliver(TouchEventType type) {
    if (m_callback) {
        // A copy: the callback may replace itself or drop the button.
        TouchEventCallback callback = m_callback;
        callback(this, type);
    }
}

void ImageButton::onEnter() {
    Node::onEnter();
    TouchDispatcher::instance().addListener(m_listener);
}

void ImageButton::onExit() {
    TouchDispatcher::instance().removeListener(m_listener);
    // Without this, a button removed while held would still look pressed when it enters the tree
    // again.
    setHighlighted(false);
    Node::onExit();
}

void ImageButton::setContentSize(Size size) {
    Node::setContentSize(size);
    // There is no title until ensureTitle makes one, which then centres it itself.
    if (m_title) {
        m_title->setPosition(size.width / 2, size.height / 2);
    }
}

Label* ImageButton::ensureTitle() {
    if (!m_title) {
        m_title = Label::createWithTTF("", m_titleFont, m_titleFontSize, {}, TextHAlignment::Center,
                                       TextVAlignment::Center);
        Size size = getContentSize();
        m_title->setPosition(size.width / 2, size.height / 2);
        addChild(m_title, 1);
    }
    return m_title;
}

void ImageButton::setTitleText(const std::string& text) {
    ensureTitle()->setString(text);
}

std::string ImageButton::getTitleText() const {
    return m_title ? m_title->getString() : std::string();
}

void ImageButton::setTitleFontName(const std::string& fontFile) {
    // Stored before ensureTitle, so a title made by this call already starts with the new font;
    // the size setter below works the same way.
    m_titleFont = fontFile;
    ensureTitle()->setFontFile(fontFile);
}

void ImageButton::setTitleFontSize(float size) {
    m_titleFontSize = size;
    ensureTitle()->setFontSize(size);
}

void ImageButton::setTitleColor(Color3B color) {
    ensureTitle()->setColor(color);
}

void ImageButton::draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t displayedOpacity) {
    Size size = getContentSize();
    if (displayedOpacity == 0 || size.width <= 0 || size.height <= 0) {
        return;
    }
    Rect area(0, 0, size.width, size.height);
    Texture* texture = nullptr;
    if (!m_enabled) {
        texture = textureOf(m_disabled);
    } else if (m_highlighted) {
        texture = textureOf(m_pressed);
        if (!texture && m_zoomScale != 0) {
            // Half the growth goes to each side, keeping the image centred: at 200 x 80 and a
            // scale of 0.1 the area is (-10, -4, 220, 88). The content size, and with it the touch
            // box, stays as it was.
            float grow = m_zoomScale / 2;
            area = Rect(-size.width * grow, -size.height * grow, size.width * (1 + m_zoomScale),
                        size.height * (1 + m_zoomScale));
        }
    }
    // Also reached when a disabled button has no image of its own; it then looks like an enabled
    // one.
    if (!texture) {
        texture = textureOf(m_normal);
    }
    if (texture) {
        renderer.drawTexture(texture, Rect(), nodeToWorld.applyRect(area), getColor(), displayedOpacity);
    }
}

} // namespace engine
