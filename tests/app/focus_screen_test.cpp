// The keyboard focus in the application on the headless screen: where the
// cursor shows when a view takes the focus without a key, a label's hot key
// right after a page switch, and F6 and Shift-F6 between the log window and
// the notebook.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "commands_fixture.h"
#include "page_support.h"
#include "app/app.h"
#include "app/commands.h"
#include "app/windowcmds.h"
#include "controls/viewer.h"
#include "app/pages.h"
#include "controls/clusters.h"
#include "controls/listviews.h"
#include "controls/notebook.h"
#include "app/property.h"
#include "base/modified.h"
#include "tests/support/screen_picture.h"
#include "tv/util.h"
#include "tv/headless.h"
#include "tv/screen.h"

using namespace filetest;

namespace {

class FocusScreen : public CommandFolder {
protected:
    FocusScreen() { withApplication = true; }

    // Queues the command, the key (unless 0) and the input (text typed as it
    // stands, "\n" for Enter), then the terminal's wake-up, whose idle step
    // redraws the views whose commands changed meanwhile.
    void queue(ushort command, const std::vector<std::string>& input, ushort key = 0) {
        term->pushCommand(command);
        if (key) term->pushKey(key);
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
// input, the Add folder dialog's folder input and an input reached by its
// label's hot key: the cursor shows at the focused view's cursor, also once
// the idle step has redrawn the Location page's default button, which keeps
// the focus state it was built with.
TEST_F(FocusScreen, TheCursorShowsAtAViewThatTakesTheFocusWithoutAKey) {
    writeFile(dir / "report.txt", "first report line\nsecond line\n");
    struct Case {
        const char* what;
        ushort command, key;
        std::vector<std::string> input;
        std::string before, at;  // the cursor row's text ends with before left of the cursor, at starts at it
    };
    const Case cases[] = {
        {"the Save As name", cmSaveProfileAs, 0, {}, "*.prf", "  "},
        {"the Add folder input", cmAddFolder, 0, {}, dir.path, "  "},
        {"Alt-Z on Options", cmPageOptions, kbAltZ, {}, "Mem. files max. size:  -1", "  "},
        {"the log viewer", cmViewLog, 0, {"report.txt", "\n"}, "\xA1", "first report line"},  // stays open: last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        queue(c.command, c.input, c.key);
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

// Right after the switch to Options, Alt-P ("Temp ~p~ath:") selects the
// Temp path input, which was the page's current control when the page came
// to the front: its text shows selected with the cursor after it, and typed
// letters go into it instead of turning pages by their hot keys.
TEST_F(FocusScreen, ALabelsHotKeyRightAfterAPageSwitchSelectsItsInput) {
    // Row 11 of the screen: the label from column 39, the input on columns
    // 52 to 70, one letter per input cell: 'n' its normal colour, 's' its
    // selected text.
    struct Shown {
        std::string text, input;
        TPoint cursor{-1, -1};
        bool visible = false;
    } shown;
    auto look = [&] {
        shown.text = term->rowText(11).substr(39, 32);
        shown.input.clear();
        for (int x = 52; x <= 70; ++x) {
            uchar a = term->attr(x, 11);
            shown.input += a == 0x1F ? 'n' : a == 0x2F ? 's' : '?';
        }
        shown.cursor = term->cursorPos();
        shown.visible = term->cursorVisible();
    };
    term->pushCommand(cmPageOptions);
    term->pushKey(kbAltP);
    runHeadless(*app, look);
    EXPECT_EQ(shown.text, " Temp path:   /tmp              ");
    EXPECT_EQ(shown.input, "nssss" + std::string(14, 'n'));
    EXPECT_TRUE(shown.visible);
    EXPECT_EQ(shown.cursor, (TPoint{57, 11}));
    EXPECT_EQ(term->attr(45, 11), 0x7E) << "the label's hot letter";

    term->pushText("abc");
    runHeadless(*app, look);
    EXPECT_EQ(notebook->sel, 1);
    EXPECT_STREQ(tempPathInput->data, "abc");
    EXPECT_EQ(shown.text, " Temp path:   abc               ");
    EXPECT_EQ(shown.input, std::string(19, 'n'));
    EXPECT_TRUE(shown.visible);
    EXPECT_EQ(shown.cursor, (TPoint{56, 11}));
}

// The same for a list that was its page's current control: after leaving
// the page and coming back, its hot key gives it the keys again, so Down
// moves its choice instead of turning the page.
TEST_F(FocusScreen, AListsHotKeyAfterComingBackToItsPageGivesItTheKeys) {
    term->pushCommand(cmPageOptions);
    term->pushKeys({kbTab, kbTab});  // the tab's title, then the symbolic-link list
    term->pushCommand(cmPageReport);
    term->pushCommand(cmPageOptions);
    term->pushKeys({kbAltY, kbDown});  // "All s~y~mbolic links", then the next item
    runHeadless(*app);
    EXPECT_EQ(notebook->sel, 1);
    EXPECT_EQ(symlinksRadio->sel, 2);
    EXPECT_EQ(symlinksRadio->value, 2);
}

// What a page's own Alt key must leave as it was: the screen (text and
// attributes, the clock's columns left out), the cursor, the data of every
// control of every page of the notebook, the places with their marks and
// the unsaved flag.
struct PageState {
    std::string text;
    std::vector<std::vector<uchar>> attrs;
    TPoint cursor{-1, -1};
    std::vector<std::string> data;
    std::vector<std::string> places;
    int modified = 0;
    // What differs from o, as text; empty when nothing does.
    std::string differences(const PageState& o) const {
        std::string d;
        std::vector<std::string> rows = lines(text), otherRows = lines(o.text);
        for (size_t y = 0; y < rows.size() && y < otherRows.size(); ++y)
            if (rows[y] != otherRows[y] || attrs[y] != o.attrs[y])
                d += "row " + std::to_string(y) + ": \"" + rows[y] + "\" -> \"" + otherRows[y] + "\"" +
                     (attrs[y] != o.attrs[y] ? " (attributes differ)" : "") + "\n";
        if (cursor != o.cursor) d += "the cursor moved\n";
        if (data != o.data) d += "a control's data changed\n";
        if (places != o.places) d += "the places changed\n";
        if (modified != o.modified) d += "the unsaved flag changed\n";
        return d;
    }
    static std::vector<std::string> lines(const std::string& t) {
        std::vector<std::string> out;
        for (size_t at = 0, end; (end = t.find('\n', at)) != std::string::npos; at = end + 1)
            out.push_back(t.substr(at, end - at));
        return out;
    }
};

PageState pageState(THeadlessTerminal& term, TNotebook& book) {
    TScreen::flush();
    PageState s;
    for (int y = 0; y < term.rows(); ++y) {
        std::string row = term.rowText(y);
        std::vector<uchar> attrs = term.rowAttrs(y);
        if (y == 0 && row.size() >= 79) {
            row.replace(71, 8, 8, ' ');
            std::fill(attrs.begin() + 71, attrs.begin() + 79, 0);
        }
        s.text += row + "\n";
        s.attrs.push_back(attrs);
    }
    s.cursor = term.cursorVisible() ? term.cursorPos() : TPoint{-1, -1};
    for (int p = 0; p < book.count; ++p)
        for (TView* v = book.pages[p].page->first(); v; v = v->nextView()) {
            std::string bytes(v->dataSize(), '\0');
            if (!bytes.empty()) v->getData(&bytes[0]);
            s.data.push_back(bytes);
        }
    for (ObjectRecord* r = objectList; r; r = r->next)
        for (ObjectName* n = r->firstName; n; n = n->next) s.places.push_back(std::to_string(n->kind) + n->name);
    s.modified = settingsModified;
    return s;
}

// A view of a page, for the failure messages.
std::string viewName(TPanel& page, TView* v) { return v == page.titleView ? "its title" : controlKind(v); }

// Runs the modal loop (run) and, each time the queued input is used up, the
// next step, which may queue more; once the steps are done, modal ends.
void runSteps(THeadlessTerminal& term, TView* modal, const std::function<void()>& run,
              std::vector<std::function<void()>> steps) {
    size_t next = 0;
    auto saved = term.onDrained;
    term.onDrained = [&] {
        while (next < steps.size()) {
            steps[next++]();
            if (term.pendingInput()) return;
        }
        modal->endModal(cmCancel);
    };
    run();
    term.onDrained = saved;
}

// With the focus on any view of a page, the title or a control, Alt with
// the page's own tab letter does nothing at all; on the notebook's six
// pages and the property dialog's three. Alt with another tab's letter still
// turns the page.
TEST_F(FocusScreen, APagesOwnAltKeyDoesNothingWhereverTheFocusIsOnThePage) {
    auto check = [&](TNotebook& book, TView* modal, const char* where) {
        // The loop of modal (the application or a dialog) with these steps.
        auto runModal = [&](std::vector<std::function<void()>> steps) {
            runSteps(*term, modal, [&] { modal == app ? app->run() : void(app->execView(modal)); }, std::move(steps));
        };
        for (int p = 0; p < book.count; ++p) {
            TPanel& page = *book.pages[p].page;
            const ushort own = getAltCode(hotKey(page.titleView->text.c_str()));
            ASSERT_NE(own, 0) << page.titleView->text;
            // The title first, then the controls in their Tab order.
            for (TView* v : subviewsOf(&page)) {
                if (!(v->options & ofSelectable)) continue;
                SCOPED_TRACE(std::string(where) + ", page \"" + page.titleView->text + "\", focus on " +
                             viewName(page, v));
                PageState before, after;
                runModal({[&] {
                              book.focusTab(p);
                              v->select();
                          },
                          [&] {
                              before = pageState(*term, book);
                              term->pushKey(own);
                          },
                          [&] { after = pageState(*term, book); }});
                EXPECT_EQ(book.sel, p);
                EXPECT_EQ(before.differences(after), "");
            }
            // The next tab's letter still turns the page.
            const int other = (p + 1) % book.count;
            runModal({[&] {
                book.focusTab(p);
                term->pushKey(getAltCode(hotKey(book.pages[other].page->titleView->text.c_str())));
            }});
            EXPECT_EQ(book.sel, other) << where << ", from page " << p;
        }
    };
    settingsModified = 0;
    check(*notebook, app, "notebook");

    currentObject = objectList;
    TProperty* dialog = new TProperty(app, TRect(1, 1, 79, 24), nullptr);
    dialog->setTitle("/home");
    dialog->setRecordData(objectList);
    check(*dialog->propertyNotebook, dialog, "property dialog");
    TObject::destroy(dialog);
}

// With the log window open, F6 brings the notebook to the front with the
// keys, Shift-F6 the log window back with its cursor, and Esc still closes
// the log window; with no window open F6 changes nothing.
TEST_F(FocusScreen, F6AndShiftF6TakeTurnsBetweenTheLogWindowAndTheNotebook) {
    writeFile(dir / "report.txt", "first report line\nsecond line\n");
    const TRect notebookArea(1, 2, 74, 21), windowArea(2, 5, 78, 24);
    struct Shown {
        std::string notebook, window;
        TPoint cursor{-1, -1};
        bool visible = false;
        TView* front = nullptr;
    };
    auto runAndLook = [&] {
        Shown s;
        runHeadless(*app, [&] {
            s.notebook = screenPicture(*term, notebookArea);
            s.window = screenPicture(*term, windowArea);
            s.cursor = term->cursorPos();
            s.visible = term->cursorVisible();
            s.front = TProgram::deskTop->first();
        });
        return s;
    };
    term->pushKey(kbF6);
    const Shown start = runAndLook();
    EXPECT_EQ(start.front, static_cast<TView*>(notebook));
    EXPECT_EQ(TProgram::deskTop->current, static_cast<TView*>(notebook));

    queue(cmViewLog, {"report.txt", "\n"});
    const Shown opened = runAndLook();
    ASSERT_NE(logWindow, nullptr);
    EXPECT_EQ(opened.front, static_cast<TView*>(logWindow));
    EXPECT_NE(opened.notebook, start.notebook);  // the window covers the page

    term->pushKey(kbF6);
    const Shown notebookBack = runAndLook();
    EXPECT_EQ(notebookBack.front, static_cast<TView*>(notebook));
    EXPECT_EQ(TProgram::deskTop->current, static_cast<TView*>(notebook));
    EXPECT_EQ(notebookBack.notebook, start.notebook);
    EXPECT_FALSE(notebookBack.visible) << "the Location page's button has the keys";
    term->pushKey(kbAltO);
    runHeadless(*app);
    EXPECT_EQ(notebook->sel, 1);

    term->pushKey(kbShiftF6, kbLeftShift);
    const Shown windowBack = runAndLook();
    EXPECT_EQ(windowBack.front, static_cast<TView*>(logWindow));
    EXPECT_EQ(TProgram::deskTop->current, static_cast<TView*>(logWindow));
    EXPECT_EQ(windowBack.window, opened.window);
    EXPECT_TRUE(windowBack.visible);
    EXPECT_EQ(windowBack.cursor, (TPoint{3, 6}));  // the viewer's 1:1

    term->pushKey(kbEsc);
    runHeadless(*app);
    EXPECT_EQ(logWindow, nullptr);
    EXPECT_EQ(TProgram::deskTop->current, static_cast<TView*>(notebook));
}

}  // namespace
