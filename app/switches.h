// The scanner's own command-line switches and places, applied to the
// profile just loaded at start-up: the user then sees on the pages the
// profile as the scanner would run it with that command line.
#pragma once

#include <string>
#include <string_view>

// Applies the switches of switchString in order: each switch is its text
// without the leading "-", followed by "|". Every record of objectList is
// changed unless the switch names another target; a switch with characters
// it does not expect does nothing or falls back to its plain form. Reports
// nothing. currentObject is null afterwards.
void applyScannerSwitches(const char* switchString);

// The name under which a place of the command line is added: "." and "./"
// stand for the start-up folder, any other place for itself.
std::string commandLinePlaceName(std::string_view place);

// Makes the places of objectString (each followed by ";") the selected
// scan locations: the profile's selection is dropped first; "." and "./"
// stand for the start-up folder. Then, also when no places are given, the
// location list (when it exists) is recounted and its first entry focused.
void addCommandLineObjects(const char* objectString);
