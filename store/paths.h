// File-system and console services of start-up: the console yes/no
// question, path texts, the program's search on PATH, symbolic-link
// resolution, folder creation, file copying and the per-user copies of the
// configuration files in <home>/.RUX/ (-ua installs them, -ud removes them).
// Everything here talks through plain lines on the console (standard output
// and standard input unless a test redirects them).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// While set, askYesNo answers yes without asking.
extern unsigned char autoYes;

// Where the questions and messages of this module go and where answers come
// from; null restores standard output / standard input.
void setConsoleStreams(FILE* input, FILE* output);
FILE* consoleOutput();

// Prints the formatted question (cut to 511 characters) without a line end,
// reads the answer line and prints a line end. 1 for yes (Y, or the first
// capital of the translated "Yes"), 0 for anything else and end of input.
int askYesNo(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The first character of text that upper-casing leaves unchanged; 0 when
// the text ends first.
int firstCapital(const char* text);

// The first character of the next console input line (the rest of the line
// is read and dropped); -1 at end of input.
int readAnswerChar();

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

// 0 the folder (any file of that path) existed, 2 it was created with every
// missing component (mode 0755), 3 a component could not be created
// ("Folder %s was not created." printed).
int ensureFolder(const char* folder);

// 0 the folder of filePath exists or was created; 1 it could not be created
// (the messages ending in "Program will be closed." were printed).
int ensureTargetDir(const char* filePath);

// Installs (options & userFilesInstall) or, winning over that, removes
// (options & userFilesRemove) the user's copy folder + fileName. folder is
// the per-user folder ending in "/". 0 done whatever happened to the file;
// 1 the per-user folder could not be made and the program must end.
// Run by root for another user (userName set), a symbolic link as the
// folder or as the file in it is refused, never followed, and what is
// created belongs to that user.
int userFileOp(const std::string& folder, const char* fileName, std::uint32_t options);

// Copies source to destination (a symbolic link as destination: its
// target). The copy is written beside the destination and renamed over it
// once complete, so no half copy is ever left; an existing destination keeps
// its mode, a new one gets 0600 before the umask. 0 copied; -1 failed
// (also when both name the same file, which is then left alone).
int copyFile(const char* source, const char* destination);

// Writes the whole buffer, retrying after signals; count, or -1.
ssize_t writeAll(int fd, const void* buffer, std::size_t count);
