// Choosing the folder for temporary files.
#pragma once

#include <cstddef>
#include <string>

// Puts into buffer the first of: /tmp, /usr/tmp, <homeDir>/.RUX (when they
// exist), $TEMP, $TMP, $HOME (when set), cut to bound - 1 characters and
// without a trailing "/". Returns the length of the text, 0 when none.
int findTempDir(std::size_t bound, std::string& buffer);

// The same with other folders in place of /tmp and /usr/tmp (for tests).
int findTempDir(std::size_t bound, std::string& buffer, const char* firstFolder, const char* secondFolder);
