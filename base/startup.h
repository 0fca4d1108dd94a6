// Process-wide start-up values. main sets them before the application
// exists; the configuration-file lookup, the per-user files and the
// temporary-folder search read them. Afterwards only scanRequested changes.
#pragma once

#include <cstdint>
#include <string>

extern std::string programName;      // argv[0] after its last "/"
extern std::string startDir;         // working folder at start, always ending in "/"
extern std::string programDir;       // folder of the program file, ending in its separator; may be empty
extern std::string linkDir;          // folder of the program link's target; empty when no link
extern std::string homeDir;          // the user's home, no trailing "/" unless it is "/"
extern std::string userName;         // user named by -u=, -ua= or -ud=; empty when none
extern std::uint32_t userFileFlags;  // 0x1000 after -ua, 0x2000 after -ud

extern unsigned char scanRequested;  // 1 once -SS was read; the exit status
// The file named by -SS= (at most 512 characters). Building the application
// settles it on the very file it loads and Scan now writes: the name as
// given when such a file exists, else completed with ".prf".
extern std::string scanProfilePath;

constexpr std::uint32_t userFilesInstall = 0x1000;
constexpr std::uint32_t userFilesRemove = 0x2000;
