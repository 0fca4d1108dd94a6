// A folder of n empty files made for a benchmark (some names with bytes
// above 127, "[", "*" and "?"), removed with the object.
#pragma once

#include <string>

#include "tests/support/files.h"

struct Folder : filetest::TempDir {
    explicit Folder(int n) {
        for (int i = 0; i < n; ++i) put(std::to_string(i * 7919 % 1000003) + (i % 7 == 0 ? "[\xc1\xc2]*?.prf" : ".log"));
    }
};
