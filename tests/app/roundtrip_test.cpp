// A session that changes nothing saves every setting as it was loaded.
// Random profiles, every key of the profile table set, are each loaded into
// the application on the headless screen; every page is visited, the
// property dialog is opened on every location and accepted, the Showing
// dialog is opened and accepted, and the profile is saved (into the loaded
// file itself, or afresh by Scan now). The saved file, loaded again, must
// give the first load's settings but for what a save changes on purpose.
//
// A session that changes every setting saves each where a reader reads it.
// Random profiles, also of the shapes hand-edited files have (a header with
// text after its "]", also of an "[Object]" section whose Names= line names
// locations of the profile, a key twice in its section, a section twice), are
// loaded; every setting the pages and the property dialog hold gets a new
// value, some locations get new kinds by Space on the Location page, and the
// profile is saved into the loaded file. Loaded again, it must give every
// value set, and keep every line no key takes. A location beginning with "."
// or "*" (which a file holds only marked) never becomes plain by Space; made
// plain by hand, it makes a save write nothing and name it.
//
// VOREL_ROUNDTRIP_SEEDS=first[:count] runs other seeds in both (one seed:
// first:1).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "commands_fixture.h"
#include "roundtrip_support.h"
#include "app/app.h"
#include "app/commands.h"
#include "app/pages.h"
#include "app/profilecmds.h"
#include "app/transfer.h"
#include "base/modified.h"
#include "base/startup.h"
#include "controls/listviews.h"
#include "controls/notebook.h"
#include "store/ini.h"
#include "store/profile.h"
#include "tv/headless.h"

using namespace filetest;

namespace {

struct SeedRange {
    unsigned first, count;
};

SeedRange seedRange(unsigned first, unsigned count) {
    if (const char* s = std::getenv("VOREL_ROUNDTRIP_SEEDS")) {
        char* end = nullptr;
        first = unsigned(std::strtoul(s, &end, 10));
        if (end && *end == ':') count = unsigned(std::strtoul(end + 1, nullptr, 10));
    }
    return {first, count};
}

// The round trip of one seed gives the first fault it finds, or empty.
template <typename RoundTrip>
void expectEverySeedComesBack(unsigned count, RoundTrip roundTrip) {
    const SeedRange seeds = seedRange(1, count);
    std::vector<std::string> failures;
    for (unsigned seed = seeds.first; seed < seeds.first + seeds.count; ++seed) {
        std::string d = roundTrip(seed);
        if (!d.empty()) failures.push_back("seed " + std::to_string(seed) + ": " + d);
    }
    std::string report;
    for (size_t i = 0; i < failures.size() && i < 10; ++i) report += failures[i] + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << seeds.count
                                  << " profiles differ after the save (VOREL_ROUNDTRIP_SEEDS=<seed>:1 runs one):\n"
                                  << report;
}

class RandomSession : public CommandFolder {
protected:
    RandomSession() { withApplication = true; }
    void SetUp() override {
        CommandFolder::SetUp();
        setProfileDefaults();
        defaults = defaultSettings();
        ::mkdir((dir / "temp").c_str(), 0755);
    }

    // Saves into path as Save profile as default does: empty, or the error
    // the session showed.
    std::string saveDefault(const std::string& path) {
        DefaultProfile = path;
        term->pushCommand(cmSaveDefault);
        runHeadless(*app);
        return boxes.empty() ? std::string() : "the session showed the error " + printable(boxes[0]);
    }

    SettingList defaults;
};

class UntouchedSession : public RandomSession {
protected:

    // Loads the profile of seed, changes nothing, saves and loads the saved
    // file: the first difference from the first load, or empty.
    std::string roundTrip(unsigned seed) {
        const RandomProfile profile = randomProfile(seed, dir / "temp");
        const std::string loadedPath = dir / "loaded.prf";
        writeFile(loadedPath, profile.text);
        boxes.clear();
        loadChosenProfile(loadedPath);
        app->redraw();
        const SettingList loaded = currentSettings();

        // Every page by its tab's hot key, the Location page last.
        const std::pair<ushort, int> pages[] = {{kbAltO, 1}, {kbAltR, 2}, {kbAltW, 3},
                                                {kbAltC, 4}, {kbAltM, 5}, {kbAltT, 0}};
        for (const auto& [key, page] : pages) {
            term->pushKey(key);
            runHeadless(*app);
            if (notebook->sel != page) return "the page key did not bring page " + std::to_string(page);
        }
        // The property dialog on every location: its Actions and Options
        // pages, then Accept.
        for (int i = 0; i < locationList->range; ++i) {
            locationList->focusItemNum(short(i));
            term->pushCommand(cmProperty);
            term->pushKeys({kbAltT, kbAltO});
            bool onOptions = false;
            runHeadless(*app, [&] {
                onOptions = shows("Property for") && shows("Cross filesystems");
                term->pushKey(kbAltA);
            });
            const std::string dialog = "the property dialog of entry " + std::to_string(i);
            if (!onOptions) return dialog + " did not show its Options page";
            if (shows("Property for")) return dialog + " did not close with Accept";
        }
        term->pushCommand(cmShowing);
        bool showing = false;
        runHeadless(*app, [&] {
            showing = shows("Show clean object in the log");
            term->pushKey(kbAltA);
        });
        if (!showing || shows("Show clean object in the log"))
            return "the Showing dialog did not open and close with Accept";
        if (settingsModified) return "the session changed a setting";

        const SaveKind kind = seed % 2 ? SaveKind::inPlace : SaveKind::fresh;
        std::string savedPath = loadedPath;
        if (kind == SaveKind::inPlace) {
            if (std::string e = saveDefault(loadedPath); !e.empty()) return e;
        } else {
            savedPath = scanProfilePath = dir / "scan.prf";
            scanRequested = 0;
            term->pushCommand(cmScanNow);
            runHeadless(*app);
            scanRequested = 0;
            if (!boxes.empty()) return "the session showed the error " + printable(boxes[0]);
        }
        const std::string saved = readFile(savedPath);

        loadChosenProfile(savedPath);
        const SettingList again = currentSettings();
        std::string d = firstDifference(expectedAfterSave(loaded, defaults, kind), again);
        if (d.empty()) d = numberTextDifference(saved, again);
        if (d.empty() && kind == SaveKind::inPlace) d = missingKeptLine(saved, profile.keptLines);
        if (!d.empty())
            d += kind == SaveKind::inPlace ? " (saved into the loaded file)" : " (saved afresh by Scan now)";
        return d;
    }
};

class ChangedSession : public RandomSession {
protected:
    // Loads the profile of seed, gives every setting a new value (the pages
    // showing them as after the user's edits) and some locations new kinds
    // with Space, saves into the loaded file and loads it again: the first
    // setting that did not come back as set, or the first line no key takes
    // that the save lost; empty when none. Before that, in every third
    // session, a location taken for marked is made plain or both by hand
    // for one save, which must be refused.
    std::string roundTrip(unsigned seed) {
        const RandomProfile profile = randomProfile(seed, dir / "temp", true);
        const std::string path = dir / "loaded.prf";
        writeFile(path, profile.text);
        boxes.clear();
        loadChosenProfile(path);
        setRandomSettings(seed, dir / "temp");
        SettingList set = currentSettings();
        setSettingsData();
        if (std::string e = pressSpace(seed, set); !e.empty()) return e;
        if (seed % 3 == 0)
            if (std::string e = refusedSave(seed, path, profile.text); !e.empty()) return e;
        if (std::string e = saveDefault(path); !e.empty()) return e;
        const std::string saved = readFile(path);
        loadChosenProfile(path);
        std::string d = firstDifference(expectedAfterSave(set, defaults, SaveKind::inPlace), currentSettings());
        if (d.empty()) d = missingKeptLine(saved, profile.keptLines);
        return d;
    }

    // Entry i of the location list: the i-th name of objectList (every kind
    // here is one the list shows).
    static ObjectName* entry(int i) {
        for (ObjectRecord* r = objectList; r; r = r->next)
            for (ObjectName* n = r->firstName; n; n = n->next)
                if (i-- == 0) return n;
        return nullptr;
    }

    // Space on up to three locations, each pressed up to three times: each
    // press must give the kind of kindAfterSpace, which set then expects.
    std::string pressSpace(unsigned seed, SettingList& set) {
        std::mt19937 rng(seed);
        if (locationList->range == 0) return {};
        locationList->select();
        for (int places = int(rng() % 4); places > 0; --places) {
            const int i = int(rng() % locationList->range);
            ObjectName* n = entry(i);
            if (!n) return "no entry " + std::to_string(i);
            for (int presses = 1 + int(rng() % 3); presses > 0; --presses) {
                const std::uint8_t expected = kindAfterSpace(n->name, n->kind), was = n->kind;
                locationList->focusItemNum(short(i));
                term->pushKey(' ');
                runHeadless(*app);
                if (n->kind != expected)
                    return "Space on " + printable(n->name) + " of kind " + std::to_string(was) + " gave kind " +
                           std::to_string(n->kind) + ", not " + std::to_string(expected);
                setExpectedKind(set, n->name, expected);
            }
        }
        return {};
    }

    // The first location taken for marked made plain or both for one save
    // into path, which held before: the save must write nothing, name the
    // location and leave the changes unsaved. The kind is put back after.
    std::string refusedSave(unsigned seed, const std::string& path, const std::string& before) {
        ObjectName* n = nullptr;
        for (int i = 0; !n && entry(i); ++i)
            if (takenForMarked(entry(i)->name)) n = entry(i);
        if (!n) return {};
        const std::uint8_t kept = n->kind;
        const int modified = settingsModified;
        n->kind = seed % 2 ? 0 : 3;
        saveDefault(path);
        n->kind = kept;
        const std::vector<std::string> shown = boxes;
        boxes.clear();
        // The box's line "Place: ..." keeps at least the name's start.
        if (shown.size() != 1 || shown[0].find("\nPlace: " + n->name.substr(0, 20)) == std::string::npos)
            return "a save writing " + printable(n->name) + " unmarked was not refused naming it: " +
                   (shown.empty() ? "no error" : printable(shown[0]));
        if (readFile(path) != before) return "the refused save of " + printable(n->name) + " changed the file";
        if (settingsModified != modified) return "the refused save changed the settings-modified flag";
        return {};
    }
};

TEST(RoundTrip, TheKeysNeverWrittenAreThoseListedAsChangedOnPurpose) {
    EXPECT_EQ(unlistedReadOnlyKeys(), "");
}

TEST_F(UntouchedSession, EveryRandomProfileComesBackAsItWasLoaded) {
    expectEverySeedComesBack(300, [this](unsigned seed) { return roundTrip(seed); });
}

TEST_F(ChangedSession, EverySettingComesBackAsItWasSet) {
    expectEverySeedComesBack(300, [this](unsigned seed) { return roundTrip(seed); });
}

}  // namespace
