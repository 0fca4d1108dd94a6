/*
 * Builds the folder tree and runs the folder dialog around it. newDirectory makes the path end in
 * "/", has showDirs fill a fresh collection (path components with growing indent and tree glyphs,
 * then the subfolders), hands it to the list box and focuses the folder's own entry. Enter, a
 * double click and selectItem all become cmChangeDir. The dialog answers cmChangeDir with the
 * focused entry's path, and cmRevert with the working folder, by rebuilding the tree and copying
 * that path into the input. shutDown clears the child pointers, and every method that tests them
 * does nothing after it.
 */
#include "controls/dirdialog.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/i18n.h"
#include "controls/filedialog.h"
#include "tv/controls.h"
#include "tv/glyphs.h"
#include "tv/history.h"

namespace {

// Tree lines (single): before a path component but the root, before the
// first subfolder, before every further one.
constexpr char treeCorner = singleFrame.bottomLeft, treeLine = singleFrame.horizontal, treeTee = singleTeeRight;
// Each glyph string is three bytes, so the closing pass in showDirs finds the glyphs of any entry
// within three columns of its glyphAt.
const char pathDir[] = {treeCorner, treeLine, singleTeeDown, '\0'};   // └─┬
const char firstDir[] = {treeCorner, singleTeeDown, treeLine, '\0'};  // └┬─
const char middleDir[] = {' ', treeTee, treeLine, '\0'};              // ├─ after a blank

// Appends at the end instead of sorting, so entries stay in the order they were added.
void addEntry(TDirCollection* dirs, const std::string& text, const std::string& path) {
    dirs->atInsert(dirs->getCount(), new TDirEntry(text.c_str(), path.c_str()));
}

}  // namespace

// ---- TDirListBoxs ----

TDirListBoxs::TDirListBoxs(const TRect& bounds, TScrollBar* aScrollBar)
    : TListBox(bounds, 1, aScrollBar), cur(0) {
    options |= ofSelectable | ofBuffered;
    state |= sfExposed;
}

void TDirListBoxs::showDirs(TDirCollection* dirs) {
    size_t indent = 0;
    // Where the last entry's three glyph bytes start in its text (the root
    // has none); the name follows them.
    size_t glyphAt = std::string::npos;
    // The path's components: the root without glyph, then each one a step further in.
    addEntry(dirs, "/", "");
    // Starts past the root's "/", which already has its own entry.
    size_t pos = 1;
    while (pos < dir.size()) {
        size_t end = dir.find('/', pos);
        if (end == std::string::npos)
            end = dir.size();
        // Skips the empty component between doubled slashes. For "/usr/lib/" the loop adds
        // "└─┬usr" (glyphAt 0), then "  └─┬lib" (glyphAt 2), and leaves indent at 4 for the
        // subfolders.
        if (end > pos) {
            addEntry(dirs, std::string(indent, ' ') + pathDir + dir.substr(pos, end - pos), dir.substr(0, end));
            glyphAt = indent;
            indent += 2;
        }
        // When end is dir.size(), pos goes past the end and the loop stops.
        pos = end + 1;
    }
    // The last component's entry is the folder itself; for "/" it is the root at index 0.
    cur = dirs->getCount() - 1;

    // The subfolders, hidden ones too, in the order the folder hands them out.
    bool first = true;
    // Because dir ends in "/", this opens the folder itself; if it cannot be opened the tree ends
    // with the path.
    if (DIR* d = ::opendir((dir + ".").c_str())) {
        while (const dirent* e = ::readdir(d)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                continue;
            struct stat st;
            const std::string path = dir + e->d_name;
            // stat follows links, so a link to a folder is listed and a dangling link is skipped.
            if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                continue;
            addEntry(dirs, std::string(indent, ' ') + (first ? firstDir : middleDir) + e->d_name, path);
            glyphAt = indent;
            first = false;
        }
        ::closedir(d);
    }

    // The last entry closes the tree: └ in its glyphs is followed by ──,
    // else its ├ becomes └. A name's bytes that equal a glyph stay as they
    // are: only the glyph columns are looked at.
    if (glyphAt == std::string::npos)
        return;
    // Edits the last entry's display text in place.
    char* glyphs = &dirs->at(dirs->getCount() - 1)->displayText[glyphAt];
    const std::string_view shown(glyphs, 3);
    const size_t cornerAt = shown.find(treeCorner);
    // "└┬─" or "└─┬" becomes "└──": every glyph after the corner turns into a line.
    if (cornerAt != std::string_view::npos) {
        for (size_t i = cornerAt + 1; i < shown.size(); ++i)
            glyphs[i] = treeLine;
    } else {
        // A later subfolder " ├─" becomes " └─".
        const size_t teeAt = shown.find(treeTee);
        if (teeAt != std::string_view::npos)
            glyphs[teeAt] = treeCorner;
    }
}

void TDirListBoxs::newDirectory(const std::string& path) {
    // An empty path means the root.
    dir = path.empty() ? std::string("/") : path;
    if (dir.back() != '/')
        dir += '/';
    // A new collection each time; newList gives it to the list box.
    TDirCollection* dirs = new TDirCollection(15, 10);
    showDirs(dirs);
    newList(dirs);
    // cur was set by showDirs just above.
    focusItem(cur);
}

// Writes at most maxLen bytes plus a terminator, so dest needs maxLen + 1 bytes; an item out of
// range yields "".
void TDirListBoxs::getText(char* dest, int item, int maxLen) {
    *dest = '\0';
    TDirCollection* dirs = list();
    if (dirs == nullptr || maxLen < 0 || item < 0 || item >= dirs->getCount())
        return;
    const std::string& text = dirs->at(item)->displayText;
    const size_t n = std::min(text.size(), (size_t)maxLen);
    std::memcpy(dest, text.data(), n);
    dest[n] = '\0';
}

void TDirListBoxs::selectItem(int item) {
    TDirCollection* dirs = list();
    if (dirs != nullptr && item >= 0 && item < dirs->getCount())
        message(owner, evCommand, cmChangeDir, dirs->at(item));
}

void TDirListBoxs::draw() {
    // Only a list that is both selected and active uses the active colour and shows the focus
    // colour.
    const bool active = (state & (sfSelected | sfActive)) == (sfSelected | sfActive);
    const ushort normal = getColor(active ? 1 : 2), focusedColor = getColor(3), selected = getColor(4);
    // Allocation needs sfExposed and ofBuffered, which the constructor sets; without a buffer
    // nothing is drawn.
    allocCellBuffer(cells, this);
    if (!cells)
        return;
    // Blanks the whole buffer first, so rows below the last entry stay empty.
    fillCells(0, ' ', getColor(1), cells.size, cells);
    // size.x characters, the terminator and one spare byte.
    std::vector<char> text((size_t)std::max(size.x, 0) + 2);
    for (int row = 0; row < size.y && topItem + row < range; ++row) {
        const int item = topItem + row;
        ushort color;
        if (active && item == focused && range > 0) {
            color = focusedColor;
            setCursor(1, row);
        } else if (isSelected(item)) {
            color = selected;
        } else {
            color = normal;
        }
        getText(text.data(), item, size.x);
        // A "~" in a name is shown as a blank, never as a hot key.
        std::replace(text.begin(), text.end(), '~', ' ');
        // With every "~" already replaced, the high attribute byte is never used.
        writeCStrN((size_t)row * (size_t)size.x, text.data(), color & 0xFF, (size_t)size.x, cells);
    }
    writeCells(0, 0, size.x, size.y, cells, this);
}

void TDirListBoxs::handleEvent(TEvent& event) {
    if ((event.what == evMouseDown && (event.mouse.eventFlags & meDoubleClick) != 0) ||
        (event.what == evKeyDown && event.keyDown.keyCode == kbEnter)) {
        // Enter and a double click become cmChangeDir here and never reach TListBox.
        repostEvent(this, event, evCommand, cmChangeDir);
        return;
    }
    TListBox::handleEvent(event);
}

// ---- TChDirDialogs ----

TChDirDialogs::TChDirDialogs(const char* aTitle, ushort aOptions, uchar histId)
    : TWindowInit(&TWindow::initFrame), TDialog(TRect(16, 2, 66, 20), aTitle), dirInput(nullptr),
      dirList(nullptr), okButton(nullptr) {
    options |= ofCentered;
    dirInput = new TInputLine(TRect(3, 3, 43, 4), maxDirInput);
    insert(dirInput);
    insert(new TLabel(TRect(2, 2, 19, 3), tr(fileDialogTexts.dirName), dirInput));
    insert(new THistory(TRect(44, 3, 47, 4), dirInput, histId));
    TScrollBar* bar = new TScrollBar(TRect(32, 6, 33, 16));
    insert(bar);
    dirList = new TDirListBoxs(TRect(3, 6, 32, 16), bar);
    insert(dirList);
    insert(new TLabel(TRect(2, 5, 21, 6), tr(fileDialogTexts.dirTree), dirList));
    okButton = new TButton(TRect(35, 6, 47, 8), fileDialogTexts.ok, cmOK, bfDefault);
    insert(okButton);
    insert(new TButton(TRect(35, 9, 47, 11), tr(fileDialogTexts.cancel), cmCancel, bfNormal));
    insert(new TButton(TRect(35, 12, 47, 14), tr(fileDialogTexts.revert), cmRevert, bfNormal));
    // With cdNoLoadDir the tree and input stay empty until setUpDialog or setData.
    if ((aOptions & cdNoLoadDir) == 0)
        setUpDialog();
    selectNext(False);
}

void TChDirDialogs::shutDown() {
    // Cleared before TDialog::shutDown so that later events and valid calls see null and return.
    dirList = nullptr;
    dirInput = nullptr;
    okButton = nullptr;
    TDialog::shutDown();
}

void TChDirDialogs::showPath(const std::string& path) {
    if (dirInput == nullptr)
        return;
    std::string text = path;
    // "/usr/lib/" shows as "/usr/lib", while "/" and "/a/" (three characters or fewer) keep their
    // slash.
    if (text.size() > 3 && text.back() == '/')
        text.pop_back();
    text.resize(std::min(text.size(), (size_t)dirInput->maxLen));
    // Copies the terminator as well.
    std::memcpy(dirInput->data, text.c_str(), text.size() + 1);
    dirInput->selectAll(False);
    dirInput->drawView();
}

void TChDirDialogs::setUpDialog() {
    if (dirList == nullptr)
        return;
    const std::string cwd = getCurDir();
    dirList->newDirectory(cwd);
    showPath(dirList->dir);
}

void TChDirDialogs::handleEvent(TEvent& event) {
    TDialog::handleEvent(event);
    if (event.what != evCommand || dirList == nullptr)
        return;
    std::string path;
    if (event.message.command == cmChangeDir) {
        TDirCollection* dirs = dirList->list();
        // With no focused entry the event is left uncleared.
        if (dirs == nullptr || dirList->focused < 0 || dirList->focused >= dirs->getCount())
            return;
        path = dirs->at(dirList->focused)->directory;
        // The root's entry has an empty path, which becomes "/".
        if (path.empty() || path.back() != '/')
            path += '/';
    } else if (event.message.command == cmRevert) {
        path = getCurDir();
    } else {
        return;
    }
    dirList->newDirectory(path);
    showPath(path);
    // Moves the focus to the tree after rebuilding it.
    dirList->select();
    clearEvent(event);
}

Boolean TChDirDialogs::valid(ushort command) {
    if (command != cmOK)
        return True;
    if (dirInput != nullptr && dirInput->data[0] == '\0') {
        // OK on an empty input enters the tree's focused folder instead.
        TEvent e;
        e.what = evCommand;
        e.message.command = cmChangeDir;
        e.message.infoPtr = nullptr;
        putEvent(e);
        // Keeps the dialog open; the posted cmChangeDir fills the input, so a second OK returns
        // that folder.
        return False;
    }
    return True;
}

ushort TChDirDialogs::dataSize() {
    // The terminator is not counted.
    return dirInput != nullptr ? (ushort)std::strlen(dirInput->data) : 0;
}

void TChDirDialogs::getData(void* rec) {
    if (rec != nullptr && dirInput != nullptr)
        std::memcpy(rec, dirInput->data, std::strlen(dirInput->data) + 1);
}

void TChDirDialogs::setData(void*) {
    setUpDialog();
}
