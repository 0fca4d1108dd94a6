// The built program in a real terminal (a private tmux server): started
// with -SS on a random profile (every key of the profile table set) and
// ended at once by Scan now, it writes a profile whose settings, loaded
// again, are the first load's but for what a save changes on purpose.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "program_support.h"
#include "roundtrip_support.h"
#include "base/hooks.h"
#include "store/profile.h"
#include "store/reader.h"

namespace fs = std::filesystem;

namespace {

class ScanNowUntouched : public ::testing::Test {
protected:
    void SetUp() override {
        term = sandboxTerminal(box);
        ASSERT_TRUE(term->ok()) << term->screenText();
        fs::create_directories(box.root + "/temp");
        setErrorBoxSink([](const std::string&) { return 0; });
        setProfileDefaults();
        defaults = defaultSettings();
    }
    void TearDown() override {
        setErrorBoxSink(nullptr);
        setProfileDefaults();
    }

    // The settings of the profile file, loaded over the defaults.
    SettingList load(const std::string& path) {
        setProfileDefaults();
        std::string name = path;
        loadProfile(name, 4096);
        return currentSettings();
    }

    // Scan now with nothing touched on the profile of seed: the first
    // difference from the first load, or empty.
    std::string roundTrip(unsigned seed) {
        const std::string file = box.work + "/session.prf";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << randomProfile(seed, box.root + "/temp").text;
        const SettingList loaded = load(file);
        term->run(tezvorelPath() + " -SS=session.prf");
        bool started = term->waitUntil([](const std::vector<std::string>& rows) {
            return !rows.empty() && rows[0].size() >= 79 && matchesShape(rows[0].substr(71, 8), "##:##:##");
        });
        if (!started) return "the program did not start:\n" + term->screenText();
        term->keys({"M-s"});
        if (!term->waitForText("Scan now")) return "no Scan menu:\n" + term->screenText();
        term->keys({"Enter"});
        int status = term->exitStatus();
        if (status != 1) return "Scan now ended with " + std::to_string(status) + ":\n" + term->screenText();
        const SettingList again = load(file);
        std::string d = firstDifference(expectedAfterSave(loaded, defaults, SaveKind::fresh), again);
        if (d.empty()) d = numberTextDifference(filetest::readFile(file), again);
        return d;
    }

    Sandbox box;
    std::unique_ptr<TmuxTerminal> term;
    SettingList defaults;
};

TEST_F(ScanNowUntouched, EveryRandomProfileComesBackAsItWasLoaded) {
    for (unsigned seed = 1001; seed <= 1006; ++seed) {
        std::string d = roundTrip(seed);
        EXPECT_TRUE(d.empty()) << "seed " << seed << ": " << d;
    }
}

}  // namespace
