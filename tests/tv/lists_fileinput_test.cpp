// The file name input: shows the focused record of a file list.
#include "lists_fixture.h"

#include "tv/files.h"

namespace {

// The owner supplies the wildcard that the file input appends to a focused folder's name; the test
// changes wildCard between cases.
class PatternDialog : public RecordingDialog, public TWildCardOwner {
public:
    // TWindowInit is named here though it is not a direct base, so it is a virtual base that the
    // most derived class must construct.
    PatternDialog() : TWindowInit(&TWindow::initFrame), RecordingDialog(TRect(0, 0, 60, 12)) {}
    const char* currentWildCard() const override { return wildCard.c_str(); }
    std::string wildCard = "*.prf";
};

}  // namespace

TEST_F(ListScreen, FileInputLineShowsTheFocusedRecord) {
    PatternDialog* dlg = new PatternDialog;
    TFileInputLine* name = new TFileInputLine(TRect(2, 2, 40, 3), 4095);
    TInputLine* other = new TInputLine(TRect(2, 4, 40, 5), 20);
    dlg->insert(name);
    dlg->insert(other);
    TProgram::deskTop->insert(dlg);
    dlg->select();
    // The other line takes the focus, because while the file input is selected it ignores
    // cmFileFocused.
    other->select();

    struct Case { TSearchRec rec; std::string shown; };
    const std::string longName(4000, 'n');
    const Case cases[] = {
        {TSearchRec(FA_ARCH, 0, 10, "report.log"), "report.log"},
        {TSearchRec(FA_ARCH | FA_DIREC, 0, 0, "sub dir"), "sub dir/*.prf"},
        {TSearchRec(FA_ARCH | FA_DIREC, 0, 0, ".."), "../*.prf"},
        {TSearchRec(0, 0, 0, ""), ""},
        {TSearchRec(FA_ARCH, 0, 0, "[a]*?\xc1~.prf"), "[a]*?\xc1~.prf"},
        {TSearchRec(FA_ARCH | FA_DIREC, 0, 0, longName.c_str()), longName + "/" + std::string(94, '*')},
    };
    dlg->wildCard = std::string(200, '*');
    for (const Case& c : cases) {
        // Only the cases that expect "*.prf" use the short wildcard; the rest get 200 asterisks,
        // which must not show up for plain files.
        if (c.shown.find("*.prf") != std::string::npos)
            dlg->wildCard = "*.prf";
        else
            dlg->wildCard = std::string(200, '*');
        message(dlg, evBroadcast, cmFileFocused, const_cast<TSearchRec*>(&c.rec));
        EXPECT_EQ(std::string(name->data), c.shown);
    }
    // While the line is selected, the user's typing is left alone.
    name->select();
    TSearchRec file(FA_ARCH, 0, 0, "other.prf");
    message(dlg, evBroadcast, cmFileFocused, &file);
    EXPECT_NE(std::string(name->data), "other.prf");
    TScreen::flush();
}
