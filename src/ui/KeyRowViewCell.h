#pragma once

#include "engine/ListViewCell.h"
#include "ui/KeyItemView.h"

// One row of a keypad's key list: `count` keys side by side with `gap` between them, tagged 0 to
// count - 1 from the left, each `gap` above the row's bottom.
class KeyRowViewCell : public engine::ListViewCell {
public:
    static engine::RefPtr<KeyRowViewCell> create(int count, engine::Size keySize, float gap);

    // Key i, or null when i is outside 0..count - 1.
    KeyItemView* getKeyItemView(int i) const;
    int getCount() const { return count; }

protected:
    KeyRowViewCell() = default;
    friend class engine::Node;
    bool init(int count, engine::Size keySize, float gap);

private:
    int count = 0;
};
