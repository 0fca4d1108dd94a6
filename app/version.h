// Version and build of the settings editor, shown by -v and in the About box.
#pragma once

constexpr const char* vorelVersion = "1.0";
constexpr const char* vorelBuild = "1";
