#include "catalog_support.h"

#include <clocale>
#include <cstdlib>

namespace {

// The text as a .po string literal.
std::string poQuote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '"') out += "\\\"";
        else if (c == '\\') out += "\\\\";
        else out += c;
    }
    return out + "\"";
}

}  // namespace

TestCatalogue::~TestCatalogue() {
    // Back to the C locale: texts are English again for the rest of the process.
    std::setlocale(LC_ALL, "C");
}

TestCatalogue::TestCatalogue(const std::vector<std::pair<std::string, std::string>>& texts) {
    std::string po = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    for (const auto& [english, translation] : texts)
        po += "msgid " + poQuote(english) + "\nmsgstr " + poQuote(translation) + "\n\n";
    std::string poFile = folder.put("xx.po", po);
    std::string messages = folder / "xx/LC_MESSAGES";
    std::string command = "mkdir -p '" + messages + "' && msgfmt -o '" + messages + "/scanbase.mo' '" + poFile + "'";
    if (std::system(command.c_str()) == 0) dir = folder.path;
}

void selectTestLanguage() {
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("LANGUAGE", "xx", 1);
}
