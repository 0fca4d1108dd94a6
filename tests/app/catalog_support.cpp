#include "catalog_support.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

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
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
}

TestCatalogue::TestCatalogue(const std::vector<std::pair<std::string, std::string>>& texts) {
    char dirTemplate[] = "/tmp/vorel-catalogue-XXXXXX";
    if (!mkdtemp(dirTemplate)) return;
    dir = dirTemplate;
    std::string po = dir + "/xx.po";
    {
        std::ofstream out(po);
        out << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
        for (const auto& [english, translation] : texts)
            out << "msgid " << poQuote(english) << "\nmsgstr " << poQuote(translation) << "\n\n";
    }
    std::string messages = dir + "/xx/LC_MESSAGES";
    std::string command = "mkdir -p '" + messages + "' && msgfmt -o '" + messages + "/scanbase.mo' '" + po + "'";
    if (std::system(command.c_str()) != 0) {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        dir.clear();
    }
}

void selectTestLanguage() {
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("LANGUAGE", "xx", 1);
}
