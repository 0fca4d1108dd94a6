// The reader's messages come from the message catalogue, and a translation
// is never used as a format.
#include "store/ini.h"
#include "store/profile.h"
#include "store/reader.h"
#include "store_fixture.h"

#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <fstream>

namespace {

// Put in place of userIdsDiffer, this makes the reader see differing user ids, which is what leads
// it to print the sectors message.
bool differ() { return true; }

class Messages : public StoreFolder {
protected:
    // The check in force before the test, put back in TearDown so later tests use it again.
    bool (*savedUidCheck)() = userIdsDiffer;

    void SetUp() override {
        StoreFolder::SetUp();
        // A catalogue of the test language "xx" whose translations hold
        // printf directives that would misbehave if used as formats.
        std::ofstream po(root + "/xx.po");
        // Each msgid must match the reader's text byte for byte to be translated; the translations
        // carry %n, %d, %s and %ld, which would misbehave if passed to printf.
        po << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
           << "msgid \"I dont know type of this profile(%s)! Program will be use with default parameters.\\n\"\n"
           << "msgstr \"Xx %n%d unknown (%s) xx\\n\"\n\n"
           << "msgid \"Only root can scan sectors. I disabled sectors scan\\n\"\nmsgstr \"Xx root %s xx\\n\"\n\n"
           << "msgid \"I can't create memorymapped file %ld\\n\"\nmsgstr \"Xx %ld %s xx\\n\"\n";
        po.close();
        // msgfmt compiles the catalogue into the scanbase domain's folder layout under root; the
        // test fails where msgfmt is not installed.
        std::string command = "mkdir -p '" + root + "/xx/LC_MESSAGES' && msgfmt -o '" + root +
                              "/xx/LC_MESSAGES/scanbase.mo' '" + root + "/xx.po'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        ::setenv("LANGUAGE", "xx", 1);
        // gettext ignores LANGUAGE under the C locale, so a UTF-8 locale is needed for the xx
        // catalogue to be used.
        ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
        bindtextdomain("scanbase", root.c_str());
        ASSERT_EQ(setProfileDefaults(), 0);
    }

    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        ::unsetenv("LANGUAGE");
        userIdsDiffer = savedUidCheck;
        DefaultProfile.clear();
        StoreFolder::TearDown();
    }
};

TEST_F(Messages, ReaderTextsAreTranslatedAndFilledWithoutPrintf) {
    std::string name = put("both.prf", "[Location]\n[Actions]\n[Report]\n");
    EXPECT_EQ(loadProfile(name, 4096), 0);
    ASSERT_EQ(boxes.size(), 1u);
    // Only %s is filled with the profile's path; %n and %d come through as plain text.
    EXPECT_EQ(boxes[0], "Xx %n%d unknown (" + root + "/both.prf) xx\n");

    userIdsDiffer = differ;
    name = put("sectors.prf", "[Object]\nNames=/a\nSectors=Yes\n");
    testing::internal::CaptureStdout();
    loadProfile(name, 4096);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Xx root %s xx\n");

    ::mkdir((homeDir + "/.RUX").c_str(), 0755);
    put("home/.RUX/RuxUnix.ini", "");
    testing::internal::CaptureStdout();
    EXPECT_EQ(loadIni("RuxUnix.ini"), 8);
    // An empty ini file makes loadIni return 8 and print the mapping message with %ld filled by 0
    // and the translation's %s left as text.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Xx 0 %s xx\n");
}

}  // namespace
