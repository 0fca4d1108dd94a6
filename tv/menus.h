// Menus: the menu tree (TMenuItem, TSubMenu, TMenu), the horizontal menu bar
// and the drop-down boxes it opens.
//
// A tree is built by joining heap objects with "+":
//
//   new TMenuBar(r,
//       *new TSubMenu("~F~ile", kbNoKey) +
//           *new TMenuItem("~O~pen", cmOpen, kbAltO) +
//           newLine() +
//           *new TMenuItem("E~x~it", cmQuit, kbAltX, hcNoContext, "Alt-X") +
//       *new TSubMenu("~H~elp", kbNoKey) +
//           *new TMenuItem("~A~bout", cmAbout, kbNoKey));
//
// The bar owns the whole tree and frees it.
#pragma once

#include "tv/drawbuf.h"
#include "tv/palette.h"
#include "tv/views.h"

class TMenu;

class TMenuItem {
public:
    // A command item. aParam is the key text shown at the item's right end.
    TMenuItem(const char* aName, ushort aCommand, ushort aKeyCode, ushort aHelpCtx = hcNoContext,
              const char* aParam = nullptr, TMenuItem* aNext = nullptr);
    // An item that opens a submenu.
    TMenuItem(const char* aName, ushort aKeyCode, TMenu* aSubMenu, ushort aHelpCtx = hcNoContext,
              TMenuItem* aNext = nullptr);
    virtual ~TMenuItem();
    TMenuItem(const TMenuItem&) = delete;
    TMenuItem& operator=(const TMenuItem&) = delete;

    // Puts aNext at the end of this item's chain.
    void append(TMenuItem* aNext);

    TMenuItem* next;
    const char* name;  // null for a separator line
    ushort command;    // 0 for a submenu
    Boolean disabled;
    ushort keyCode;
    ushort helpCtx;
    union {
        const char* param;
        TMenu* subMenu;
    };
};

// A separator line between items.
TMenuItem& newLine();

// A menu title on the bar; the items joined after it with "+" form its menu.
class TSubMenu : public TMenuItem {
public:
    TSubMenu(const char* aName, ushort aKeyCode, ushort aHelpCtx = hcNoContext);
};

// Items joined after a submenu go into the last submenu of its chain.
TSubMenu& operator+(TSubMenu& s, TMenuItem& i);
// Submenus joined after a submenu follow it on the bar.
TSubMenu& operator+(TSubMenu& s1, TSubMenu& s2);
// Items joined after an item follow it.
TMenuItem& operator+(TMenuItem& i1, TMenuItem& i2);

class TMenu {
public:
    TMenu() : items(nullptr), deflt(nullptr) {}
    explicit TMenu(TMenuItem& itemList) : items(&itemList), deflt(&itemList) {}
    TMenu(TMenuItem& itemList, TMenuItem& theDefault) : items(&itemList), deflt(&theDefault) {}
    ~TMenu();
    TMenu(const TMenu&) = delete;
    TMenu& operator=(const TMenu&) = delete;

    TMenuItem* items;
    TMenuItem* deflt;  // the item highlighted when the menu opens
};

// What bar and boxes share: the modal menu loop (execute), hot-letter and
// key-code search, and the way a key or cmMenu opens the menu.
class TMenuView : public TView {
public:
    TMenuView(const TRect& bounds, TMenu* aMenu = nullptr, TMenuView* aParent = nullptr);

    ushort execute() override;
    // The item (of this menu only) whose hot letter is ch, ignoring case.
    TMenuItem* findItem(char ch);
    virtual TRect getItemRect(TMenuItem* item);
    ushort getHelpCtx() override;
    TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    // The enabled command item, anywhere in the tree, that has keyCode.
    TMenuItem* hotKey(ushort keyCode);
    TMenuView* newSubView(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu);

    TMenuView* parentMenu;
    TMenu* menu;
    TMenuItem* current;

protected:
    mutable TPalette palette;

private:
    void nextItem();
    void prevItem();
    void trackKey(Boolean findNext);
    TMenuView* topMenu();
    Boolean updateMenu(TMenu* aMenu);
    void runMenu(TEvent& event);
};

// The one-row menu bar at the top of the application.
class TMenuBar : public TMenuView {
public:
    TMenuBar(const TRect& bounds, TSubMenu& aMenu);
    TMenuBar(const TRect& bounds, TMenu* aMenu);
    ~TMenuBar() override;

    void draw() override;
    TRect getItemRect(TMenuItem* item) override;
};

// A framed drop-down box of items, with a shadow.
class TMenuBox : public TMenuView {
public:
    TMenuBox(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu);

    void draw() override;
    TRect getItemRect(TMenuItem* item) override;

private:
    void frameLine(TDrawBuffer& b, int n, ushort cNormal, ushort color);
};
