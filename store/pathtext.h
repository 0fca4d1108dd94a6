// Path texts: a path or its fallback, the program's search on PATH,
// symbolic-link resolution, cleaning a path and taking it apart.
#pragma once

#include <string>
#include <string_view>

// A copy of path, or of fallback when path is null.
std::string dupPath(const char* path, const char* fallback);

// The folder of PATH (a "/" and the name appended) that holds a file of that
// name which can be opened for reading; empty when PATH is unset or no
// folder holds it. Empty entries of PATH are skipped.
std::string findInPath(const char* name);

// The target of the symbolic link linkPath, put behind the link's folder
// when relative, normalised; empty when the link cannot be read (a perror
// line is printed), the path is longer than 4095 characters or the target
// does not exist.
std::string resolveLink(const char* linkPath);

// Cleans a path in place: "/./" and "//" collapse, "name/.." steps back,
// trailing "/" and leading "./" go ("/usr/bin/../lib/./x//" -> "/usr/lib/x").
void normalisePath(std::string& path);

// Replaces every occurrence of pattern by replacement; 1 when any was found.
int replaceAll(std::string& path, std::string_view pattern, std::string_view replacement);

// The folder part of path ("." when it has no "/", "/" for "/x") and the
// name after its last "/".
std::string folderOf(const std::string& path);
std::string baseNameOf(const std::string& path);
