// What the "Property for" dialog shows of one scan location: the values of
// its controls (check-box masks, radio indices, input texts) and the rules
// that move them to and from an ObjectRecord.
#pragma once

#include <string>

#include "store/profile.h"
#include "tv/ttypes.h"

// Longest texts of the dialog's input lines.
constexpr int userMaskLength = 80;
constexpr int excludeTextLength = 511;

struct PropertyValues {
    ushort objects = 0;           // bit 0 Sectors .. bit 6 Embedded
    ushort fileMask = 0;          // 0 smart, 1 programs, 2 all files, 3 user defined
    std::string userMask;
    ushort exclude = 0;           // bit 0 exclude files, bit 1 exclude folders
    std::string excludeMask;
    std::string excludeDir;
    ushort infectedAction = 0;    // 0 report .. 3 delete
    ushort backup = 0;            // bit 0 backup infected
    ushort disinfImpossible = 0;  // 0 report only, 1 delete
    // The IfDisinfImpossible the dialog keeps while the user chooses no item
    // of that list (1 and 2 have none of their own); -1 once one is chosen.
    int keptDisinfImpossible = -1;
    ushort options = 0;           // bit 0 warnings .. bit 3 subfolders, bit 4 cross file systems
};

// The controls' values for record: a FileMask or InfectedAction outside
// 0..3 shows the first item; only the delete code of IfDisinfImpossible
// shows the second item of its list, and the record's IfDisinfImpossible
// is kept.
PropertyValues propertyValuesOf(const ObjectRecord& record);

// What the dialog stands for once the user is done with it: held is what
// its controls hold, shown what they were given for the edited record
// (propertyValuesOf). A text its input cannot show whole keeps its whole
// value while the input still holds the part it was given, and the edited
// record's IfDisinfImpossible stays unless the user chose an item of its
// list (disinfChosen); so Accept keeps them and Accept to all gives them
// whole to every record.
PropertyValues valuesToStore(PropertyValues held, const PropertyValues& shown, bool disinfChosen);

// Stores the controls' values into record. Names, Memory, SelfExtArchives
// and the Symlinks bits stay; each text becomes the record's own copy (an
// empty input an empty text); IfDisinfImpossible becomes the kept value, or
// 0 or 3 for the chosen item, and the high nibble of actionCode follows it.
void storePropertyValues(const PropertyValues& values, ObjectRecord& record);
