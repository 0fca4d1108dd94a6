// The console of start-up: the yes/no question and where its lines go.
// Everything here talks through plain lines on the console (standard output
// and standard input unless a test redirects them).
#pragma once

#include <cstdio>

// While set, askYesNo answers yes without asking.
extern unsigned char autoYes;

// Where the questions and messages of start-up go and where answers come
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
