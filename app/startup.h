// tezvorel's start-up and end: folders, options, message catalogue, home
// folder, per-user files, the ini file, the application's run, the exit status.
#pragma once

#include <string>
#include <vector>

#include "app/catalog.h"

// The whole program. localeDir is where the message catalogue is bound
// (systemLocaleDir in the program). Returns the exit status.
int tezvorelMain(int argc, char** argv, const char* localeDir);

// The user's home folder: of userName from the user database when it is
// not empty, else HOME when set (even empty), else the real user's entry.
// False when none is found. One trailing "/" is removed unless home is "/".
bool findHomeDir(const std::string& userName, std::string& home);

// Sets programName, startDir, programDir and linkDir from argv[0], the
// working folder, PATH and the program file; the working folder is the same
// afterwards.
void findProgramFolders(const char* argv0);

// Builds the application with the scanner switches and places of the
// command line, says in an error box each place of the command line that
// was left out (refusedPlaces), runs it until the user quits and destroys
// it in startDir. False when the terminal could not be opened.
bool runSettingsEditor(const std::string& switches, const std::string& places,
                       const std::vector<std::string>& refusedPlaces);
