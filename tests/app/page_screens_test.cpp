// The six settings pages rendered at 80 x 25 on the headless screen,
// compared with the expected screens in tests/app/fixtures/pages: the
// notebook's rows as text (frames shown as the Unicode characters the
// terminal shows), then "--" and lines "attr x y hex comment" naming the
// colour of a screen cell as the page is first shown, and "tabbed x y hex
// comment" once Tab has moved the focus to its first control (the default
// and the focused controls). VOREL_WRITE_FIXTURES=1 writes
// the text of the screens as they are now (the attribute lines are kept).
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "app/app.h"
#include "app/clock.h"
#include "app/commands.h"
#include "app/catalog.h"
#include "app/pages.h"
#include "controls/clusters.h"
#include "controls/notebook.h"
#include "catalog_support.h"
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
        EXPECT_EQ(actual, expectedFixture(path, actual)) << term->screenText();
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
// table, and wraps; labels and the scroll bar are passed over.
TEST_F(PageScreens, TabVisitsTheControlsInTheirOrder) {
    auto page = [](int i) { return static_cast<TGroup*>(notebook->pages[i].page); };
    struct Order {
        int page;
        std::vector<TView*> views;  // after each Tab; null stands for the tab title
    };
    std::vector<Order> orders = {
        {1, {nullptr, symlinksRadio, optScanChecks, optMemFilesCheck, limitMemFilesInput, memFilesMaxSizeInput,
             tempPathInput, nullptr}},
        {2, {nullptr, repFileChecks, reportFileInput, reportSizeInput, repFormatChecks, repCreateFlagInput,
             userReportInput}},
        {3, {nullptr, infectedChecks, infectedFolderInput, infectedExtInput, infectedChownInput, infectedChmodInput,
             suspiciousChecks, suspiciousFolderInput, suspiciousExtInput, suspiciousChownInput, suspiciousChmodInput,
             nullptr}},
        {4, {nullptr, customizeChecks, updateIntervalInput, nullptr}},
        {5, {nullptr, mailChecks, mailToInput, mailCcInput, nullptr}},
    };
    for (const Order& o : orders) {
        notebook->focusTab(o.page);
        TGroup* p = page(o.page);
        for (std::size_t i = 0; i < o.views.size(); ++i) {
            press(kbTab);
            TView* expected = o.views[i] ? o.views[i] : static_cast<TView*>(static_cast<TPanel*>(p)->titleView);
            EXPECT_EQ(p->current, expected) << "page " << o.page << ", Tab " << i + 1;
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

// Every list item carries the flag 1, its help number and its extra rows.
TEST_F(PageScreens, ListItemsCarryTheirHelpNumbers) {
    struct List {
        TClusterList* list;
        std::vector<ushort> helps;
        std::vector<ushort> extraRows;
    } lists[] = {
        {symlinksRadio, {0x1032, 0x1033, 0x1034}, {0, 0, 0}},
        {optScanChecks, {0x1035, 0x1036}, {0, 0}},
        {optMemFilesCheck, {0x1037}, {0}},
        {repFileChecks, {0x1041, 0x1043, 0x1044, 0x1046, 0x1045}, {2, 0, 0, 0, 2}},
        {repFormatChecks, {0x1048, 0x104A, 0x104B, 0x104D}, {2, 0, 0, 0}},
        {infectedChecks, {0x1051, 0x1052, 0x1053}, {2, 0, 0}},
        {suspiciousChecks, {0x105A, 0x105B, 0x105C}, {2, 0, 0}},
        {customizeChecks, {0x1061, 0x1062, 0x1063, 0x1064, 0x1065, 0x1066, 0x1067}, {0, 0, 0, 0, 0, 0, 0}},
        {mailChecks, {0x1071, 0x1072, 0x1073}, {0, 0, 0}},
    };
    for (const List& l : lists) {
        ASSERT_EQ(l.list->count, l.helps.size());
        EXPECT_EQ(l.list->rowStep, 2);
        for (std::size_t i = 0; i < l.helps.size(); ++i) {
            EXPECT_EQ(l.list->items[i].helpCtx, l.helps[i]) << l.list->items[i].text;
            EXPECT_EQ(l.list->items[i].flag, 1) << l.list->items[i].text;
            EXPECT_EQ(l.list->items[i].extraRows, l.extraRows[i]) << l.list->items[i].text;
        }
    }
    // The input lines take the lengths of the tables.
    struct Length {
        TInputLine* input;
        int maxLen;
    } lengths[] = {{limitMemFilesInput, 20},  {memFilesMaxSizeInput, 20}, {tempPathInput, 511},
                   {reportFileInput, 511},    {reportSizeInput, 8},       {repCreateFlagInput, 6},
                   {userReportInput, 511},    {infectedFolderInput, 511}, {infectedExtInput, 20},
                   {infectedChownInput, 35},  {infectedChmodInput, 9},    {suspiciousFolderInput, 511},
                   {suspiciousExtInput, 20},  {suspiciousChownInput, 35}, {suspiciousChmodInput, 9},
                   {updateIntervalInput, 6},  {mailToInput, 40},          {mailCcInput, 40}};
    for (const Length& l : lengths) EXPECT_EQ(l.input->maxLen, l.maxLen);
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
