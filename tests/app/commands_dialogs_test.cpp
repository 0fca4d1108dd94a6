// The file and folder commands in the application on the headless screen:
// Save profile As and its overwrite question, Load profile, View log with
// its one window, Add folder, and the property dialog's Save as and Add.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "commands_fixture.h"
#include "app/app.h"
#include "app/commands.h"
#include "app/pages.h"
#include "app/property.h"
#include "app/transfer.h"
#include "app/windowcmds.h"
#include "base/hooks.h"
#include "base/modified.h"
#include "base/startup.h"
#include "controls/listviews.h"
#include "controls/viewer.h"
#include "store/profile.h"
#include "tv/headless.h"
#include "tv/screen.h"

using namespace filetest;

namespace {

// A fixture built on CommandFolder with the application created. Each test queues commands and
// keys on the headless terminal and runs the application until the input is used up. It then
// checks the files, the location list through names(), the error boxes collected in boxes, and
// settingsModified.
class FileCommands : public CommandFolder {
protected:
    FileCommands() { withApplication = true; }
    void SetUp() override {
        CommandFolder::SetUp();
        // The location list is rebuilt so the tests start from the single "/home" location that
        // they expect.
        refreshLocationList();
        // The settings start out marked as changed. A successful save or load shows up as a drop
        // to 0, and a refusal or failure leaves 1.
        settingsModified = 1;
    }
    // Runs the command with the keys (text typed as it stands); inspect sees
    // the screen once they are used up.
    void run(ushort command, const std::vector<std::string>& input, const std::function<void()>& inspect = nullptr) {
        // The command is queued first, so the keys that follow go to the dialog it opens.
        term->pushCommand(command);
        for (const std::string& piece : input) {
            // A piece that is exactly "\n" is sent as the Enter key. Any other piece is typed as
            // text.
            if (piece == "\n")
                term->pushKey(kbEnter);
            else
                term->pushText(piece.c_str());
        }
        // inspect runs once the queued input is used up, while any dialog or box is still on
        // screen. Keys it pushes are then processed.
        runHeadless(*app, inspect);
    }
};

TEST_F(FileCommands, SaveAsAsksBeforeOverwritingTheCompletedNameAndNoKeepsFileAndChanges) {
    writeFile(dir / "keep.prf", "[Options]\r\nLocal=mine\r\n");
    bool asked = false;
    run(cmSaveProfileAs, {"keep", "\n"}, [&] {
        asked = shows("Profile exist. Overwrite it?");
        // The answer is queued from inside inspect, so it reaches the overwrite question that is
        // now open.
        term->pushKey('n');
    });
    EXPECT_TRUE(asked);
    EXPECT_EQ(readFile(dir / "keep.prf"), "[Options]\r\nLocal=mine\r\n");
    EXPECT_EQ(settingsModified, 1);

    run(cmSaveProfileAs, {"keep", "\n"}, [&] { term->pushKey('y'); });
    std::string saved = readFile(dir / "keep.prf");
    EXPECT_NE(saved.find("Local=mine"), std::string::npos);
    EXPECT_NE(saved.find("Names=*/home"), std::string::npos);
    EXPECT_EQ(settingsModified, 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(FileCommands, LoadProfileShowsTheNewProfileUnchangedAndAMissingOneChangesNothing) {
    writeFile(dir / "other.prf", "[Object]\r\nNames=*/srv/other\r\nSectors=No\r\n");
    // A missing profile gives one box and leaves both the list and the changed flag as they were.
    run(cmLoadProfile, {"missing.prf", "\n"});
    EXPECT_EQ(boxes, std::vector<std::string>{"Cannot find profile\n"});
    EXPECT_EQ(names(), std::vector<std::string>{"/home"});
    EXPECT_EQ(settingsModified, 1);

    bool listed = false;
    run(cmLoadProfile, {"other", "\n"}, [&] { listed = shows("+ /srv/other"); });
    // The name without its extension is not found either, so a second box is added.
    EXPECT_EQ(boxes.size(), 2u);  // "other" has no extension: no such file either
    run(cmLoadProfile, {"other.prf", "\n"}, [&] { listed = shows("+ /srv/other"); });
    EXPECT_EQ(names(), std::vector<std::string>{"/srv/other"});
    EXPECT_TRUE(listed) << term->screenText();
    EXPECT_EQ(settingsModified, 0);
}

// Compares rows 2 to 20, characters and attributes, right after the load with the same rows after
// switching pages away and back. The loaded values must also appear on screen.
TEST_F(FileCommands, LoadProfileRedrawsThePageOnScreenAsASwitchToItWould) {
    writeFile(dir / "report.prf", "[Report]\r\nReportFileName=loaded.rep\r\nAppend=Yes\r\nExtReport=No\r\n"
                                  "UseCR=Yes\r\n");
    using Row = std::pair<std::string, std::vector<uchar>>;  // characters, attributes
    auto page = [&] {
        std::vector<Row> rows;
        for (int y = 2; y < 21; ++y) rows.emplace_back(term->rowText(y), term->rowAttrs(y));
        return rows;
    };
    std::vector<Row> loaded, switched;
    // Alt+R is queued before the command, so the Report page is in front when the profile loads.
    term->pushKey(kbAltR);  // the Report page in front
    run(cmLoadProfile, {"report.prf", "\n"}, [&] { loaded = page(); });
    term->pushKeys({kbAltO, kbAltR});  // away and back: the page drawn anew
    runHeadless(*app, [&] { switched = page(); });
    ASSERT_EQ(loaded.size(), switched.size());
    for (size_t y = 0; y < loaded.size(); ++y) {
        EXPECT_EQ(loaded[y].first, switched[y].first) << "row " << y + 2;
        EXPECT_EQ(loaded[y].second, switched[y].second) << "row " << y + 2;
    }
    const std::string screen = term->screenText();
    for (const char* shown : {"loaded.rep", "[X] Append", "[ ] Extended report", "[X] Use CR"})
        EXPECT_NE(screen.find(shown), std::string::npos) << shown << "\n" << screen;
}

// The second listing must show a file created after the first one. A chdir to "/" between the two
// is undone, because the command returns to the start-up folder, which here is dir.
TEST_F(FileCommands, AKeptFileDialogListsTheStartUpFolderAfreshEachTime) {
    writeFile(dir / "first.prf", "");
    bool first = false, second = false;
    run(cmLoadProfile, {}, [&] { first = shows("first.prf"); });
    EXPECT_TRUE(first) << term->screenText();
    writeFile(dir / "second.prf", "");
    ASSERT_EQ(::chdir("/"), 0);  // the command changes back to the start-up folder
    run(cmLoadProfile, {}, [&] { second = shows("second.prf"); });
    EXPECT_TRUE(second) << term->screenText();
    EXPECT_EQ(cwd(), dir.path);
}

// One log window at a time. A second View log while it is open shows nothing new and keeps the
// same window. A missing file gives a box. After Esc closes the window, logWindow is null and a
// new view opens.
TEST_F(FileCommands, ViewLogStartsInTheReportFolderAndKeepsOneWindowUntilTheUserClosesIt) {
    ::mkdir((dir / "logs").c_str(), 0755);
    writeFile(dir / "logs/report.txt", "first report line\nsecond line\n");
    writeFile(dir / "logs/other.txt", "other file\n");
    ProfileSettings.ReportFileName = "logs/report.txt";
    bool shown = false;
    // ReportFileName points into logs, so the file dialog starts there and the plain name
    // "report.txt" is found.
    run(cmViewLog, {"report.txt", "\n"}, [&] { shown = shows("first report line"); });
    EXPECT_TRUE(shown) << term->screenText();
    ASSERT_NE(logWindow, nullptr);
    TViewWindow* first = logWindow;

    run(cmViewLog, {"other.txt", "\n"}, [&] { shown = shows("other file"); });
    EXPECT_FALSE(shown);
    EXPECT_EQ(logWindow, first);

    run(cmViewLog, {"gone.txt", "\n"});
    EXPECT_EQ(boxes, std::vector<std::string>{"Cannot find log file\n"});

    term->pushKey(kbEsc);  // the window has the focus: Esc closes it
    runHeadless(*app);
    EXPECT_EQ(logWindow, nullptr);
    run(cmViewLog, {"other.txt", "\n"}, [&] { shown = shows("other file"); });
    EXPECT_TRUE(shown);
    EXPECT_NE(logWindow, nullptr);
}

// The first read is limited to 20 bytes. The local struct restores 1 MiB when it goes out of
// scope, so later tests read normally.
TEST_F(FileCommands, ViewLogReadsTheRestOfALargeLogRightAfterItsFirstScreen) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "report line " + std::to_string(i) + "\n";
    writeFile(dir / "report.txt", text);
    ProfileSettings.ReportFileName = "report.txt";
    struct FirstRead {
        FirstRead() { TViewer::firstReadSize = 20; }
        ~FirstRead() { TViewer::firstReadSize = size_t(1) << 20; }
    } firstRead;
    size_t held = 0;
    bool shown = false;
    run(cmViewLog, {"report.txt", "\n"}, [&] {
        held = logWindow ? logWindow->viewer->bufLen : 0;
        shown = shows("report line 16");
    });
    EXPECT_EQ(held, text.size());
    EXPECT_TRUE(shown) << term->screenText();
}

TEST_F(FileCommands, AddFolderAddsAnExistingFolderOnceAndSaysWhenItIsMissing) {
    ::mkdir((dir / "data").c_str(), 0755);
    settingsModified = 0;
    run(cmAddFolder, {dir / "data", "\n"});
    EXPECT_EQ(names(), (std::vector<std::string>{"/home", dir / "data"}));
    EXPECT_EQ(settingsModified, 1);
    // The first name of the new location is marked selected.
    EXPECT_EQ(objectList->next->firstName->kind, nameKindSelected);

    // Adding the same folder again gives a box and no second entry.
    run(cmAddFolder, {dir / "data", "\n"});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Object " + (dir / "data") + " exists in the list\n");

    // A folder that does not exist gives its box and leaves two locations.
    run(cmAddFolder, {dir / "nothing", "\n"});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], "Directory " + (dir / "nothing") + " doun't exist\n");
    EXPECT_EQ(names().size(), 2u);
}

// Three folders whose names differ only in letter case are all added, two through Add folder and
// one through the property dialog's Save as. No box appears, so the duplicate check tells them
// apart.
TEST_F(FileCommands, AddFolderAndPropertySaveAsTakeAFolderThatDiffersOnlyInLetterCase) {
    const std::string lower = dir / "casedir", mixed = dir / "CaseDir", upper = dir / "CASEDIR";
    for (const std::string& d : {lower, mixed, upper}) ASSERT_EQ(::mkdir(d.c_str(), 0755), 0);
    run(cmAddFolder, {lower, "\n"});
    run(cmAddFolder, {mixed, "\n"});
    // Opens the property dialog, chooses Save as with Alt+S, types the folder and confirms with
    // Enter.
    term->pushCommand(cmProperty);
    term->pushKey(kbAltS);
    term->pushText(upper.c_str());
    term->pushKey(kbEnter);
    runHeadless(*app);
    EXPECT_EQ(boxes, std::vector<std::string>{});
    EXPECT_EQ(names(), (std::vector<std::string>{"/home", lower, mixed, upper}));
}

TEST_F(FileCommands, PropertySaveAsAddsTheFolderWithTheDialogsSettings) {
    ::mkdir((dir / "new").c_str(), 0755);
    // Sectors on, then Save as with a folder that exists.
    term->pushCommand(cmProperty);
    // Alt+C turns Sectors on before Save as.
    term->pushKey(kbAltC);
    term->pushKey(kbAltS);
    term->pushText((dir / "new").c_str());
    term->pushKey(kbEnter);
    runHeadless(*app);
    ASSERT_EQ(names(), (std::vector<std::string>{"/home", dir / "new"}));
    // Both the first location and the new one have Sectors on, and the new one copies the
    // ExcludeMask.
    EXPECT_EQ(objectList->Sectors, 1);
    EXPECT_EQ(objectList->next->Sectors, 1);
    EXPECT_EQ(objectList->next->ExcludeMask, objectList->ExcludeMask);
    EXPECT_EQ(objectList->next->firstName->kind, nameKindSelected);

    // A missing folder: the error box, no new location, the dialog ends.
    bool open = true;
    term->pushCommand(cmProperty);
    term->pushKey(kbAltS);
    term->pushText((dir / "none").c_str());
    term->pushKey(kbEnter);
    // After a missing folder, the dialog is gone by the time input runs out.
    runHeadless(*app, [&] { open = shows("Property for"); });
    EXPECT_FALSE(open);
    EXPECT_EQ(boxes, std::vector<std::string>{"Directory " + (dir / "none") + " doun't exist\n"});
    EXPECT_EQ(names().size(), 2u);
}

// What the box says of a place that a profile cannot keep.
std::string notKept(const std::string& place) {
    // The expected box text: the reason, followed by a "Place: " detail line.
    return boxText("This place cannot be kept in a profile: it holds \";\" or a space.", {"Place: " + place});
}

// A folder with a space and one with ";" are refused by Add folder and then by the property
// dialog's Save as. Each refusal adds the same box. The refusal via Add folder does not touch
// settingsModified. Sectors stays 0 on the first location, so the dialog's Alt+C was not stored.
TEST_F(FileCommands, AFolderAProfileCannotKeepIsRefusedByAddFolderAndPropertySaveAs) {
    for (std::string place : {dir / "with space", dir / "semi;colon"}) {
        ASSERT_EQ(::mkdir(place.c_str(), 0755), 0);
        boxes.clear();
        settingsModified = 0;
        run(cmAddFolder, {place, "\n"});
        EXPECT_EQ(boxes, std::vector<std::string>{notKept(place)});
        EXPECT_EQ(names(), std::vector<std::string>{"/home"});
        EXPECT_EQ(settingsModified, 0);

        // Sectors on, then Save as: the box, no location, no record changed.
        bool open = true;
        term->pushCommand(cmProperty);
        term->pushKey(kbAltC);
        term->pushKey(kbAltS);
        term->pushText(place.c_str());
        term->pushKey(kbEnter);
        runHeadless(*app, [&] { open = shows("Property for"); });
        EXPECT_FALSE(open);
        EXPECT_EQ(boxes, (std::vector<std::string>{notKept(place), notKept(place)}));
        EXPECT_EQ(names(), std::vector<std::string>{"/home"});
        EXPECT_EQ(objectList->Sectors, 0);
    }
}

TEST_F(FileCommands, TheAddButtonsRefuseAFolderAProfileCannotKeepAndLeaveTheirInput) {
    std::string mask, folders;
    term->pushCommand(cmProperty);
    term->pushCommand(cmAddExcludeDir);
    term->pushText("/data/with space");
    term->pushKey(kbEnter);
    term->pushCommand(cmAddExcludeMask);
    term->pushText("/a;b");
    term->pushKey(kbEnter);
    runHeadless(*app, [&] {
        // inspect reads the inputs only while the property dialog is current, then sends Enter to
        // close it.
        auto* d = dynamic_cast<TProperty*>(app->current);
        if (!d) return;
        mask = d->controls.excludeMaskInput->data;
        folders = d->controls.excludeDirInput->data;
        term->pushKey(kbEnter);
    });
    EXPECT_EQ(boxes, (std::vector<std::string>{notKept("/data/with space"), notKept("/a;b")}));
    // The refused folder is not appended, and the mask keeps its starting value.
    EXPECT_EQ(folders, "");
    EXPECT_EQ(mask, "*.txt *.cmd");
    EXPECT_EQ(objectList->ExcludeMask, "*.txt *.cmd");
}

TEST_F(FileCommands, TheAddButtonsAppendABlankAndTheTypedFolderAndTheDialogStaysOpen) {
    // ExcludeDir is emptied, so the appended text shows its leading blank.
    objectList->ExcludeDir.clear();
    std::string mask, folders;
    bool open = false;
    term->pushCommand(cmProperty);
    term->pushCommand(cmAddExcludeDir);
    term->pushText("/not/checked");
    term->pushKey(kbEnter);
    term->pushCommand(cmAddExcludeMask);
    term->pushText("/var/x");
    term->pushKey(kbEnter);
    term->pushCommand(cmAddExcludeMask);
    term->pushKey(kbEsc);  // a cancelled choice changes nothing
    runHeadless(*app, [&] {
        open = shows("Property for");
        auto* d = dynamic_cast<TProperty*>(app->current);
        if (!d) return;
        mask = d->controls.excludeMaskInput->data;
        folders = d->controls.excludeDirInput->data;
        term->pushKey(kbEnter);
    });
    EXPECT_TRUE(open);
    // Each Add appends a blank and then the typed text, and the folder is not checked for
    // existence. The Esc-cancelled third Add adds nothing.
    EXPECT_EQ(folders, " /not/checked");
    EXPECT_EQ(mask, "*.txt *.cmd /var/x");
    EXPECT_EQ(objectList->ExcludeDir, " /not/checked");  // Accept stored them
    EXPECT_EQ(objectList->ExcludeMask, "*.txt *.cmd /var/x");
}

// The lines of a message, as "\n" separates them.
std::vector<std::string> messageLines(const std::string& message) {
    std::vector<std::string> lines;
    // Stops only after at passes the length, so a trailing "\n" yields a final empty line. For
    // example, "a\n" gives "a" then "" (at 2, end 2), and an empty message gives one empty line.
    for (size_t at = 0, end; at <= message.size(); at = end + 1) {
        end = std::min(message.find('\n', at), message.size());
        lines.push_back(message.substr(at, end - at));
    }
    return lines;
}

// From a start-up folder of 100 characters, the boxes of a save the scanner
// could not read or would read as another place, and the box of a place a
// profile cannot keep, say first what was refused and why, and show all of
// it at 80 x 25: every line of the message stands whole on a row of the
// box, one under another.
TEST_F(FileCommands, ARefusalBoxShowsWhyAndEveryNameWholeAt80x25FromAFolderOf100Characters) {
    // Appends "/" plus up to 20 'f' characters until the path is exactly 100 characters. The min
    // trims the last piece so that 1 + n lands on 100.
    std::string folder = dir.path;
    while (folder.size() < 100) {
        folder += "/" + std::string(std::min<size_t>(20, 100 - folder.size() - 1), 'f');
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0) << folder;
    }
    ASSERT_EQ(folder.size(), 100u);
    const std::string spaced = folder + "/with space";
    ASSERT_EQ(::mkdir(spaced.c_str(), 0755), 0);
    // The start-up folder and the working folder are both the 100-character folder while the cases
    // run.
    startDir = folder + "/";
    WorkingFolder inFolder(folder);
    // This sink both records the text and shows the real box, so the box's rows can be read off
    // the screen.
    setErrorBoxSink([this](const std::string& m) {
        boxes.push_back(m);
        return int(showErrorBox(m));
    });
    struct Case {
        const char* what;
        std::function<void()> prepare;
        ushort command;
        std::vector<std::string> input;
        const char* starts;
        std::string ends;
    };
    // First case: the report names are set to the old section names "[Location]" and "[Actions]".
    // Second case: a place "./data". Third case: a folder with a space. Each case runs after the
    // one before, so its prepare undoes what it needs to.
    const Case cases[] = {
        {"Save profile as default, both old section names typed as report files",
         [] {
             ProfileSettings.ReportFileName = "[Location]";
             ProfileSettings.UserReportName = "[Actions]";
             setSettingsData();
             DefaultProfile = "defUnix.prf";
         },
         cmSaveDefault, {}, "The profile is not saved: ", folder.substr(folder.size() - 20)},
        {"Save profile as default, a place beginning with \".\" left plain",
         [] {
             ProfileSettings.ReportFileName.clear();
             ProfileSettings.UserReportName.clear();
             setSettingsData();
             addPath(objectList, "./data", 0);
         },
         cmSaveDefault, {}, "The profile is not saved: a place that begins with ", folder.substr(folder.size() - 20)},
        {"Add folder, a folder with a space", [] {}, cmAddFolder, {spaced, "\n"},
         "This place cannot be kept in a profile: ", "/with space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        boxes.clear();
        std::string screen;
        std::vector<std::string> rows;
        run(c.command, c.input, [&] {
            screen = term->screenText();
            for (int y = 0; y < 25; ++y) rows.push_back(term->rowText(y));
        });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind(c.starts, 0), 0u) << boxes[0];
        const std::vector<std::string> lines = messageLines(boxes[0]);
        // The first line's row and column, then each line under it.
        size_t column = std::string::npos;
        int row = 0;
        // Scans the rows for the first line of the message. The loop leaves row one past the row
        // where it was found.
        for (; row < 25 && column == std::string::npos; ++row) column = rows[size_t(row)].find(lines[0]);
        ASSERT_NE(column, std::string::npos) << screen;
        for (size_t i = 1; i < lines.size(); ++i, ++row)
            EXPECT_EQ(row < 25 ? rows[size_t(row)].substr(column, lines[i].size()) : "", lines[i]) << screen;
        // The last line ends as the folder or the place does, the file's
        // name on the line before a folder.
        EXPECT_EQ(lines.back().substr(lines.back().size() - c.ends.size()), c.ends);
        // The save boxes carry the profile's file name on the line before the folder.
        if (c.command == cmSaveDefault) {
            EXPECT_EQ(lines[lines.size() - 2], "File: defUnix.prf");
        }
    }
    // No refused action cleared the changed flag that SetUp set.
    EXPECT_EQ(settingsModified, 1);
}

}  // namespace
