/*
 * Turns argv into a CommandLine value without printing anything or exiting. Options are chosen by
 * their second character; arguments without a leading dash are places, added to objectString or to
 * refusedPlaces; any other option goes into switchString. Texts for the terminal pile up in
 * output, and the caller reads stop to decide whether to end.
 */
#include "app/cmdline.h"

#include "app/switches.h"
#include "app/version.h"
#include "base/i18n.h"
#include "base/startup.h"
#include "store/reader.h"

namespace {

const char* const usageFormat =
    "\nUsage: %s [options][...]\nValid options are:\n"
    "    -g work with main profile          \n"
    "    -ua=username add profile to user   \n"
    "    -ud=username delete users profiles \n"
    "    -v get program version             \n"
    "    -e default language                \n";

// -ua and -ud: the flag, and the user when "=" and a name follow.
void readUserFileOption(CommandLine& line, const char* arg, std::uint32_t flag) {
    line.userFileFlags |= flag;
    // "-ua=bob" sets the flag and the name bob; "-ua" or "-ua=" sets only the flag and keeps any
    // earlier name.
    if (arg[3] == '=' && arg[4] != '\0') line.userName = arg + 4;
}

void readScanOption(CommandLine& line, const char* arg) {
    line.scanRequested = 1;
    line.scanProfilePath.clear();
    // "-SS" with no "=" leaves the path empty, so the default profile is used.
    if (arg[3] != '=') return;
    // The whole name: a "-" inside it (scan-1.prf) belongs to it.
    std::string name(arg + 4);
    // A name over 512 characters is dropped, leaving the path empty.
    if (name.size() <= scanProfilePathLimit) line.scanProfilePath = name;
}

void appendBounded(std::string& list, const char* item, char separator, std::size_t limit) {
    std::string entry = std::string(item) + separator;
    // An entry that would pass the limit is skipped whole, and a later, shorter one may still fit.
    if (list.size() + entry.size() <= limit) list += entry;
}

}  // namespace

std::string usageText() { return fillIn(tr(usageFormat), "%s", "tezvorel"); }

std::string versionBanner() {
    return std::string("Velmora Anti-Virus for  Linux  (Vorel)") + " build " + vorelBuild + ", built on " +
           __DATE__ + " at " + __TIME__ + " \n";
}

CommandLine readCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Anything not starting with a dash is a place to scan.
        if (arg[0] != '-') {
            std::string place = commandLinePlaceName(arg);
            if (placeFitsNamesList(place))
                appendBounded(line.objectString, arg, ';', objectStringLimit);
            else
                line.refusedPlaces.push_back(place);
            continue;
        }
        switch (arg[1]) {
        case '?':
        case 'h':
            line.output += usageText();
            line.stop = CommandLine::Stop::usage;
            return line;
        case 'v':
            line.output += versionBanner();
            line.stop = CommandLine::Stop::version;
            return line;
        case 'e':
            line.englishOnly = true;
            break;
        case 'u':
            if (arg[2] == '=') {
                // "-u=" with nothing after it keeps the earlier name.
                if (arg[3] != '\0') line.userName = arg + 3;
            } else if (arg[2] == 'a') {
                readUserFileOption(line, arg, userFilesInstall);
            } else if (arg[2] == 'd') {
                readUserFileOption(line, arg, userFilesRemove);
            } else if (arg[2] != '\0') {
                std::string message = fillIn(tr("Bad option %s%c\n"), "%s", "-u");
                // "-ux" gives the line "Bad option -ux".
                line.output += fillIn(message.c_str(), "%c", std::string_view(arg + 2, 1));
            }
            break;
        case 'S':
            // Any other "-S..." is ignored, not passed on as a switch.
            if (arg[2] == 'S' || arg[2] == 's') readScanOption(line, arg);
            break;
        default:
            // "-r" adds "r|" to switchString.
            appendBounded(line.switchString, arg + 1, '|', switchStringLimit);
            break;
        }
    }
    return line;
}
