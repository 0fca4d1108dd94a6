// The history button: recall across two dialogs with the same id, and the
// drop-down list drawn on the headless screen.
#include "lists_fixture.h"

#include "tv/controls.h"
#include "tv/history.h"

namespace {

struct HistoryDialog {
    RecordingDialog* dialog;
    TInputLine* input;
    TInputLine* other;
    THistory* history;
};

HistoryDialog makeHistoryDialog(ushort id) {
    HistoryDialog d;
    d.dialog = new RecordingDialog(TRect(5, 2, 50, 16));
    d.input = new TInputLine(TRect(3, 3, 30, 4), 80);
    d.dialog->insert(d.input);
    d.history = new THistory(TRect(30, 3, 33, 4), d.input, id);
    d.dialog->insert(d.history);
    d.other = new TInputLine(TRect(3, 6, 30, 7), 80);
    d.dialog->insert(d.other);
    d.dialog->selectNext(False);
    return d;
}

void setText(TInputLine* line, const char* text) {
    char buf[81] = {};
    std::strncpy(buf, text, 80);
    line->setData(buf);
}

}  // namespace

class HistoryScreen : public ListScreen {
protected:
    void SetUp() override {
        ListScreen::SetUp();
        clearHistory();
    }
    void TearDown() override {
        clearHistory();
        ListScreen::TearDown();
    }
};

// What one dialog's input recorded (on leaving the line and on
// cmRecordHistory) another dialog of the same id offers; other ids do not.
TEST_F(HistoryScreen, RecallAcrossTwoDialogsWithTheSameId) {
    HistoryDialog first = makeHistoryDialog(100);
    setText(first.input, "/home/u/a.prf");
    term->pushKeys({kbTab});  // leaving the line records it
    execHeadless(TProgram::deskTop, first.dialog);
    setText(first.input, "/home/u/b.prf");
    message(first.dialog, evBroadcast, cmRecordHistory, nullptr);
    TObject::destroy(first.dialog);
    ASSERT_EQ(historyCount(100), 2);
    EXPECT_STREQ(historyStr(100, 0), "/home/u/b.prf");

    HistoryDialog other = makeHistoryDialog(101);
    setText(other.input, "typed.prf");
    term->pushKeys({kbDown, kbEnter});
    execHeadless(TProgram::deskTop, other.dialog);
    EXPECT_STREQ(other.input->data, "typed.prf");  // id 101 had nothing else
    TObject::destroy(other.dialog);

    HistoryDialog second = makeHistoryDialog(100);
    setText(second.input, "new.prf");
    // Down opens the list (the typed text recorded first, so it is entry 0
    // and the focus starts on entry 1); Down again, then Enter picks a.prf.
    term->pushKeys({kbDown, kbDown, kbEnter});
    execHeadless(TProgram::deskTop, second.dialog);
    EXPECT_STREQ(second.input->data, "/home/u/a.prf");
    // The typed text was recorded; the chosen one again when the line lost
    // the focus at the end.
    EXPECT_EQ(historyCount(100), 3);
    EXPECT_STREQ(historyStr(100, 0), "/home/u/a.prf");
    EXPECT_STREQ(historyStr(100, 1), "new.prf");
    TObject::destroy(second.dialog);
}

TEST_F(HistoryScreen, DropDownListIsDrawnUnderTheInput) {
    historyAdd(102, "/var/log/old.log");
    historyAdd(102, "/var/log/\xc1\xc2.log");
    HistoryDialog d = makeHistoryDialog(102);
    setText(d.input, "");
    std::vector<std::string> rows;
    std::vector<uchar> attrs;
    term->pushKeys({kbDown});
    execHeadless(TProgram::deskTop, d.dialog, [&] {
        TScreen::flush();
        TPoint at = d.input->makeGlobal(TPoint{0, 0});
        for (int y = at.y - 1; y < at.y + 3; ++y) {
            rows.push_back(term->rowText(y).substr(at.x - 1, 29));
            attrs.push_back(term->attr(at.x + 2, y));
        }
    });
    ASSERT_EQ(rows.size(), 4u);
    // The window's frame is the row above the input; the entries follow on
    // the input's own row, newest first, the focus on the second.
    EXPECT_EQ((uchar)rows[0][0], 0xA5);  // top left corner of a double frame
    EXPECT_EQ(rows[1].substr(1, 20), " /var/log/\xc1\xc2.log    ");
    EXPECT_EQ(rows[2].substr(1, 20), " /var/log/old.log   ");
    EXPECT_EQ(rows[3].substr(1, 20), std::string(20, ' '));
    EXPECT_NE(attrs[1], attrs[2]);
    EXPECT_STREQ(d.input->data, "");  // cancelled
    TObject::destroy(d.dialog);
}

TEST_F(HistoryScreen, ChosenEntryIsCutToTheInputLength) {
    historyAdd(100, std::string(300, 'z').c_str());
    historyAdd(100, "x");
    RecordingDialog* dlg = new RecordingDialog(TRect(5, 2, 50, 16));
    TInputLine* input = new TInputLine(TRect(3, 3, 30, 4), 10);
    dlg->insert(input);
    dlg->insert(new THistory(TRect(30, 3, 33, 4), input, 100));
    dlg->selectNext(False);
    term->pushKeys({kbDown, kbEnter});  // focus starts on entry 1: the long one
    execHeadless(TProgram::deskTop, dlg);
    EXPECT_EQ(std::string(input->data), std::string(10, 'z'));
    TObject::destroy(dlg);
}
