// The choice of a folder that Add folder and the property dialog's Save as
// and Add buttons share: the folder dialog's run, and the checks that say in
// an error box why a chosen folder or place is refused.
#pragma once

#include <string>

class TChDirDialogs;
class TGroup;

// Whether folder names an existing file-system entry; when not, the error
// box "Directory %s doun't exist\n" says so.
bool folderExistsOrSay(const std::string& folder);

// Whether place can be kept in a profile (placeFitsNamesList); when not,
// an error box says why and then names it.
bool placeKeptOrSay(const std::string& place);

// Runs dialog in owner with startDir as its text. The folder as typed;
// false when the dialog was cancelled.
bool runFolderDialog(TGroup* owner, TChDirDialogs* dialog, std::string& folder);

// Runs a new "Add folder" dialog in runner's owner (runner itself when it
// has none), starting in startDir, and destroys it afterwards. The folder
// as typed; false when the dialog was cancelled.
bool chooseNewFolder(TGroup* runner, std::string& folder);
