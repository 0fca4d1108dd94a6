// The tabbed notebook: a group of up to ten pages, each with a tab in a strip
// two rows high across the top, showing one page at a time. The pages and
// their tab captions draw straight into the notebook's group buffer; the
// notebook then writes the buffer to the screen once.
#pragma once

#include <string>

#include "controls/drawing.h"
#include "tv/palette.h"
#include "tv/views.h"

class TPanel;
class TPanelTitle;

constexpr int maxNotebookTabs = 10;
constexpr int visibleTabs = 4;

struct TNotebookTab {
    char title[20];  // the tab title with its "~" marks, at most 19 characters
    TPanel* page;    // a subview of the notebook
};

// The data value (getData/setData, 16 bits) is the index of the tab last
// pressed (mouse, Space) or moved to (arrows, hot keys).
class TNotebook : public TGroup {
public:
    explicit TNotebook(const TRect& bounds);

    // Inserts the page in front; with fewer than ten tabs, also records it
    // with its title (cut to 19 characters) and selects the page of tab sel.
    void addPage(TPanel* page, const char* title);
    // The tab under a point (notebook coordinates) of the strip, or -1.
    int findTab(TPoint p);

    ushort getHelpCtx() override;
    void draw() override;
    ushort dataSize() override;
    void getData(void* rec) override;
    void setData(void* rec) override;
    void handleEvent(TEvent& event) override;
    void setState(ushort aState, Boolean enable) override;

    // Makes tab i the focused one: scrolls the strip so that it is visible
    // and brings its page to the front, without a highlighted control.
    virtual void focusTab(int i);
    virtual bool mark(int i);
    virtual void press(int i);
    virtual void movedTo(int i);

    int sel;
    ushort firstTab;
    ushort count;
    TNotebookTab pages[maxNotebookTabs];
    ushort tabWidth;
    ushort stripHeight;
    ushort value;
};

// One page of a notebook: its bounds are the notebook's extent. It draws its
// tab and, while it is the focused page, the double-line frame with a block
// shadow, then its controls. Tab and Shift-Tab cycle the focus through the
// tab caption and the controls; Enter presses the page's default button.
class TPanel : public TGroup {
public:
    TPanel(const TRect& bounds, const char* title, ushort aIndex);

    virtual void close();
    void sizeLimits(TPoint& min, TPoint& max) override;
    void draw() override;
    void handleEvent(TEvent& event) override;
    TPalette& getPalette() const override;
    // Sets or clears the flags and nothing else, except: sfActive and
    // sfDragging go on to every control, and sfSelected brings sfActive.
    void setState(ushort aState, Boolean enable) override;

    mutable TPalette palette;
    TPanelTitle* titleView;
    ushort index;

    // The notebook the page belongs to, or null.
    TNotebook* notebook() const;
};

// The caption of a page's tab: the title with its hot key highlighted,
// drawn in the notebook's buffer on the tab. It is the page's first view, so
// the focus can rest on the tab; inside its page its own hot key does nothing,
// wherever the focus is on the page.
class TPanelTitle : public TView {
public:
    TPanelTitle(const TRect& bounds, const char* title);

    void draw() override;
    void handleEvent(TEvent& event) override;
    TPalette& getPalette() const override;
    // Copies the title (at most its whole text) into dest; empty without one.
    virtual void getText(char* dest);
    // Whether the key is Alt with the title's hot letter, which the page
    // hands to the title before its controls see the key.
    bool takesOwnAltKey(const TEvent& event) const;

    mutable TPalette palette;
    std::string text;  // the title, cut to the view's width ("~" counted)
    int focused;       // 1 while the caption has sfFocused
};
