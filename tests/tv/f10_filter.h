// The program's event source posts cmMenu on F10 and lets the key go on;
// the test applications that open menus from dialogs do the same.
#pragma once

#include "tv/events.h"
#include "tv/program.h"

inline void postMenuOnF10(TProgram& program, const TEvent& event) {
    if (event.what == evKeyDown && event.keyDown.keyCode == kbF10) {
        TEvent menu;
        menu.what = evCommand;
        menu.message.command = cmMenu;
        menu.message.infoPtr = &program;
        program.putEvent(menu);
    }
}
