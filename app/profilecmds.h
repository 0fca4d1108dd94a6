// The commands that move the profile between the screen and its files:
// Save profile as default, Load profile, Save profile As and Scan now.
// Every file command first makes the start-up folder the working folder
// and leaves it there.
#pragma once

#include <functional>
#include <string>

#include "tv/ttypes.h"

class TFileDialogs;
class TProgram;

// The file dialogs of Load profile and Save profile As, made on first use and kept.
extern TFileDialogs* loadDialog;
extern TFileDialogs* saveDialog;

// 1 when stat of path succeeds (a folder counts), else 0.
int fileExists(const char* path);

// Makes startDir the working folder (it stays where it is when that fails).
void changeToStartDir();

// Writes the profile to DefaultProfile. The settings count as saved only
// when the write succeeded (a failed one has shown its error box). Returns
// the writer's result.
int saveDefaultProfile();

// Writes the profile to the chosen name. When the file that will be written
// exists, confirmOverwrite is asked first; without its yes nothing is
// written and -1 is returned. Otherwise the writer's result; the settings
// count as saved only when it is 0.
int saveProfileAs(const std::string& name, const std::function<bool()>& confirmOverwrite);

// Scan now without the quit: after a declined quit (scanRequested 1) it only
// clears the request and returns false. Otherwise it writes the profile
// afresh into scanProfilePath, taken as it is (a bare -SS writes ".prf"),
// replacing the old file in one step; true (scanRequested 1, the quit is to
// be posted) only when that succeeded. A failed write leaves the old file,
// scanRequested and the settings as they were.
bool scanNowStep();

// Runs the kept file dialog in the desktop: made by make on first use
// (through validView), its list re-read from the working folder before
// every later run. The chosen name, absolute; false when the dialog was
// cancelled or could not be made.
bool chooseFile(TProgram& app, TFileDialogs*& dialog, TFileDialogs* (*make)(), std::string& name);

// Loads the chosen profile in place of the one in memory: the pages and
// the location list show it and it counts as unchanged. A missing file is
// reported ("Cannot find profile\n") and changes nothing.
void loadChosenProfile(const std::string& name);

// Carries out the profile command command (cmSaveDefault, cmLoadProfile,
// cmSaveProfileAs, cmScanNow) for app; false for any other command.
bool runProfileCommand(TProgram& app, ushort command);
