// The folder dialog: a folder-name input with its history and a folder tree
// (the components of the current folder's path, one entry each, followed by
// the folder's subfolders). Enter or a double click in the tree rebuilds it
// around the chosen folder and copies that folder's path into the input; OK
// returns the input's text as typed. The dialog neither changes the working
// folder nor checks the typed name: the caller does.
#pragma once

#include <string>

#include "controls/drawing.h"
#include "tv/files.h"
#include "tv/lists.h"
#include "tv/views.h"

class TButton;

// The longest folder name the input holds.
constexpr int maxDirInput = 261;

// The folder tree, drawn into a cell buffer of its own. The list box owns
// the collection of tree entries (TDirCollection).
class TDirListBoxs : public TListBox {
public:
    TDirListBoxs(const TRect& bounds, TScrollBar* aScrollBar);

    // Builds the tree for path (ending in "/") and focuses the folder's entry.
    void newDirectory(const std::string& path);
    // Fills the collection with the tree of dir.
    void showDirs(TDirCollection* dirs);

    void draw() override;
    void handleEvent(TEvent& event) override;
    void getText(char* dest, int item, int maxLen) override;
    Boolean isSelected(int item) override { return item == cur; }
    // Asks the owner to enter the entry (cmChangeDir).
    void selectItem(int item) override;

    TDirCollection* list() { return static_cast<TDirCollection*>(items); }

    std::string dir;  // the folder the tree was built for, ending in "/"
    int cur;          // the index of that folder's entry

private:
    TCellBuffer cells;
};

class TChDirDialogs : public TDialog {
public:
    TChDirDialogs(const char* aTitle, ushort aOptions, uchar histId);

    // The tree and the input show the working folder.
    void setUpDialog();

    void shutDown() override;
    Boolean valid(ushort command) override;
    // The input's length; getData copies the text with its terminating zero,
    // so the record holds dataSize() + 1 bytes.
    ushort dataSize() override;
    void getData(void* rec) override;
    // Shows the working folder, whatever the record holds.
    void setData(void* rec) override;
    void handleEvent(TEvent& event) override;

    TInputLine* dirInput;
    TDirListBoxs* dirList;
    TButton* okButton;

private:
    // path, without one trailing "/" when longer than 3 characters, into the input.
    void showPath(const std::string& path);
};
