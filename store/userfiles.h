// The user's copies of the configuration files in <home>/.RUX/: -ua
// installs them, -ud removes them.
#pragma once

#include <cstdint>
#include <string>

// Installs (options & userFilesInstall) or, winning over that, removes
// (options & userFilesRemove) the user's copy folder + fileName. folder is
// the per-user folder ending in "/". 0 done whatever happened to the file;
// 1 the per-user folder could not be made and the program must end.
// Run by root for another user (userName set), a symbolic link as the
// folder or as the file in it is refused, never followed, and what is
// created belongs to that user.
int userFileOp(const std::string& folder, const char* fileName, std::uint32_t options);
