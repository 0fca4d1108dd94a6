// The commands that open the program's other windows and dialogs: View log,
// Property, Add folder, Showing.
#pragma once

#include <string>

#include "tv/ttypes.h"

class TProgram;
class TShow;

// The "Showing" dialog, made on the first Showing and kept.
extern TShow* showingDialog;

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

// Carries out cmViewLog, cmProperty, cmAddFolder or cmShowing for app;
// false for any other command.
bool runWindowCommand(TProgram& app, ushort command);

// Destroys the dialogs the commands made once and kept.
void releaseKeptDialogs();
