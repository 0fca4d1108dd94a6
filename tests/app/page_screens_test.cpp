// The six settings pages rendered at 80 x 25 on the headless screen,
// compared with the expected screens in tests/app/fixtures/pages: the
// notebook's rows as text (frames shown as the Unicode characters the
// terminal shows), then "--" and lines "attr x y hex comment" naming the
// colour of a screen cell as the page is first shown, and "tabbed x y hex
// comment" once Tab has moved the focus to its first control (the default
// and the focused controls). VOREL_WRITE_PAGE_FIXTURES=1 writes
// the text of the screens as they are now (the attribute lines are kept).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "app/pages.h"
#include "controls/clusters.h"
#include "controls/notebook.h"
#include "profile_support.h"
#include "store/ini.h"
#include "tv/headless.h"
#include "tv/ncterm.h"
#include "tv/screen.h"

namespace {

const std::string fixtureDir = std::string(VOREL_SOURCE_DIR) + "/tests/app/fixtures/pages/";

// A profile with a few locations and values on every page; the temporary
// folder is given, so the screens do not depend on the machine.
const char* const pagesProfile =
    "[Object]\nNames=*/home;/srv/data;./home/cache\n"
    "[Options]\nSymlinks=1\n"
    "[Report]\nReport=Yes\nReportFileName=report.txt\nReportFileSize=512\n"
    "[ActionWithInfected]\nInfectedCopy=Yes\nChownTo=nobody\n"
    "[TempFiles]\nTempPath=/tmp\n"
    "[Mail]\nSendTo=root\nCC=admin\n";

std::string utf8(unsigned u) {
    std::string s;
    if (u < 0x80) {
        s += char(u);
    } else if (u < 0x800) {
        s += char(0xC0 | (u >> 6));
        s += char(0x80 | (u & 0x3F));
    } else {
        s += char(0xE0 | (u >> 12));
        s += char(0x80 | ((u >> 6) & 0x3F));
        s += char(0x80 | (u & 0x3F));
    }
    return s;
}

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
                uchar c = term->charAt(x, y);
                row += c < 0x80 ? std::string(1, char(c)) : utf8(TNcursesTerminal::koi8ToUnicode(c));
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
        std::string path = fixtureDir + name + ".txt";
        std::ifstream in(path);
        std::stringstream all;
        all << in.rdbuf();
        std::string expected = all.str();
        std::size_t cut = expected.find("--\n");
        std::string expectedText = cut == std::string::npos ? expected : expected.substr(0, cut);
        std::string attrs = cut == std::string::npos ? "" : expected.substr(cut + 3);
        std::string actual = notebookText();
        if (std::getenv("VOREL_WRITE_PAGE_FIXTURES")) {
            std::ofstream(path) << actual << "--\n" << attrs;
            return;
        }
        EXPECT_EQ(actual, expectedText) << term->screenText();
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
        TEvent e{};
        e.what = evKeyDown;
        e.keyDown.keyCode = key;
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
