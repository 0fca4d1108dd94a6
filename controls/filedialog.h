// The file dialog: a name input with its history, a two-column list of the
// current folder's files that match a pattern, followed by its subfolders
// and "..", and a column of buttons. A pattern or a folder typed into the
// input (or a folder picked in the list) changes the list; only a usable
// file name ends the dialog.
#pragma once

#include <string>

#include "tv/files.h"
#include "tv/history.h"
#include "tv/lists.h"
#include "tv/views.h"

// The fixed texts of the file and folder dialogs. Those marked are shown
// through the message catalogue.
struct FileDialogTexts {
    const char* files;       // "~F~iles", translated
    const char* cancel;      // "Ca~n~cel", translated
    const char* help;        // "~H~elp"
    const char* invalidDir;  // "Invalid drive or directory"
    const char* tooMany;     // "Too many files."
    const char* dirName;     // "Directory ~n~ame", translated
    const char* dirTree;     // "Directory ~t~ree", translated
    const char* revert;      // "~R~evert", translated
    const char* ok;          // "O~K~"
};
extern const FileDialogTexts fileDialogTexts;

// The list of file records: files first, then folders, ".." last (see
// TFileCollection). Focusing a record broadcasts cmFileFocused to the owner,
// so the name input follows the list while it is not selected. Typed
// characters search the list (type-ahead); a double click is cmOK.
class TFileLists : public TSortedListBox {
public:
    TFileLists(const TRect& bounds, TScrollBar* aScrollBar);

    ushort dataSize() override { return 0; }
    void getData(void*) override {}
    void setData(void*) override {}
    void handleEvent(TEvent& event) override;
    void focusItem(int item) override;
    // The record's name cut to maxLen; a folder's gets a "\" after it, so
    // dest holds maxLen + 2 bytes.
    void getText(char* dest, int item, int maxLen) override;

    // Lists folder + wildCard.
    void readDirectory(const std::string& folder, const std::string& wildCard);
    // Lists the files of the pattern's folder that match its last part
    // ("*" appended when it has no "*" or "?"), then the folder's subfolders
    // and "..". Only the last part is a pattern: the folder is taken as it is.
    void readDirectory(const std::string& aPattern);

    TFileCollection* list() { return static_cast<TFileCollection*>(items); }
    // r with its size and time filled in from its file when they are not yet.
    TSearchRec* examined(TSearchRec* r);

    std::string dir;  // the folder listed, ending in "/"

protected:
    void* getKey(const char* s) override;
};

class TFileDialogs : public TDialog, public TWildCardOwner {
public:
    TFileDialogs(const char* aWildCard, const char* aTitle, const char* inputName, ushort aOptions, uchar histId);

    // The input's name, trimmed, made absolute from the listed folder.
    std::string getFileName();
    // The same into out, which holds MAXPATH bytes (cut to MAXPATH - 1).
    void getFileName(char* out);
    // Lists the working folder with the current pattern.
    void readDirectory();

    void shutDown() override;
    Boolean valid(ushort command) override;
    void getData(void* rec) override;
    void setData(void* rec) override;
    void handleEvent(TEvent& event) override;
    const char* currentWildCard() const override { return wildCard.c_str(); }

    static bool isRelative(const std::string& path) { return path.empty() || path[0] != '/'; }
    // From the first non-blank up to the next blank.
    static std::string trimName(const char* src);
    // True when path is a folder; otherwise tells the user, selects the input and returns false.
    Boolean checkDirectory(const std::string& path);

    TFileInputLine* fileName;
    TFileLists* fileList;
    std::string wildCard;   // at most MAXPATH - 1 bytes
    std::string directory;  // ends in "/"; empty until the first listing
};
