// The file dialog and its list on the headless screen, over a folder made
// by the test.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/filedialog.h"
#include "tests/controls/dialogs_fixture.h"
#include "tv/headless.h"
#include "tv/memmgr.h"

namespace {

class FileDialogTest : public DialogScreen {
protected:
    void SetUp() override {
        DialogScreen::SetUp();
        // Files, hidden ones, links to a file, a folder and nowhere, an
        // unreadable folder and a folder whose name is a pattern.
        for (const char* f : {"b.prf", "a.prf", ".hidden.prf", "Zed.log", "notes.txt"})
            filetest::writeFile(tmp / f, "x\n");
        for (const char* d : {"sub", ".hiddendir", "locked", "we[ir]d*dir"})
            mkdir((tmp / d).c_str(), 0755);
        filetest::writeFile(tmp / "sub/inner.prf", "x\n");
        filetest::writeFile(tmp / "we[ir]d*dir/inner.prf", "x\n");
        filetest::writeFile(tmp / "wed.prf", "x\n");  // matched by "we[ir]d*" as a pattern
        symlink("a.prf", (tmp / "linkfile").c_str());
        symlink("sub", (tmp / "linkdir").c_str());
        symlink("nowhere", (tmp / "dangling").c_str());
        chmod((tmp / "locked").c_str(), 0);
        dir = tmp.path + "/";
    }

    // The list's texts, in order.
    static std::vector<std::string> texts(TFileLists* l) {
        std::vector<std::string> out;
        for (int i = 0; i < l->range; ++i) {
            char buf[300];
            l->getText(buf, i, 255);
            out.push_back(buf);
        }
        return out;
    }
    // A dialog on the desktop listing folder with the pattern.
    TFileDialogs* dialogIn(const std::string& folder, const char* pattern = "*.prf",
                           ushort options = fdOpenButton) {
        WorkingFolder w(folder);
        TFileDialogs* d = new TFileDialogs(pattern, "Load profile...", "~P~rofile name", options, 100);
        TProgram::deskTop->insert(d);
        TScreen::flush();
        return d;
    }
    void setInput(TFileDialogs* d, const std::string& text) {
        std::strncpy(d->fileName->data, text.c_str(), size_t(d->fileName->maxLen));
        d->fileName->data[d->fileName->maxLen] = '\0';
    }

    std::string dir;
};

TEST_F(FileDialogTest, ListsFilesThenFoldersThenParent) {
    TFileDialogs* d = dialogIn(dir, "*");
    EXPECT_EQ(d->directory, dir);
    EXPECT_EQ(texts(d->fileList),
              (std::vector<std::string>{".hidden.prf", "Zed.log", "a.prf", "b.prf", "linkfile", "notes.txt", "wed.prf",
                                        ".hiddendir\\", "linkdir\\", "locked\\", "sub\\", "we[ir]d*dir\\", "..\\"}));
    const TSearchRec* link = d->fileList->list()->at(4);
    EXPECT_EQ(link->attr, FA_ARCH);
    EXPECT_EQ(link->size, 2);
    EXPECT_EQ(d->fileList->list()->at(8)->attr, FA_ARCH | FA_DIREC);

    // A pattern takes only matching files; every folder stays.
    d->fileList->readDirectory(dir, "*.prf");
    EXPECT_EQ(texts(d->fileList), (std::vector<std::string>{".hidden.prf", "a.prf", "b.prf", "wed.prf", ".hiddendir\\",
                                                            "linkdir\\", "locked\\", "sub\\", "we[ir]d*dir\\", "..\\"}));
    // A folder whose name holds "[", "*" and "?" lists its own files.
    d->fileList->readDirectory(dir + "we[ir]d*dir/", "*");
    EXPECT_EQ(texts(d->fileList), (std::vector<std::string>{"inner.prf", "..\\"}));
    // An unreadable folder lists only its parent; "/" has no parent entry.
    d->fileList->readDirectory(dir + "locked/", "*");
    if (geteuid() != 0) {
        EXPECT_EQ(texts(d->fileList), (std::vector<std::string>{"..\\"}));
    }
    d->fileList->readDirectory("/", "*");
    EXPECT_FALSE(texts(d->fileList).empty());
    EXPECT_NE(texts(d->fileList).back(), "..\\");
    for (const std::string& t : texts(d->fileList))
        EXPECT_NE(t, ".\\");
}

TEST_F(FileDialogTest, LayoutAndFocusedNameFollowTheList) {
    TFileDialogs* d = dialogIn(dir, "*.prf", fdOpenButton | fdSaveButton | fdHelpButton);
    // Centred on the 80 x 23 desktop: the dialog is 51 x 19.
    EXPECT_EQ(d->origin, (TPoint{14, 2}));
    // Frame, lines and blocks read "#"; rows of the dialog, shadow left out.
    const std::vector<std::string> expected = {
        "################# Load profile... #################",
        "#                                                 #",
        "#  Profile name                                   #",
        "#   *.prf                                    #\x19#  #",
        "#                                                 #",
        "#  Files                                          #",
        "#   .hidden.prf   #                    Open    #  #",
        "#   a.prf         #                  ###########  #",
        "#   b.prf         #                               #",
        "#   wed.prf       #                    Save    #  #",
        "#   .hiddendir\\   #                  ###########  #",
        "#   linkdir\\      #                               #",
        "#   locked\\       #                   Cancel   #  #",
        "#   sub\\          #                  ###########  #",
        "#   we[ir]d*dir\\  #                               #",
        "#   ..\\           #                    Help    #  #",
        "#  \x11#############################\x10   ###########  #",
        "#                                                 #",
        "###################################################",
    };
    for (int r = 0; r < 19; ++r) {
        std::string shown = term->rowText(d->origin.y + 1 + r).substr(size_t(d->origin.x), 51);
        for (char& c : shown)
            if ((uchar)c >= 0x80)
                c = '#';
        EXPECT_EQ(shown, expected[size_t(r)]) << "row " << r;
    }
    // The input starts selected, so the list's focus leaves it alone.
    EXPECT_EQ(d->current, d->fileName);
    d->fileList->focusItem(1);
    EXPECT_STREQ(d->fileName->data, "*.prf");
    // Once the list is selected, the input shows the focused name, and for a
    // folder its name, "/" and the pattern.
    d->fileList->select();
    d->fileList->focusItem(1);
    EXPECT_STREQ(d->fileName->data, "a.prf");
    // A focused record has been examined: its size and time are the file's.
    const TSearchRec* a = d->fileList->list()->at(1);
    EXPECT_EQ(a->size, 2);
    EXPECT_GT(a->time, 0x210000);
    d->fileList->focusItem(7);
    EXPECT_STREQ(d->fileName->data, "sub/*.prf");
}

TEST_F(FileDialogTest, ValidTakesFilesAndListsPatternsAndFolders) {
    TFileDialogs* d = dialogIn(dir);
    struct {
        std::string input;
        bool ends;
        std::string directory, wildCard, box, error;
    } cases[] = {
        {"*.txt", false, dir, "*.txt", "", ""},
        {"sub", false, dir + "sub/", "*.txt", "", ""},
        {"../*.prf", false, dir, "*.prf", "", ""},
        {dir + "we[ir]d*dir", false, dir + "we[ir]d*dir/", "*.prf", "", ""},
        {"inner.prf", true, dir + "we[ir]d*dir/", "*.prf", "", ""},  // a file in a folder named like a pattern
        {"..", false, dir, "*.prf", "", ""},
        {"missing/", false, dir, "*.prf", "Invalid drive or directory", ""},
        {"missing/*.prf", false, dir, "*.prf", "Invalid drive or directory", ""},
        {"new.prf", true, dir, "*.prf", "", ""},
        {"   a.prf   ignored", true, dir, "*.prf", "", ""},
        {"missing/new.prf", false, dir, "*.prf", "", "Cannot create file " + dir + "missing/new.prf in "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        errors.clear();
        setInput(d, c.input);
        if (!c.box.empty())
            term->pushKey(kbEnter);  // closes the message box
        EXPECT_EQ(bool(d->valid(cmFileOpen)), c.ends);
        EXPECT_EQ(d->directory, c.directory);
        EXPECT_EQ(d->wildCard, c.wildCard);
        EXPECT_EQ(term->pendingInput(), 0u);
        if (!c.error.empty()) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].substr(0, c.error.size()), c.error);
        } else {
            EXPECT_TRUE(errors.empty());
        }
    }
    setInput(d, "nowhere/x");
    EXPECT_TRUE(d->valid(cmCancel));
    setInput(d, "  b.prf");
    char out[MAXPATH];
    d->getData(out);
    EXPECT_EQ(std::string(out), dir + "b.prf");
    // setData with a pattern lists it and selects the input.
    char rec[MAXPATH] = "sub/*.prf";
    d->setData(rec);
    EXPECT_EQ(d->directory, dir + "sub/");
    EXPECT_EQ(texts(d->fileList), (std::vector<std::string>{"inner.prf", "..\\"}));
    EXPECT_EQ(d->current, d->fileName);
}

TEST_F(FileDialogTest, TypeAheadOnUpperCasedKeys) {
    filetest::TempDir names;
    for (const char* f : {"alpha.log", "BETA.LOG", "BRAVO.TXT", "gamma.log"})
        filetest::writeFile(names / f, "x\n");
    TFileDialogs* d = dialogIn(names.path + "/", "*");
    TFileLists* l = d->fileList;
    l->select();
    ASSERT_EQ(texts(l), (std::vector<std::string>{"BETA.LOG", "BRAVO.TXT", "alpha.log", "gamma.log", "..\\"}));
    press(l, {'b', 'r'});
    EXPECT_EQ(l->focused, 1);
    // A lower-case name is not found by its upper-cased key: the letter is
    // dropped, and taken (cleared) all the same.
    TEvent e = key('g');
    press(l, {kbHome});
    l->handleEvent(e);
    EXPECT_EQ(l->focused, 0);
    EXPECT_EQ(e.what, evNothing);
    // "." jumps to the focused name's first ".".
    press(l, {'b', '.'});
    EXPECT_EQ(l->focused, 0);
    // Backspace with no typed text (the focus moved since) is passed on.
    press(l, {kbDown, kbUp});
    e = key(kbBack);
    l->handleEvent(e);
    EXPECT_EQ(e.what, evKeyDown);
}

TEST_F(FileDialogTest, PickingThroughTheModalRun) {
    TFileDialogs* d = dialogIn(dir);
    // Tab to the list, down to the folder "sub", Enter enters it; then its
    // file is picked with Enter.
    term->pushKeys({kbTab, kbDown, kbDown, kbDown, kbDown, kbDown, kbDown, kbDown, kbEnter});
    ushort result = execHeadless(TProgram::deskTop, d, [&] {
        EXPECT_EQ(d->directory, dir + "sub/");
        EXPECT_EQ(texts(d->fileList), (std::vector<std::string>{"inner.prf", "..\\"}));
        EXPECT_STREQ(d->fileName->data, "inner.prf");
    });
    EXPECT_EQ(result, cmCancel);
    term->pushKeys({kbEnter});
    result = execHeadless(TProgram::deskTop, d);
    EXPECT_EQ(result, cmFileOpen);
    EXPECT_EQ(d->getFileName(), dir + "sub/inner.prf");
    // A double click on a file ends the run with cmOK.
    d->fileList->focusItem(0);
    TPoint at = d->fileList->makeGlobal(TPoint{1, 0});
    term->pushEvent(mouse(evMouseDown, at));
    term->pushEvent(mouse(evMouseUp, at));
    TEvent dbl = mouse(evMouseDown, at, true);
    term->pushEvent(dbl);
    result = execHeadless(TProgram::deskTop, d);
    EXPECT_EQ(result, cmOK);
}

TEST_F(FileDialogTest, NamesAtTheSystemsLimitsStayInBounds) {
    const std::string longFile(255, 'x'), longDir(255, 'd');
    filetest::writeFile(tmp / longFile, "x\n");
    mkdir((tmp / longDir).c_str(), 0755);
    TFileDialogs* d = dialogIn(dir, "*");
    TFileLists* l = d->fileList;
    std::vector<std::string> t = texts(l);
    EXPECT_NE(std::find(t.begin(), t.end(), longFile), t.end());
    EXPECT_NE(std::find(t.begin(), t.end(), longDir + "\\"), t.end());
    TScreen::flush();
    // Type-ahead past the longest name, then back.
    l->select();
    for (int i = 0; i < 300; ++i)
        press(l, {'x'});
    for (int i = 0; i < 300; ++i)
        press(l, {kbBack});
    // The folder's name, "/" and the pattern in the input; the whole path
    // from getFileName.
    const int folderIndex = int(std::find(t.begin(), t.end(), longDir + "\\") - t.begin());
    l->focusItem(folderIndex);
    EXPECT_EQ(std::string(d->fileName->data), longDir + "/*");
    char out[MAXPATH];
    d->getData(out);
    EXPECT_EQ(std::string(out), dir + longDir + "/*");
    // A typed name longer than any path is refused, not cut into another name.
    setInput(d, std::string(5000, 'n'));
    EXPECT_FALSE(d->valid(cmFileOpen));
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(FileDialogTest, RecordsThatCannotBeMadeStopTheListing) {
    TFileDialogs* d = dialogIn(dir);
    TVMemMgr::resizeSafetyPool(0);
    term->pushKey(kbEnter);  // closes "Too many files."
    d->fileList->readDirectory(dir, "*");
    TVMemMgr::resizeSafetyPool();
    EXPECT_EQ(term->pendingInput(), 0u);
    EXPECT_EQ(d->fileList->range, 0);
    EXPECT_STREQ(d->fileName->data, "*.prf");
}

}  // namespace
