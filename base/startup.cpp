/*
 * Storage for the start-up values; each stays empty or zero until set.
 */
#include "base/startup.h"

std::string programName;
std::string startDir;
std::string programDir;
std::string linkDir;
std::string homeDir;
std::string userName;
std::uint32_t userFileFlags = 0;

unsigned char scanRequested = 0;
std::string scanProfilePath;
