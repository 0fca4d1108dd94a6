// The "Showing" dialog in the application at 80 x 25: its picture, the
// marks it starts from, what Accept stores into showFlags and what Cancel,
// Esc and Alt-N keep, and the focus keys; first opened on a small terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "commands_fixture.h"
#include "app/app.h"
#include "app/commands.h"
#include "app/show.h"
#include "app/windowcmds.h"
#include "base/modified.h"
#include "base/startup.h"
#include "controls/clusters.h"
#include "store/profile.h"
#include "tests/support/screen_picture.h"
#include "tv/controls.h"
#include "tv/headless.h"
#include "tv/screen.h"

namespace {

class ShowingDialog : public CommandFolder {
protected:
    ShowingDialog() { withApplication = true; }
    void SetUp() override {
        CommandFolder::SetUp();
        ProfileSettings.showFlags = 0x7E;
    }
    void TearDown() override {
        CommandFolder::TearDown();
        ProfileSettings.showFlags = 0;
    }
    // Opens the dialog and types keys; the marks shown once the keys are
    // used up (-1 when the dialog is closed by then).
    int run(std::initializer_list<ushort> keys) {
        term->pushCommand(cmShowing);
        for (ushort k : keys) term->pushKey(k);
        int marks = -1;
        runHeadless(*app, [&] {
            if (showingDialog && (showingDialog->state & sfModal)) marks = showingDialog->showChecks->value;
        });
        return marks;
    }

};

TEST_F(ShowingDialog, OpensAt80x25WithEveryMarkButCleanObjectsAndTheFocusOnAccept) {
    std::string picture;
    term->pushCommand(cmShowing);
    runHeadless(*app, [&] { picture = screenPicture(*term, TRect(10, 4, 52, 23)); });
    EXPECT_TRUE(matchesFixture("app/fixtures/showing.txt", picture));
}

// First opened while the terminal is small, the dialog has the size it has
// at 80 x 25 all the same: cut off at the terminal's edges while it is small,
// and once the terminal has grown to 80 x 25 it shows whole, all seven boxes,
// as if it had been opened there first.
TEST_F(ShowingDialog, FirstOpenedOnASmallTerminalIsWholeOnceTheTerminalGrows) {
    struct {
        int columns, rows;
    } smallTerminals[] = {{40, 12}, {60, 20}};
    // Opens the dialog; the pictures of the areas and the dialog's size.
    auto openAndLook = [&](const std::vector<TRect>& areas, TPoint* size) {
        std::vector<std::string> pictures;
        term->pushCommand(cmShowing);
        runHeadless(*app, [&] {
            for (const TRect& r : areas) pictures.push_back(screenPicture(*term, r));
            if (size) *size = showingDialog->size;
        });
        return pictures;
    };
    // The dialog, and the part of it that each small terminal has room for.
    std::vector<TRect> areas{TRect(10, 4, 50, 22)};
    for (const auto& c : smallTerminals)
        areas.push_back(TRect(10, 4, std::min(50, c.columns), std::min(22, c.rows)));
    const std::vector<std::string> at80x25 = openAndLook(areas, nullptr);
    ASSERT_EQ(at80x25.size(), areas.size());
    ASSERT_NE(at80x25[0].find("Show unknown in the log"), std::string::npos) << at80x25[0];
    for (size_t i = 0; i < std::size(smallTerminals); ++i) {
        const auto& c = smallTerminals[i];
        SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows);
        releaseKeptDialogs();
        term->resize(c.columns, c.rows);
        TPoint size{0, 0};
        EXPECT_EQ(openAndLook({areas[i + 1]}, &size), std::vector<std::string>{at80x25[i + 1]});
        EXPECT_EQ(size, (TPoint{40, 18}));
        term->resize(80, 25);
        EXPECT_EQ(openAndLook({areas[0]}, nullptr), std::vector<std::string>{at80x25[0]});
    }
}

TEST_F(ShowingDialog, AcceptStoresTheSevenMarksAsTheWholeValue) {
    struct Case {
        int flags;
        std::vector<ushort> keys;
        int stored;
        int modified;
    } cases[] = {
        {0x7E, {kbEnter}, 0x7E, 0},                // Accept has the focus
        {0x7E, {kbAltO, kbAltA}, 0x7F, 1},         // all seven
        {0x3FE, {kbEnter}, 0x7E, 0},               // bits above 6 are dropped
        {0x7F, {kbAltO, kbAltH, kbAltA}, 0x7C, 1},
        {0x00, {kbAltK, kbEnter}, 0x40, 1},        // Enter presses the default button
    };
    for (const Case& c : cases) {
        ProfileSettings.showFlags = c.flags;
        settingsModified = 0;
        term->pushCommand(cmShowing);
        for (ushort k : c.keys) term->pushKey(k);
        runHeadless(*app);
        EXPECT_EQ(ProfileSettings.showFlags, c.stored) << std::hex << c.flags;
        EXPECT_EQ(settingsModified, c.modified) << std::hex << c.flags;
        EXPECT_FALSE(showingDialog->state & sfModal);
    }
}

TEST_F(ShowingDialog, CancelEscAndAltNKeepTheFlagsAndTheNextRunShowsThemAgain) {
    for (ushort cancel : {ushort(kbAltN), ushort(kbEsc)}) {
        settingsModified = 0;
        EXPECT_EQ(run({kbAltO, kbAltW, cancel}), -1);
        EXPECT_EQ(ProfileSettings.showFlags, 0x7E);
        EXPECT_EQ(settingsModified, 1);  // the toggles themselves count as changes
        EXPECT_EQ(run({}), 0x7E);        // opened again: the flags, not the cancelled marks
        term->pushKey(kbEsc);
        runHeadless(*app);
    }
}

TEST_F(ShowingDialog, LeftAndRightMoveTheFocusAlongTheControls) {
    // Each run keeps the focus where the last one left it.
    auto focusAfter = [&](ushort key) {
        std::string name;
        term->pushCommand(cmShowing);
        term->pushKey(key);
        runHeadless(*app, [&] {
            TView* v = showingDialog->current;
            name = v == showingDialog->showChecks ? "checks" : dynamic_cast<TButton*>(v) ? static_cast<TButton*>(v)->title : "?";
        });
        return name;
    };
    EXPECT_EQ(focusAfter(kbRight), "Ca~n~cel");
    EXPECT_EQ(focusAfter(kbRight), "checks");    // wraps round
    EXPECT_EQ(focusAfter(kbTab), "~A~ccept");    // the checks take the arrows themselves
    EXPECT_EQ(focusAfter(kbLeft), "checks");
    EXPECT_EQ(focusAfter(kbTab), "~A~ccept");
    EXPECT_EQ(focusAfter(kbRight), "Ca~n~cel");
    EXPECT_EQ(focusAfter(kbLeft), "~A~ccept");

    // Left from Accept reaches the check boxes; Space there toggles the focused mark.
    term->pushCommand(cmShowing);
    term->pushKeys({kbLeft, ' ', kbAltA});
    runHeadless(*app);
    EXPECT_EQ(ProfileSettings.showFlags, 0x7F);
}

}  // namespace
