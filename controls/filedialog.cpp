#include "controls/filedialog.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

#include "base/hooks.h"
#include "base/i18n.h"
#include "tv/controls.h"
#include "tv/memmgr.h"
#include "tv/msgbox.h"

const FileDialogTexts fileDialogTexts = {
    "~F~iles",          "Ca~n~cel",       "~H~elp",   "Invalid drive or directory", "Too many files.",
    "Directory ~n~ame", "Directory ~t~ree", "~R~evert", "O~K~",
};

namespace {

// The time of a record whose file could not be examined: 1 January 1980.
constexpr long unexaminedTime = 0x210000;

// A modification time as the file records keep it: seconds / 2, minutes,
// hours, day, month and years since 1980 in bit fields of local time.
long packTime(time_t t) {
    struct tm lt;
    if (localtime_r(&t, &lt) == nullptr)
        return unexaminedTime;
    const long years = lt.tm_year - 80;
    if (years < 0)
        return unexaminedTime;
    return (long)(lt.tm_sec / 2) | (long)lt.tm_min << 5 | (long)lt.tm_hour << 11 | (long)lt.tm_mday << 16 |
           (long)(lt.tm_mon + 1) << 21 | (years & 0x7F) << 25;
}

// A new record, or null when memory ran short (the safety pool is used up).
// Without st its size and time are left to TFileLists::examined (time 0).
TSearchRec* newRecord(uchar attr, const struct stat* st, const char* name) {
    TSearchRec* r = new (std::nothrow)
        TSearchRec(attr, st ? packTime(st->st_mtime) : 0, st ? (long)st->st_size : 0, name);
    if (r != nullptr && TVMemMgr::safetyPoolExhausted()) {
        delete r;
        r = nullptr;
    }
    return r;
}

}  // namespace

// ---- TFileLists ----

TFileLists::TFileLists(const TRect& bounds, TScrollBar* aScrollBar) : TSortedListBox(bounds, 2, aScrollBar) {}

void TFileLists::getText(char* dest, int item, int maxLen) {
    *dest = '\0';
    TFileCollection* c = list();
    if (c == nullptr || maxLen < 0 || item < 0 || item >= c->getCount())
        return;
    const TSearchRec* r = c->at(item);
    const size_t n = std::min(r->name.size(), (size_t)maxLen);
    std::memcpy(dest, r->name.data(), n);
    dest[n] = '\0';
    if ((r->attr & FA_DIREC) != 0) {
        dest[n] = '\\';
        dest[n + 1] = '\0';
    }
}

void* TFileLists::getKey(const char* s) {
    static TSearchRec key;
    key.attr = s[0] == '.' ? FA_DIREC : 0;
    std::string upper(s);
    for (char& ch : upper)
        ch = (char)std::toupper((uchar)ch);
    key.setName(upper.c_str());
    return &key;
}

void TFileLists::focusItem(int item) {
    TSortedListBox::focusItem(item);
    TFileCollection* c = list();
    if (c != nullptr && item >= 0 && item < c->getCount())
        message(owner, evBroadcast, cmFileFocused, examined(c->at(item)));
}

void TFileLists::handleEvent(TEvent& event) {
    if (event.what == evMouseDown && (event.mouse.eventFlags & meDoubleClick) != 0) {
        repostEvent(this, event, evCommand, cmOK);
        return;
    }
    TSortedListBox::handleEvent(event);
}

void TFileLists::readDirectory(const std::string& folder, const std::string& wildCard) {
    readDirectory(folder + wildCard);
}

void TFileLists::readDirectory(const std::string& aPattern) {
    std::string pattern = aPattern;
    if (pattern.find_first_of("*?") == std::string::npos)
        pattern += '*';
    pattern = fexpand(pattern);
    const size_t slash = pattern.rfind('/');
    const std::string folder = pattern.substr(0, slash + 1);
    const std::string match = pattern.substr(slash + 1);

    // The collection keeps the records sorted, one of a name.
    TFileCollection* c = new TFileCollection(5, 5);
    bool tooMany = false;
    auto add = [&](TSearchRec* r) {
        if (r == nullptr)
            tooMany = true;
        else if (c->at(c->insert(r)) != r)
            delete r;
        return r != nullptr;
    };
    // One walk over the folder: the files whose names match (wildcards also
    // match a leading "."), then every subfolder, hidden ones too; links are
    // followed, dangling ones left out. The folder's own name is never a
    // pattern, so "[", "*" or "?" in it mean themselves. A plain file (not a
    // link) is known from the folder entry alone: it is examined when it is
    // first focused, which keeps a folder of 100,000 files quick to open.
    if (DIR* d = ::opendir(folder.c_str())) {
        const int dfd = ::dirfd(d);
        while (const dirent* e = ::readdir(d)) {
            const char* name = e->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            const bool matches = ::fnmatch(match.c_str(), name, 0) == 0;
            if (e->d_type == DT_REG) {
                if (matches && !add(newRecord(FA_ARCH, nullptr, name)))
                    break;
                continue;
            }
            struct stat st;
            if (::fstatat(dfd, name, &st, 0) != 0)
                continue;
            uchar attr;
            if (S_ISREG(st.st_mode) && matches)
                attr = FA_ARCH;
            else if (S_ISDIR(st.st_mode))
                attr = FA_ARCH | FA_DIREC;
            else
                continue;
            if (!add(newRecord(attr, &st, name)))
                break;
        }
        ::closedir(d);
    }
    if (folder.size() > 1 && !tooMany) {
        struct stat st;
        if (::stat((folder + "..").c_str(), &st) == 0)
            add(newRecord(S_ISDIR(st.st_mode) ? FA_ARCH | FA_DIREC : FA_ARCH, &st, ".."));
        else
            add(new (std::nothrow) TSearchRec(FA_DIREC, unexaminedTime, 0, ".."));
    }

    dir = folder;
    if (tooMany)
        messageBox(fileDialogTexts.tooMany, mfWarning | mfOKButton);
    newList(c);
    static TSearchRec noFile;
    message(owner, evBroadcast, cmFileFocused, c->getCount() > 0 ? examined(c->at(0)) : &noFile);
}

TSearchRec* TFileLists::examined(TSearchRec* r) {
    if (r != nullptr && r->time == 0) {
        struct stat st;
        if (::stat((dir + r->name).c_str(), &st) == 0) {
            r->time = packTime(st.st_mtime);
            r->size = (long)st.st_size;
        } else {
            r->time = unexaminedTime;
        }
    }
    return r;
}

// ---- TFileDialogs ----

TFileDialogs::TFileDialogs(const char* aWildCard, const char* aTitle, const char* inputName, ushort aOptions,
                           uchar histId)
    : TWindowInit(&TWindow::initFrame), TDialog(TRect(15, 1, 66, 20), aTitle), fileName(nullptr),
      fileList(nullptr) {
    options |= ofCentered;
    wildCard.assign(aWildCard ? aWildCard : "", 0, MAXPATH - 1);

    fileName = new TFileInputLine(TRect(3, 3, 44, 4), MAXPATH - 1);
    std::memcpy(fileName->data, wildCard.c_str(), wildCard.size() + 1);
    insert(fileName);
    const char* label = inputName ? inputName : "";
    insert(new TLabel(TRect(2, 2, 3 + cstrlen(label), 3), label, fileName));
    insert(new THistory(TRect(45, 3, 48, 4), fileName, histId));
    TScrollBar* bar = new TScrollBar(TRect(3, 16, 34, 17));
    insert(bar);
    fileList = new TFileLists(TRect(3, 6, 34, 16), bar);
    insert(fileList);
    insert(new TLabel(TRect(2, 5, 8, 6), tr(fileDialogTexts.files), fileList));

    // Only the buttons that exist take a slot, from the top.
    int slot = 0;
    auto button = [&](const char* text, ushort command, ushort buttonFlags) {
        const int y = 6 + 3 * slot++;
        insert(new TButton(TRect(35, y, 48, y + 2), text, command, buttonFlags));
    };
    if (aOptions & fdOpenButton)
        button(tr("~O~pen"), cmFileOpen, bfDefault);
    if (aOptions & fdSaveButton)
        button(tr("~S~ave"), cmFileOpen, (aOptions & fdOpenButton) ? bfNormal : bfDefault);
    button(tr(fileDialogTexts.cancel), cmCancel, bfNormal);
    if (aOptions & fdHelpButton)
        button(fileDialogTexts.help, cmHelp, bfNormal);

    selectNext(False);
    if ((aOptions & fdNoLoadDir) == 0)
        readDirectory();
}

void TFileDialogs::shutDown() {
    fileName = nullptr;
    fileList = nullptr;
    TDialog::shutDown();
}

std::string TFileDialogs::trimName(const char* src) {
    if (src == nullptr)
        return std::string();
    while (*src != '\0' && std::isspace((uchar)*src))
        ++src;
    const char* end = src;
    while (*end != '\0' && !std::isspace((uchar)*end))
        ++end;
    return std::string(src, end);
}

std::string TFileDialogs::getFileName() {
    std::string name = trimName(fileName != nullptr ? fileName->data : "");
    if (isRelative(name))
        name = directory + name;
    return fexpand(name);
}

void TFileDialogs::getFileName(char* out) {
    const std::string name = getFileName();
    const size_t n = std::min(name.size(), (size_t)MAXPATH - 1);
    std::memcpy(out, name.data(), n);
    out[n] = '\0';
}

void TFileDialogs::readDirectory() {
    directory = getCurDir();
    if (fileList != nullptr)
        fileList->readDirectory(directory, wildCard);
}

Boolean TFileDialogs::checkDirectory(const std::string& path) {
    if (pathValid(path.c_str()))
        return True;
    messageBox(fileDialogTexts.invalidDir, mfError | mfOKButton);
    if (fileName != nullptr)
        fileName->select();
    return False;
}

Boolean TFileDialogs::valid(ushort command) {
    if (command == cmValid)
        return True;
    if (!TDialog::valid(command))
        return False;
    if (command == cmCancel || command == cmFileClear)
        return True;
    const std::string name = getFileName();
    const size_t slash = name.rfind('/');
    // A name typed with a trailing "/" means a folder, never a file.
    const std::string typed = trimName(fileName != nullptr ? fileName->data : "");
    if (!typed.empty() && typed.back() == '/' && !checkDirectory(name))
        return False;
    std::string folder;
    // An existing folder is entered even when its name looks like a
    // pattern; otherwise only the last part is a pattern, so a folder whose
    // name holds "*" or "?" is a folder like any other.
    if (isDir(name.c_str())) {
        folder = name == "/" ? name : name + "/";
    } else if (isWild(name.c_str() + slash + 1)) {
        folder = name.substr(0, slash + 1);
        if (!checkDirectory(folder))
            return False;
        wildCard = name.substr(slash + 1, MAXPATH - 1);
    } else if (validFileName(name.c_str())) {
        return True;
    } else {
        errorBox(1, "Cannot create file %s in %s", name.c_str(), getCurDir().c_str());
        return False;
    }
    // A pattern or a folder: list it and stay open.
    directory = folder;
    if (command != cmFileInit && fileList != nullptr)
        fileList->select();
    if (fileList != nullptr)
        fileList->readDirectory(directory, wildCard);
    return False;
}

void TFileDialogs::getData(void* rec) {
    getFileName(static_cast<char*>(rec));
}

void TFileDialogs::setData(void* rec) {
    TDialog::setData(rec);
    if (fileName != nullptr && fileName->data[0] != '\0' && isWild(fileName->data)) {
        valid(cmFileInit);
        fileName->select();
    }
}

void TFileDialogs::handleEvent(TEvent& event) {
    TDialog::handleEvent(event);
    if (event.what == evCommand && (state & sfModal) != 0) {
        switch (event.message.command) {
        case cmFileOpen:
        case cmFileReplace:
        case cmFileClear:
            endModal(event.message.command);
            clearEvent(event);
            break;
        default:
            break;
        }
    }
}
