// A throwaway folder for running the built program, for the tests and the
// benchmarks: a home folder "home/" and a working folder "work/" holding
// copies of the example ini file and default profile.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "tests/support/files.h"

struct Sandbox {
    Sandbox() : root(folder.path), home(folder.folder("home")), work(folder.folder("work")) {
        std::error_code ignored;
        for (const char* name : {"RuxUnix.ini", "defUnix.prf"})
            std::filesystem::copy_file(std::string(VOREL_SOURCE_DIR) + "/example/" + name, work + "/" + name, ignored);
    }
    // Tests read where the program's boxes wrap paths in this folder:
    // the name keeps its length.
    filetest::TempDir folder{"vorel-run"};
    std::string root, home, work;
};
