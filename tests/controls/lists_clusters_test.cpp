// Check-box and radio-button lists on the headless screen.
#include <gtest/gtest.h>

#include <string>

#include "base/modified.h"
#include "controls/clusters.h"
#include "tests/support/screen.h"

namespace {

// A focused group at (0, 0) of a 60 x 20 screen holding another selectable
// view and then the list under test at (2, 1), which is focused.
template <class List>
struct Holder {
    Screen s{60, 20};
    TGroup* page;
    QuietView* other;
    List* list;

    explicit Holder(List* l) : list(l) {
        page = new TGroup(TRect(0, 0, 60, 20));
        page->options &= ushort(~ofBuffered);
        s.top->insert(page);
        other = new QuietView(TRect(40, 0, 50, 1));
        other->options |= ofSelectable;
        page->insert(other);
        page->insert(list);
        settingsModified = 0;
    }
    std::string row(int y) { return s.row(y + 1, 2, list->size.x); }
    uchar attr(int x, int y) { return s.attr(x + 2, y + 1); }
    void clickRow(int y, int releaseY) { s.click(TPoint{8, y + 1}, {TPoint{8, releaseY + 1}}); }
};

TCheckBox* threeChecks(ushort extra1 = 1) {
    TCheckBox* c = new TCheckBox(TRect(2, 1, 32, 9), 0, 2);
    c->addItem("~F~irst", 0, 1, 0);
    c->addItem("~S~econd", 0, 1, extra1);
    c->addItem("~T~hird", 0, 1, 0);
    return c;
}

TRadioBattons* threeRadios() {
    TRadioBattons* r = new TRadioBattons(TRect(2, 1, 32, 7), 2);
    r->addItem("~A~lpha", 0, 1);
    r->addItem("~B~eta", 0, 1);
    r->addItem("~G~amma", 0, 1);
    return r;
}

TEST(CheckBoxes, LayoutWithExtraRowsAndHitTest) {
    Holder<TCheckBox> h(threeChecks());
    EXPECT_EQ(h.list->itemRow(1), 2);
    EXPECT_EQ(h.list->itemRow(2), 5);
    EXPECT_EQ(h.row(0), " [ ] First" + std::string(20, ' '));
    EXPECT_EQ(h.row(2), " [ ] Second" + std::string(19, ' '));
    EXPECT_EQ(h.row(3), std::string(30, ' '));
    EXPECT_EQ(h.row(5), " [ ] Third" + std::string(20, ' '));
    EXPECT_EQ(h.list->findSel(TPoint{3, 4}), -1) << "a row between items";
    EXPECT_EQ(h.list->findSel(TPoint{3, 5}), 2);
    EXPECT_EQ(h.list->findSel(TPoint{30, 5}), -1) << "outside";
    // Colours: the focused item in entries 2 and 4 with the cursor on its
    // column 2, the others in entries 1 and 3.
    EXPECT_EQ(h.attr(6, 0), 0x3F);
    EXPECT_EQ(h.attr(5, 0), 0x3A) << "hot letter of the focused item";
    EXPECT_EQ(h.attr(6, 2), 0x71);
    EXPECT_EQ(h.attr(5, 2), 0x3A) << "hot letter of another item";
    EXPECT_EQ(h.s.term->cursorPos(), (TPoint{4, 1}));
    EXPECT_TRUE(h.s.term->cursorVisible());
    // Without sfSelected no item is highlighted.
    h.list->setState(sfSelected, False);
    EXPECT_EQ(h.attr(6, 0), 0x71);
}

TEST(CheckBoxes, DataMarksAndTheSixteenBitLimit) {
    Holder<TCheckBox> h(threeChecks(0));
    ushort v = 0x0005;
    h.list->setData(&v);
    h.list->drawView();
    EXPECT_EQ(h.row(0).substr(0, 5), " [X] ");
    EXPECT_EQ(h.row(2).substr(0, 5), " [ ] ");
    EXPECT_EQ(h.row(4).substr(0, 5), " [X] ");
    ushort out = 0;
    h.list->getData(&out);
    EXPECT_EQ(out, 0x0005);
    for (int i = 3; i < 20; ++i) h.list->addItem("more", 0, 1, 0);
    h.list->addItem("twenty-first", 0, 1, 0);
    EXPECT_EQ(h.list->count, 20);
    settingsModified = 0;
    h.list->press(16);
    EXPECT_EQ(h.list->value, 0x0005) << "only bits 0..15 exist";
    EXPECT_EQ(settingsModified, 1);
}

TEST(CheckBoxes, LongTextsAreCutToTheRoomRightOfTheMarker) {
    // A 30-column list has room for 25 characters right of its marker, the
    // "~" marks counted: of "~L~ong xxx..." the letters up to 25 with the
    // marks show. The cut is made as the item is added, so the list made
    // wider still shows the cut text; a list with no room at all keeps the
    // text whole and shows it once it is wide enough.
    Screen s(60, 6);
    TCheckBox* wide = new TCheckBox(TRect(0, 0, 30, 2), 0, 2);
    wide->addItem(("~L~ong " + std::string(40, 'x')).c_str(), 0, 1, 0);
    TCheckBox* narrow = new TCheckBox(TRect(0, 3, 5, 5), 0, 2);
    narrow->addItem("whole text", 0, 1, 0);
    s.top->insert(wide);
    s.top->insert(narrow);
    const std::string cut = " [ ] Long " + std::string(18, 'x');
    EXPECT_EQ(s.row(0), cut + std::string(60 - cut.size(), ' '));
    EXPECT_EQ(s.row(3), " [ ] " + std::string(55, ' '));
    wide->growTo(50, 2);
    narrow->growTo(20, 2);
    EXPECT_EQ(s.row(0), cut + std::string(60 - cut.size(), ' '));
    EXPECT_EQ(s.row(3), " [ ] whole text" + std::string(45, ' '));
}

TEST(CheckBoxes, NarrowListsStayInsideTheirRows) {
    Screen s(20, 6);
    TCheckBox* narrow = new TCheckBox(TRect(2, 1, 5, 3), 0, 1);  // 3 x 2
    narrow->addItem("~A~bc", 0, 1, 0);
    narrow->addItem("~D~ef", 0, 1, 0);
    ushort v = 3;
    narrow->setData(&v);
    s.top->insert(narrow);
    EXPECT_EQ(s.row(1), "   [X               ");
    EXPECT_EQ(s.row(2), "   [X               ");
    EXPECT_EQ(s.row(3), std::string(20, ' '));
}

TEST(CheckBoxes, MousePressAndReleaseOnTheSameItemToggles) {
    Holder<TCheckBox> h(threeChecks());
    h.clickRow(5, 5);
    EXPECT_EQ(h.list->sel, 2);
    EXPECT_EQ(h.list->value, 0x0004);
    EXPECT_EQ(h.row(5).substr(0, 5), " [X] ");
    h.clickRow(0, 2);  // pressed on one item, released on another
    EXPECT_EQ(h.list->sel, 0);
    EXPECT_EQ(h.list->value, 0x0004);
}

TEST(CheckBoxes, ArrowsWrapWithoutMarking) {
    Holder<TCheckBox> h(threeChecks());
    h.s.key(kbUp);
    EXPECT_EQ(h.list->sel, 2);
    EXPECT_EQ(h.list->value, 0);
    EXPECT_EQ(settingsModified, 0);
    EXPECT_EQ(h.attr(6, 5), 0x3F);
    h.s.key(kbDown);
    EXPECT_EQ(h.list->sel, 0);
}

TEST(RadioButtons, LayoutHitTestAndArrows) {
    Holder<TRadioBattons> h(threeRadios());
    EXPECT_EQ(h.row(0), " (o) Alpha" + std::string(20, ' '));
    EXPECT_EQ(h.row(4), " ( ) Gamma" + std::string(20, ' '));
    EXPECT_EQ(h.list->findSel(TPoint{3, 3}), 1) << "a blank row belongs to the item above";
    EXPECT_EQ(h.list->findSel(TPoint{3, 5}), 2);
    EXPECT_EQ(h.list->findSel(TPoint{3, 6}), -1);
    h.s.key(kbUp);
    EXPECT_EQ(h.list->sel, 2);
    EXPECT_EQ(h.list->value, 2) << "the choice follows the arrows";
    EXPECT_EQ(settingsModified, 1);
    EXPECT_EQ(h.row(4).substr(0, 5), " (o) ");
    EXPECT_EQ(h.row(0).substr(0, 5), " ( ) ");
    ushort v = 1;
    h.list->setData(&v);
    EXPECT_EQ(h.list->sel, 1);
}

TEST(HotKeys, AltSelectsFocusesAndPressesFromAnywhere) {
    Holder<TCheckBox> h(threeChecks());
    h.other->select();
    ASSERT_FALSE(h.list->getState(sfFocused));
    h.s.key(kbAltT);
    EXPECT_TRUE(h.list->getState(sfFocused));
    EXPECT_EQ(h.list->sel, 2);
    EXPECT_EQ(h.list->value, 0x0004);
    EXPECT_EQ(settingsModified, 1);
    // The plain letter: while the list has the focus ...
    h.s.key('s');
    EXPECT_EQ(h.list->value, 0x0006);
    // ... or in the post-process phase, when no focused view took it.
    h.other->select();
    h.s.key('f');
    EXPECT_EQ(h.list->value, 0x0007);
    EXPECT_TRUE(h.list->getState(sfFocused));
}

}  // namespace
