// Scan now and Save profile as default from the running application: the
// posted quit meets the quit question, a declined quit leaves the request
// standing, a second Scan now withdraws it, and a failed write requests
// nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "commands_fixture.h"
#include "app/app.h"
#include "app/commands.h"
#include "app/pages.h"
#include "app/profilecmds.h"
#include "base/hooks.h"
#include "base/modified.h"
#include "base/startup.h"
#include "controls/listviews.h"
#include "store/ini.h"
#include "store/profile.h"
#include "store/reader.h"
#include "tv/headless.h"
#include "tv/screen.h"

using namespace filetest;

namespace {

class ScanCommand : public CommandFolder {
protected:
    // The flag is set in the constructor because the base SetUp reads it to decide whether to
    // build the application.
    ScanCommand() { withApplication = true; }
    void SetUp() override {
        CommandFolder::SetUp();
        // A relative scan file name lands in the start-up folder, which is dir.
        scanProfilePath = "scan.prf";
    }
    // Runs the command; answer (when not 0) answers the quit question. The
    // result tells whether the question came and whether the run ended by
    // the command's own quit.
    struct Outcome {
        bool asked = false;
        bool quit = true;
    };
    // Each call pushes a command and runs the application. The callback overwrites quit, so quit
    // stays true only when runHeadless never calls the callback; it is set true again when an
    // answer key is pushed.
    Outcome run(ushort command, ushort answer = 0) {
        Outcome o;
        term->pushCommand(command);
        runHeadless(*app, [&] {
            o.quit = false;
            o.asked = shows("Quit program without saving?");
            if (o.asked && answer) {
                term->pushKey(answer);
                o.quit = true;
            }
        });
        return o;
    }
};

TEST_F(ScanCommand, ADeclinedQuitKeepsTheRequestAndASecondScanNowWithdrawsItWithoutWriting) {
    settingsModified = 1;
    // Answering 'n' declines the posted quit. The request stays at 1 and the file is already
    // written with /home.
    Outcome first = run(cmScanNow, 'n');
    EXPECT_TRUE(first.asked);
    EXPECT_EQ(scanRequested, 1);
    std::string written = readFile(dir / "scan.prf");
    EXPECT_NE(written.find("Names=*/home"), std::string::npos) << written;

    addPath(objectList, "/srv", 1);
    // With no answer given, the second Scan now withdraws the request without a question and
    // without writing, so /srv is absent.
    Outcome second = run(cmScanNow);
    EXPECT_FALSE(second.asked);
    EXPECT_EQ(scanRequested, 0);
    EXPECT_EQ(readFile(dir / "scan.prf"), written);

    // The third Scan now writes /srv, and answering 'y' lets the posted quit end the run.
    Outcome third = run(cmScanNow, 'y');
    EXPECT_TRUE(third.asked);
    EXPECT_TRUE(third.quit);
    EXPECT_EQ(scanRequested, 1);
    EXPECT_NE(readFile(dir / "scan.prf").find("/srv"), std::string::npos);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ScanCommand, WithoutChangesScanNowQuitsAtOnce) {
    // With no unsaved changes, the posted quit goes through and no question appears.
    settingsModified = 0;
    Outcome o = run(cmScanNow);
    EXPECT_FALSE(o.asked);
    EXPECT_TRUE(o.quit);
    EXPECT_EQ(scanRequested, 1);
}

TEST_F(ScanCommand, AFailedWriteShowsTheErrorAndNeitherQuitsNorRequests) {
    // The scan file's folder does not exist, so the write fails before any quit is posted.
    scanProfilePath = dir / "missing/scan.prf";
    settingsModified = 0;
    Outcome o = run(cmScanNow);
    EXPECT_FALSE(o.quit);
    EXPECT_EQ(scanRequested, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Cannot open or create file " + scanProfilePath, 0), 0u) << boxes[0];
}

TEST_F(ScanCommand, SaveDefaultClearsTheChangesOnlyWhenWritten) {
    // The first save fails and keeps the mark set. The second save goes into an existing folder
    // and clears it.
    DefaultProfile = dir / "missing/defUnix.prf";
    settingsModified = 1;
    run(cmSaveDefault);
    EXPECT_EQ(settingsModified, 1);
    EXPECT_EQ(boxes.size(), 1u);
    DefaultProfile = dir / "defUnix.prf";
    run(cmSaveDefault);
    EXPECT_EQ(settingsModified, 0);
    EXPECT_TRUE(exists(dir / "defUnix.prf"));
}

// The application started on a -SS profile.
class ScanStart : public CommandFolder {
protected:
    // The scan file is written before the application is built, so construction reads it through
    // scanProfilePath. withApplication stays false, so the base SetUp builds nothing.
    void start(const std::string& profile) {
        scanProfilePath = "scan.prf";
        writeFile(dir / "scan.prf", profile);
        term = openHeadless(80, 25);
        app = new TRUX32TVPrg("", "");
    }
};

TEST_F(ScanStart, AnUntouchedScanNowWritesValuesTheInputsCannotShowWholeAsTheyWere) {
    struct Key {
        const char* section;
        const char* key;
        std::string value;  // longer than its input
    };
    const Key keys[] = {
        {"Report", "ReportFileSize", "123456789"},
        {"Customize", "UpdateInterval", "-100000"},
        {"Report", "RepCreateFlag", "1234567"},
        {"Report", "ReportFileName", "/var/log/" + std::string(520, 'r')},
        {"ActionWithInfected", "InfectedFolder", "/var/quarantine/" + std::string(600, 'q')},
    };
    std::string profile;
    // The input lines end in "\n" only, while the check looks for "\r\n" endings, so a match shows
    // each value was written again and not merely left in place.
    for (const Key& k : keys) profile += "[" + std::string(k.section) + "]\n" + k.key + "=" + k.value + "\n";
    start(profile);
    term->pushCommand(cmScanNow);
    runHeadless(*app);
    ASSERT_EQ(scanRequested, 1);
    std::string written = readFile(dir / "scan.prf");
    // Every value must come back whole, even though it is longer than its input field shows.
    for (const Key& k : keys)
        EXPECT_NE(written.find(std::string(k.key) + "=" + k.value + "\r\n"), std::string::npos) << k.key;
}

// Started as "tezvorel ./data": the place "./data" is listed selected. A
// file holds such a name only marked: written unmarked, it would be read
// back as the excluded "/data".
class DotPlaceStart : public ScanCommand {
protected:
    // This constructor runs after ScanCommand's, so false overrides true and SetUp builds the
    // application itself, with "./data;" as the locations argument.
    DotPlaceStart() { withApplication = false; }
    void SetUp() override {
        ScanCommand::SetUp();
        DefaultProfile = dir / "defUnix.prf";
        // The default profile holds no location, so "./data" is the only place listed.
        writeFile(DefaultProfile, "[Options]\r\nScanRemovable=Yes\r\n");
        term = openHeadless(80, 25);
        app = new TRUX32TVPrg("", "./data;");
        // The sink is set again after the application is built, so later boxes land in boxes.
        setErrorBoxSink([this](const std::string& m) {
            boxes.push_back(m);
            return 0;
        });
    }
    ObjectName* data() {
        ObjectName* n = nullptr;
        // findObjectName stores the found name in n; n stays null when no "./data" exists.
        findObjectName("./data", 0, &n);
        return n;
    }
};

TEST_F(DotPlaceStart, SpaceTwiceSavesThePlaceSelectedAndAPlainOneIsRefusedByEverySave) {
    runHeadless(*app);
    ASSERT_TRUE(data() && shows("+ ./data")) << term->screenText();
    // The location list gets the focus so that a space toggles the highlighted place.
    locationList->select();
    term->pushKey(' ');
    runHeadless(*app);
    EXPECT_TRUE(shows("- ./data")) << term->screenText();
    term->pushKey(' ');
    runHeadless(*app);
    EXPECT_TRUE(shows("+ ./data")) << term->screenText();
    // Two spaces return the place to selected (kind 1), and the toggling counts as an unsaved
    // change.
    EXPECT_EQ(data()->kind, 1);
    EXPECT_EQ(settingsModified, 1);
    run(cmSaveDefault);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(settingsModified, 0);
    const std::string saved = readFile(DefaultProfile);
    EXPECT_NE(saved.find("\nNames=*./data\r\n"), std::string::npos) << saved;

    // Made plain by any other way, the place stops every save.
    term->pushKey(' ');
    runHeadless(*app);
    // The kind is set to 0 directly, giving the plain state that every save must refuse.
    data()->kind = 0;
    run(cmSaveDefault);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("The profile is not saved: a place that begins with ", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("\nPlace: ./data\n"), std::string::npos) << boxes[0];
    // Save As is refused with 16 and creates no file.
    EXPECT_EQ(saveProfileAs(dir / "other", [] { return true; }), 16);
    EXPECT_FALSE(exists(dir / "other.prf"));
    scanProfilePath = dir / "scan.prf";
    // Scan now is refused too: no quit, no request and no scan file. That makes three boxes in
    // all, and the default profile keeps its earlier bytes.
    Outcome scan = run(cmScanNow);
    EXPECT_FALSE(scan.quit);
    EXPECT_EQ(scanRequested, 0);
    EXPECT_FALSE(exists(dir / "scan.prf"));
    EXPECT_EQ(boxes.size(), 3u);
    EXPECT_EQ(readFile(DefaultProfile), saved);
    EXPECT_EQ(settingsModified, 1);
    // The refused saves left the changes unsaved, so quitting asks.
    EXPECT_TRUE(run(cmQuit, 'y').asked);

    // The saved file gives the place back selected, and no "/data".
    setProfileDefaults();
    loadProfile(DefaultProfile, 4096);
    ASSERT_TRUE(data());
    EXPECT_EQ(data()->kind, 1);
    EXPECT_EQ(findObjectName("/data", 0), nullptr);
}

}  // namespace
