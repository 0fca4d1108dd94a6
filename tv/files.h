// File records and their collections, and the path helpers of the file and
// folder dialogs.
#pragma once

#include <ctime>
#include <string>

#include "tv/collect.h"
#include "tv/controls.h"

// Longest path, with its terminating zero, that the fixed-size path buffers
// of the dialogs hold.
constexpr int MAXPATH = 4096;

// File attribute bits of a TSearchRec.
constexpr uchar FA_ARCH = 0x01;   // a file (every record the lists make has it)
constexpr uchar FA_DIREC = 0x02;  // a folder

// One entry of a folder listing.
struct TSearchRec {
    uchar attr = 0;
    long time = 0;  // packed local time (seconds/2, minutes, hours, day, month, years since 1980)
    long size = 0;
    std::string name;  // without its folder; at most MAXPATH - 1 bytes

    TSearchRec() = default;
    TSearchRec(uchar aAttr, long aTime, long aSize, const char* aName);
    // Sets name, cut to MAXPATH - 1 bytes.
    void setName(const char* aName);
};

// File records in the order of the file lists: files first, then folders,
// ".." last; within files and within folders byte by byte (strcmp). A
// record whose name is already held is not inserted (the caller keeps it:
// see TNSSortedCollection::insert). Owns and deletes its records.
class TFileCollection : public TSortedCollection {
public:
    TFileCollection(ccIndex aLimit, ccIndex aDelta) : TNSCollection(aLimit, aDelta), TSortedCollection(aLimit, aDelta) {}
    ~TFileCollection() override;

    TSearchRec* at(ccIndex index) { return static_cast<TSearchRec*>(TNSCollection::at(index)); }
    void remove(TSearchRec* item) { TNSCollection::remove(item); }
    void free(TSearchRec* item) { TNSCollection::free(item); }
    void atInsert(ccIndex index, TSearchRec* item) { TNSCollection::atInsert(index, item); }
    void atPut(ccIndex index, TSearchRec* item) { TNSCollection::atPut(index, item); }

    int compare(void* key1, void* key2) override;

private:
    void freeItem(void* item) override;
};

// One entry of the folder tree: the text shown and the folder's path.
class TDirEntry {
public:
    TDirEntry(const char* txt, const char* dir);
    const char* text() const { return displayText.c_str(); }
    const char* dir() const { return directory.c_str(); }

    std::string displayText;
    std::string directory;
};

// Folder tree entries in the order they are inserted. Owns and deletes them.
class TDirCollection : public TCollection {
public:
    TDirCollection(ccIndex aLimit, ccIndex aDelta) : TNSCollection(aLimit, aDelta), TCollection(aLimit, aDelta) {}
    ~TDirCollection() override;

    TDirEntry* at(ccIndex index) { return static_cast<TDirEntry*>(TNSCollection::at(index)); }
    void remove(TDirEntry* item) { TNSCollection::remove(item); }
    void free(TDirEntry* item) { TNSCollection::free(item); }
    void atInsert(ccIndex index, TDirEntry* item) { TNSCollection::atInsert(index, item); }
    void atPut(ccIndex index, TDirEntry* item) { TNSCollection::atPut(index, item); }

private:
    void freeItem(void* item) override;
};

// ---- the file name input ----

// Broadcast by a file list to its owner when a record is focused (info: the
// TSearchRec, never kept).
constexpr ushort cmFileFocused = 102;

// Commands of the file and folder dialogs: Open and Save, the two other
// endings of a file dialog, the check a file dialog makes when it is given a
// pattern, and the folder tree's "enter this folder" and "back to the
// working folder".
constexpr ushort cmFileOpen = 1001, cmFileReplace = 1002, cmFileClear = 1003, cmFileInit = 1004,
                 cmChangeDir = 1005, cmRevert = 1006;

// Options of a file dialog: its buttons, and whether its constructor reads
// the folder.
constexpr ushort fdOpenButton = 0x0002, fdHelpButton = 0x0010, fdSaveButton = 0x0020, fdNoLoadDir = 0x0100;
// Option of a folder dialog: its constructor does not build the tree.
constexpr ushort cdNoLoadDir = 0x0001;

// What a file input line asks of the dialog that holds it: the dialog's
// current file-name pattern (such as "*.prf"). A file dialog derives from
// this beside TDialog.
class TWildCardOwner {
public:
    virtual const char* currentWildCard() const = 0;

protected:
    ~TWildCardOwner() = default;
};

// An input line that, while it is not selected, shows the name of the record
// a file list focuses (cmFileFocused); for a folder the name, "/" and the
// owner's pattern (see TWildCardOwner). The text is cut to maxLen.
class TFileInputLine : public TInputLine {
public:
    TFileInputLine(const TRect& bounds, int aMaxLen);
    void handleEvent(TEvent& event) override;
};

// ---- path helpers ----

// Makes path absolute (relative paths count from the working folder) and
// resolves ".", ".." and repeated "/" without looking at the disk; a
// trailing "/" is dropped except for the root "/". When the working folder
// cannot be read, a relative path is only tidied and stays relative.
std::string fexpand(const std::string& path);
std::string fexpand(const char* path);
// The same, with relative paths counted from the folder relativeTo.
std::string fexpand(const std::string& path, const std::string& relativeTo);
// In place: rpath holds MAXPATH bytes. When the expanded path would not fit,
// rpath is left unchanged (it still names the same file).
void fexpand(char* rpath);
void fexpand(char* rpath, const char* relativeTo);

// The working folder, always ending in "/"; empty when it cannot be read.
std::string getCurDir();
// In place: dir holds MAXPATH bytes; it becomes empty when the working
// folder cannot be read or does not fit.
void getCurDir(char* dir);

// True when the name holds "*" or "?".
Boolean isWild(const char* f);
// True when the path names a folder (links followed).
Boolean isDir(const char* str);
// True when the path, expanded, names an existing folder.
Boolean pathValid(const char* path);
// True when the name is a usable file name: the file exists (and is not a
// folder), or its folder exists and lets a file be created in it.
Boolean validFileName(const char* fileName);
