// Where View log's file dialog starts, and the folder check of Add folder
// and the property dialog's Save as.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "commands_fixture.h"
#include "app/folderchoice.h"
#include "app/windowcmds.h"
#include "base/hooks.h"
#include "base/startup.h"
#include "store/profile.h"

using namespace filetest;

namespace {

using LogCommands = CommandFolder;

// Each pair is a report file name and the folder expected for it. A relative name counts from
// startDir, the temporary folder with a trailing slash. So "" and a bare file name both give
// startDir itself, "logs/" gives startDir + "logs" with no slash, and "/rux.log" gives "/".
TEST_F(LogCommands, TheReportFilesFolderCountsFromTheStartUpFolder) {
    const std::pair<std::string, std::string> cases[] = {
        {"", startDir},
        {"report.txt", startDir},
        {"logs/report.txt", startDir + "logs"},
        {"/var/log/rux.log", "/var/log"},
        {"/rux.log", "/"},
        {"logs/", startDir + "logs"},
    };
    for (const auto& [name, folder] : cases) EXPECT_EQ(reportFolder(name), folder) << name;
}

TEST_F(LogCommands, ViewLogEntersTheReportFolderOrStaysInTheStartUpFolder) {
    ::mkdir((dir / "logs").c_str(), 0755);
    ProfileSettings.ReportFileName = "logs/report.txt";
    // The logs folder exists, so the working folder becomes it.
    changeToReportFolder();
    EXPECT_EQ(cwd(), dir / "logs");
    ProfileSettings.ReportFileName = "gone/report.txt";
    // The "gone" folder does not exist, so the working folder becomes the start-up folder instead.
    changeToReportFolder();
    EXPECT_EQ(cwd(), dir.path);
    ProfileSettings.ReportFileName = "report.txt";
    // Moving to "/" first shows that a bare file name moves back to the start-up folder, not
    // merely stays where the working folder happens to be.
    ASSERT_EQ(::chdir("/"), 0);
    changeToReportFolder();
    EXPECT_EQ(cwd(), dir.path);
}

TEST_F(LogCommands, AMissingFolderIsReportedWithItsName) {
    ::mkdir((dir / "here").c_str(), 0755);
    EXPECT_TRUE(folderExistsOrSay(dir / "here"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(folderExistsOrSay(dir / "not here"));
    EXPECT_EQ(boxes, std::vector<std::string>{"Directory " + (dir / "not here") + " doun't exist\n"});
    // A name holding printf conversion signs must come back in the message exactly as typed.
    std::string percent = dir / "%s%n";
    EXPECT_FALSE(folderExistsOrSay(percent));
    EXPECT_EQ(boxes.back(), "Directory " + percent + " doun't exist\n");
}

}  // namespace
