/*
 * Fills placeholders in translated texts; a null translation counts as empty.
 */
#include "base/i18n.h"

std::string fillIn(const char* translated, std::string_view placeholder, std::string_view value) {
    std::string text = translated ? translated : "";
    std::size_t at = text.find(placeholder);
    if (at != std::string::npos) text.replace(at, placeholder.size(), value.data(), value.size());
    return text;
}

std::string fillIn(const char* translated, std::string_view placeholder, std::initializer_list<std::string_view> values) {
    std::string text = translated ? translated : "";
    std::size_t from = 0;
    for (std::string_view value : values) {
        std::size_t at = text.find(placeholder, from);
        if (at == std::string::npos) break;
        text.replace(at, placeholder.size(), value.data(), value.size());
        // The search resumes after the inserted value, so a value holding the placeholder is never
        // replaced.
        from = at + value.size();
    }
    return text;
}
