/*
 * Runs the settings editor's screen: a desktop holding the settings notebook, a one-line menu bar
 * with a clock at its right end, and no status line. The constructor builds the screen with
 * drawing held off. In that time it loads the start profile, lays the command-line switches and
 * places over it and fills the notebook's controls. getEvent turns F10, F6/Shift-F6 and non-left
 * mouse presses into commands or nothing before handleEvent sees them. handleEvent asks before
 * quitting with unsaved settings, lets the framework act, then routes page, shell, page-turn,
 * About, profile and window commands; idle keeps the clock current.
 */
#include "app/app.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "app/clock.h"
#include "app/cmdline.h"
#include "app/commands.h"
#include "app/pages.h"
#include "app/profilecmds.h"
#include "app/switches.h"
#include "app/transfer.h"
#include "app/version.h"
#include "app/windowcmds.h"
#include "base/hooks.h"
#include "base/i18n.h"
#include "base/modified.h"
#include "base/startup.h"
#include "controls/notebook.h"
#include "store/ini.h"
#include "store/profile.h"
#include "store/reader.h"
#include "store/writer.h"
#include "tv/controls.h"
#include "tv/menus.h"
#include "tv/msgbox.h"
#include "tv/util.h"

// Null until aboutBox first runs; the destructor destroys it and sets it back to null.
TDialog* aboutDialog = nullptr;

// The framework's colour palette with the desktop background gray on gray,
// no last entries in the window groups and the gray dialog's cluster
// shortcut and disabled item changed.
const char cpApplication[] =
    "\x77\x70\x78\x74\x20\x28\x24\x17\x1F\x1A\x31\x31\x1E\x71\x00\x37"
    "\x3F\x3A\x13\x13\x3E\x21\x00\x70\x7F\x7A\x13\x13\x70\x7F\x00\x70"
    "\x7F\x7A\x13\x13\x70\x70\x7F\x7E\x20\x2B\x2F\x78\x2E\x70\x30\x3F"
    "\x7E\x1F\x2F\x1A\x20\x72\x31\x31\x30\x2F\x3E\x31\x13\x00\x00";

namespace {

// An item whose key is the Alt key of the hot letter of keyText.
TMenuItem& item(const char* name, ushort command, const char* keyText, ushort helpCtx) {
    // The hot letter is the one between tildes in keyText, so "~S~ave profile as default" gives
    // Alt-S; the item is returned as a reference so it can be chained with + into a submenu.
    return *new TMenuItem(name, command, getAltCode(hotKey(keyText)), helpCtx);
}

TMenuItem& item(const char* name, ushort command, ushort helpCtx = 0) {
    // Takes the hot key from the item's own name, e.g. "~N~ext page" gives Alt-N.
    return item(name, command, name, helpCtx);
}

// The profile to edit: the -SS file when it names an existing file, else the
// default profile, over the defaults. The -SS name is first settled on the
// one file that is loaded and that Scan now writes: the file (not a folder)
// of that very name when one exists (a caller's temporary file often has no
// dot), else the name completed with ".prf". Either way DefaultProfile ends
// up naming the file that a start without -SS reads, so that Save profile
// as default writes there.
void loadStartProfile() {
    // Defaults come first so that every value the loaded profile leaves out keeps its default.
    setProfileDefaults();
    struct stat st;
    // An empty name fails stat, so exactFile is false; a folder of that name is not taken as the
    // file.
    bool exactFile = ::stat(scanProfilePath.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    // For example -SS=scan1 with no file called scan1 goes on as the ".prf" name the profile
    // module makes from it.
    if (!scanProfilePath.empty() && !exactFile) scanProfilePath = profileFileName(scanProfilePath);
    // Only a name that now exists is loaded; otherwise the default profile is read as if there
    // were no -SS.
    if (!scanProfilePath.empty() && access(scanProfilePath.c_str(), F_OK) == 0) {
        loadProfileExact(scanProfilePath, scanProfilePathCapacity);
        findProfile(DefaultProfile, defaultProfileSize);
    } else {
        loadProfile(DefaultProfile, defaultProfileSize);
    }
}

}  // namespace

// Picks the box by where the first line break falls.
ushort showErrorBox(const std::string& message) {
    const size_t lineEnd = message.find('\n');
    // A break that is the last character does not count: "No file\n" gets the plain box, "a\nb"
    // the one fitted to its lines.
    const bool lines = lineEnd != std::string::npos && lineEnd + 1 < message.size();
    return lines ? messageBoxLines(message.c_str(), mfError | mfOKButton)
                 : messageBox(message.c_str(), mfError | mfOKButton);
}

TRUX32TVPrg::TRUX32TVPrg(const char* switchString, const char* objectString)
    : TProgInit(&TRUX32TVPrg::initStatusLine, &TRUX32TVPrg::initMenuBar, &TRUX32TVPrg::initDeskTop) {
    // From here errorBox messages go through showErrorBox; the destructor sets the sink back to
    // null.
    setErrorBoxSink([](const std::string& message) { return int(showErrorBox(message)); });

    // The palette is replaced before anything is drawn with it.
    getPalette() = TPalette(cpApplication, cpApplicationSize);
    // Hiding and showing the desktop again makes it draw itself in the new palette.
    deskTop->setState(sfVisible, False);
    deskTop->setState(sfVisible, True);

    TRect r = getExtent();
    // The last 9 columns of the top line: on an 80-column screen the clock spans columns 71 to 80,
    // room for its 8-character text.
    r.a.x = r.b.x - 9;
    r.b.y = r.a.y + 1;
    clock = new TClockView(r);
    clock->growMode = gfGrowLoX | gfGrowHiX;  // it keeps to the right end
    insert(clock);

    // Drawing waits until unlock, so the pages are built and filled without partial redraws.
    lock();
    // The order matters: the notebook and location list must exist before places are added, the
    // switches must come after the profile they override, and every page must exist before
    // setSettingsData fills the controls.
    beginSettingsPages();
    loadStartProfile();
    applyScannerSwitches(switchString);
    addCommandLineObjects(objectString);
    finishSettingsPages();
    setSettingsData();
    installSettingsTransfer(true);
    // What the profile and command line set is not an unsaved edit, so quitting right away asks
    // nothing.
    settingsModified = 0;
    // The menu bar was built by TProgInit before this body ran, so the Scan menu already reflects
    // the value being cleared here.
    if (scanRequested == 1) scanRequested = 0;
    deskTop->insert(notebook);
    // Tab 0 is the Location page, which finishSettingsPages adds first.
    notebook->focusTab(0);
    unlock();
}

// forgetSettingsPages only clears the kept pointers; the notebook itself was inserted into the
// desktop.
TRUX32TVPrg::~TRUX32TVPrg() {
    if (aboutDialog) {
        TObject::destroy(aboutDialog);
        aboutDialog = nullptr;
    }
    releaseKeptDialogs();
    installSettingsTransfer(false);
    forgetSettingsPages();
    setErrorBoxSink(nullptr);
}

// No status line, which is why getEvent binds F6 and Shift-F6 itself.
TStatusLine* TRUX32TVPrg::initStatusLine(TRect) { return nullptr; }

TDeskTop* TRUX32TVPrg::initDeskTop(TRect r) {
    // The desktop starts one line down, below the menu bar.
    r.a.y++;
    return new TDeskTop(r);
}

TMenuBar* TRUX32TVPrg::initMenuBar(TRect r) {
    // The menu bar is one line high, at the top of the screen.
    r.b.y = r.a.y + 1;
    TSubMenu& file = *new TSubMenu(tr("~F~ile"), 0, 0) +
                     item(tr("~S~ave profile as default"), cmSaveDefault) + newLine() +
                     item(tr("~L~oad profile..."), cmLoadProfile) +
                     item(tr("Save profile ~A~s..."), cmSaveProfileAs) + newLine() +
                     item(tr("~V~iew log..."), cmViewLog) + newLine() +
                     item("~U~nix Shell", cmUnixShell, 21) + newLine() +
                     *new TMenuItem(tr("E~x~it"), cmQuit, kbAltX, 22, "Alt-X");
    TSubMenu& settings = *new TSubMenu(tr("S~e~ttings"), 0, 10) +
                         item(tr("Loca~t~ion"), cmPageLocation, tr("Location"), 0) +
                         item(tr("~O~ption"), cmPageOptions, tr("Option"), 0) +
                         item(tr("~R~eport"), cmPageReport, tr("Report"), 0) +
                         item(tr("Action~W~ith"), cmPageActionWith, tr("ActionWith"), 0) +
                         item(tr("~C~ustomize"), cmPageCustomize, tr("Customize"), 0) +
                         item(tr("~M~ail"), cmPageMail, tr("Mail"), 0) + newLine() +
                         item(tr("~N~ext page"), cmNextPage) + item(tr("Previous pa~g~e"), cmPrevPage);
    TSubMenu& help = *new TSubMenu(tr("~H~elp"), 0, 10) + item(tr("A~b~out TEZ..."), cmAbout, 11);

    TSubMenu* bar = &file;
    // The Scan menu sits between File and Settings, and only when -SS was read.
    if (scanRequested == 1) {
        TSubMenu& scan = *new TSubMenu(tr("~S~can"), 0, 10) + item(tr("~S~can now"), cmScanNow);
        bar = &(*bar + scan);
    }
    bar = &(*bar + settings);
    bar = &(*bar + help);
    return new TMenuBar(r, *bar);
}

void TRUX32TVPrg::getEvent(TEvent& event) {
    if (pending.what != evNothing) {
        event = pending;
        pending.what = evNothing;
    } else {
        // The terminal's event is read only when nothing was queued by putEvent.
        readTerminalEvent(event);
    }
    // The F10 key event itself still goes on unchanged; cmMenu is queued and read as the next
    // event.
    if (event.what == evKeyDown && ctrlToArrow(event.keyDown.keyCode) == kbF10) {
        TEvent menu{};
        menu.what = evCommand;
        menu.message.command = cmMenu;
        menu.message.infoPtr = this;
        putEvent(menu);
    } else if (event.what == evKeyDown && (event.keyDown.keyCode == kbF6 || event.keyDown.keyCode == kbShiftF6)) {
        // The desktop's usual window keys: with no status line to bind
        // them, they are bound here.
        const ushort command = event.keyDown.keyCode == kbF6 ? cmNext : cmPrev;
        event.what = evCommand;
        event.message.command = command;
        event.message.infoPtr = nullptr;
    } else if (event.what == evMouseDown && event.mouse.buttons != mbLeftButton) {
        // A press counts only when the left button alone is down: left and right together become
        // nothing too.
        event.what = evNothing;
    }
}

void TRUX32TVPrg::handleEvent(TEvent& event) {
    if (event.what == evCommand && event.message.command == cmQuit && settingsModified != 0) {
        ushort answer = messageBox(tr("Quit program without saving?"),
                                   mfWarning | mfYesButton | mfNoButton | mfCancelButton);
        // Only Yes goes on to the framework's quit; No and Cancel return with the event unhandled.
        if (answer != cmYes) return;
    }
    TApplication::handleEvent(event);
    // Anything other than a command needs nothing more here.
    if (event.what != evCommand) return;
    if (showPage(event.message.command)) {
        clearEvent(event);
        return;
    }
    switch (event.message.command) {
    case cmUnixShell:
        unixShell();
        break;
    case cmNextPage:
    case cmPrevPage: {
        TEvent key{};
        key.what = evKeyDown;
        // The page turn is posted as a Right or Left key press for the focused view to take.
        key.keyDown.keyCode = event.message.command == cmNextPage ? kbRight : kbLeft;
        putEvent(key);
        break;
    }
    case cmAbout:
        aboutBox();
        break;
    default:
        // An unknown command returns uncleared, left for whoever handles it next.
        if (!runProfileCommand(*this, event.message.command) && !runWindowCommand(*this, event.message.command))
            return;
    }
    clearEvent(event);
}

void TRUX32TVPrg::idle() {
    TProgram::idle();
    if (clock) clock->update();
}

void TRUX32TVPrg::unixShell() { std::raise(SIGTSTP); }

bool TRUX32TVPrg::showPage(ushort command) {
    static const ushort pageCommands[] = {cmPageLocation,   cmPageOptions,   cmPageReport,
                                          cmPageActionWith, cmPageCustomize, cmPageMail};
    // The table's index is the tab index: Location is tab 0 and the five pages of pageLayouts
    // follow, so cmPageMail brings up tab 5.
    for (int index = 0; index < 6; ++index) {
        if (pageCommands[index] != command) continue;
        if (notebook) notebook->focusTab(index);
        return true;
    }
    return false;
}

void TRUX32TVPrg::aboutBox() {
    if (!aboutDialog) {
        // Built once, 62 by 19 and centred on the desktop.
        aboutDialog = new TDialog(TRect(0, 0, 62, 19), tr("About TEZ"));
        // Each leading \003 centres its line in the static text.
        std::string banner = std::string("\003Velmora Anti-Virus for Linux\n\003Velmora Labs\n\003Version ") +
                             vorelVersion + " build " + vorelBuild;
        aboutDialog->insert(new TStaticText(TRect(2, 2, 60, 5), banner.c_str()));
        aboutDialog->insert(new TButton(TRect(26, 16, 37, 18), "~O~k", cmOK, bfDefault));
        aboutDialog->options |= ofCentered;
    }
    // Runs modally each time and is kept afterwards for the next use.
    deskTop->execView(aboutDialog);
}
