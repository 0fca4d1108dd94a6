// Small helpers of the framework.
#pragma once

#include <cstddef>

#include "tv/events.h"
#include "tv/ttypes.h"

class TView;

// The upper-cased character after the first "~" of s; 0 when there is none.
char hotKey(const char* s);
// Whether the key press in event picks hot key c (as hotKey gives it): Alt
// plus the letter always; the letter alone, in either case, when letterAlone
// is set. Never for c == 0.
Boolean hotKeyMatches(const TEvent& event, char c, Boolean letterAlone);
// Whether view's owner runs its post-process phase, in which a view sees the
// keys that no focused view took.
Boolean inPostProcess(const TView* view);
// Turns event into a what/command event with a null info pointer, queues it
// again (view->putEvent) and clears it here, so that it is dispatched anew.
void repostEvent(TView* view, TEvent& event, ushort what, ushort command);
// The Alt key code of a letter or digit (case ignored); 0 for any other character.
ushort getAltCode(char c);
// The letter or digit of an Alt key code; 0 for any other key.
char getAltChar(ushort keyCode);
// The arrow-key code of the classic control keys (Ctrl-S left, Ctrl-D right,
// Ctrl-E up, Ctrl-X down, ...); any other key code unchanged.
ushort ctrlToArrow(ushort keyCode);
// Length of s without its "~" marks.
int cstrlen(const char* s);
// A heap copy of s (release with delete[]); null for null.
char* newStr(const char* s);
// Sends an event (what, command, infoPtr) to receiver; the info pointer of the
// event when the receiver cleared it (handled), otherwise null.
void* message(TView* receiver, ushort what, ushort command, void* infoPtr);
