// A small message catalogue of a test language ("xx"), compiled with msgfmt
// into a temporary folder, and the environment that selects it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/files.h"

// Writes a .po of the pairs (English text, test translation) and compiles
// it to <dir>/xx/LC_MESSAGES/scanbase.mo; dir is empty on failure. The
// folder is removed with the object, and the C locale is selected again.
struct TestCatalogue {
    explicit TestCatalogue(const std::vector<std::pair<std::string, std::string>>& texts);
    ~TestCatalogue();
    TestCatalogue(const TestCatalogue&) = delete;
    TestCatalogue& operator=(const TestCatalogue&) = delete;
    filetest::TempDir folder;
    std::string dir;
};

// LC_ALL=C.UTF-8 and LANGUAGE=xx, so that a bound catalogue under the
// returned folder is used.
void selectTestLanguage();
