// What the system's own selection controls (the notebook's tabs, the check-box
// and radio-button lists, the location list) share in handling the keyboard.
#pragma once

#include <functional>

#include "tv/views.h"

// A control acts on its keys (arrows, Space, Del, its plain hot letters) only
// while it has the focus and shows it (sfFocused and sfSelected). A page
// switch takes sfSelected from the page's current control and leaves its
// sfFocused, so without the second test a control that shows no highlight
// would go on taking the arrows that switch pages, and Del would remove an
// entry that is not shown as focused.
inline bool hasKeyFocus(const TView* v) { return (v->state & (sfFocused | sfSelected)) == (sfFocused | sfSelected); }

// What a key press asks of a selection control with count items, sel the
// focused one: move to another item (the up and left arrows go back, down
// and right on, both wrapping; only while focused), press an item by its hot
// key (Alt plus its letter; the letter alone when letterAlone), or press the
// focused item (Space, only while focused).
struct SelectionKey {
    enum Action { none, move, hotKeyPress, space } action = none;
    int index = -1;  // the item moved to or picked by its hot key
};
SelectionKey selectionKey(const TEvent& event, int sel, int count, bool focused, bool letterAlone,
                          const std::function<const char*(int)>& itemText);
