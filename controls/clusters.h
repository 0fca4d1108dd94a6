// Single-column lists of check boxes and of radio buttons: up to 20 items
// under one another, each with a hot-key letter, and a 16-bit value (the mask
// of marked items, or the index of the chosen item). They draw through a
// private cell buffer and set settingsModified when the user changes them.
#pragma once

#include <string>

#include "controls/drawing.h"
#include "tv/palette.h"
#include "tv/views.h"

constexpr int maxClusterItems = 20;

// An item: its text with the "~" marks, its help context and flag (stored,
// not read), and the blank rows added after it (check boxes only).
struct TClusterItem {
    std::string text;
    ushort helpCtx = 0;
    int flag = 0;
    ushort extraRows = 0;
};
using TCheckItem = TClusterItem;
using TRadioItem = TClusterItem;

// What the two lists share: layout, drawing, the mouse and the keys.
class TClusterList : public TView {
public:
    ushort getHelpCtx() override;
    void draw() override;
    ushort dataSize() override;
    void getData(void* rec) override;
    void setData(void* rec) override;
    void handleEvent(TEvent& event) override;
    TPalette& getPalette() const override;
    void setState(ushort aState, Boolean enable) override;

    // Whether item i is marked; what a press (mouse, Space, hot key) and a
    // move (arrows, hot key) to item i do.
    virtual bool mark(int i) = 0;
    virtual void press(int i) = 0;
    virtual void movedTo(int i) = 0;

    // The row of item i.
    int itemRow(int i) const;
    // The item under a point in the list's coordinates, or -1.
    virtual int findSel(TPoint p) = 0;

    mutable TPalette palette;
    ushort count;
    TClusterItem items[maxClusterItems];
    short rowStep;
    TCellBuffer cells;
    ushort value;
    int sel;

protected:
    TClusterList(const TRect& bounds, short aRowStep, const char* aMarker, char aMarkChar, bool aNeedsSelectable);
    void addItemText(const char* text, ushort aHelpCtx, int flag, ushort extraRows);

private:
    const char* marker;  // " [ ] " or " ( ) "
    char markChar;       // "X" or "o" in column 2 of a marked item
    bool needsSelectable;
};

class TCheckBox : public TClusterList {
public:
    // reserved is stored and not read (callers pass 0).
    TCheckBox(const TRect& bounds, int aReserved, short aRowStep);
    void addItem(const char* text, ushort aHelpCtx, int flag, ushort extraRows);

    bool mark(int i) override;
    void press(int i) override;  // toggles bit i (items 0..15) and sets settingsModified
    void movedTo(int i) override;
    int findSel(TPoint p) override;

    int reserved;
};

class TRadioBattons : public TClusterList {
public:
    TRadioBattons(const TRect& bounds, short aRowStep);
    void addItem(const char* text, ushort aHelpCtx, int flag);

    bool mark(int i) override;
    void press(int i) override;    // chooses item i (settingsModified unchanged)
    void movedTo(int i) override;  // chooses item i and sets settingsModified
    int findSel(TPoint p) override;
    void setData(void* rec) override;
};

#define cpCluster "\x01\x11\x12\x12"
