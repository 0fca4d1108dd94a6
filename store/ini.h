// Finding the system's configuration files and reading RuxUnix.ini.
#pragma once

#include <cstddef>
#include <string>

// The values read from RuxUnix.ini, each with its buffer size (the longest
// text it holds is one less).
extern std::string DefaultProfile;  // "[RUX32]" DefaultProfile, default "defUnix.prf"
extern std::string LocFile;         // "[RUX32]" LocFile, default "rux_loc.dll"
extern std::string SetFile;         // "[Configuration]" SetFile, default "rux.set"
extern std::string BasePath;        // "[Configuration]" BasePath, default "."

constexpr std::size_t defaultProfileSize = 96;
constexpr std::size_t locFileSize = 96;
constexpr std::size_t setFileSize = 96;
constexpr std::size_t basePathSize = 512;
constexpr std::size_t configPathSize = 512;  // the longest found path is one less

// Completes name with extension (may be null or empty) when its last part
// has no dot (in name itself when it then fits in capacity bytes) and puts
// into path the first existing copy of: an absolute name as given,
// <homeDir>/.RUX/<base>, /etc/<base>, <base>, <programDir>/<base>,
// <startDir>/<base>, <linkDir>/<base>; the base alone when none exists.
void findConfigFile(std::string& name, std::size_t capacity, std::string& path, const char* extension);

// Reads RuxUnix.ini (found by findConfigFile with ".ini"). 0 read; 4 it
// cannot be opened; 8 it cannot be read or is empty.
int loadIni(const char* fileName);
