// Reading of tezvorel's command line: the start-up values the options set,
// the scanner switches and places handed to the application, and whether
// the program ends at once after printing its usage text or version banner.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr std::size_t switchStringLimit = 78;    // longest switchString
constexpr std::size_t objectStringLimit = 254;   // longest objectString
constexpr std::size_t scanProfilePathLimit = 512;  // longest -SS= file name taken
constexpr std::size_t scanProfilePathCapacity = 516;  // the -SS name as the profile reader's buffer

struct CommandLine {
    std::string userName;            // from -u=, -ua= or -ud=; empty when none
    std::uint32_t userFileFlags = 0; // userFilesInstall after -ua, userFilesRemove after -ud
    unsigned char scanRequested = 0; // 1 once -SS was read
    std::string scanProfilePath;     // the file named by -SS=, all the text after "="
    std::string switchString;        // every scanner switch without its "-", each followed by "|"
    std::string objectString;        // every place to scan, each followed by ";"
    std::vector<std::string> refusedPlaces;  // places a profile cannot keep, left out of objectString
    bool englishOnly = false;        // -e: no message catalogue

    enum class Stop { none, usage, version };
    Stop stop = Stop::none;          // -?/-h or -v ended the reading
    std::string output;              // what the reading prints, in order
};

// Reads argv[1] .. argv[argc-1] left to right; only -?, -h and -v stop the
// reading. A place that a profile cannot keep (placeFitsNamesList, "." and
// "./" taken as startDir) goes into refusedPlaces instead of objectString.
// Texts that the reading prints (bad-option lines, the usage text, the
// version banner) are collected in output rather than printed.
CommandLine readCommandLine(int argc, const char* const* argv);

// The translated usage text with the executable name filled in.
std::string usageText();

// The version banner line, never translated, ending in a blank and a line end.
std::string versionBanner();
