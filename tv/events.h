// Events, key codes and the framework's standard commands.
#pragma once

#include "tv/objects.h"

// Event classes.
constexpr ushort evMouseDown = 0x0001, evMouseUp = 0x0002, evMouseMove = 0x0004, evMouseAuto = 0x0008,
                 evKeyDown = 0x0010, evCommand = 0x0100, evBroadcast = 0x0200;
// These are masks for testing what. evMouse covers the four mouse classes, evMessage covers
// evCommand and evBroadcast, and evKeyboard equals evKeyDown. evNothing marks an event with no
// content.
constexpr ushort evNothing = 0x0000, evMouse = 0x000F, evKeyboard = 0x0010, evMessage = 0xFF00;

// Mouse event flags: the pointer moved; the press is the second of a double click.
constexpr uchar meMouseMoved = 0x01, meDoubleClick = 0x02;

// Mouse buttons.
constexpr uchar mbLeftButton = 0x01, mbRightButton = 0x02, mbMiddleButton = 0x04;

// Shift states.
constexpr ushort kbRightShift = 0x0001, kbLeftShift = 0x0002, kbShift = 0x0003, kbCtrlShift = 0x0004,
                 kbAltShift = 0x0008;

// Key codes: scan code in the high byte, character in the low byte.
constexpr ushort kbNoKey = 0x0000;
// The low byte is the character code and the high byte the scan code. Keys with a zero low byte,
// such as kbShiftTab, carry only a scan code.
constexpr ushort kbEsc = 0x011B, kbBack = 0x0E08, kbTab = 0x0F09, kbEnter = 0x1C0D, kbShiftTab = 0x0F00,
                 kbCtrlEnter = 0x1C0A, kbCtrlBack = 0x0E7F, kbAltSpace = 0x0200;
// TInputLine compares keyCode with these after clearing the character byte of a shifted pad key.
constexpr ushort kbUp = 0x4800, kbDown = 0x5000, kbLeft = 0x4B00, kbRight = 0x4D00, kbHome = 0x4700,
                 kbEnd = 0x4F00, kbPgUp = 0x4900, kbPgDn = 0x5100, kbIns = 0x5200, kbDel = 0x5300;
constexpr ushort kbCtrlLeft = 0x7300, kbCtrlRight = 0x7400, kbCtrlHome = 0x7700, kbCtrlEnd = 0x7500,
                 kbCtrlPgUp = 0x8400, kbCtrlPgDn = 0x7600, kbCtrlIns = 0x0400, kbShiftIns = 0x0500,
                 kbCtrlDel = 0x0600, kbShiftDel = 0x0700;
constexpr ushort kbF1 = 0x3B00, kbF2 = 0x3C00, kbF3 = 0x3D00, kbF4 = 0x3E00, kbF5 = 0x3F00, kbF6 = 0x4000,
                 kbF7 = 0x4100, kbF8 = 0x4200, kbF9 = 0x4300, kbF10 = 0x4400, kbF11 = 0x8500, kbF12 = 0x8600;
constexpr ushort kbShiftF6 = 0x5900;
// Ctrl letters have a zero scan byte and character codes 1 to 26 in alphabetical order. kbCtrlY
// equals the ctrlYCode that TInputLine tests.
constexpr ushort kbCtrlA = 0x0001, kbCtrlB = 0x0002, kbCtrlC = 0x0003, kbCtrlD = 0x0004, kbCtrlE = 0x0005,
                 kbCtrlF = 0x0006, kbCtrlG = 0x0007, kbCtrlH = 0x0008, kbCtrlI = 0x0009, kbCtrlJ = 0x000A,
                 kbCtrlK = 0x000B, kbCtrlL = 0x000C, kbCtrlM = 0x000D, kbCtrlN = 0x000E, kbCtrlO = 0x000F,
                 kbCtrlP = 0x0010, kbCtrlQ = 0x0011, kbCtrlR = 0x0012, kbCtrlS = 0x0013, kbCtrlT = 0x0014,
                 kbCtrlU = 0x0015, kbCtrlV = 0x0016, kbCtrlW = 0x0017, kbCtrlX = 0x0018, kbCtrlY = 0x0019,
                 kbCtrlZ = 0x001A;
// Alt letters carry only a scan code, with a zero character byte.
constexpr ushort kbAltQ = 0x1000, kbAltW = 0x1100, kbAltE = 0x1200, kbAltR = 0x1300, kbAltT = 0x1400,
                 kbAltY = 0x1500, kbAltU = 0x1600, kbAltI = 0x1700, kbAltO = 0x1800, kbAltP = 0x1900,
                 kbAltA = 0x1E00, kbAltS = 0x1F00, kbAltD = 0x2000, kbAltF = 0x2100, kbAltG = 0x2200,
                 kbAltH = 0x2300, kbAltJ = 0x2400, kbAltK = 0x2500, kbAltL = 0x2600, kbAltZ = 0x2C00,
                 kbAltX = 0x2D00, kbAltC = 0x2E00, kbAltV = 0x2F00, kbAltB = 0x3000, kbAltN = 0x3100,
                 kbAltM = 0x3200;
constexpr ushort kbAlt1 = 0x7800, kbAlt2 = 0x7900, kbAlt3 = 0x7A00, kbAlt4 = 0x7B00, kbAlt5 = 0x7C00,
                 kbAlt6 = 0x7D00, kbAlt7 = 0x7E00, kbAlt8 = 0x7F00, kbAlt9 = 0x8000, kbAlt0 = 0x8100,
                 kbAltMinus = 0x8200, kbAltEqual = 0x8300;

// Standard commands.
constexpr ushort cmValid = 0, cmQuit = 1, cmError = 2, cmMenu = 3, cmClose = 4, cmZoom = 5, cmResize = 6,
                 cmNext = 7, cmPrev = 8, cmHelp = 9, cmOK = 10, cmCancel = 11, cmYes = 12, cmNo = 13,
                 cmDefault = 14;
constexpr ushort cmCut = 20, cmCopy = 21, cmPaste = 22, cmUndo = 23, cmClear = 24, cmTile = 25, cmCascade = 26;
constexpr ushort cmReceivedFocus = 50, cmReleasedFocus = 51, cmCommandSetChanged = 52,
                 cmScrollBarChanged = 53, cmScrollBarClicked = 54, cmSelectWindowNum = 55,
                 cmListItemSelected = 56, cmRecordHistory = 60;
// What the terminal layer itself delivers: redraw everything, the screen
// changed size, and the wake-up sent while no input arrives.
constexpr ushort cmSysRepaint = 38, cmSysResize = 39, cmSysWakeup = 40;

// charCode comes first, so on a little-endian machine it overlays the low byte of keyCode, as the
// kb* layout needs.
struct CharScanType {
    uchar charCode;
    uchar scanCode;
};

// keyCode and charScan are the same two bytes viewed two ways. controlKeyState holds kb*Shift
// bits, and kbShift covers both Shift keys.
struct KeyDownEvent {
    union {
        ushort keyCode;
        CharScanType charScan;
    };
    ushort controlKeyState;
};

// buttons holds mb* bits, so several buttons can be down at once.
struct MouseEventType {
    uchar buttons;
    uchar eventFlags;  // me* flags
    TPoint where;
};

// The info fields share storage, so only the one that the sender wrote is meaningful. TButton, for
// example, puts itself in infoPtr.
struct MessageEvent {
    ushort command;
    union {
        void* infoPtr;
        long infoLong;
        ushort infoWord;
        short infoInt;
        uchar infoByte;
        char infoChar;
    };
};

// what selects the live union member: mouse for the evMouse classes, keyDown for evKeyDown, and
// message for evCommand and evBroadcast.
struct TEvent {
    ushort what;
    union {
        MouseEventType mouse;
        KeyDownEvent keyDown;
        MessageEvent message;
    };
};
