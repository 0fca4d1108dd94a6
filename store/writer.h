// Writing the profile held in memory (objectList and ProfileSettings) into a
// ".prf" file in the new dialect. Scan objects with equal settings share one
// "[Object]" section; every whole-profile key is set where it stands in the
// file, and every line the writer does not own stays.
//
// The new contents are made in memory and put on disk once: in a temporary
// file beside the target, flushed and renamed over it (through a symbolic
// link, over the link's target), keeping the old file's mode (and owner when
// run as root). Where the folder is not writable but the file is, the file
// is overwritten in one write and cut to the new length. A save that fails
// leaves the old file as it was and tells the user in an error box.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Saves the profile into name (".prf" appended when its last part has no
// dot). Calls getSettingsData first. Result: 0 written; 4 the file could not
// be opened or created ("Cannot open or create file %s in %s"); 8 it could
// not be written ("Cannot write file %s in %s"). The profile in memory is
// the same afterwards.
int saveProfile(const char* name);

// The bytes the writer makes of a file holding oldBytes (empty for a new
// file) from the profile in memory; getSettingsData is not called.
std::string profileFileText(std::string_view oldBytes);

// The same by applying every key edit to the whole text one after the other
// (the slow, obviously faithful way; for tests and benchmarks).
std::string profileFileTextKeyByKey(std::string_view oldBytes);

// Test seam: called once the temporary file holds the whole new profile and
// is flushed, just before it is renamed over the target.
void setSaveBeforeRenameHook(std::function<void(const std::string& tempPath)> hook);
