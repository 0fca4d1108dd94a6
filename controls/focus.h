// How the system's own controls decide that the keyboard is theirs.
#pragma once

#include "tv/views.h"

// A control acts on its keys (arrows, Space, Del, its plain hot letters) only
// while it has the focus and shows it (sfFocused and sfSelected). A page
// switch takes sfSelected from the page's current control and leaves its
// sfFocused, so without the second test a control that shows no highlight
// would go on taking the arrows that switch pages, and Del would remove an
// entry that is not shown as focused.
inline bool hasKeyFocus(const TView* v) { return (v->state & (sfFocused | sfSelected)) == (sfFocused | sfSelected); }

// Selects v in its owner, also when v is already the owner's current view but
// lost its selection with a page switch (the framework's select does nothing
// then): it gets sfSelected again, and sfFocused when the owner has the focus.
inline void selectControl(TView* v) {
    v->select();
    TGroup* g = v->owner;
    if (g && g->current == v && !(v->state & sfSelected)) {
        v->setState(sfSelected, True);
        if (g->state & sfFocused) v->setState(sfFocused, True);
    }
}
