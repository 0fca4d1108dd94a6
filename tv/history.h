// History lists: a program-wide store of earlier inputs by history id, and
// the small button beside an input line that drops down the list of its id.
#pragma once

#include "tv/lists.h"
#include "tv/views.h"

class TInputLine;

// ---- the store ----

// Bytes the store holds at most (each entry costs its length + 3); the
// oldest entries, of any id, make room for new ones.
extern ushort historySize;

// Adds str as the newest entry of id; an equal older entry of that id is
// dropped first. Empty texts and texts longer than the store are not kept.
void historyAdd(uchar id, const char* str);
// Number of entries of id.
ushort historyCount(uchar id);
// Entry index of id, 0 being the newest; null when there is none. The text
// stays valid until the next change of the store.
const char* historyStr(uchar id, int index);
// Forgets every entry.
void clearHistory();

// ---- the views ----

#define cpHistory "\x16\x17"
#define cpHistoryWindow "\x13\x13\x15\x18\x17\x13\x14"
#define cpHistoryViewer "\x06\x06\x07\x06\x06"

// The list of one id's entries, newest first. Enter or a double click ends
// its window with cmOK, Esc with cmCancel.
class THistoryViewer : public TListViewer {
public:
    THistoryViewer(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar, ushort aHistoryId);

    TPalette& getPalette() const override;
    void getText(char* dest, int item, int maxLen) override;
    void handleEvent(TEvent& event) override;
    int historyWidth();

protected:
    ushort historyId;
};

// The drop-down window that holds a history viewer and its scroll bars.
class THistoryWindow : public TWindow {
public:
    THistoryWindow(const TRect& bounds, ushort historyId);

    TPalette& getPalette() const override;
    // The focused entry, cut to maxLen bytes; dest holds maxLen + 1 bytes.
    virtual void getSelection(char* dest, int maxLen);

protected:
    THistoryViewer* viewer;
};

// The button beside an input line. Down (while the input line is focused)
// or a mouse press records the line's text and drops down the list of its
// id; the entry chosen there replaces the line's text. The line's text is
// also recorded when it loses the focus (cmReleasedFocus) and on
// cmRecordHistory.
class THistory : public TView {
public:
    THistory(const TRect& bounds, TInputLine* aLink, ushort aHistoryId);

    void draw() override;
    TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    virtual THistoryWindow* initHistoryWindow(const TRect& bounds);
    virtual void recordHistory(const char* s);
    void shutDown() override;

    static const char* icon;

protected:
    TInputLine* link;
    ushort historyId;
};
