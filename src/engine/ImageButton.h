#pragma once

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Texture.h"
#include "engine/Touch.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class TouchEventType { Began, Moved, Ended, Canceled };
using TouchEventCallback = std::function<void(Ref* sender, TouchEventType type)>;

enum class ButtonImage { Normal, Pressed, Disabled };

// A button drawn from images: the normal image, and optionally a pressed and a disabled one
// (without a pressed image the normal one grows by the zoom scale while held). Its content size
// is the normal image's size; setScale stretches it like any node.
//
// Touches: Began when a touch starts inside the button's content (and inside every clipping
// ancestor), Moved while it is held, Ended when it is released inside, Canceled when it is
// released outside or the touch is cancelled. The button swallows the touches it takes, so
// nothing behind it sees them. A hidden or disabled button takes no touches; a transparent one
// does (full-screen transparent buttons catch every tap under an overlay).
class ImageButton : public Node {
public:
    // Missing images are logged once by the texture cache; the button then has no size and
    // takes no touches until it gets an image or a content size.
    static RefPtr<ImageButton> create(const std::string& normalImage, const std::string& pressedImage = "",
                                      const std::string& disabledImage = "");
    ~ImageButton() override;

    // Replaces the images; an empty path leaves that look without its own image.
    void loadTextures(const std::string& normalImage, const std::string& pressedImage = "",
                      const std::string& disabledImage = "");
    void loadTexture(ButtonImage which, const std::string& imagePath);

    // One callback receives every touch event; a second call replaces the first.
    void addTouchEventListener(TouchEventCallback callback);

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // True while a touch is held on the button inside its content.
    bool isHighlighted() const { return m_highlighted; }
    // How much the normal image grows while held when there is no pressed image (0.1 = 10%).
    void setZoomScale(float scale);
    float getZoomScale() const { return m_zoomScale; }
    void setSwallowTouches(bool swallow);
    // The button also takes touches that land on `node`'s box while it is shown (the caption
    // under an icon is part of the button). Held until the button goes.
    void addTouchArea(Node* node);

    // The title: a label child centred on the button, made on first use.
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleFontName(const std::string& fontFile);
    void setTitleFontSize(float size);
    void setTitleColor(Color3B color);
    Label* getTitleLabel() const { return m_title; }

    void onEnter() override;
    void onExit() override;
    void setContentSize(Size size) override;
    void draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t displayedOpacity) override;

protected:
    ImageButton() = default;
    bool init(const std::string& normalImage, const std::string& pressedImage,
              const std::string& disabledImage);
    friend class Node;

private:
    struct Look {
        std::string path;
        RefPtr<Texture> texture; // fetched from the cache when first drawn
    };
    Look& look(ButtonImage which);
    Texture* textureOf(Look& look);
    bool containsWorldPoint(Vec2 world) const;
    void setHighlighted(bool highlighted);
    void deliver(TouchEventType type);
    Label* ensureTitle();

    Look m_normal;
    Look m_pressed;
    Look m_disabled;
    RefPtr<TouchListener> m_listener;
    TouchEventCallback m_callback;
    RefPtr<Label> m_title;
    std::vector<RefPtr<Node>> m_touchAreas;
    std::string m_titleFont = "fonts/MyriadPro-Cond.ttf";
    float m_titleFontSize = 24;
    bool m_enabled = true;
    bool m_highlighted = false;
    float m_zoomScale = 0.1f;
};

} // namespace engine
