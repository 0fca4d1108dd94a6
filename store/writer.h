// Writing the profile held in memory (objectList and ProfileSettings) into a
// ".prf" file in the new dialect. Scan objects with equal settings share one
// "[Object]" section; every whole-profile key is set where it stands in the
// file, and every line the writer does not own stays.
//
// The new contents are made in memory and put on disk once: in a temporary
// file beside the target (unnamed where the file system allows, otherwise
// named ".<name>.<6 hex digits>.saving"), flushed and renamed over it
// (through a symbolic link, over the link's target), keeping the old file's
// mode, group, and owner when run as root. Run as root, a symbolic link,
// whether it stands for the file or for any folder on its path, is followed
// only when root or the owner of the file it leads to owns it; another link
// fails the save before any file is touched.
// A file with several hard links, one whose owner or group a new file could
// not keep, and one in a folder that takes no new file are overwritten in
// place instead: the space is reserved first and the old bytes are put back
// when anything fails. A file-size limit fails the save with a message. A
// save that fails leaves the old file as it was and tells the user in an
// error box; a save removes the temporary files of its target that earlier,
// cut-off saves left and that are older than a minute.
#pragma once

#include <functional>
#include <string>

// Saves the profile into name (".prf" appended when its last part has no
// dot). Calls getSettingsData first. Result: 0 written; 4 the file could not
// be opened or created ("Cannot open or create file %s in %s"); 8 it could
// not be written; 16 it was not written, as the reader would not read the
// new text back as the profile: both "[Location]" and "[Actions]" in it (in
// values or kept lines), so that no line of it would be read; or a place
// written unmarked that begins with "*" or "." (kind 0 or 3, the merge of
// equal records included), which would come back as another, marked place
// (writtenAsAnotherPlace). Nothing is put on disk then, and no temporary
// file is left. For 8 and 16 the error box says why first, then names the
// place (the first such one), the file and its folder (boxText). The
// profile in memory is the same afterwards.
int saveProfile(const char* name);

// The file the writer writes for name: ".prf" appended when the part after
// the last "/" holds no dot.
std::string profileFileName(const std::string& name);

// Writes the profile into name as saveProfile does onto a missing file:
// the old file's lines are not kept. An existing file is replaced in one
// step and stays as it was when the save fails. Same name completion,
// getSettingsData call, error boxes and results as saveProfile.
int saveProfileFresh(const char* name);

// As saveProfileFresh, but name is written as it is: no ".prf" is appended.
int saveProfileFreshExact(const char* name);

// Test seams. The first is called once the temporary file holds the whole
// new profile and is flushed, just before it is given the target's name
// (tempPath is empty while the file is still unnamed). The second is asked
// before each write of the writer, counted from 0 when it is set: true makes
// that write fail (EIO) after part of its bytes went out. The third makes
// the writer use named temporary files only.
void setSaveBeforeRenameHook(std::function<void(const std::string& tempPath)> hook);
void setSaveWriteFaultHook(std::function<bool(int call)> hook);
void setSaveNamedTempOnly(bool named);
