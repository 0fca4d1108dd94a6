// The commands that open the program's other windows and dialogs: View log,
// Property, Add folder, Showing.
#pragma once

#include <string>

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
