// The keyboard focus in the application on the headless screen: where the
// cursor shows when a view takes the focus without a key.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands_fixture.h"
#include "app/app.h"
#include "app/commands.h"
#include "tv/headless.h"
#include "tv/screen.h"

using namespace filetest;

namespace {

class FocusScreen : public CommandFolder {
protected:
    FocusScreen() { withApplication = true; }

    // Queues the command and the keys (text typed as it stands, "\n" for
    // Enter), then the terminal's wake-up, whose idle step redraws the views
    // whose commands changed meanwhile.
    void queue(ushort command, const std::vector<std::string>& input) {
        term->pushCommand(command);
        for (const std::string& piece : input) {
            if (piece == "\n")
                term->pushKey(kbEnter);
            else
                term->pushText(piece.c_str());
        }
        term->pushCommand(cmSysWakeup);
    }
};

// The log viewer just opened (its cursor at 1:1), the Save As dialog's name
// input and the Add folder dialog's folder input: the cursor shows at the
// focused view's cursor, also once the idle step has redrawn the Location
// page's default button, which keeps the focus state it was built with.
TEST_F(FocusScreen, TheCursorShowsAtAViewThatTakesTheFocusWithoutAKey) {
    writeFile(dir / "report.txt", "first report line\nsecond line\n");
    struct Case {
        const char* what;
        ushort command;
        std::vector<std::string> input;
        std::string before, at;  // the cursor row's text ends with before left of the cursor, at starts at it
    };
    const Case cases[] = {
        {"the Save As name", cmSaveProfileAs, {}, "*.prf", "  "},
        {"the Add folder input", cmAddFolder, {}, dir.path, "  "},
        {"the log viewer", cmViewLog, {"report.txt", "\n"}, "\xA1", "first report line"},  // stays open: last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        queue(c.command, c.input);
        bool visible = false;
        TPoint at{-1, -1};
        std::string row;
        runHeadless(*app, [&] {
            visible = term->cursorVisible();
            at = term->cursorPos();
            row = term->rowText(at.y);
        });
        if (!visible || at.x < 0) {
            ADD_FAILURE() << "no cursor\n" << term->screenText();
            continue;
        }
        EXPECT_EQ(row.substr(0, size_t(at.x)).substr(size_t(std::max<int>(0, at.x - int(c.before.size())))), c.before)
            << row;
        EXPECT_EQ(row.substr(size_t(at.x), c.at.size()), c.at) << row;
    }
}

}  // namespace
