// Whether the user changed a setting since the profile was last loaded or
// saved. The selection controls and the location list set it to 1 when the
// user changes them; start-up and the save and load commands clear it; the
// quit command asks "Quit program without saving?" while it is set.
#pragma once

inline int settingsModified = 0;
