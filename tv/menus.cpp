// Menu tree, menu bar and drop-down boxes.
#include "tv/menus.h"

#include <cctype>
#include <cstring>

#include "tv/glyphs.h"
#include "tv/util.h"

namespace {

// Draw code asks for pairs of these six entries, such as getColor(0x0301) for entries 1 and 3, the
// two colors moveCStr uses for plain text and for the letter between tildes.
const char cpMenuView[] = "\x02\x03\x04\x05\x06\x07";

// Box frame pieces (single lines), five cells per row kind: top, bottom,
// item row, separator. Each row is drawn as cells 0-1, a run of cell 2 across
// the middle, and cells 3-4 at the right end.
const char frameChars[] = {
    ' ', singleFrame.topLeft,    singleFrame.horizontal, singleFrame.topRight,    ' ',  // top:       ┌─┐
    ' ', singleFrame.bottomLeft, singleFrame.horizontal, singleFrame.bottomRight, ' ',  // bottom:    └─┘
    ' ', singleFrame.vertical,   ' ',                    singleFrame.vertical,    ' ',  // item:      │ │
    ' ', singleTeeRight,         singleFrame.horizontal, singleTeeLeft,           ' ',  // separator: ├─┤
};
// Offsets of each row kind in frameChars: every kind takes five cells, so frameLine reads cells n
// through n + 4.
constexpr int frameTop = 0, frameBottom = 5, frameItem = 10, frameSeparator = 15;
constexpr char subMenuMark = '>';

// doNothing keeps the loop of execute running, doSelect acts on the current item, and doReturn
// ends the loop.
enum MenuAction { doNothing, doSelect, doReturn };

}  // namespace

// ---------------------------------------------------------------- the tree

TMenuItem::TMenuItem(const char* aName, ushort aCommand, ushort aKeyCode, ushort aHelpCtx, const char* aParam,
                     TMenuItem* aNext)
    : next(aNext),
      name(newStr(aName)),
      command(aCommand),
      disabled(Boolean(!TView::commandEnabled(aCommand))),
      keyCode(aKeyCode),
      helpCtx(aHelpCtx) {
    // param shares storage with subMenu, so only the member that matches the item kind is written;
    // a command item keeps its key text here.
    param = newStr(aParam);
}

TMenuItem::TMenuItem(const char* aName, ushort aKeyCode, TMenu* aSubMenu, ushort aHelpCtx, TMenuItem* aNext)
    : next(aNext), name(newStr(aName)), command(0), disabled(False), keyCode(aKeyCode), helpCtx(aHelpCtx) {
    subMenu = aSubMenu;
}

TMenuItem::~TMenuItem() {
    delete[] name;
    // command tells which union member is live. An item with command 0 frees its whole submenu,
    // which in turn frees that submenu's items.
    if (command == 0)
        delete subMenu;
    else
        delete[] param;
}

// Walks to the tail each time, so joining n items one by one costs time in proportion to n
// squared.
void TMenuItem::append(TMenuItem* aNext) {
    TMenuItem* p = this;
    while (p->next != nullptr) p = p->next;
    p->next = aNext;
}

// A separator is a command-style item with a null name. Every menu loop and draw treats a null
// name as a line that cannot be focused or chosen.
TMenuItem& newLine() { return *new TMenuItem(nullptr, 0, kbNoKey, hcNoContext, nullptr, nullptr); }

TSubMenu::TSubMenu(const char* aName, ushort aKeyCode, ushort aHelpCtx)
    : TMenuItem(aName, aKeyCode, static_cast<TMenu*>(nullptr), aHelpCtx) {}

TSubMenu& operator+(TSubMenu& s, TMenuItem& i) {
    TMenuItem* sub = &s;
    while (sub->next != nullptr) sub = sub->next;
    // s may already be a chain of titles, so the item goes into the menu of its last title. For
    // File + Open + newLine(), the first "+" makes a TMenu that starts and defaults at Open; the
    // second appends the line to Open's chain.
    if (sub->subMenu == nullptr)
        sub->subMenu = new TMenu(i);
    else
        sub->subMenu->items->append(&i);
    return s;
}

TSubMenu& operator+(TSubMenu& s1, TSubMenu& s2) {
    // s2 joins the bar-level chain after s1's last title, so later items joined with "+" land in
    // s2's menu.
    s1.append(&s2);
    return s1;
}

TMenuItem& operator+(TMenuItem& i1, TMenuItem& i2) {
    i1.append(&i2);
    return i1;
}

// Deleting the root TMenu frees the whole tree, because each submenu item deletes its own TMenu.
TMenu::~TMenu() {
    while (items != nullptr) {
        TMenuItem* p = items;
        items = items->next;
        delete p;
    }
}

// ---------------------------------------------------------------- TMenuView

TMenuView::TMenuView(const TRect& bounds, TMenu* aMenu, TMenuView* aParent)
    : TView(bounds),
      parentMenu(aParent),
      menu(aMenu),
      current(nullptr),
      palette(cpMenuView, sizeof(cpMenuView) - 1) {
    // cmCommandSetChanged arrives as a broadcast, so handleEvent can refresh the disabled flags.
    eventMask |= evBroadcast;
}

TPalette& TMenuView::getPalette() const { return palette; }

TMenuView* TMenuView::topMenu() {
    TMenuView* p = this;
    while (p->parentMenu != nullptr) p = p->parentMenu;
    return p;
}

// current must not be null. Stepping past the last item wraps to the first.
void TMenuView::nextItem() {
    current = current->next;
    if (current == nullptr) current = menu->items;
}

void TMenuView::prevItem() {
    // Steps forward around the ring until it reaches the item before current. With items A, B, C
    // and current B, p is B and the loop stops at A. With current A, p is null and the loop stops
    // at C, whose next is null.
    TMenuItem* p = current == menu->items ? nullptr : current;
    do {
        nextItem();
    } while (current->next != p);
}

void TMenuView::trackKey(Boolean findNext) {
    if (current == nullptr) return;
    bool anyNamed = false;  // a menu of separators only has nowhere to go
    for (TMenuItem* p = menu->items; p != nullptr && !anyNamed; p = p->next) anyNamed = p->name != nullptr;
    if (!anyNamed) return;
    do {
        if (findNext)
            nextItem();
        else
            prevItem();
    } while (current->name == nullptr);
}

// Returns null for ch == 0, which is what getAltChar gives for a key without Alt.
TMenuItem* TMenuView::findItem(char ch) {
    if (ch == 0 || menu == nullptr) return nullptr;
    int up = std::toupper(uchar(ch));
    for (TMenuItem* p = menu->items; p != nullptr; p = p->next) {
        if (p->name == nullptr || p->disabled) continue;
        // The hot letter is the character after the first '~'. For "E~x~it" it is 'x', so 'x' and
        // 'X' both match.
        const char* loc = std::strchr(p->name, '~');
        if (loc != nullptr && loc[1] != '\0' && up == std::toupper(uchar(loc[1]))) return p;
    }
    return nullptr;
}

// Depth-first search: an item inside a submenu is found before any later sibling. Disabled items
// never match, and neither does kbNoKey.
static TMenuItem* findHotKey(TMenuItem* p, ushort keyCode) {
    for (; p != nullptr; p = p->next) {
        if (p->name == nullptr) continue;
        if (p->command == 0) {
            if (p->subMenu != nullptr) {
                TMenuItem* t = findHotKey(p->subMenu->items, keyCode);
                if (t != nullptr) return t;
            }
        } else if (!p->disabled && p->keyCode != kbNoKey && p->keyCode == keyCode) {
            return p;
        }
    }
    return nullptr;
}

TMenuItem* TMenuView::hotKey(ushort keyCode) { return menu == nullptr ? nullptr : findHotKey(menu->items, keyCode); }

// The base view has no layout, so it returns an empty rect. The bar and the box supply real
// positions.
TRect TMenuView::getItemRect(TMenuItem*) { return TRect(0, 0, 0, 0); }

// Climbs from this menu towards the bar until it finds a focused named item with a help context;
// with none found, it answers hcNoContext.
ushort TMenuView::getHelpCtx() {
    TMenuView* c = this;
    while (c != nullptr &&
           (c->current == nullptr || c->current->helpCtx == hcNoContext || c->current->name == nullptr))
        c = c->parentMenu;
    return c != nullptr ? c->current->helpCtx : ushort(hcNoContext);
}

// execute calls this on the top menu, so every box opened from the tree is a TMenuBox.
TMenuView* TMenuView::newSubView(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu) {
    return new TMenuBox(bounds, aMenu, aParentMenu);
}

// Sets each command item's disabled flag to match the current command set, and recurses into
// submenus. It returns True when any flag changed, so the caller redraws only then.
Boolean TMenuView::updateMenu(TMenu* aMenu) {
    Boolean changed = False;
    if (aMenu == nullptr) return changed;
    for (TMenuItem* p = aMenu->items; p != nullptr; p = p->next) {
        if (p->name == nullptr) continue;
        if (p->command == 0) {
            if (updateMenu(p->subMenu)) changed = True;
        } else {
            Boolean off = Boolean(!commandEnabled(p->command));
            if (p->disabled != off) {
                p->disabled = off;
                changed = True;
            }
        }
    }
    return changed;
}

// The modal loop of a bar or box: moves the highlight, opens boxes for
// submenus, and ends with the chosen command (0 when none).
ushort TMenuView::execute() {
    Boolean autoSelect = False;
    ushort result = 0;
    TMenuItem* itemShown = nullptr;
    TEvent e;
    MenuAction action;

    // The menu opens with the item that was highlighted when it last closed, and starts at the
    // menu's first item the first time.
    current = menu != nullptr ? menu->deflt : nullptr;
    // Show the highlight at once, not only after the first key.
    itemShown = current;
    drawView();
    do {
        action = doNothing;
        getEvent(e);
        switch (e.what) {
        case evKeyDown: {
            ushort key = ctrlToArrow(e.keyDown.keyCode);
            switch (key) {
            case kbUp:
            case kbDown:
                // In a box, Up and Down move the highlight. On the one-row bar only Down matters:
                // it sets autoSelect, which opens the focused title's box below.
                if (size.y != 1)
                    trackKey(Boolean(key == kbDown));
                else if (e.keyDown.keyCode == kbDown)
                    autoSelect = True;
                break;
            case kbLeft:
            case kbRight:
                // In a box, Left and Right return to the parent. The key is then put back, so the
                // bar moves to the next title, and with autoSelect still set it opens that title's
                // box at once.
                if (parentMenu == nullptr)
                    trackKey(Boolean(key == kbRight));
                else
                    action = doReturn;
                break;
            case kbHome:
            case kbEnd:
                if (size.y != 1 && menu != nullptr) {
                    current = menu->items;
                    if (key == kbEnd) trackKey(False);
                }
                break;
            case kbEnter:
                if (size.y == 1) autoSelect = True;
                action = doSelect;
                break;
            case kbEsc:
                action = doReturn;
                // Esc in a box dropped from the bar closes the bar too.
                if (parentMenu == nullptr || parentMenu->size.y != 1) clearEvent(e);
                break;
            default: {
                TMenuView* target = this;
                // An Alt letter is looked up among the bar's titles; a plain character is looked
                // up in this menu's items.
                char ch = getAltChar(e.keyDown.keyCode);
                if (ch == 0)
                    ch = char(e.keyDown.charScan.charCode);
                else
                    target = topMenu();
                TMenuItem* p = target->findItem(ch);
                if (p == nullptr) {
                    // With no hot letter, the key codes of the whole tree are tried, and a
                    // matching enabled command ends the loop directly.
                    p = topMenu()->hotKey(e.keyDown.keyCode);
                    if (p != nullptr && commandEnabled(p->command)) {
                        result = p->command;
                        action = doReturn;
                    }
                } else if (target == this) {
                    if (size.y == 1) autoSelect = True;
                    action = doSelect;
                    current = p;
                } else if (parentMenu != target || parentMenu->current != p) {
                    action = doReturn;
                }
            }
            }
            break;
        }
        case evCommand:
            // On the bar, cmMenu only turns off autoSelect. In a box it returns, and any other
            // command ends the loop.
            if (e.message.command == cmMenu) {
                autoSelect = False;
                if (parentMenu != nullptr) action = doReturn;
            } else {
                action = doReturn;
            }
            break;
        }

        if (itemShown != current) {
            itemShown = current;
            drawView();
        }

        // While autoSelect holds, every quiet pass reopens the current submenu. A command is
        // chosen only through doSelect, never through autoSelect.
        if ((action == doSelect || (action == doNothing && autoSelect)) && current != nullptr &&
            current->name != nullptr) {
            if (current->command == 0) {
                if (current->subMenu != nullptr) {
                    // The new box's rect starts just below the item, in the owner's coordinates,
                    // and stretches to the owner's corner. boxRect then shrinks it to fit the
                    // items, or shifts it left and up when it would not fit.
                    TRect r = getItemRect(current);
                    r.a.x = r.a.x + origin.x;
                    r.a.y = r.b.y + origin.y;
                    r.b = owner->size;
                    if (size.y == 1) r.a.x--;
                    TMenuView* box = topMenu()->newSubView(r, current->subMenu, this);
                    // The child runs its own modal loop. Its chosen command comes back as result,
                    // and the box is freed straight away.
                    result = owner->execView(box);
                    delete box;
                }
            } else if (action == doSelect) {
                result = current->command;
            }
        }

        // A command disabled in the meantime is dropped. The choosing event is cleared, so it is
        // not put back to the parent.
        if (result != 0 && commandEnabled(result)) {
            action = doReturn;
            clearEvent(e);
        } else {
            result = 0;
        }
    } while (action != doReturn);

    // An unused key goes back to the queue for the parent menu. At the top level only commands are
    // put back. This is how Esc closes every box up to the bar.
    if (e.what != evNothing && (parentMenu != nullptr || e.what == evCommand)) putEvent(e);
    if (current != nullptr) {
        // The last highlight becomes the default for the next opening. The redraw then shows the
        // menu with no highlight.
        if (menu != nullptr) menu->deflt = current;
        current = nullptr;
        drawView();
    }
    return result;
}

// Runs this menu modally in its owner with the event that opened it, and
// posts the chosen command.
void TMenuView::runMenu(TEvent& event) {
    // The opening event is queued again, so execute's first getEvent sees it. For example, Alt+F
    // opens the File box at once, while cmMenu only highlights the bar.
    putEvent(event);
    ushort chosen = owner->execView(this);
    if (chosen != 0 && commandEnabled(chosen)) {
        event.what = evCommand;
        event.message.command = chosen;
        event.message.infoPtr = nullptr;
        putEvent(event);
    }
    clearEvent(event);
}

void TMenuView::handleEvent(TEvent& event) {
    if (menu == nullptr) return;
    switch (event.what) {
    case evKeyDown:
        // Alt plus a title's hot letter opens that menu before item keys count.
        if (findItem(getAltChar(event.keyDown.keyCode)) != nullptr) {
            runMenu(event);
        } else {
            TMenuItem* p = hotKey(event.keyDown.keyCode);
            if (p != nullptr && commandEnabled(p->command)) {
                event.what = evCommand;
                event.message.command = p->command;
                event.message.infoPtr = nullptr;
                putEvent(event);
                clearEvent(event);
            }
        }
        break;
    case evCommand:
        if (event.message.command == cmMenu) runMenu(event);
        break;
    case evBroadcast:
        // updateMenu reports a change only when a flag flipped, so unchanged menus are not
        // redrawn.
        if (event.message.command == cmCommandSetChanged && updateMenu(menu)) drawView();
        break;
    }
}

// ---------------------------------------------------------------- TMenuBar

TMenuBar::TMenuBar(const TRect& bounds, TSubMenu& aMenu) : TMenuBar(bounds, new TMenu(aMenu)) {}

TMenuBar::TMenuBar(const TRect& bounds, TMenu* aMenu) : TMenuView(bounds, aMenu) {
    // The bar stretches with its owner's right edge. ofPreProcess lets it see keys before the
    // focused view, so hot keys work anywhere.
    growMode = gfGrowHiX;
    options |= ofPreProcess;
}

// Only the bar frees the tree; boxes leave their menus alone.
TMenuBar::~TMenuBar() { delete menu; }

void TMenuBar::draw() {
    ushort cNormal = getColor(0x0301);
    ushort cSelect = getColor(0x0604);
    ushort cNormDisabled = getColor(0x0202);
    ushort cSelDisabled = getColor(0x0505);
    TDrawBuffer b;
    b.moveChar(0, ' ', cNormal, size.x);
    if (menu != nullptr) {
        int x = 1;
        for (TMenuItem* p = menu->items; p != nullptr; p = p->next) {
            if (p->name == nullptr) continue;
            int l = cstrlen(p->name);
            // A title is drawn only when it fits wholly before the right edge, yet x still
            // advances. "~F~ile" at x = 1 takes cells 1 to 6, and the next title starts at 7.
            if (x + l < size.x) {
                ushort color;
                if (p->disabled)
                    color = p == current ? cSelDisabled : cNormDisabled;
                else
                    color = p == current ? cSelect : cNormal;
                b.moveChar(x, ' ', color, 1);
                b.moveCStr(x + 1, p->name, color);
                b.moveChar(x + l + 1, ' ', color, 1);
            }
            x += l + 2;
        }
    }
    writeBuf(0, 0, size.x, 1, b);
}

TRect TMenuBar::getItemRect(TMenuItem* item) {
    TRect r(1, 0, 1, 1);
    for (TMenuItem* p = menu->items; p != nullptr; p = p->next) {
        r.a.x = r.b.x;
        // Uses the same layout as draw: each title spans its length plus two padding cells, and a
        // separator has no width.
        if (p->name != nullptr) r.b.x += cstrlen(p->name) + 2;
        if (p == item) break;
    }
    return r;
}

// ---------------------------------------------------------------- TMenuBox

static TRect boxRect(const TRect& bounds, TMenu* aMenu) {
    // Width is the name plus 6 for the frame and padding, plus 3 for a submenu mark, or plus the
    // key text and 2. "E~x~it" with "Alt-X" gives 4 + 6 + 5 + 2 = 17. Height is the two frame rows
    // plus one row per item, separators included.
    int w = 10;
    int h = 2;
    if (aMenu != nullptr) {
        for (TMenuItem* p = aMenu->items; p != nullptr; p = p->next) {
            if (p->name != nullptr) {
                int l = cstrlen(p->name) + 6;
                if (p->command == 0)
                    l += 3;
                else if (p->param != nullptr)
                    l += cstrlen(p->param) + 2;
                if (l > w) w = l;
            }
            h++;
        }
    }
    TRect r(bounds);
    // When the box fits, it grows from the top-left corner; otherwise it is anchored to the right
    // or bottom edge of bounds.
    if (r.a.x + w < r.b.x)
        r.b.x = r.a.x + w;
    else
        r.a.x = r.b.x - w;
    if (r.a.y + h < r.b.y)
        r.b.y = r.a.y + h;
    else
        r.a.y = r.b.y - h;
    return r;
}

TMenuBox::TMenuBox(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu)
    : TMenuView(boxRect(bounds, aMenu), aMenu, aParentMenu) {
    state |= sfShadow;
    options |= ofPreProcess;
}

// The middle run takes color, so the highlight of the current item fills the box's whole interior.
// The two cells at each end keep cNormal.
void TMenuBox::frameLine(TDrawBuffer& b, int n, ushort cNormal, ushort color) {
    b.moveBuf(0, &frameChars[n], cNormal, 2);
    b.moveChar(2, frameChars[n + 2], color, size.x - 4);
    b.moveBuf(size.x - 2, &frameChars[n + 3], cNormal, 2);
}

void TMenuBox::draw() {
    ushort cNormal = getColor(0x0301);
    ushort cSelect = getColor(0x0604);
    ushort cNormDisabled = getColor(0x0202);
    ushort cSelDisabled = getColor(0x0505);
    TDrawBuffer b;
    int y = 0;
    frameLine(b, frameTop, cNormal, cNormal);
    writeBuf(0, y++, size.x, 1, b);
    if (menu != nullptr) {
        for (TMenuItem* p = menu->items; p != nullptr; p = p->next) {
            if (p->name == nullptr) {
                frameLine(b, frameSeparator, cNormal, cNormal);
            } else {
                ushort color;
                if (p->disabled)
                    color = p == current ? cSelDisabled : cNormDisabled;
                else
                    color = p == current ? cSelect : cNormal;
                frameLine(b, frameItem, cNormal, color);
                b.moveCStr(3, p->name, color);
                if (p->command == 0)
                    b.putChar(size.x - 4, subMenuMark);
                else if (p->param != nullptr)
                    b.moveStr(size.x - 3 - int(std::strlen(p->param)), p->param, color);
            }
            writeBuf(0, y++, size.x, 1, b);
        }
    }
    frameLine(b, frameBottom, cNormal, cNormal);
    writeBuf(0, y, size.x, 1, b);
}

TRect TMenuBox::getItemRect(TMenuItem* item) {
    int y = 1;
    // Row 1 is under the top frame, and separators count as rows, which matches draw.
    for (TMenuItem* p = menu->items; p != nullptr && p != item; p = p->next) y++;
    return TRect(2, y, size.x - 2, y + 1);
}
