/*
 * Finds configuration files by trying a fixed list of places in order. It also reads two sections
 * of the INI file line by line into four global settings, which loadIni resets to their defaults
 * on every call.
 */
#include "store/ini.h"

#include "base/i18n.h"
#include "base/startup.h"
#include "store/asciicase.h"
#include "store/parsers.h"
#include "store/textfile.h"

#include <sys/stat.h>

#include <cstdio>
#include <string_view>

std::string DefaultProfile;
std::string LocFile;
std::string SetFile;
std::string BasePath;

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::string inFolder(const std::string& folder, const std::string& base) {
    std::string path = folder;
    if (path.empty() || path.back() != '/') path += '/';
    return path + base;
}

}  // namespace

void findConfigFile(std::string& name, std::size_t capacity, std::string& path, const char* extension) {
    const std::size_t longest = configPathSize - 1;
    std::string completed = name;
    if (extension && *extension) {
        std::size_t slash = completed.rfind('/');
        std::size_t dot = completed.rfind('.');
        // The extension is added only when no dot follows the last slash: "conf.d/RuxUnix" gets
        // ".ini", while "RuxUnix.ini" does not.
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
            completed += extension;
            // name keeps its old text when the completed one would not fit, but the search below
            // still uses the completed text.
            if (completed.size() < capacity) name = completed;
        }
    }

    std::string base = completed;
    if (!completed.empty() && completed[0] == '/') {
        // An existing absolute path that fits is used as given; otherwise only its last component
        // is searched for in the places below.
        if (completed.size() <= longest && exists(completed)) {
            path = completed;
            return;
        }
        base = completed.substr(completed.rfind('/') + 1);
    }

    // The first existing candidate wins. Unknown folders give empty entries, which are skipped
    // like paths longer than 511 characters.
    std::string candidates[] = {
        inFolder(homeDir, ".RUX/" + base),
        "/etc/" + base,
        base,
        programDir.empty() ? std::string() : inFolder(programDir, base),
        startDir.empty() ? std::string() : inFolder(startDir, base),
        linkDir.empty() ? std::string() : inFolder(linkDir, base),
    };
    for (const std::string& candidate : candidates) {
        if (candidate.empty() || candidate.size() > longest) continue;
        if (exists(candidate)) {
            path = candidate;
            return;
        }
    }
    // When nothing is found, the bare base is used, cut to 511 characters.
    path = base.substr(0, longest);
}

int loadIni(const char* fileName) {
    bool iniSetsDefaultProfile = false;
    // A DefaultProfile from the file is taken only when the caller has not set one before; until
    // then "defUnix.prf" stands.
    if (DefaultProfile.empty()) {
        DefaultProfile = "defUnix.prf";
        iniSetsDefaultProfile = true;
    }
    LocFile = "rux_loc.dll";
    SetFile = "rux.set";
    BasePath = ".";

    std::string name = fileName ? fileName : "";
    std::string path;
    findConfigFile(name, configPathSize, path, ".ini");

    std::string bytes;
    long size = 0;
    // Failures other than open and close print the size and give 8.
    switch (readTextFile(path, bytes, size)) {
        case TextFileResult::Read: break;
        case TextFileResult::OpenFailed: return 4;
        case TextFileResult::CloseFailed: return 8;
        default:
            std::fputs(fillIn(tr("I can't create memorymapped file %ld\n"), "%ld", std::to_string(size)).c_str(),
                       stdout);
            std::fflush(stdout);
            return 8;
    }
    if (bytes.empty()) {
        std::fputs(fillIn(tr("I can't create memorymapped file %ld\n"), "%ld", "0").c_str(), stdout);
        std::fflush(stdout);
        return 8;
    }

    // The section stays in force for the lines that follow, and an unknown header turns reading
    // off until a known one appears.
    enum { none, rux32, configuration } section = none;
    forEachLine(bytes, [&](std::string_view line) {
        if (isSectionOpener(line)) {
            std::string_view rest = line.substr(1);
            if (equalIgnoringCase(rest, "RUX32]"))
                section = rux32;
            else if (equalIgnoringCase(rest, "Configuration]"))
                section = configuration;
            else
                section = none;
            return true;
        }
        if (section == rux32) {
            std::string value = DefaultProfile;
            // A DefaultProfile line is consumed here even when the caller's profile is kept, so it
            // is never tried as LocFile.
            if (parseStringBuf("DefaultProfile", line, value, 49)) {
                if (iniSetsDefaultProfile) DefaultProfile = value;
            } else {
                parseStringBuf("LocFile", line, LocFile, locFileSize - 1);
            }
        } else if (section == configuration) {
            if (!parseStringBuf("SetFile", line, SetFile, setFileSize - 1))
                parseStringBuf("BasePath", line, BasePath, basePathSize - 1);
        }
        return true;
    });
    // Returns 0 even when neither section was found, in which case the defaults stand.
    return 0;
}
