/*
 * Checks that a catalogue of the test language changes what gettext lookups and the program's own
 * texts return once setUpMessageCatalogue binds its folder, and that the texts stay English
 * without that call. Each test builds a TestCatalogue and asserts that dir is not empty, which
 * means msgfmt succeeded. It then sets the environment with selectTestLanguage and binds the
 * folder. Lookups are checked both in the "scanbase" domain and in the default domain.
 */
#include "app/catalog.h"
#include "app/cmdline.h"
#include "app/folderchoice.h"

#include <gtest/gtest.h>
#include <libintl.h>

#include "catalog_support.h"
#include "base/hooks.h"

namespace {

TEST(MessageCatalogue, BoundCatalogueTranslatesTheSystemsTexts) {
    TestCatalogue cat({
        {"Quit program without saving?", "Xx quit xx?"},
        {"Bad option %s%c\n", "Xx option %s%c xx\n"},
    });
    ASSERT_FALSE(cat.dir.empty());
    selectTestLanguage();
    // Before binding, the lookup falls back to the English key, even though LANGUAGE already names
    // xx.
    EXPECT_STREQ(dgettext("scanbase", "Quit program without saving?"), "Quit program without saving?");
    setUpMessageCatalogue(cat.dir.c_str());
    EXPECT_STREQ(dgettext("scanbase", "Quit program without saving?"), "Xx quit xx?");
    EXPECT_STREQ(gettext("Quit program without saving?"), "Xx quit xx?");  // the default domain too
    // A text with no entry in the catalogue comes back as the key itself.
    EXPECT_STREQ(dgettext("scanbase", "Not in the catalogue"), "Not in the catalogue");

    // The option reader looks its texts up in the catalogue.
    const char* argv[] = {"tezvorel", "-uq"};
    // "-uq" is a bad -u option, so readCommandLine writes its bad-option line through the
    // translated format.
    EXPECT_EQ(readCommandLine(2, argv).output, "Xx option -uq xx\n");
}

TEST(MessageCatalogue, UsageTextComesFromTheCatalogue) {
    const std::string usage =
        "\nUsage: %s [options][...]\nValid options are:\n"
        "    -g work with main profile          \n"
        "    -ua=username add profile to user   \n"
        "    -ud=username delete users profiles \n"
        "    -v get program version             \n"
        "    -e default language                \n";
    // The whole usage text, with its %s for the program name, is a single catalogue key. usageText
    // fills the translated form with "tezvorel".
    TestCatalogue cat({{usage, std::string("\nXx %s xx\n")}});
    ASSERT_FALSE(cat.dir.empty());
    selectTestLanguage();
    setUpMessageCatalogue(cat.dir.c_str());
    EXPECT_EQ(usageText(), "\nXx tezvorel xx\n");
    // The version banner is never translated.
    EXPECT_EQ(versionBanner().substr(0, 38), "Velmora Anti-Virus for  Linux  (Vorel)");
}

// The translations contain %n and %d, and the refused place contains %s. The expected box shows
// all of them verbatim, so placeKeptOrSay has to insert both texts as plain text. "/a b%s" is
// refused for its space, while "/a/b" is kept without any box.
TEST(MessageCatalogue, APlaceAProfileCannotKeepIsSaidInTheCataloguesWordsNeverUsedAsAFormat) {
    TestCatalogue cat({{std::string("This place cannot be kept in a profile: it holds \";\" or a space."),
                        std::string("Xx %n%d xx")},
                       {std::string("Place: %s"), std::string("Xx: %s %n")}});
    ASSERT_FALSE(cat.dir.empty());
    selectTestLanguage();
    setUpMessageCatalogue(cat.dir.c_str());
    std::vector<std::string> boxes;
    // The sink collects each box text instead of showing it and returns 0 as the box's answer.
    setErrorBoxSink([&](const std::string& m) {
        boxes.push_back(m);
        return 0;
    });
    EXPECT_FALSE(placeKeptOrSay("/a b%s"));
    EXPECT_TRUE(placeKeptOrSay("/a/b"));
    // The sink is reset, so later code no longer writes into the local vector that goes out of
    // scope.
    setErrorBoxSink(nullptr);
    EXPECT_EQ(boxes, std::vector<std::string>{"Xx %n%d xx\n\nXx: /a b%s %n"});
}

// Only LANGUAGE and LC_ALL are set here. Without setUpMessageCatalogue the lookup stays English.
TEST(MessageCatalogue, WithoutSetUpTextsStayEnglish) {
    TestCatalogue cat({{std::string("Quit program without saving?"), std::string("Xx quit xx?")}});
    ASSERT_FALSE(cat.dir.empty());
    selectTestLanguage();
    // The catalogue exists, but nothing selected the locale or bound it.
    EXPECT_STREQ(dgettext("scanbase", "Quit program without saving?"), "Quit program without saving?");
}

}  // namespace
