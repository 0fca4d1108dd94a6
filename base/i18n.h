// Message catalogue lookup of the system's own texts (text domain "scanbase").
#pragma once

#include <libintl.h>

#include <initializer_list>
#include <string>
#include <string_view>

constexpr const char* textDomainName = "scanbase";

// The translation of an English text of the system.
inline const char* tr(const char* text) { return dgettext(textDomainName, text); }

// The translated text with its first occurrence of placeholder (e.g. "%s")
// replaced by value. Used instead of handing a catalogue text to printf.
std::string fillIn(const char* translated, std::string_view placeholder, std::string_view value);

// The translated text with its placeholders filled by values in turn, from
// left to right; a value is never searched for a further placeholder.
std::string fillIn(const char* translated, std::string_view placeholder, std::initializer_list<std::string_view> values);
