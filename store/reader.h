// Reading a ".prf" profile of either dialect into objectList and
// ProfileSettings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Reads the profile named in name (completed with ".prf" when its last part
// has no dot, found like the ini file). name acts as a buffer of capacity
// bytes: on return it holds the path of the file read when that fits.
// Result: 0 read (also when the file cannot be opened or is of neither
// dialect); 2 out of memory; 8 the file could not be read; 16 read, with at
// least one bad boolean or bit value.
int loadProfile(std::string& name, std::size_t capacity);

// As loadProfile, but name is taken as it is: no ".prf" is appended.
int loadProfileExact(std::string& name, std::size_t capacity);

// Puts into name, as loadProfile does, the path of the file that
// loadProfile would read for it, without reading it: when a file is found
// and its path fits in capacity bytes. Otherwise name keeps the name,
// completed with ".prf" when that fits.
void findProfile(std::string& name, std::size_t capacity);

// The dialect a reader takes a profile's text for, told before any line is
// read by finding the section names anywhere in it (in a value or a
// comment too): both "[Location]" and "[Actions]" make the old dialect, and
// with any of the new dialect's own sections as well, neither: such a text
// is not read at all.
enum class TextDialect { Old, New, Neither };
TextDialect dialectOf(std::string_view text);

// Whether place can stand in a profile's Names= value and be read back as
// it was: the reader splits that value at runs of ";" and blanks, so a
// place holding either cannot. Every way a place enters the profile asks.
bool placeFitsNamesList(std::string_view place);

// Whether the real and effective user ids of the process differ; the reader
// then clears the sector scan of every record. Tests may replace it.
extern bool (*userIdsDiffer)();
