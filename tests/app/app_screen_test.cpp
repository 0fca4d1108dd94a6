// The application on the headless screen: menu line and clock, the Scan
// menu, the menus' keys, the About box, the quit question, the event filter.
#include <gtest/gtest.h>


#include "app/app.h"
#include "app/clock.h"
#include "app/commands.h"
#include "base/modified.h"
#include "program_support.h"
#include "base/hooks.h"
#include "base/startup.h"
#include "tests/support/screen.h"
#include "tv/headless.h"
#include "tv/menus.h"
#include "tv/screen.h"

namespace {

// A fresh 80 x 25 headless screen and the application on it.
class AppScreen : public ::testing::Test {
protected:
    // settingsModified and scanRequested are shared globals, so they are reset here to keep one
    // test's values out of the next.
    void SetUp() override {
        term = openHeadless(80, 25);
        settingsModified = 0;
        scanRequested = 0;
    }
    // The app is destroyed only when a test built one; the screen is closed in every case.
    void TearDown() override {
        if (app) TObject::destroy(app);
        TScreen::close();
    }
    // scanRequested must be set before the app is constructed, since the Scan menu test sees it
    // read and reset there. Redraw and flush put the first screen into the terminal without
    // running the event loop.
    void build(unsigned char scan = 0) {
        scanRequested = scan;
        app = new TRUX32TVPrg("", "");
        app->redraw();
        TScreen::flush();
    }
    // Whether any row of the screen holds text.
    bool shows(const std::string& text) {
        for (int y = 0; y < term->rows(); ++y)
            if (term->rowText(y).find(text) != std::string::npos) return true;
        return false;
    }
    // Returns the first row holding text, or -1 when no row holds it.
    int rowOf(const std::string& text) {
        for (int y = 0; y < term->rows(); ++y)
            if (term->rowText(y).find(text) != std::string::npos) return y;
        return -1;
    }

    THeadlessTerminal* term = nullptr;
    TRUX32TVPrg* app = nullptr;
};

// On the 80-column screen the clock owns the last 9 columns, 71 to 79, and column 3 lies in the
// "File" item.
TEST_F(AppScreen, MenuLineHoldsFileSettingsHelpAndTheClockAtItsRightEnd) {
    build();
    std::string line = term->rowText(0);
    EXPECT_EQ(line.substr(0, 24), "  File  Settings  Help  ");
    EXPECT_EQ(line.substr(71), "         ");  // the clock shows blanks until the first idle step
    app->idle();
    TScreen::flush();
    line = term->rowText(0);
    EXPECT_TRUE(matchesShape(line.substr(71), "##:##:## ")) << line;
    // The clock takes the menu bar's normal colour; the desktop is gray on gray.
    EXPECT_EQ(term->attr(71, 0), term->attr(3, 0));
    EXPECT_EQ(term->attr(71, 0), 0x70);
    EXPECT_EQ(term->attr(77, 12), 0x77);  // right of the notebook
    EXPECT_EQ(scanRequested, 0);
}

TEST_F(AppScreen, FirstScreenOfTheRunHoldsTheClock) {
    build();
    std::string firstScreen;
    runHeadless(*app, [&] { firstScreen = term->rowText(0); });
    EXPECT_TRUE(matchesShape(firstScreen.substr(71), "##:##:## ")) << firstScreen;
}

// Widths 5 and 3 are narrower than the 9-column clock, so only the row length is checked there. At
// 100 the time must sit in columns 91 to 99. getEvent lets the app see each resize.
TEST_F(AppScreen, ClockStaysWholeAtTheRightEndWhateverTheWidthWasBefore) {
    build();
    // A screen narrower than the clock, then wider than at the start, then
    // the first width again: each time the whole time at the right end.
    for (int width : {5, 100, 3, 80}) {
        SCOPED_TRACE(width);
        term->resize(width, 25);
        TEvent e;
        app->getEvent(e);
        app->idle();
        TScreen::flush();
        std::string line = term->rowText(0);
        ASSERT_EQ(line.size(), size_t(width));
        if (width >= 9) {
            EXPECT_TRUE(matchesShape(line.substr(width - 9), "##:##:## ")) << line;
        }
    }
}

// build(1) both adds the Scan item between File and Settings and is expected to clear the mark
// again.
TEST_F(AppScreen, ScanMenuOnlyAfterTheScanOptionAndTheMarkIsResetAfterwards) {
    build(1);
    EXPECT_EQ(term->rowText(0).substr(0, 30), "  File  Scan  Settings  Help  ");
    EXPECT_EQ(scanRequested, 0);
}

// The palette is taken when the app is built, so the app is destroyed and rebuilt on a fresh
// screen for each kind. appPalette is set back to apColor so that later tests build in colour.
TEST_F(AppScreen, PaletteHas63EntriesOfTheApplicationOnEveryKindOfScreen) {
    const unsigned char expected[63] = {
        0x77, 0x70, 0x78, 0x74, 0x20, 0x28, 0x24, 0x17, 0x1F, 0x1A, 0x31, 0x31, 0x1E, 0x71, 0x00, 0x37,
        0x3F, 0x3A, 0x13, 0x13, 0x3E, 0x21, 0x00, 0x70, 0x7F, 0x7A, 0x13, 0x13, 0x70, 0x7F, 0x00, 0x70,
        0x7F, 0x7A, 0x13, 0x13, 0x70, 0x70, 0x7F, 0x7E, 0x20, 0x2B, 0x2F, 0x78, 0x2E, 0x70, 0x30, 0x3F,
        0x7E, 0x1F, 0x2F, 0x1A, 0x20, 0x72, 0x31, 0x31, 0x30, 0x2F, 0x3E, 0x31, 0x13, 0x00, 0x00};
    for (int kind : {apColor, apBlackWhite, apMonochrome}) {
        SCOPED_TRACE(kind);
        TProgram::appPalette = kind;
        if (app) {
            TObject::destroy(app);
            app = nullptr;
            term = openHeadless(80, 25);
        }
        build();
        TPalette& p = app->getPalette();
        EXPECT_EQ(p.length(), 63);
        // Entries are compared from index 1 up to p.length().
        for (int i = 0; i < 63; ++i) EXPECT_EQ(p[i + 1], expected[i]) << "entry " << i + 1;
    }
    TProgram::appPalette = apColor;
}

// scan is passed to build; only the Scan menu needs 1.
struct MenuKey {
    ushort key;
    const char* shows;  // a text of the menu box the key opens
    unsigned char scan;
};

class MenuKeys : public AppScreen, public ::testing::WithParamInterface<MenuKey> {};

TEST_P(MenuKeys, OpenTheirMenu) {
    build(GetParam().scan);
    term->pushKey(GetParam().key);
    bool seen = false;
    runHeadless(*app, [&] { seen = shows(GetParam().shows); });
    EXPECT_TRUE(seen) << GetParam().shows;
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuKeys,
                         ::testing::Values(                                           MenuKey{kbAltF, "Unix Shell", 0},
                                           MenuKey{kbAltE, "Previous page", 0},
                                           MenuKey{kbAltH, "About TEZ...", 0},
                                           MenuKey{kbAltS, "Scan now", 1}));

// The first run only checks that F10 changes the colour of column 3. The second presses F10 then
// Enter to open the first menu, File.
TEST_F(AppScreen, F10SelectsTheMenuBarAndEnterOpensFile) {
    build();
    uchar before = term->attr(3, 0);
    uchar selected = before;
    term->pushKey(kbF10);
    runHeadless(*app, [&] { selected = term->attr(3, 0); });
    EXPECT_NE(selected, before);

    bool opened = false;
    term->pushKeys({kbF10, kbEnter});
    runHeadless(*app, [&] { opened = shows("Save profile as default"); });
    EXPECT_TRUE(opened);
}

// Text is taken up to column 28, the box's width with its blank margins. Colours go to column 30,
// because the shadow reaches two columns further right and one row further down.
TEST_F(AppScreen, FileMenuItemsAndKeyTexts) {
    build();
    term->pushKey(kbAltF);
    // Rows 1 to 13, columns 0 to 30: the menu box and its shadow.
    std::vector<std::string> text, colours;
    runHeadless(*app, [&] {
        for (int y = 1; y <= 13; ++y) {
            std::string row, marks;
            for (int x = 0; x <= 30; ++x) {
                if (x <= 28) row += cellText(term->charAt(x, y));
                // '.' the box, 's' the selected item and 'S' its hot key,
                // 'k' a hot key, '#' the shadow, '-' what lies beside.
                switch (term->attr(x, y)) {
                    case 0x70: marks += '.'; break;
                    case 0x20: marks += 's'; break;
                    case 0x24: marks += 'S'; break;
                    case 0x74: marks += 'k'; break;
                    case 0x08: marks += '#'; break;
                    default: marks += '-';
                }
            }
            text.push_back(row);
            colours.push_back(marks);
        }
    });
    const std::vector<std::string> box = {
        " ┌─────────────────────────┐ ",
        " │ Save profile as default │ ",
        " ├─────────────────────────┤ ",
        " │ Load profile...         │ ",
        " │ Save profile As...      │ ",
        " ├─────────────────────────┤ ",
        " │ View log...             │ ",
        " ├─────────────────────────┤ ",
        " │ Unix Shell              │ ",
        " ├─────────────────────────┤ ",
        " │ Exit              Alt-X │ ",
        " └─────────────────────────┘ ",
    };
    const std::vector<std::string> attrs = {
        ".............................--",
        "..sSsssssssssssssssssssssss..##",
        ".............................##",
        "...k.........................##",
        "................k............##",
        ".............................##",
        "...k.........................##",
        ".............................##",
        "...k.........................##",
        ".............................##",
        "....k........................##",
        ".............................##",
        "--#############################",
    };
    // box covers rows 1 to 12; attrs also holds row 13, the shadow's bottom row.
    for (size_t i = 0; i < box.size(); ++i) EXPECT_EQ(text[i], box[i]) << "row " << i + 1;
    for (size_t i = 0; i < attrs.size(); ++i) EXPECT_EQ(colours[i], attrs[i]) << "row " << i + 1;
}

// Row 0 is the menu line. Centring the 62 x 19 dialog on the 80 x 24 desktop gives column
// (80-62)/2 = 9 and row 1 + (24-19)/2 = 3. The name line starts two rows lower, at row 5, and the
// 28-character name is centred in the 58 inner columns at 9 + 2 + 15 = 26.
TEST_F(AppScreen, AboutBoxShowsItsBannerCentred) {
    build();
    term->pushKey(kbAltB);
    bool title = false;
    int nameRow = -1;
    std::string nameLine, versionLine, okLine;
    runHeadless(*app, [&] {
        title = shows("About TEZ");
        nameRow = rowOf("Velmora Anti-Virus for Linux");
        if (nameRow >= 0) nameLine = term->rowText(nameRow);
        if (nameRow >= 0) versionLine = term->rowText(nameRow + 2);
        int ok = rowOf("Ok");
        if (ok >= 0) okLine = term->rowText(ok);
    });
    EXPECT_TRUE(title);
    ASSERT_GE(nameRow, 0);
    // The 62 x 19 dialog is centred on the 80 x 24 desktop: columns 9 to 70,
    // rows 3 to 21; the text lines start two rows down.
    EXPECT_EQ(nameRow, 1 + 2 + 2);
    std::size_t at = nameLine.find("Velmora Anti-Virus for Linux");
    EXPECT_EQ(at, 9u + 2u + (58u - 28u) / 2u) << nameLine;
    EXPECT_NE(versionLine.find("Version 1.0 build 1"), std::string::npos);
    EXPECT_NE(okLine.find("Ok"), std::string::npos);
}

// The box is closed once with Enter and once with Esc. aboutDialog must still point to the same
// object after the second opening.
TEST_F(AppScreen, AboutBoxIsMadeOnceAndKept) {
    build();
    term->pushKey(kbAltB);
    term->pushKey(kbEnter);
    runHeadless(*app);
    TDialog* first = aboutDialog;
    ASSERT_NE(first, nullptr);
    term->pushKey(kbAltB);
    term->pushKey(kbEsc);
    runHeadless(*app);
    EXPECT_EQ(aboutDialog, first);
}

// With settingsModified at 0, Alt-X ends the run before the callback gets a chance to run.
TEST_F(AppScreen, QuitWithoutChangesAsksNothing) {
    build();
    term->pushKey(kbAltX);
    bool stillRunning = false;
    runHeadless(*app, [&] { stillRunning = true; });
    EXPECT_FALSE(stillRunning);
}

struct QuitAnswer {
    ushort key;
    bool quits;
};

class QuitQuestion : public AppScreen, public ::testing::WithParamInterface<QuitAnswer> {};

// Whether the answer ended the run is read from wakeups. When the count is unchanged from the
// value recorded when the answer was pushed, the program stopped at that answer.
TEST_P(QuitQuestion, GuardsUnsavedSettings) {
    build();
    settingsModified = 1;
    term->pushKey(kbAltX);
    bool asked = false;
    long wakeupsAtAnswer = -1;
    runHeadless(*app, [&] {
        asked = shows("Quit program without saving?");
        wakeupsAtAnswer = term->wakeups;
        term->pushKey(GetParam().key);
    });
    EXPECT_TRUE(asked);
    // The program went on (and was then ended by the test's drain) unless the answer was Yes.
    EXPECT_EQ(term->wakeups == wakeupsAtAnswer, GetParam().quits);
}

// Only 'y' quits; 'n' and Esc keep the program running.
INSTANTIATE_TEST_SUITE_P(Answers, QuitQuestion,
                         ::testing::Values(QuitAnswer{'y', true}, QuitAnswer{'n', false},
                                           QuitAnswer{kbEsc, false}));

// Each press is fed through getEvent alone. Only a left-button-only press comes out unchanged;
// right, middle and combined presses come out as evNothing.
TEST_F(AppScreen, EventFilterDropsAllButLeftMousePressesAndTurnsF10IntoTheMenuCommand) {
    build();
    struct Press {
        uchar buttons;
        ushort what;
    } presses[] = {{mbLeftButton, evMouseDown},
                   {mbRightButton, evNothing},
                   {mbMiddleButton, evNothing},
                   {mbLeftButton | mbRightButton, evNothing}};
    for (const Press& p : presses) {
        TEvent press{};
        press.what = evMouseDown;
        press.mouse.where = TPoint{3, 0};
        press.mouse.buttons = p.buttons;
        term->pushEvent(press);
        TEvent got{};
        app->getEvent(got);
        EXPECT_EQ(got.what, p.what) << int(p.buttons);
    }

    term->pushKey(kbF10);
    TEvent key{};
    app->getEvent(key);
    // F10 yields two events: first the key itself, then cmMenu with the app as infoPtr.
    EXPECT_EQ(key.what, evKeyDown);  // the key itself goes on
    EXPECT_EQ(key.keyDown.keyCode, kbF10);
    TEvent next{};
    app->getEvent(next);
    EXPECT_EQ(next.what, evCommand);
    EXPECT_EQ(next.message.command, cmMenu);
    EXPECT_EQ(next.message.infoPtr, app);
}

// Each page command is consumed (what becomes evNothing) and posts the matching arrow key with no
// control keys, which the next getEvent returns.
TEST_F(AppScreen, NextAndPreviousPagePostArrowKeys) {
    build();
    for (auto [command, arrow] : {std::pair<ushort, ushort>{cmNextPage, kbRight}, {cmPrevPage, kbLeft}}) {
        TEvent e = commandEvent(command);
        app->handleEvent(e);
        EXPECT_EQ(e.what, evNothing);
        TEvent posted{};
        app->getEvent(posted);
        EXPECT_EQ(posted.what, evKeyDown);
        EXPECT_EQ(posted.keyDown.keyCode, arrow);
        EXPECT_EQ(posted.keyDown.controlKeyState, 0);
    }
}

// No notebook is open here, yet each page command must still be cleared.
TEST_F(AppScreen, PageCommandsDoNothingWithoutTheNotebook) {
    build();
    for (ushort command : {cmPageLocation, cmPageOptions, cmPageReport, cmPageActionWith, cmPageCustomize,
                           cmPageMail}) {
        TEvent e = commandEvent(command);
        app->handleEvent(e);
        EXPECT_EQ(e.what, evNothing);
    }
}

// errorBox runs until it is closed. onDrained checks for the message the first time input runs out
// and pushes Enter to close the box. It is cleared afterwards so that later drains push no keys.
TEST_F(AppScreen, ErrorBoxShowsItsMessageWhileTheScreenIsUp) {
    build();
    bool shown = false;
    term->onDrained = [&] {
        if (shown) return;
        shown = rowOf("Cannot find profile x.prf") >= 0;
        term->pushKey(kbEnter);
    };
    errorBox(1, "Cannot find profile %s\n", "x.prf");
    term->onDrained = nullptr;
    EXPECT_TRUE(shown);
}

// The counting clock sits on row 24, columns 0 to 8. Both strings start as eight blanks. Setting
// the same time twice costs one draw, and one more second costs one more.
TEST_F(AppScreen, ClockShowsBlanksThenRedrawsOnlyWhenTheSecondChanges) {
    build();
    struct CountingClock : TClockView {
        using TClockView::TClockView;
        void draw() override {
            ++draws;
            TClockView::draw();
        }
        int draws = 0;
    };
    CountingClock* clock = new CountingClock(TRect(0, 24, 9, 25));
    app->insert(clock);
    EXPECT_STREQ(clock->curTime, "        ");
    EXPECT_STREQ(clock->lastTime, "        ");
    int before = clock->draws;
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 16;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    // tm_isdst -1 lets mktime decide daylight saving, so the local time read back is 09:05:07.
    t.tm_isdst = -1;
    std::time_t when = std::mktime(&t);
    clock->updateTo(when);
    clock->updateTo(when);
    EXPECT_EQ(clock->draws, before + 1);
    EXPECT_STREQ(clock->curTime, "09:05:07");
    EXPECT_STREQ(clock->lastTime, "09:05:07");
    clock->updateTo(when + 1);
    EXPECT_EQ(clock->draws, before + 2);
    TScreen::flush();
    EXPECT_EQ(term->rowText(24).substr(0, 9), "09:05:08 ");
}

}  // namespace
