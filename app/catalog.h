// The message catalogue of the system's own texts (text domain "scanbase").
#pragma once

constexpr const char* systemLocaleDir = "/usr/share/locale";

// Selects the user's locale and binds the text domain "scanbase" under
// localeDir (the program passes systemLocaleDir; tests pass a catalogue of
// their own). From then on the system's texts come from that catalogue.
void setUpMessageCatalogue(const char* localeDir);
