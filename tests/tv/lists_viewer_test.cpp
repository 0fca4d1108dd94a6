// List viewers and list boxes on the headless screen: focus, scrolling in one
// and several columns, colours, the scroll bar that follows, type-ahead.
#include "lists_fixture.h"

namespace {

// Padded text of a list row: one blank, the text, blanks up to the width.
std::string cell(const std::string& text, int width) {
    std::string s = " " + text;
    s.resize(width, ' ');
    return s;
}

}  // namespace

TEST_F(ListScreen, OneColumnFocusAndScrolling) {
    TScrollBar* bar = new TScrollBar(TRect(22, 2, 23, 7));
    dialog->insert(bar);
    TListBox* list = new TListBox(TRect(2, 2, 22, 7), 1, bar);
    dialog->insert(list);
    list->newList(items(20));
    show(list);
    ASSERT_TRUE(list->getState(sfSelected) && list->getState(sfActive));

    struct Step { ushort key; int focused, top; };
    const Step steps[] = {
        {kbUp, 0, 0}, {kbDown, 1, 0}, {kbDown, 2, 0}, {kbDown, 3, 0}, {kbDown, 4, 0}, {kbDown, 5, 1},
        {kbPgDn, 10, 6}, {kbCtrlPgDn, 19, 15}, {kbDown, 19, 15}, {kbHome, 15, 15}, {kbPgUp, 10, 10},
        {kbEnd, 14, 10}, {kbCtrlPgUp, 0, 0}, {kbCtrlX, 1, 0} /* Ctrl-X is Down */,
    };
    for (const Step& s : steps) {
        press(list, s.key);
        EXPECT_EQ(list->focused, s.focused) << std::hex << s.key;
        EXPECT_EQ(list->topItem, s.top) << std::hex << s.key;
        EXPECT_EQ(bar->value, s.focused);
    }

    press(list, kbCtrlPgDn);
    const uchar normal = list->getColor(1) & 0xFF, focused = list->getColor(3) & 0xFF;
    ASSERT_NE(normal, focused);
    for (int y = 0; y < 5; ++y) {
        char name[16];
        std::snprintf(name, sizeof name, "item%02d", 15 + y);
        EXPECT_EQ(row(list, y, 20), cell(name, 20)) << y;
        EXPECT_EQ(attrAt(list, 0, y), y == 4 ? focused : normal) << y;
        EXPECT_EQ(attrAt(list, 19, y), y == 4 ? focused : normal) << y;
    }
    EXPECT_EQ(list->cursor, (TPoint{1, 4}));
    // The bar: value 19 of 0..19, thumb at the bottom end of the track.
    EXPECT_EQ(bar->minVal, 0);
    EXPECT_EQ(bar->maxVal, 19);
    EXPECT_EQ((uchar)row(bar, 3, 1)[0], 0x94);
    EXPECT_EQ((uchar)row(bar, 4, 1)[0], 0x1F);
}

TEST_F(ListScreen, SeveralColumnsFocusAndScrolling) {
    TScrollBar* bar = new TScrollBar(TRect(2, 6, 32, 7));  // horizontal, under the list
    dialog->insert(bar);
    TListBox* list = new TListBox(TRect(2, 2, 32, 6), 3, bar);  // 30 wide, 4 rows: columns of 11
    dialog->insert(list);
    list->newList(items(30));
    show(list);
    EXPECT_EQ(bar->pgStep, 12);
    EXPECT_EQ(bar->arStep, 4);

    struct Step { ushort key; int focused, top; };
    const Step steps[] = {
        {kbRight, 4, 0}, {kbRight, 8, 0}, {kbDown, 9, 0}, {kbRight, 13, 4}, {kbLeft, 9, 4},
        {kbLeft, 5, 4}, {kbLeft, 1, 0}, {kbPgDn, 13, 4}, {kbCtrlPgDn, 29, 20}, {kbRight, 29, 20},
        {kbHome, 20, 20}, {kbEnd, 29, 20}, {kbPgUp, 17, 16}, {kbCtrlPgUp, 0, 0},
    };
    for (const Step& s : steps) {
        press(list, s.key);
        EXPECT_EQ(list->focused, s.focused) << std::hex << s.key;
        EXPECT_EQ(list->topItem, s.top) << std::hex << s.key;
    }

    press(list, kbCtrlPgDn);  // items 20..29: columns 20-23, 24-27, 28-29
    const std::string sep = "\x81";
    EXPECT_EQ(row(list, 0, 30), cell("item20", 10) + sep + cell("item24", 10) + sep + cell("item28", 8));
    EXPECT_EQ(row(list, 1, 30), cell("item21", 10) + sep + cell("item25", 10) + sep + cell("item29", 8));
    EXPECT_EQ(row(list, 2, 30), cell("item22", 10) + sep + cell("item26", 10) + sep + cell("", 8));
    EXPECT_EQ(row(list, 3, 30), cell("item23", 10) + sep + cell("item27", 10) + sep + cell("", 8));
    const uchar focused = list->getColor(3) & 0xFF, normal = list->getColor(1) & 0xFF;
    EXPECT_EQ(attrAt(list, 23, 1), focused);
    EXPECT_EQ(attrAt(list, 20, 1), normal);
    EXPECT_EQ(attrAt(list, 10, 0), list->getColor(5) & 0xFF);  // the divider
    // The horizontal bar: left arrow, track with thumb at the right end, right arrow.
    std::string b = row(bar, 0, 30);
    EXPECT_EQ((uchar)b[0], 0x11);
    EXPECT_EQ((uchar)b[28], 0x94);
    EXPECT_EQ((uchar)b[29], 0x10);
}

TEST_F(ListScreen, InactiveListEmptyListAndBars) {
    TScrollBar* bar = new TScrollBar(TRect(22, 2, 23, 7));
    dialog->insert(bar);
    TListBox* list = new TListBox(TRect(2, 2, 22, 7), 1, bar);
    dialog->insert(list);
    TListBox* other = new TListBox(TRect(30, 2, 40, 7), 1, nullptr);
    dialog->insert(other);

    // Empty: "<empty>" in the first row, arrow keys do nothing, are handled.
    show(list);
    EXPECT_EQ(row(list, 0, 9), " <empty> ");
    TEvent e = key(kbDown);
    list->handleEvent(e);
    EXPECT_EQ(e.what, evNothing);
    EXPECT_EQ(list->focused, 0);

    list->newList(items(3));
    other->select();  // the list is no longer selected: its focused entry shows as selected
    const uchar inactive = list->getColor(2) & 0xFF, selected = list->getColor(4) & 0xFF;
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(attrAt(list, 0, y), y == 0 ? selected : inactive) << y;
    EXPECT_TRUE(bar->getState(sfVisible));  // still active (the dialog is)

    dialog->setState(sfActive, False);
    EXPECT_FALSE(bar->getState(sfVisible));
    dialog->setState(sfActive, True);
    EXPECT_TRUE(bar->getState(sfVisible));
}

TEST_F(ListScreen, ScrollBarDrivesTheListAndSpaceSelects) {
    TScrollBar* bar = new TScrollBar(TRect(22, 2, 23, 7));
    dialog->insert(bar);
    TListBox* list = new TListBox(TRect(2, 2, 22, 7), 1, bar);
    dialog->insert(list);
    list->newList(items(20));
    show(list);

    bar->setValue(12);  // as a drag of the thumb would
    EXPECT_EQ(list->focused, 12);
    EXPECT_EQ(list->topItem, 8);
    EXPECT_EQ(row(list, 4, 8), " item12 ");

    dialog->broadcasts.clear();
    press(list, ' ');
    EXPECT_EQ(dialog->count(cmListItemSelected, list), 1);
}

// newList takes over a collection and destroys the one before; getData and
// setData move the collection and the focused index.
TEST_F(ListScreen, ListBoxOwnsAndReplacesItsCollection) {
    static int destroyed = 0;
    struct Counted : TStringCollection {
        Counted() : TNSCollection(5, 5), TStringCollection(5, 5) {}
        ~Counted() override { ++destroyed; }
    };
    destroyed = 0;
    TListBox* list = new TListBox(TRect(2, 2, 22, 7), 1, nullptr);
    dialog->insert(list);
    show(list);
    Counted* first = new Counted;
    first->insert(dup("a"));
    list->newList(first);
    press(list, kbDown);
    Counted* second = new Counted;
    for (const char* s : {"x", "y", "z"})
        second->insert(dup(s));
    list->newList(second);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(list->range, 3);
    EXPECT_EQ(list->focused, 0);
    EXPECT_EQ(list->list(), second);

    TListBoxRec rec{nullptr, 0};
    ASSERT_EQ(list->dataSize(), sizeof rec);
    list->focusItemNum(2);
    list->getData(&rec);
    EXPECT_EQ(rec.items, second);
    EXPECT_EQ(rec.selection, 2);
    Counted* third = new Counted;
    third->insert(dup("only"));
    rec = TListBoxRec{third, 5};
    list->setData(&rec);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(list->focused, 0);  // clamped into the one-item list
    dialog->remove(list);
    TObject::destroy(list);
    EXPECT_EQ(destroyed, 3);
}

TEST_F(ListScreen, SortedListBoxTypeAhead) {
    TSortedListBox* list = new TSortedListBox(TRect(2, 2, 22, 8), 1, nullptr);
    dialog->insert(list);
    TStringCollection* c = new TStringCollection(5, 5);
    for (const char* s : {"Alpha", "Beta", "Bravo", "Charlie", "delta", "1st"})
        c->insert(dup(s));
    list->newList(c);  // order: 1st Alpha Beta Bravo Charlie delta
    show(list);
    TPoint base = list->cursor;

    struct Step { ushort key; int focused; bool cleared; };
    const Step steps[] = {
        {'B', 2, true},    // Beta
        {'r', 3, true},    // Bravo
        {'x', 3, true},    // "Brx" matches nothing: dropped, still handled (a letter)
        {'9', 3, false},   // not a letter and no match: left for others
        {kbBack, 2, true}, // back to "B": Beta
        {'d', 2, true},    // "Bd": nothing
    };
    for (const Step& s : steps) {
        TEvent e = key(s.key);
        list->handleEvent(e);
        EXPECT_EQ(list->focused, s.focused) << (char)s.key;
        EXPECT_EQ(e.what == evNothing, s.cleared) << (char)s.key;
    }
    press(list, kbDown);  // moving the focus ends the type-ahead
    TEvent e = key('d');
    list->handleEvent(e);
    EXPECT_EQ(list->focused, 5);  // delta
    EXPECT_EQ(list->cursor.x, base.x);
    list->handleEvent(e = key('e'));
    EXPECT_EQ(list->cursor.x, base.x + 1);  // the cursor follows the typed text
}

// A type-ahead text longer than any entry, and entries longer than the
// column: nothing overflows.
TEST_F(ListScreen, LongTextsStayInBounds) {
    TSortedListBox* list = new TSortedListBox(TRect(2, 2, 22, 8), 1, nullptr);
    dialog->insert(list);
    TStringCollection* c = new TStringCollection(5, 5);
    c->insert(dup(std::string(5000, 'a')));
    c->insert(dup(std::string(300, 'b') + "\xc1\xc2[*?]"));
    list->newList(c);
    show(list);
    for (int i = 0; i < 600; ++i) {
        TEvent e = key('a');
        list->handleEvent(e);
    }
    EXPECT_EQ(list->focused, 0);
    EXPECT_EQ(row(list, 0, 20), " " + std::string(19, 'a'));
    EXPECT_EQ(row(list, 1, 20), " " + std::string(19, 'b'));
}

// More entries than a 16-bit index holds (a folder of 100,000 files).
TEST_F(ListScreen, HundredThousandEntries) {
    struct Numbers : TListViewer {
        Numbers(const TRect& r, TScrollBar* bar) : TListViewer(r, 2, nullptr, bar) {}
        void getText(char* dest, int item, int maxLen) override {
            std::string s = std::to_string(item);
            s.resize(std::min<size_t>(s.size(), maxLen));
            std::memcpy(dest, s.c_str(), s.size() + 1);
        }
    };
    TScrollBar* bar = new TScrollBar(TRect(2, 12, 32, 13));
    dialog->insert(bar);
    Numbers* list = new Numbers(TRect(2, 2, 32, 12), bar);
    dialog->insert(list);
    list->setRange(100000);
    show(list);
    press(list, kbCtrlPgDn);
    EXPECT_EQ(list->focused, 99999);
    EXPECT_EQ(list->topItem, 99980);  // the focused column is the last one shown
    EXPECT_EQ(bar->value, 99999);
    EXPECT_EQ(bar->maxVal, 99999);
    EXPECT_EQ(row(list, 9, 30), cell("99989", 15) + "\x81" + cell("99999", 14));
    EXPECT_EQ(row(list, 0, 30), cell("99980", 15) + "\x81" + cell("99990", 14));
    press(list, kbLeft);
    EXPECT_EQ(list->focused, 99989);
    EXPECT_EQ(list->topItem, 99980);
    press(list, kbLeft);
    EXPECT_EQ(list->focused, 99979);
    EXPECT_EQ(list->topItem, 99970);
    bar->setValue(40000);
    EXPECT_EQ(list->focused, 40000);
}
