// The notebook, its pages and their tab captions on the headless screen.
#include <gtest/gtest.h>

#include <string>

#include "controls/clusters.h"
#include "controls/notebook.h"
#include "tests/support/screen.h"

namespace {

const char* const titles[] = {" Loca~t~ion ", " ~O~ptions ", " ~R~eport ", " Action~W~ith ", " ~C~ustomize ",
                              " ~M~ail "};

// A 73 x 19 notebook at (1, 1) of an 80 x 25 screen with the given number of
// pages; page 0 holds a check-box list.
struct Book {
    Screen s{80, 25};
    TNotebook* nb;
    TPanel* page[6] = {};
    TCheckBox* checks = nullptr;

    explicit Book(int pages) {
        nb = new TNotebook(TRect(1, 1, 74, 20));
        for (int i = 0; i < pages; ++i) {
            page[i] = new TPanel(TRect(0, 0, 73, 19), titles[i], ushort(i));
            if (i == 0) {
                checks = new TCheckBox(TRect(3, 4, 35, 9), 0, 2);
                checks->addItem("~F~irst", 0, 1, 0);
                checks->addItem("~S~econd", 0, 1, 0);
                page[i]->insert(checks);
            }
            nb->addPage(page[i], titles[i]);
        }
        s.top->insert(nb);
        nb->focusTab(0);
    }
    // A notebook row (notebook coordinates) as UTF-8.
    std::string row(int y, int x = 0, int n = 73) { return s.utf8(y + 1, x + 1, n); }
    uchar attr(int x, int y) { return s.attr(x + 1, y + 1); }
    TView* focusedView() {
        TPanel* p = page[nb->sel];
        return p->current && p->current->getState(sfFocused) && p->current->getState(sfSelected) ? p->current
                                                                                                  : nullptr;
    }
};

TEST(Notebook, StripAndFrameOfTheFocusedTabBesideAnother) {
    Book b(2);
    EXPECT_EQ(b.row(0, 0, 32), " ╔" + repeated("═", 12) + "╗▄  ┌" + repeated("─", 12) + "┐");
    EXPECT_EQ(b.row(1, 0, 32), " ║ Location   ║█  │ Options    │");
    EXPECT_EQ(b.row(2), "╔╝" + repeated(" ", 12) + "╚" + repeated("═", 56) + "╗▄");
    for (int y = 3; y <= 16; ++y) {
        std::string r = b.row(y);
        EXPECT_EQ(r.substr(0, 3), "║") << "row " << y;
        EXPECT_EQ(b.row(y, 71, 2), "║█") << "row " << y;
    }
    EXPECT_EQ(b.row(17), "╚" + repeated("═", 70) + "╝█");
    EXPECT_EQ(b.row(18), " " + repeated("▀", 72));

    // Colours: the strip's shadow cells and the block shadow in entry 7, the
    // focused title's hot letter highlighted, the other title in entries 1/3.
    const uchar S = 0x70, F = 0x7A;  // program palette entries 2 and 34
    EXPECT_EQ(b.attr(0, 0), S);
    EXPECT_EQ(b.attr(15, 0), S);
    EXPECT_EQ(b.attr(72, 5), S);
    EXPECT_EQ(b.attr(3, 0), F);
    EXPECT_EQ(b.attr(30, 2), F);
    EXPECT_EQ(b.attr(6, 1), 0x70) << "caption text of the front tab (entry 2)";
    EXPECT_EQ(b.attr(7, 1), 0x7E) << "its hot letter (entry 4)";
    EXPECT_EQ(b.attr(20, 1), 0x7E) << "hot letter of the other tab (entry 3)";
    EXPECT_EQ(b.attr(21, 1), 0x70);
}

TEST(Notebook, SixTabsScrollTheStrip) {
    Book b(6);
    struct Step {
        int focus, firstTab;
        const char* frontTitle;  // shown from column 2 of the front tab
    } steps[] = {{5, 2, " Mail "}, {1, 1, " Options "}, {4, 1, " Customize "}};
    for (const Step& st : steps) {
        b.nb->focusTab(st.focus);
        EXPECT_EQ(b.nb->firstTab, st.firstTab) << "focusTab " << st.focus;
        const int t = (st.focus - st.firstTab) * 16;
        EXPECT_EQ(b.row(1, t + 2, int(strlen(st.frontTitle))), st.frontTitle);
        EXPECT_EQ(b.row(0, t + 1, 1), "╔");
    }
    // Only four tabs show; beyond them the strip is blank.
    EXPECT_EQ(b.row(0, 64, 9), repeated(" ", 9));
    // With firstTab 2, columns 0..15 hit tab 2 and 16..31 tab 3; right of the
    // fourth visible tab lies the tab after it.
    b.nb->focusTab(5);
    EXPECT_EQ(b.nb->findTab(TPoint{0, 0}), 2);
    EXPECT_EQ(b.nb->findTab(TPoint{15, 1}), 2);
    EXPECT_EQ(b.nb->findTab(TPoint{16, 0}), 3);
    EXPECT_EQ(b.nb->findTab(TPoint{31, 1}), 3);
    EXPECT_EQ(b.nb->findTab(TPoint{5, 2}), -1) << "below the strip";
    b.nb->focusTab(2);
    EXPECT_EQ(b.nb->findTab(TPoint{64, 0}), -1) << "no tab after the last";
    b.nb->focusTab(1);
    ASSERT_EQ(b.nb->firstTab, 1);
    EXPECT_EQ(b.nb->findTab(TPoint{64, 0}), 5);
    b.s.click(TPoint{1 + 64, 1}, {TPoint{1 + 64, 1}});
    EXPECT_EQ(b.nb->sel, 5);
    EXPECT_EQ(b.nb->firstTab, 2) << "the strip scrolled by one";
    EXPECT_EQ(b.nb->value, 0) << "the release point now lies beyond the last tab";
}

TEST(Notebook, MousePressAndReleaseOnATab) {
    Book b(3);
    b.s.click(TPoint{1 + 20, 1}, {TPoint{1 + 40, 2}});  // tab 1, released on tab 2
    EXPECT_EQ(b.nb->sel, 1);
    EXPECT_EQ(b.nb->value, 0) << "released elsewhere: switched, not pressed";
    b.s.click(TPoint{1 + 40, 1}, {TPoint{1 + 39, 2}});
    EXPECT_EQ(b.nb->sel, 2);
    EXPECT_EQ(b.nb->value, 2);
    EXPECT_EQ(b.row(1, 32 + 2, 8), " Report ");
}

TEST(Notebook, ArrowsWrapAndSetTheValue) {
    Book b(6);
    b.s.key(kbLeft);
    EXPECT_EQ(b.nb->sel, 5);
    EXPECT_EQ(b.nb->value, 5);
    b.s.key(kbRight);
    EXPECT_EQ(b.nb->sel, 0);
    EXPECT_EQ(b.nb->value, 0);
    b.s.key(kbDown);
    b.s.key(kbCtrlD);  // Ctrl-D is the right arrow
    EXPECT_EQ(b.nb->sel, 2);
    EXPECT_EQ(b.row(1, 32 + 2, 8), " Report ");
    // Without the focus the notebook leaves the arrows alone.
    b.nb->setState(sfFocused, False);
    b.s.key(kbRight);
    EXPECT_EQ(b.nb->sel, 2);
}

TEST(Notebook, HotKeysSwitchPages) {
    Book b(6);
    b.s.key(kbAltR);
    EXPECT_EQ(b.nb->sel, 2);
    EXPECT_EQ(b.nb->value, 2);
    b.s.key('m');  // the plain letter while the notebook has the focus
    EXPECT_EQ(b.nb->sel, 5);
    b.s.key(kbAltM);  // the front page's own tab: its caption swallows it
    EXPECT_EQ(b.nb->sel, 5);
    b.s.key(kbAltT);
    EXPECT_EQ(b.nb->sel, 0);
    b.nb->setState(sfFocused, False);
    b.s.key('o');
    EXPECT_EQ(b.nb->sel, 0) << "the plain letter needs the focus";
    b.s.key(kbAltO);
    EXPECT_EQ(b.nb->sel, 1) << "Alt works without it";
}

TEST(Notebook, SpaceDataAndHelpContext) {
    Book b(4);
    b.nb->focusTab(2);
    EXPECT_EQ(b.nb->value, 0);
    b.s.key(' ');
    EXPECT_EQ(b.nb->value, 2);
    ushort v = 3;
    b.nb->setData(&v);
    EXPECT_EQ(b.nb->sel, 3);
    EXPECT_EQ(b.nb->first(), b.page[2]) << "the front page stays until focusTab";
    ushort out = 0;
    b.nb->getData(&out);
    EXPECT_EQ(out, 3);
    EXPECT_EQ(b.nb->dataSize(), 2);
    EXPECT_EQ(b.nb->getHelpCtx(), 0);
    b.nb->helpCtx = 100;
    b.nb->sel = 2;
    EXPECT_EQ(b.nb->getHelpCtx(), 102);
    EXPECT_TRUE(b.nb->mark(3));
    EXPECT_FALSE(b.nb->mark(2));
}

TEST(Notebook, EleventhPageGetsNoTabAndLongTitlesAreCut) {
    Screen s(80, 25);
    TNotebook* nb = new TNotebook(TRect(0, 0, 73, 19));
    for (int i = 0; i < 11; ++i)
        nb->addPage(new TPanel(TRect(0, 0, 73, 19), "A very long tab title indeed", ushort(i)), "A very long tab title");
    EXPECT_EQ(nb->count, 10);
    EXPECT_STREQ(nb->pages[0].title, "A very long tab tit");
    char text[64];
    nb->pages[0].page->titleView->getText(text);
    EXPECT_STREQ(text, "A very long t");
    delete nb;
}

TEST(Panel, CaptionTextAndCut) {
    Book b(2);
    // " Loca~t~ion " is ten cells, the "t" highlighted.
    EXPECT_EQ(b.row(1, 2, 10), " Location ");
    EXPECT_EQ(b.attr(6, 1), 0x70);
    EXPECT_EQ(b.attr(7, 1), 0x7E);
    EXPECT_EQ(b.attr(8, 1), 0x70);
}

TEST(Panel, TabCyclesThroughTheCaptionAndTheControls) {
    Book b(2);
    EXPECT_EQ(b.focusedView(), nullptr) << "no control shows the focus after a page switch";
    b.s.key(kbTab);  // from the list, inserted last, round to the caption
    EXPECT_EQ(b.focusedView(), b.page[0]->titleView);
    EXPECT_EQ(b.page[0]->titleView->focused, 1);
    EXPECT_EQ(b.attr(2, 1), 0x7E) << "the caption in entry 4";
    EXPECT_EQ(b.attr(7, 1), 0x7E) << "its hot letter in the tabs' hot-letter colour";
    b.s.key(kbTab);
    EXPECT_EQ(b.focusedView(), b.checks);
    EXPECT_EQ(b.page[0]->titleView->focused, 0);
    EXPECT_EQ(b.attr(3 + 2, 4), 0x3F) << "the focused item is highlighted (entry 2)";
    b.s.key(kbShiftTab);
    EXPECT_EQ(b.focusedView(), b.page[0]->titleView);
    b.s.key(kbShiftTab);
    EXPECT_EQ(b.focusedView(), b.checks);
    // With the focus in the page the arrows belong to the control.
    b.s.key(kbDown);
    EXPECT_EQ(b.nb->sel, 0);
    EXPECT_EQ(b.checks->sel, 1);
    // A page switch and back: the arrows switch pages again.
    b.s.key(kbAltO);
    b.s.key(kbAltT);
    b.s.key(kbDown);
    EXPECT_EQ(b.nb->sel, 1);
    EXPECT_EQ(b.checks->sel, 1);
}

TEST(Panel, EnterBecomesOneDefaultBroadcast) {
    Book b(2);
    b.s.top->put.clear();
    TEvent e{};
    e.what = evKeyDown;
    e.keyDown.keyCode = kbEnter;
    b.s.top->handleEvent(e);
    EXPECT_EQ(e.what, evNothing);
    ASSERT_EQ(b.s.top->put.size(), 1u);
    EXPECT_EQ(b.s.top->put[0].what, evBroadcast);
    EXPECT_EQ(b.s.top->put[0].message.command, cmDefault);
    EXPECT_EQ(b.s.top->put[0].message.infoPtr, nullptr);
}

TEST(Panel, SelectWindowNumSelectsThePageOnly) {
    Book b(3);
    TEvent e{};
    e.what = evBroadcast;
    e.message.command = cmSelectWindowNum;
    e.message.infoPtr = reinterpret_cast<void*>(size_t(2));
    b.page[2]->handleEvent(e);
    EXPECT_EQ(e.what, evNothing);
    EXPECT_EQ(b.nb->current, b.page[2]);
    EXPECT_EQ(b.nb->sel, 0);
    EXPECT_EQ(b.nb->first(), b.page[0]);
}

TEST(Panel, PageWithoutControlsAndNarrowNotebook) {
    // A notebook narrower than its strip: nothing is written outside a row of
    // its buffer, and a page with nothing but its caption draws.
    Screen s(40, 10);
    TNotebook* nb = new TNotebook(TRect(0, 0, 20, 6));
    nb->addPage(new TPanel(TRect(0, 0, 20, 6), " ~O~ne ", 0), " ~O~ne ");
    nb->addPage(new TPanel(TRect(0, 0, 20, 6), " ~T~wo ", 1), " ~T~wo ");
    s.top->insert(nb);
    nb->focusTab(1);
    nb->focusTab(0);
    EXPECT_EQ(s.utf8(0, 0, 20), " ╔" + repeated("═", 12) + "╗▄  ┌─");
    EXPECT_EQ(s.utf8(1, 0, 20), " ║ One        ║█  │ ");
    EXPECT_EQ(s.utf8(2, 0, 20), "╔╝" + repeated(" ", 12) + "╚═══╗▄");
    EXPECT_EQ(s.utf8(6, 0, 20), repeated(" ", 20));
}

}  // namespace
