// The folder dialog and its tree on the headless screen, over folders made
// by the test.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "controls/dirdialog.h"
#include "tests/controls/dialogs_fixture.h"
#include "tv/controls.h"

namespace {

const std::string pathDir = "\x84\x80\x88", firstDir = "\x84\x88\x80", lastDir = " \x84\x80", closedDir = "\x84\x80\x80";

class FolderDialogTest : public DialogScreen {
protected:
    void SetUp() override {
        DialogScreen::SetUp();
        home = tmp / "home/user";
        for (const std::string& d : {tmp / "home", home, home + "/x", home + "/.y", home + "/x/deep", tmp / "empty",
                                     tmp / "lock", tmp / "ti~lde"})
            mkdir(d.c_str(), 0755);
        filetest::writeFile(home + "/file.txt", "x");
        symlink("x", (home + "/link").c_str());
        symlink("nowhere", (home + "/dangling").c_str());
        chmod((tmp / "lock").c_str(), 0);
    }
    TChDirDialogs* dialogIn(const std::string& folder) {
        WorkingFolder w(folder);
        TChDirDialogs* d = new TChDirDialogs("Add folder", 0, 102);
        TProgram::deskTop->insert(d);
        TScreen::flush();
        return d;
    }
    static std::vector<std::string> texts(TDirListBoxs* l) {
        std::vector<std::string> out;
        for (int i = 0; i < l->range; ++i)
            out.push_back(l->list()->at(i)->displayText);
        return out;
    }
    // The tree entries of a path's components: "/" and then each folder.
    static std::vector<std::string> components(const std::string& path) {
        std::vector<std::string> out{"/"};
        size_t indent = 0, pos = 1;
        while (pos < path.size()) {
            size_t end = std::min(path.find('/', pos), path.size());
            if (end > pos) {
                out.push_back(std::string(indent, ' ') + pathDir + path.substr(pos, end - pos));
                indent += 2;
            }
            pos = end + 1;
        }
        return out;
    }

    std::string home;
};

TEST_F(FolderDialogTest, TreeOfAFolderWithSubfolders) {
    TChDirDialogs* d = dialogIn(home);
    TDirListBoxs* l = d->dirList;
    EXPECT_EQ(l->dir, home + "/");
    std::vector<std::string> want = components(home);
    ASSERT_EQ(l->cur, int(want.size()) - 1);
    std::vector<std::string> got = texts(l);
    ASSERT_EQ(got.size(), want.size() + 3);  // x, .y and the link to x; no file, no dangling link
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + long(want.size())), want);
    // Subfolders in the folder's own order: the first opens the branch, the
    // last closes it.
    const std::string indent(2 * (want.size() - 1), ' ');
    std::set<std::string> names;
    for (size_t i = want.size(); i < got.size(); ++i) {
        const std::string glyph = i == want.size() ? firstDir : i + 1 == got.size() ? lastDir : " \x86\x80";
        ASSERT_EQ(got[i].substr(0, indent.size() + 3), indent + glyph) << i;
        names.insert(got[i].substr(indent.size() + 3));
        EXPECT_EQ(l->list()->at(int(i))->directory, home + "/" + got[i].substr(indent.size() + 3));
    }
    EXPECT_EQ(names, (std::set<std::string>{"x", ".y", "link"}));
    EXPECT_EQ(l->list()->at(0)->directory, "");
    EXPECT_EQ(l->list()->at(l->cur)->directory, home);
    // The input shows the folder without its trailing "/".
    EXPECT_STREQ(d->dirInput->data, home.c_str());
    EXPECT_EQ(d->dataSize(), home.size());
}

TEST_F(FolderDialogTest, TreeOfRootAndOfFoldersWithoutSubfolders) {
    TChDirDialogs* d = dialogIn("/");
    std::vector<std::string> got = texts(d->dirList);
    EXPECT_EQ(d->dirList->cur, 0);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0], "/");
    EXPECT_EQ(got[1].substr(0, 3), firstDir);
    EXPECT_EQ(got.back().substr(0, 3), got.size() == 2 ? closedDir : lastDir);
    EXPECT_STREQ(d->dirInput->data, "/");

    // No subfolders: the folder's own entry is the last and shows └── .
    d->dirList->newDirectory(tmp / "empty/");
    got = texts(d->dirList);
    std::vector<std::string> want = components(tmp / "empty");
    want.back().replace(want.back().find(pathDir), 3, closedDir);
    EXPECT_EQ(got, want);
    // A folder that cannot be read shows its path alone.
    if (geteuid() != 0) {
        d->dirList->newDirectory(tmp / "lock/");
        EXPECT_EQ(texts(d->dirList).size(), components(tmp / "lock").size());
    }
}

// KOI8-R names whose bytes equal the tree glyphs └ (0x84) and ├ (0x86):
// closing the last entry looks at its glyph columns only, so whichever of
// the two subfolders comes last, both names show whole on the screen.
TEST_F(FolderDialogTest, NamesHoldingGlyphBytesShowWhole) {
    const std::string folder = tmp / "koi8";
    const std::set<std::string> names = {"\xC6\x84\xC1\x86", "\xD4\x86\x84\xCB"};
    mkdir(folder.c_str(), 0755);
    for (const std::string& n : names) mkdir((folder + "/" + n).c_str(), 0755);
    TChDirDialogs* d = dialogIn(folder);
    const std::vector<std::string> got = texts(d->dirList);
    const size_t own = components(folder).size();
    ASSERT_EQ(got.size(), own + 2);
    const std::string indent(2 * (own - 1), ' ');
    std::set<std::string> shown;
    for (size_t i = own; i < got.size(); ++i) {
        const std::string glyph = i == own ? firstDir : lastDir;
        EXPECT_EQ(got[i].substr(0, indent.size() + 3), indent + glyph) << i;
        shown.insert(got[i].substr(indent.size() + 3));
        // The tree's rows start at column 3, row 6 of the dialog, below the menu line.
        const std::string row = term->rowText(1 + d->origin.y + 6 + int(i)).substr(size_t(d->origin.x) + 3, 29);
        EXPECT_EQ(row.substr(0, got[i].size()), got[i]) << i;
    }
    EXPECT_EQ(shown, names);
}

TEST_F(FolderDialogTest, LayoutAndDrawnTree) {
    const std::string folder = tmp / "ti~lde";
    TChDirDialogs* d = dialogIn(folder);
    EXPECT_EQ(d->origin, (TPoint{15, 2}));
    // Rows of the dialog without its shadow; frame, lines and blocks read
    // "#"; the tree's column (3 to 31) is compared apart.
    const std::string pad(29, ' ');
    const std::vector<std::string> expected = {
        "################### Add folder ###################",
        "#                                                #",
        "#  Directory name                                #",
        "#   " + (folder + std::string(40, ' ')).substr(0, 40) + "#\x19#  #",
        "#                                                #",
        "#  Directory tree                                #",
        "#  " + pad + "\x1E       OK    #  #",
        "#  " + pad + "#    ##########  #",
        "#  " + pad + "#                #",
        "#  " + pad + "#     Cancel  #  #",
        "#  " + pad + "#    ##########  #",
        "#  " + pad + "#                #",
        "#  " + pad + "#     Revert  #  #",
        "#  " + pad + "#    ##########  #",
        "#  " + pad + "#                #",
        "#  " + pad + "\x1F                #",
        "#                                                #",
        "##################################################",
    };
    // The tree draws each entry from its column 0; a "~" shows as a blank.
    std::vector<std::string> tree = components(folder);
    tree.back().replace(tree.back().find(pathDir), 3, closedDir);
    std::replace(tree.back().begin(), tree.back().end(), '~', ' ');
    for (int r = 0; r < 18; ++r) {
        std::string shown = term->rowText(d->origin.y + 1 + r).substr(size_t(d->origin.x), 50);
        std::string want = expected[size_t(r)];
        if (r >= 6 && r < 16) {
            const size_t entry = size_t(r - 6);
            EXPECT_EQ(shown.substr(3, 29), ((entry < tree.size() ? tree[entry] : "") + pad).substr(0, 29)) << r;
            want.replace(3, 29, shown.substr(3, 29));
        }
        for (std::string* t : {&shown, &want})
            for (char& c : *t)
                if ((uchar)c >= 0x80)
                    c = '#';
        EXPECT_EQ(shown, want) << "row " << r;
    }
    // Not selected, the folder's own entry is in the selected colour; once
    // selected it is the focused one, in the focused colour, with the cursor.
    const int last = int(tree.size()) - 1;
    const uchar normal = attrAt(d->dirList, 0, 0), marked = attrAt(d->dirList, 0, last);
    EXPECT_NE(normal, marked);
    d->dirList->select();
    TScreen::flush();
    EXPECT_NE(attrAt(d->dirList, 0, last), marked);
    EXPECT_NE(attrAt(d->dirList, 0, last), attrAt(d->dirList, 0, 0));
    EXPECT_EQ(d->dirList->cursor, (TPoint{1, last}));
}

TEST_F(FolderDialogTest, EnterRevertOkAndTheInput) {
    TChDirDialogs* d = dialogIn(home);
    TDirListBoxs* l = d->dirList;
    // Enter in the tree rebuilds it at the focused entry (here: "/").
    term->pushKeys({kbTab, kbCtrlPgUp, kbEnter});
    ushort result = execHeadless(TProgram::deskTop, d, [&] {
        EXPECT_EQ(l->dir, "/");
        EXPECT_STREQ(d->dirInput->data, "/");
        EXPECT_EQ(d->current, l);
    });
    EXPECT_EQ(result, cmCancel);
    // Revert goes back to the working folder.
    {
        WorkingFolder w(home);
        TEvent e = command(evCommand, cmRevert);
        d->handleEvent(e);
        EXPECT_EQ(e.what, evNothing);
    }
    EXPECT_EQ(l->dir, home + "/");
    EXPECT_STREQ(d->dirInput->data, home.c_str());
    // OK with an empty input enters the focused folder and stays open.
    d->dirInput->data[0] = '\0';
    l->focusItem(1);
    term->pushKeys({kbEnter});
    result = execHeadless(TProgram::deskTop, d, [&] {
        EXPECT_EQ(l->dir, l->list()->at(l->cur)->directory + "/");
        EXPECT_NE(d->dirInput->data[0], '\0');
    });
    EXPECT_EQ(result, cmCancel);
    // Enter in the input presses OK; the typed text comes back as typed.
    d->dirInput->select();
    std::strcpy(d->dirInput->data, "  some/where ");
    term->pushKeys({kbEnter});
    EXPECT_EQ(execHeadless(TProgram::deskTop, d), cmOK);
    char rec[600];
    ASSERT_EQ(d->dataSize(), 13);
    d->getData(rec);
    EXPECT_STREQ(rec, "  some/where ");
    // setData shows the working folder whatever the record holds.
    {
        WorkingFolder w(tmp.path);
        d->setData(rec);
    }
    EXPECT_STREQ(d->dirInput->data, tmp.path.c_str());
}

TEST_F(FolderDialogTest, LongPathsAreCutToTheInput) {
    // A folder path beyond the input's 261 characters.
    std::string deep = tmp.path;
    while (deep.size() < 300) {
        deep += "/" + std::string(40, 'd');
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    }
    TChDirDialogs* d = dialogIn(deep);
    EXPECT_EQ(std::strlen(d->dirInput->data), size_t(maxDirInput));
    EXPECT_EQ(std::string(d->dirInput->data), deep.substr(0, maxDirInput));
    EXPECT_EQ(d->dirList->list()->at(d->dirList->cur)->directory, deep);
    // The tree is rebuilt many times: each collection has one owner.
    for (int i = 0; i < 20; ++i)
        d->dirList->newDirectory(i % 2 ? deep + "/" : home + "/");
    TObject::destroy(d);
}

}  // namespace
