// Message catalogue lookup of the system's own texts (text domain "scanbase").
#pragma once

#include <libintl.h>

#include <string>
#include <string_view>

constexpr const char* textDomainName = "scanbase";

// The translation of an English text of the system.
inline const char* tr(const char* text) { return dgettext(textDomainName, text); }

// The translated text with its first occurrence of placeholder (e.g. "%s")
// replaced by value. Used instead of handing a catalogue text to printf.
std::string fillIn(const char* translated, std::string_view placeholder, std::string_view value);
