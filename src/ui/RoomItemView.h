#pragma once

#include "engine/Label.h"
#include "engine/Scene.h"
#include "objects/RoomObject.h"
#include "objects/ServiceDeptObject.h"
#include "ui/LifecycleNode.h"

#include <string>

// One room tile of the table overview's room strip (a room of the restaurant). The same tile can
// show a kitchen service department instead, in a blue-on-green look of its own. A grey or coloured rectangle
// with the name centred; a slot past the end of the list is an invalid tile that shows no text and stays
// grey. The tile is anchored at its centre.
//
// The tile keeps the room or department it shows alive.
class RoomItemView : public LifecycleNode {
public:
    static constexpr engine::Color3B kColorOff{128, 128, 128};
    static constexpr engine::Color3B kColorOn{138, 197, 86};
    static constexpr engine::Color3B kColorOn2{7, 114, 183};
    static constexpr const char* kNoName = "#NONAME#";

    static engine::RefPtr<RoomItemView> create(engine::Size size);

    // Remembers the room and shows its title, or "#NONAME#" for an empty title. Null is ignored.
    void setRoomObject(RoomObject* room);
    // Remembers the department and shows its name. Null is ignored.
    void setServiceDeptObject(ServiceDeptObject* department);
    RoomObject* getRoomObject() const { return room.get(); }
    ServiceDeptObject* getServiceDeptObject() const { return department.get(); }

    // The table overview's look: green when valid and on, otherwise grey; the text shows only
    // on a valid tile.
    void setValid(bool valid);
    void setOn();
    void setOff();
    // The service department look: blue when valid and on, otherwise green.
    void setValid2(bool valid);
    void setOn2();
    void setOff2();

    bool isOn() const { return on; }
    bool isValid() const { return valid; }

    // Read by tests.
    engine::Label* getLabel() const { return label.get(); }
    engine::Color3B getBackgroundColor() const { return background->getColor(); }

protected:
    RoomItemView() = default;
    friend class engine::Node;
    bool init(engine::Size size);

private:
    void showText(const std::string& text);

    engine::RefPtr<RoomObject> room;
    engine::RefPtr<ServiceDeptObject> department;
    bool on = false;
    bool valid = false;
    float fontSize = 33;

    engine::RefPtr<engine::LayerColor> background;
    engine::RefPtr<engine::Label> label;
};
