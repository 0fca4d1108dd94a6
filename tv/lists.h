// Scroll bars, list viewers and list boxes.
//
// Item indexes are int (not short), so a list can show more than 32767
// entries (a folder of 100,000 files).
#pragma once

#include "tv/collect.h"
#include "tv/views.h"

// Parts of a scroll bar, as scrollStep takes them.
constexpr int sbLeftArrow = 0, sbRightArrow = 1, sbPageLeft = 2, sbPageRight = 3, sbUpArrow = 4,
              sbDownArrow = 5, sbPageUp = 6, sbPageDown = 7, sbIndicator = 8;

// Arrow, arrow, track, thumb, and the track of a bar with nothing to scroll.
typedef char TScrollChars[5];

#define cpScrollBar "\x04\x05\x05"
#define cpListViewer "\x1A\x1A\x1B\x1C\x1D"

// A bar one column wide is vertical, any other is horizontal. Its value
// always lies in minVal..maxVal; every change of value is broadcast to the
// owner as cmScrollBarChanged (info: the bar), a mouse press on it as
// cmScrollBarClicked.
class TScrollBar : public TView {
public:
    explicit TScrollBar(const TRect& bounds);

    void draw() override;
    TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    // Tells the owner that the value changed.
    virtual void scrollDraw();
    // The change of value for a part (arrow: arStep, page: pgStep; negative
    // for the up/left parts).
    virtual int scrollStep(int part);

    // The maximum is raised to the minimum when below it and the value is
    // clamped into the range; redraws and broadcasts only what changed.
    void setParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep);
    void setRange(int aMin, int aMax);
    void setStep(int aPgStep, int aArStep);
    void setValue(int aValue);

    void drawPos(int pos);
    // Position of the thumb (1 .. size - 2).
    int getPos();
    // Length of the bar (at least 3).
    int getSize();

    int value;
    TScrollChars chars;
    int minVal;
    int maxVal;
    int pgStep;
    int arStep;

    static TScrollChars vChars;
    static TScrollChars hChars;

private:
    int getPartCode(TPoint mouse);
};

// A list of items in one or several columns, with a focused item, drawn
// from topItem; getText gives each item's text. Its scroll bars are shown
// only while it is active.
class TListViewer : public TView {
public:
    TListViewer(const TRect& bounds, ushort aNumCols, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar);

    void changeBounds(const TRect& bounds) override;
    void draw() override;
    // Focuses item (no range check) and scrolls it into view.
    virtual void focusItem(int item);
    TPalette& getPalette() const override;
    // dest holds maxLen + 1 bytes.
    virtual void getText(char* dest, int item, int maxLen);
    virtual Boolean isSelected(int item);
    void handleEvent(TEvent& event) override;
    // Broadcasts cmListItemSelected (info: the list) to the owner.
    virtual void selectItem(int item);
    void setRange(int aRange);
    void setState(ushort aState, Boolean enable) override;
    // Clamps item into the range, then focusItem; nothing while the range is 0.
    virtual void focusItemNum(int item);
    void shutDown() override;

    TScrollBar* hScrollBar;
    TScrollBar* vScrollBar;
    int numCols;
    int topItem;
    int focused;
    int range;

    static const char* emptyText;

private:
    int itemAt(TPoint local);
};

struct TListBoxRec {
    TCollection* items;
    int selection;
};

// A list viewer of a collection of strings. It owns its collection: newList
// destroys the one it held, and so does the list box's destructor (derived
// classes must not delete it themselves).
class TListBox : public TListViewer {
public:
    TListBox(const TRect& bounds, ushort aNumCols, TScrollBar* aScrollBar);
    ~TListBox() override;

    ushort dataSize() override;
    // The record is a TListBoxRec. setData takes over its collection.
    void getData(void* rec) override;
    void setData(void* rec) override;
    void getText(char* dest, int item, int maxLen) override;
    virtual void newList(TCollection* aList);
    TCollection* list() { return items; }

protected:
    TCollection* items;
};

// A list box of a sorted collection with type-ahead: typed characters
// focus the first item whose text begins with them (letter case ignored).
class TSortedListBox : public TListBox {
public:
    TSortedListBox(const TRect& bounds, ushort aNumCols, TScrollBar* aScrollBar);

    void handleEvent(TEvent& event) override;
    void newList(TCollection* aList) override;
    TSortedCollection* list() { return dynamic_cast<TSortedCollection*>(items); }

protected:
    uchar shiftState;
    short searchPos;

    // The search key for the typed text (by default the text itself).
    virtual void* getKey(const char* s);
};
