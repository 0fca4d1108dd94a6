// The six settings pages rendered at 80 x 25 on the headless screen,
// compared with the expected screens in tests/app/fixtures/pages: the
// notebook's rows as text (frames shown as the Unicode characters the
// terminal shows), then "--" and lines "attr x y hex comment" naming the
// colour of a screen cell as the page is first shown, and "tabbed x y hex
// comment" once Tab has moved the focus to its first control (the default
// and the focused controls). VOREL_WRITE_FIXTURES=1 writes
// the text of the screens as they are now (the attribute lines are kept).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

#include "app/app.h"
#include "app/clock.h"
#include "app/commands.h"
#include "app/catalog.h"
#include "app/pages.h"
#include "app/transfer.h"
#include "controls/clusters.h"
#include "controls/notebook.h"
#include "catalog_support.h"
#include "page_support.h"
#include "profile_support.h"
#include "base/modified.h"
#include "store/ini.h"
#include "store/profile.h"
#include "tests/support/files.h"
#include "tests/support/fixtures.h"
#include "tests/support/screen.h"
#include "tv/headless.h"
#include "tv/screen.h"

namespace {

using C = PageControl;

// A profile with a few locations and values on every page; the temporary
// folder is given, so the screens do not depend on the machine.
const char* const pagesProfile =
    "[Object]\nNames=*/home;/srv/data;./home/cache\n"
    "[Options]\nSymlinks=1\n"
    "[Report]\nReport=Yes\nReportFileName=report.txt\nReportFileSize=512\n"
    "[ActionWithInfected]\nInfectedCopy=Yes\nChownTo=nobody\n"
    "[TempFiles]\nTempPath=/tmp\n"
    "[Mail]\nSendTo=root\nCC=admin\n";

class PageScreens : public ProfileFolder {
protected:
    void SetUp() override {
        ProfileFolder::SetUp();
        savedDefault = DefaultProfile;
        DefaultProfile = put("work/defUnix.prf", pagesProfile);
        term = openHeadless(80, 25);
        app = new TRUX32TVPrg("", "");
        app->redraw();
        TScreen::flush();
    }
    void TearDown() override {
        if (app) TObject::destroy(app);
        DefaultProfile = savedDefault;
        ProfileFolder::TearDown();
    }

    // Rows 1 to 20 (the notebook's), right-trimmed, frames as Unicode.
    std::string notebookText() {
        std::string text;
        for (int y = 1; y <= 20; ++y) {
            std::string row;
            for (int x = 0; x < 80; ++x) {
                row += cellText(term->charAt(x, y));
            }
            row.erase(row.find_last_not_of(' ') + 1);
            text += row + "\n";
        }
        return text;
    }

    void checkPage(int index, const std::string& name) {
        SCOPED_TRACE(name);
        notebook->focusTab(index);
        TScreen::flush();
        std::string path = "app/fixtures/pages/" + name + ".txt";
        std::string expected = fixtureText(path);
        std::size_t cut = expected.find("--\n");
        std::string attrs = cut == std::string::npos ? "" : expected.substr(cut + 3);
        std::string actual = notebookText() + "--\n" + attrs;
        EXPECT_TRUE(matchesFixture(path, actual)) << term->screenText();
        int checked = checkAttrs(attrs, "attr");
        // "tabbed" lines hold once Tab has moved the focus from the page's
        // tab title to its first control.
        press(kbTab);
        press(kbTab);
        checked += checkAttrs(attrs, "tabbed");
        EXPECT_GT(checked, 0) << "no attribute lines in " << path;
    }

    // Checks the lines "<kind> x y hex comment" of attrs; returns how many.
    int checkAttrs(const std::string& attrs, const std::string& kind) {
        std::istringstream lines(attrs);
        std::string line;
        int checked = 0;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string word, hex;
            int x = 0, y = 0;
            if (!(words >> word >> x >> y >> hex) || word != kind) continue;
            EXPECT_EQ(int(term->attr(x, y)), std::stoi(hex, nullptr, 16)) << line;
            ++checked;
        }
        return checked;
    }

    void press(ushort key) {
        TEvent e = keyEvent(key);
        app->handleEvent(e);
        TScreen::flush();
    }

    // Page p of the table (the notebook's page p + 1).
    static TPanel* pageOf(std::size_t p) { return static_cast<TPanel*>(notebook->pages[p + 1].page); }

    // The view of a row: the one on its page with the row's rectangle.
    static TView* viewOf(TPanel* page, const PageRow& row) {
        TView* found = nullptr;
        for (TView* v : subviewsOf(page)) {
            if (v->getBounds() == row.bounds) {
                EXPECT_EQ(found, nullptr) << "two views in one place";
                found = v;
            }
        }
        return found;
    }

    std::string savedDefault;
    THeadlessTerminal* term = nullptr;
    TRUX32TVPrg* app = nullptr;
};

TEST_F(PageScreens, EachPageAsTheTablesPlaceItsControls) {
    const char* names[] = {"0-location", "1-options", "2-report", "3-actionwith", "4-customize", "5-mail"};
    for (int i = 0; i < 6; ++i) checkPage(i, names[i]);
}

}  // namespace

namespace {

// Tab visits the tab title, then the controls in the order of the page's
// table, and wraps; labels are passed over.
TEST_F(PageScreens, TabVisitsTheControlsInTheirOrder) {
    for (std::size_t p = 0; p < pageLayouts().size(); ++p) {
        notebook->focusTab(int(p) + 1);
        TPanel* page = pageOf(p);
        std::vector<TView*> order = {page->titleView};
        for (const PageRow& row : pageLayouts()[p].rows)
            if (row.kind != PageRowKind::label) order.push_back(viewOf(page, row));
        order.push_back(page->titleView);
        for (std::size_t i = 0; i < order.size(); ++i) {
            press(kbTab);
            EXPECT_EQ(page->current, order[i]) << "page " << p + 1 << ", Tab " << i + 1;
        }
    }
}

// Each row of the table makes one view on its page, of its kind, in its
// place, and nothing else is on the page but the tab title. A control that
// stands for a value is the transfer's view of it and its pointer; a label
// selects the control its row names, on its own page.
TEST_F(PageScreens, EveryRowOfTheTableIsOneViewOnItsPage) {
    struct Pointer {
        const char* name;
        TView* view;
    };
    std::map<PageControl, Pointer> pointers = {
#define VOREL_TEST_POINTER(Class, name) {PageControl::name, {#name, name}},
        VOREL_PAGE_CONTROLS(VOREL_TEST_POINTER)
#undef VOREL_TEST_POINTER
    };
    std::map<PageControl, int> rowsOf;
    for (std::size_t p = 0; p < pageLayouts().size(); ++p) {
        TPanel* page = pageOf(p);
        EXPECT_EQ(subviewsOf(page).size(), pageLayouts()[p].rows.size() + 1) << "page " << p + 1;
        for (const PageRow& row : pageLayouts()[p].rows) {
            const char* name = row.control == PageControl::count ? "" : pointers[row.control].name;
            SCOPED_TRACE("page " + std::to_string(p + 1) + ", row at " + std::to_string(row.bounds.a.x) + "," +
                         std::to_string(row.bounds.a.y) + " naming " + name);
            TView* view = viewOf(page, row);
            ASSERT_NE(view, nullptr);
            switch (row.kind) {
            case PageRowKind::radio: EXPECT_NE(dynamic_cast<TRadioBattons*>(view), nullptr); break;
            case PageRowKind::checks: EXPECT_NE(dynamic_cast<TCheckBox*>(view), nullptr); break;
            case PageRowKind::input: EXPECT_NE(dynamic_cast<TSettingsInput*>(view), nullptr); break;
            case PageRowKind::button: EXPECT_NE(dynamic_cast<TButton*>(view), nullptr); break;
            case PageRowKind::label: {
                auto* label = dynamic_cast<TLabel*>(view);
                ASSERT_NE(label, nullptr);
                EXPECT_NE(label->link, nullptr) << "the label selects no control of its page";
                EXPECT_EQ(label->link, pageControlView(row.control));
                EXPECT_EQ(label->link ? label->link->owner : nullptr, page);
                continue;
            }
            }
            if (row.kind == PageRowKind::button) continue;
            ++rowsOf[row.control];
            EXPECT_EQ(view, pageControlView(row.control));
            EXPECT_EQ(view, pointers[row.control].view) << "the pointer's class is not the row's";
        }
    }
    for (const auto& [control, pointer] : pointers)
        EXPECT_EQ(rowsOf[control], 1) << pointer.name << " is not made by one row of the table";
}

// The labels of the pages, written out by hand: the page (numbered as the
// notebook numbers them), the label's text and the control it selects.
struct LabelLink {
    int page;
    const char* text;
    PageControl selects;
};

const LabelLink labelLinks[] = {
    {1, "Scan symbolic links:", C::symlinksRadio},
    {1, "Limit for mem. files:", C::limitMemFilesInput},
    {1, "Mem. files max. si~z~e:", C::memFilesMaxSizeInput},
    {1, "Temp ~p~ath:", C::tempPathInput},
    {2, "kb", C::reportSizeInput},
    {2, "Report create flag:", C::repCreateFlagInput},
    {3, "Chown to", C::infectedChownInput},
    {3, "Chmod to", C::infectedChmodInput},
    {3, "Action with infected files:", C::infectedChecks},
    {3, "Chown to", C::suspiciousChownInput},
    {3, "Chmod to", C::suspiciousChmodInput},
    {3, "Action with suspicious files:", C::suspiciousChecks},
    {5, "To:", C::mailToInput},
    {5, "CC:", C::mailCcInput},
};

// Every label of a page is named above, and while a control of the page
// has the focus the labels named with it are lit and no other: a label
// added without its line, or one that selects another control, fails here
// by name.
TEST_F(PageScreens, EachLabelLightsForTheControlItIsNamedWith) {
    auto quoted = [](std::vector<std::string> texts) {
        std::sort(texts.begin(), texts.end());
        std::string all;
        for (const std::string& t : texts) all += (all.empty() ? "\"" : ", \"") + t + "\"";
        return all.empty() ? std::string("none") : all;
    };
    for (std::size_t p = 0; p < pageLayouts().size(); ++p) {
        const int index = int(p) + 1;
        const std::string where = "page " + pageName(pageLayouts()[p]);
        notebook->focusTab(index);
        TPanel* page = pageOf(p);
        std::vector<TLabel*> labels;
        for (TView* v : subviewsOf(page))
            if (auto* label = dynamic_cast<TLabel*>(v)) labels.push_back(label);
        std::vector<std::string> onPage, named;
        for (TLabel* label : labels) onPage.push_back(label->text);
        for (const LabelLink& l : labelLinks)
            if (l.page == index) named.push_back(l.text);
        EXPECT_EQ(quoted(onPage), quoted(named)) << where << ": the labels on the page, and those named here";

        for (int c = 0; c < pageControlCount; ++c) {
            TView* control = pageControlView(PageControl(c));
            if (!control || control->owner != page) continue;
            control->focus();
            ASSERT_TRUE(control->state & sfFocused) << controlName(PageControl(c));
            std::vector<std::string> lit, expected;
            for (TLabel* label : labels)
                if (label->light) lit.push_back(label->text);
            for (const LabelLink& l : labelLinks)
                if (l.page == index && l.selects == PageControl(c)) expected.push_back(l.text);
            EXPECT_EQ(quoted(lit), quoted(expected))
                << where << ", " << controlName(PageControl(c)) << " has the focus: the labels lit, and those named "
                << "with it here";
        }
    }
}

}  // namespace

namespace {

// Every save collects what the pages' controls hold: a check box toggled and
// a text typed with the keys are in the saved file; the profile in memory
// keeps its values until then.
TEST_F(PageScreens, ASaveWritesWhatThePagesShow) {
    EXPECT_EQ(settingsModified, 0);
    notebook->focusTab(1);
    for (ushort k : {kbTab, kbTab, kbTab, ushort(' ')}) press(k);  // title, radio list, check boxes: Space
    EXPECT_EQ(settingsModified, 1);
    settingsModified = 0;
    notebook->focusTab(5);
    for (ushort k : {kbTab, kbTab, kbTab, kbEnd, ushort('x')}) press(k);  // title, check boxes, To:
    EXPECT_EQ(settingsModified, 1);
    EXPECT_EQ(ProfileSettings.SendTo, "root");
    EXPECT_EQ(ProfileSettings.ScanSubDirAtEnd, 0);

    ProfileText saved = save();
    EXPECT_EQ(saved.sections["Options"]["ScanSubDirAtEnd"], "Yes");
    EXPECT_EQ(saved.sections["Mail"]["SendTo"], "rootx");
    EXPECT_EQ(saved.sections["Mail"]["CC"], "admin");
    EXPECT_EQ(saved.sections["Report"]["ReportFileSize"], "512");
    EXPECT_EQ(saved.objects.at(0)["Names"], "*/home;/srv/data;./home/cache");
}

}  // namespace

namespace {

// Every text of the pages follows the message catalogue, except the Report
// page's "kb" and the Mail page's "To:" and "CC:".
TEST_F(PageScreens, PageTextsFollowTheCatalogueButKbToAndCc) {
    TObject::destroy(app);
    app = nullptr;
    TestCatalogue cat({{"Scan removable", "Wechselmedien"},
                       {" ~M~ail ", " ~P~ost "},
                       {"A~d~d folder", "~N~eu"},
                       {"Report create flag:", "Dateimodus:"},
                       {"Send ma~i~l on each", "Jedes Mal"},
                       {"kb", "KB-X"},
                       {"To:", "An:"},
                       {"CC:", "Kopie:"}});
    ASSERT_FALSE(cat.dir.empty());
    selectTestLanguage();
    setUpMessageCatalogue(cat.dir.c_str());
    term = openHeadless(80, 25);
    app = new TRUX32TVPrg("", "");
    app->redraw();
    TScreen::flush();
    EXPECT_NE(notebookText().find("Neu"), std::string::npos) << notebookText();
    notebook->focusTab(1);
    TScreen::flush();
    EXPECT_NE(notebookText().find("[X] Wechselmedien"), std::string::npos) << notebookText();
    notebook->focusTab(2);
    TScreen::flush();
    std::string report = notebookText();
    EXPECT_NE(report.find("Dateimodus:"), std::string::npos) << report;
    EXPECT_NE(report.find(" kb "), std::string::npos) << report;
    notebook->focusTab(5);
    TScreen::flush();
    std::string mail = notebookText();
    EXPECT_NE(mail.find("Post"), std::string::npos) << mail;
    EXPECT_NE(mail.find("Jedes Mal"), std::string::npos) << mail;
    EXPECT_NE(mail.find(" To:  root"), std::string::npos) << mail;
    EXPECT_NE(mail.find(" CC:  admin"), std::string::npos) << mail;
}

}  // namespace

namespace {

// The notebook keeps its place and size on a larger screen; only the clock
// follows the screen's right edge.
TEST_F(PageScreens, PagesDoNotDependOnTheScreenSize) {
    TObject::destroy(app);
    app = nullptr;
    term = openHeadless(100, 30);
    app = new TRUX32TVPrg("", "");
    EXPECT_EQ(notebook->origin.x, 1);
    EXPECT_EQ(notebook->origin.y, 1);
    EXPECT_EQ(notebook->size.x, 73);
    EXPECT_EQ(notebook->size.y, 19);
    EXPECT_EQ(app->clock->origin.x, 91);
    EXPECT_EQ(app->clock->size.x, 9);
}

}  // namespace

namespace {

// A terminal narrowed for a moment and widened again shows the pages as
// before: the notebook is not squeezed into the narrow screen.
TEST_F(PageScreens, PagesComeBackWholeAfterAVeryNarrowScreen) {
    std::string before = notebookText();
    term->resize(5, 25);
    runHeadless(*app);
    term->resize(80, 25);
    runHeadless(*app);
    EXPECT_EQ(notebook->size.x, 73);
    EXPECT_EQ(notebookText(), before);
}

}  // namespace

namespace {

// Every list item carries the flag 1 and the help number and extra rows of
// its row in the table.
TEST_F(PageScreens, ListItemsCarryTheirHelpNumbers) {
    for (const PageLayout& layout : pageLayouts())
        for (const PageRow& row : layout.rows) {
            if (row.kind != PageRowKind::radio && row.kind != PageRowKind::checks) continue;
            auto* list = static_cast<TClusterList*>(pageControlView(row.control));
            ASSERT_EQ(list->count, row.items.size());
            EXPECT_EQ(list->rowStep, 2);
            for (std::size_t i = 0; i < row.items.size(); ++i) {
                EXPECT_EQ(list->items[i].helpCtx, row.items[i].help) << list->items[i].text;
                EXPECT_EQ(list->items[i].flag, 1) << list->items[i].text;
                EXPECT_EQ(list->items[i].extraRows, row.items[i].extraRows) << list->items[i].text;
            }
        }
}

// The longest text each input line takes is a limit the user meets and the
// saved file keeps, so its numbers stand here as well as in the table; every
// input of the table needs one.
TEST_F(PageScreens, InputLinesTakeTheirLengths) {
    std::map<PageControl, int> lengths = {
        {C::limitMemFilesInput, 20},  {C::memFilesMaxSizeInput, 20}, {C::tempPathInput, 511},
        {C::reportFileInput, 511},    {C::reportSizeInput, 8},       {C::repCreateFlagInput, 6},
        {C::userReportInput, 511},    {C::infectedFolderInput, 511}, {C::infectedExtInput, 20},
        {C::infectedChownInput, 35},  {C::infectedChmodInput, 9},    {C::suspiciousFolderInput, 511},
        {C::suspiciousExtInput, 20},  {C::suspiciousChownInput, 35}, {C::suspiciousChmodInput, 9},
        {C::updateIntervalInput, 6},  {C::mailToInput, 40},          {C::mailCcInput, 40}};
    int inputs = 0;
    for (const PageLayout& layout : pageLayouts())
        for (const PageRow& row : layout.rows) {
            if (row.kind != PageRowKind::input) continue;
            ++inputs;
            auto pinned = lengths.find(row.control);
            ASSERT_NE(pinned, lengths.end()) << "no length here for the input at " << row.bounds.a.x << ","
                                             << row.bounds.a.y << " of page " << layout.title;
            EXPECT_EQ(static_cast<TInputLine*>(pageControlView(row.control))->maxLen, pinned->second)
                << "the input at " << row.bounds.a.x << "," << row.bounds.a.y << " of page " << layout.title;
        }
    EXPECT_EQ(inputs, int(lengths.size())) << "a length here for an input the pages do not have";
}

}  // namespace

namespace {

// Next page turns the page while no control has the keyboard; with the focus
// in an input line the line takes the Right key instead.
TEST_F(PageScreens, NextPageTurnsThePageUnlessAnInputLineHasTheFocus) {
    auto command = [&](ushort c) {
        TEvent e = commandEvent(c);
        app->handleEvent(e);
        runHeadless(*app);
    };
    command(cmPageCustomize);
    EXPECT_EQ(notebook->sel, 4);
    command(cmNextPage);
    EXPECT_EQ(notebook->sel, 5);
    command(cmNextPage);
    EXPECT_EQ(notebook->sel, 0);
    command(cmPrevPage);
    EXPECT_EQ(notebook->sel, 5);

    for (ushort k : {kbTab, kbTab, kbTab, kbHome}) press(k);  // the To: line, cursor at its start
    ASSERT_EQ(static_cast<TGroup*>(notebook->pages[5].page)->current, mailToInput);
    command(cmNextPage);
    EXPECT_EQ(notebook->sel, 5);
    EXPECT_EQ(mailToInput->curPos, 1);
}

}  // namespace
