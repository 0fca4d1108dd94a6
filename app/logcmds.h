// The commands that open the program's other windows and dialogs: View log,
// Property, Add folder, Showing.
#pragma once

#include <string>

#include "tv/ttypes.h"

class TChDirDialogs;
class TFileDialogs;
class TGroup;
class TProgram;
class TShow;
class TViewWindow;

// Views the commands keep: the file dialog of View log, the folder dialog
// of Add folder and the "Showing" dialog, made on first use; the log
// window while it is open (null again once the user has closed it).
extern TFileDialogs* logDialog;
extern TChDirDialogs* addFolderDialog;
extern TShow* showingDialog;
extern TViewWindow* logWindow;

// The folder View log starts in: the folder part of reportFileName when it
// names one (a relative one counted from startDir, "/" for a file in the
// root), else startDir.
std::string reportFolder(const std::string& reportFileName);

// Makes reportFolder(ReportFileName) the working folder (startDir when that
// folder cannot be entered).
void changeToReportFolder();

// Whether folder names an existing file-system entry; when not, the error
// box "Directory %s doun't exist\n" says so.
bool folderExistsOrSay(const std::string& folder);

// Whether place can be kept in a profile (placeFitsNamesList); when not,
// an error box names it and says why ("Object %s contains \";\" or a space
// and cannot be kept in a profile\n", translated).
bool placeKeptOrSay(const std::string& place);

// Runs a new "Add folder" dialog in runner's owner (runner itself when it
// has none), starting in startDir, and destroys it afterwards. The folder
// as typed; false when the dialog was cancelled.
bool chooseNewFolder(TGroup* runner, std::string& folder);

// Carries out cmViewLog, cmProperty, cmAddFolder or cmShowing for app;
// false for any other command.
bool runWindowCommand(TProgram& app, ushort command);

// Destroys the dialogs the commands made once and kept.
void releaseKeptDialogs();
