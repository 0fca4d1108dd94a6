// Menus: the joined tree, the bar and its boxes driven by keys and cmMenu,
// item key codes, and what bar and boxes look like.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/tv/f10_filter.h"
#include "tv/controls.h"
#include "tv/headless.h"
#include "tv/menus.h"
#include "tv/program.h"

namespace {

// handleEvent records every command at or above 1000, so each of these is listed in got when it
// reaches the application unhandled.
constexpr ushort cmSave = 1011, cmLoad = 1001, cmExit = 1009, cmScanNow = 1010, cmCopy2 = 1002, cmPaste2 = 1003;
constexpr ushort cmDelete2 = 200;  // below 256: can be disabled
// push() turns this value into term->pushCommand(cmMenu), so it never reaches the program as a key
// code.
constexpr ushort MENU = 0xFFFF;  // in a key list: the command cmMenu

// Bar colours on the standard application palette.
constexpr uchar barNormal = 0x70, barShortcut = 0x74, barSelected = 0x20, barSelShortcut = 0x24,
                barDisabled = 0x78, barSelDisabled = 0x28;

// The application under test has a three-menu bar. Its getEvent adds the F10 behaviour, and its
// handleEvent records the test commands in got, so a test can compare the commands a key sequence
// produced.
class MenuApp : public TApplication {
public:
    // The standard status line and desktop factories are passed through; only the menu bar comes
    // from this class.
    MenuApp() : TProgInit(&TProgram::initStatusLine, &MenuApp::initMenuBar, &TProgram::initDeskTop) {}

    static TMenuBar* initMenuBar(TRect r) {
        // The bar keeps only the first row of the area it is given: for a rect from row 0 to row
        // 25, b.y becomes 1.
        r.b.y = r.a.y + 1;
        // operator+ joins items into each submenu and submenus into the bar, in the order written.
        // Save and the Scan title share Alt-S, and KeysChooseCommands expects Alt-S to open Scan
        // rather than fire Save.
        return new TMenuBar(r, *new TSubMenu("~F~ile", kbNoKey) +
                                   *new TMenuItem("~S~ave", cmSave, kbAltS) +
                                   *new TMenuItem("~L~oad", cmLoad, kbAltL) +
                                   newLine() +
                                   *new TMenuItem("E~x~it", cmExit, kbAltX, 22, "Alt-X") +
                               *new TSubMenu("~S~can", kbNoKey, 10) +
                                   *new TMenuItem("~S~can now", cmScanNow, kbAltS) +
                               *new TSubMenu("~E~dit", kbNoKey) +
                                   *new TMenuItem("~C~opy", cmCopy2, kbNoKey) +
                                   *new TMenuItem("~P~aste", cmPaste2, kbNoKey) +
                                   *new TMenuItem("~D~elete", cmDelete2, kbAltD));
    }

    // F10 posts cmMenu and goes on as a key, as the program's own event
    // source does it.
    void getEvent(TEvent& event) override {
        // The base call reads the event first, so postMenuOnF10 sees the event just read.
        TApplication::getEvent(event);
        postMenuOnF10(*this, event);
    }

    void handleEvent(TEvent& event) override {
        // The base handler runs first, so the bar and the application get their chance at the
        // command before it is counted.
        TApplication::handleEvent(event);
        // Only commands the base left unhandled get here; cmDelete2 is named on its own because it
        // lies below the 1000 threshold. Clearing the event marks it handled.
        if (event.what == evCommand && (event.message.command >= 1000 || event.message.command == cmDelete2)) {
            got.push_back(event.message.command);
            clearEvent(event);
        }
    }

    // Commands in the order they arrived; fresh() builds a new application, so each case starts
    // with an empty list.
    std::vector<ushort> got;
};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }
    // A new application: menus remember the item last chosen.
    void fresh() {
        // The previous application is destroyed before a new 80x25 headless screen is opened, and
        // the new MenuApp is built on that screen.
        app.reset();
        term = openHeadless(80, 25);
        app = std::make_unique<MenuApp>();
    }
    void TearDown() override { app.reset(); }

    // Events are only queued here; runHeadless consumes them in this order.
    void push(const std::vector<ushort>& keys) {
        for (ushort k : keys) {
            if (k == MENU)
                term->pushCommand(cmMenu);
            else
                term->pushKey(k);
        }
    }
    // Returns n attributes of row y starting at column x; attrs(0, 0, 4) gives bar columns 0 to 3.
    std::vector<uchar> attrs(int x, int y, int n) const {
        std::vector<uchar> a = term->rowAttrs(y);
        return std::vector<uchar>(a.begin() + x, a.begin() + x + n);
    }

    THeadlessTerminal* term = nullptr;
    std::unique_ptr<MenuApp> app;
};

TEST_F(MenuTest, JoiningBuildsTheTree) {
    TMenu* m = TProgram::menuBar->menu;
    ASSERT_NE(m, nullptr);
    TMenuItem* file = m->items;
    ASSERT_NE(file, nullptr);
    EXPECT_STREQ(file->name, "~F~ile");
    EXPECT_EQ(file->command, 0);
    std::vector<std::string> fileItems;
    // A separator has a null name and is recorded as "-".
    for (TMenuItem* p = file->subMenu->items; p != nullptr; p = p->next)
        fileItems.push_back(p->name != nullptr ? p->name : "-");
    EXPECT_EQ(fileItems, (std::vector<std::string>{"~S~ave", "~L~oad", "-", "E~x~it"}));
    // Skips Save, Load and the separator to reach the fourth File item.
    TMenuItem* exitItem = file->subMenu->items->next->next->next;
    EXPECT_EQ(exitItem->keyCode, kbAltX);
    EXPECT_EQ(exitItem->helpCtx, 22);
    EXPECT_STREQ(exitItem->param, "Alt-X");
    ASSERT_NE(file->next, nullptr);
    EXPECT_STREQ(file->next->name, "~S~can");
    EXPECT_EQ(file->next->helpCtx, 10);
    ASSERT_NE(file->next->next, nullptr);
    // The third title is Edit; its second item is Paste.
    EXPECT_STREQ(file->next->next->subMenu->items->next->name, "~P~aste");
    // Exactly three titles: the chain ends after Edit.
    EXPECT_EQ(file->next->next->next, nullptr);
}

// what labels the case in SCOPED_TRACE, input is pushed as keys (MENU becomes cmMenu), and
// commands is the exact sequence expected in got.
struct MenuCase {
    const char* what;
    std::vector<ushort> input;
    std::vector<ushort> commands;
};

TEST_F(MenuTest, KeysChooseCommands) {
    const MenuCase cases[] = {
        {"an item's key code fires without opening a menu", {kbAltL}, {cmLoad}},
        {"Alt-X fires Exit", {kbAltX}, {cmExit}},
        {"Alt plus a title's letter opens that menu before item keys count", {kbAltS, kbEnter}, {cmScanNow}},
        {"cmMenu opens the bar; Enter drops the box; Enter chooses", {MENU, kbEnter, kbEnter}, {cmSave}},
        {"F10 opens the bar", {kbF10, kbRight, kbEnter, kbEnter}, {cmScanNow}},
        {"F10 in an open box goes back to the bar", {kbAltE, kbF10, kbLeft, kbDown, kbEnter}, {cmScanNow}},
        {"F10 then Esc chooses nothing", {kbF10, kbEsc}, {}},
        {"arrows move along the bar and down a box", {MENU, kbRight, kbRight, kbDown, kbDown, kbEnter}, {cmPaste2}},
        {"Alt+letter then an item's letter", {kbAltE, 'p'}, {cmPaste2}},
        {"an item's letter in upper case", {kbAltE, 'P'}, {cmPaste2}},
        {"plain letters on the open bar", {MENU, 'e', 'c'}, {cmCopy2}},
        {"Down skips the separator", {kbAltF, kbDown, kbDown, kbEnter}, {cmExit}},
        {"Up wraps to the last item", {kbAltF, kbUp, kbEnter}, {cmExit}},
        {"End and Home", {kbAltF, kbEnd, kbEnter}, {cmExit}},
        {"Home goes to the first item", {kbAltF, kbDown, kbHome, kbEnter}, {cmSave}},
        {"Right in a box drops the next menu", {kbAltF, kbRight, kbRight, kbEnter}, {cmCopy2}},
        {"Left in the first box wraps to the last menu", {kbAltF, kbLeft, kbEnter}, {cmCopy2}},
        {"Alt+letter of another title switches menus", {kbAltF, kbAltE, kbDown, kbEnter}, {cmPaste2}},
        {"an item key code works while a box is open", {kbAltF, kbAltX}, {cmExit}},
        {"Esc closes box and bar", {kbAltF, kbEsc}, {}},
        {"Esc closes the bar", {MENU, kbEsc}, {}},
        {"after Esc the keys work as before", {kbAltF, kbEsc, kbAltL}, {cmLoad}},
        {"a key that is nobody's does nothing", {kbAltQ}, {}},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new application, so an item remembered from an earlier case cannot
        // change where Enter lands.
        fresh();
        push(c.input);
        runHeadless(*app);
        EXPECT_EQ(app->got, c.commands);
        // However the case ends, the bar must be left with nothing highlighted.
        EXPECT_EQ(TProgram::menuBar->current, nullptr);
    }
}

TEST_F(MenuTest, BarAtRest) {
    runHeadless(*app);
    // Titles appear without their tildes, each with two blanks on either side.
    EXPECT_EQ(term->rowText(0).substr(0, 20), "  File  Scan  Edit  ");
    // Column 2 holds the F of File, drawn in the shortcut colour.
    EXPECT_EQ(attrs(0, 0, 4), (std::vector<uchar>{barNormal, barNormal, barShortcut, barNormal}));
}

TEST_F(MenuTest, OpenBoxShowsItemsKeyTextAndHighlight) {
    std::vector<std::string> rows;
    std::vector<uchar> bar, saveRow, exitRow;
    uchar shadowed = 0;
    push({kbAltF});
    // The lambda reads the screen during the run, while the File box opened by Alt-F is up.
    runHeadless(*app, [&] {
        for (int y = 1; y <= 6; y++) rows.push_back(term->rowText(y).substr(0, 17));
        bar = attrs(0, 0, 8);
        saveRow = attrs(0, 2, 17);
        exitRow = attrs(0, 5, 17);
        // Column 17 lies just right of the box's frame, where its shadow falls.
        shadowed = term->attr(17, 3);
    });
    const std::string line(13, '\x80');
    EXPECT_EQ(rows, (std::vector<std::string>{
                        " \x82" + line + "\x83 ",
                        " \x81 Save        \x81 ",
                        " \x81 Load        \x81 ",
                        " \x86" + line + "\x87 ",
                        " \x81 Exit  Alt-X \x81 ",
                        " \x84" + line + "\x85 ",
                    }));
    // " File " from column 1 to 6 is highlighted as one unit, with its F at column 2 in the
    // selected shortcut colour.
    EXPECT_EQ(bar, (std::vector<uchar>{barNormal, barSelected, barSelShortcut, barSelected, barSelected, barSelected,
                                       barSelected, barNormal}));
    std::vector<uchar> expectSave(17, barSelected);
    // Columns 0 and 16 are outside the box and columns 1 and 15 are its frame; the highlight
    // covers only the inside. The S of Save sits at column 3.
    expectSave[0] = expectSave[1] = expectSave[15] = expectSave[16] = barNormal;
    expectSave[3] = barSelShortcut;
    EXPECT_EQ(saveRow, expectSave);
    std::vector<uchar> expectExit(17, barNormal);
    // Exit is not highlighted: only its x at column 4 (blank, frame, blank, E, x) differs.
    expectExit[4] = barShortcut;
    EXPECT_EQ(exitRow, expectExit);
    EXPECT_EQ(shadowed, shadowAttr);
}

TEST_F(MenuTest, ClosingRestoresTheScreen) {
    std::vector<std::string> before, after;
    runHeadless(*app, [&] {
        for (int y = 0; y <= 8; y++) before.push_back(term->rowText(y));
    });
    push({kbAltF, kbDown, kbEsc});
    runHeadless(*app, [&] {
        for (int y = 0; y <= 8; y++) after.push_back(term->rowText(y));
    });
    // The area under the box and its shadow is put back exactly.
    EXPECT_EQ(after, before);
}

TEST_F(MenuTest, DisabledCommandGreysItsItemAndIgnoresItsKey) {
    TView::disableCommand(cmDelete2);
    // disableCommand alone does not reach the menus; without this run Alt-D would still be
    // matched.
    runHeadless(*app);  // the idle step tells the menus
    std::vector<uchar> deleteRow;
    // Alt-D is ignored, Alt-E opens Edit, and 'd' picks Delete by its letter, yet no command
    // follows.
    push({kbAltD, kbAltE, 'd'});
    runHeadless(*app, [&] { deleteRow = attrs(14, 4, 3); });
    EXPECT_EQ(app->got, std::vector<ushort>{});
    // The Edit box starts at column 12; its third item is on row 4.
    EXPECT_EQ(deleteRow, std::vector<uchar>(3, barDisabled));
    // Highlighted, it still gives no command.
    push({kbAltE, kbEnd, kbEnter});
    runHeadless(*app, [&] { deleteRow = attrs(14, 4, 3); });
    EXPECT_EQ(app->got, std::vector<ushort>{});
    EXPECT_EQ(deleteRow, std::vector<uchar>(3, barSelDisabled));

    // The menus need another idle step to learn of the change before Alt-D fires again.
    TView::enableCommand(cmDelete2);
    runHeadless(*app);
    push({kbAltD});
    runHeadless(*app);
    EXPECT_EQ(app->got, std::vector<ushort>{cmDelete2});
}

TEST_F(MenuTest, CmMenuReachesTheBarWhileADialogRuns) {
    TDialog* dialog = new TDialog(TRect(10, 5, 40, 15), "D");
    dialog->insert(new TButton(TRect(2, 2, 12, 4), "O~K~", cmOK, bfDefault));
    term->pushCommand(cmMenu);
    std::vector<uchar> bar;
    // cmMenu was queued before the dialog runs modally; the bar shows File highlighted, so the
    // command reached the bar during the dialog's run.
    execHeadless(TProgram::deskTop, dialog, [&] { bar = attrs(0, 0, 3); });
    EXPECT_EQ(bar, (std::vector<uchar>{barNormal, barSelected, barSelShortcut}));
    TObject::destroy(dialog);
}

}  // namespace
