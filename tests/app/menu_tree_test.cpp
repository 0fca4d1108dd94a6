// The menu tree that the application's menu-bar factory builds: titles,
// commands, keys, help contexts and key texts, in English and under a
// message catalogue.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "app/app.h"
#include "app/catalog.h"
#include "app/commands.h"
#include "catalog_support.h"
#include "base/startup.h"
#include "tv/menus.h"

namespace {

// One line per title and item: "title|key|help" for a menu, then
// "  name|command|key|help|keyText" for its items, "  --" for a separator.
std::string describe(TMenuBar& bar) {
    std::ostringstream out;
    for (TMenuItem* title = bar.menu->items; title; title = title->next) {
        out << title->name << "|" << title->keyCode << "|" << title->helpCtx << "\n";
        for (TMenuItem* i = title->subMenu->items; i; i = i->next) {
            if (!i->name) {
                out << "  --\n";
                continue;
            }
            out << "  " << i->name << "|" << std::hex << i->command << std::dec << "|" << std::hex << i->keyCode
                << std::dec << "|" << i->helpCtx << "|" << (i->param ? i->param : "") << "\n";
        }
    }
    return out.str();
}

std::string menuTree(unsigned char scan) {
    scanRequested = scan;
    std::unique_ptr<TMenuBar> bar(TRUX32TVPrg::initMenuBar(TRect(0, 0, 80, 25)));
    EXPECT_EQ(bar->size.y, 1);
    scanRequested = 0;
    return describe(*bar);
}

const std::string fileMenu =
    "~F~ile|0|0\n"
    "  ~S~ave profile as default|8011|1f00|0|\n"
    "  --\n"
    "  ~L~oad profile...|8004|2600|0|\n"
    "  Save profile ~A~s...|8005|1e00|0|\n"
    "  --\n"
    "  ~V~iew log...|941a|2f00|0|\n"
    "  --\n"
    "  ~U~nix Shell|6b|1600|21|\n"
    "  --\n"
    "  E~x~it|1|2d00|22|Alt-X\n";
const std::string scanMenu =
    "~S~can|0|10\n"
    "  ~S~can now|800f|1f00|0|\n";
const std::string settingsAndHelp =
    "S~e~ttings|0|10\n"
    "  Loca~t~ion|941f|0|0|\n"
    "  ~O~ption|949b|0|0|\n"
    "  ~R~eport|949c|0|0|\n"
    "  Action~W~ith|949d|0|0|\n"
    "  ~C~ustomize|949e|0|0|\n"
    "  ~M~ail|9857|0|0|\n"
    "  --\n"
    "  ~N~ext page|9423|3100|0|\n"
    "  Previous pa~g~e|9424|2200|0|\n"
    "~H~elp|0|10\n"
    "  A~b~out TEZ...|800e|3000|11|\n";

TEST(MenuTree, WithoutScanOption) { EXPECT_EQ(menuTree(0), fileMenu + settingsAndHelp); }

TEST(MenuTree, WithScanOption) { EXPECT_EQ(menuTree(1), fileMenu + scanMenu + settingsAndHelp); }

// Titles and names follow the catalogue, and so do the keys taken from
// their hot letters; "~U~nix Shell" and "Alt-X" stay; a page item gets a key
// only when the translation of its plain word holds a hot letter.
TEST(MenuTree, FollowsTheCatalogue) {
    TestCatalogue cat({{std::string("~F~ile"), std::string("~D~atei")},
                       {std::string("~L~oad profile..."), std::string("Profil ~o~effnen...")},
                       {std::string("~U~nix Shell"), std::string("~Q~ Shell")},
                       {std::string("E~x~it"), std::string("~B~eenden")},
                       {std::string("Mail"), std::string("~P~ost")},
                       {std::string("~M~ail"), std::string("Po~s~t")}});
    ASSERT_FALSE(cat.dir.empty());
    selectTestLanguage();
    setUpMessageCatalogue(cat.dir.c_str());
    std::string tree = menuTree(0);
    EXPECT_NE(tree.find("~D~atei|0|0\n"), std::string::npos) << tree;
    EXPECT_NE(tree.find("  Profil ~o~effnen...|8004|1800|0|\n"), std::string::npos) << tree;
    EXPECT_NE(tree.find("  ~U~nix Shell|6b|1600|21|\n"), std::string::npos) << tree;
    EXPECT_NE(tree.find("  ~B~eenden|1|2d00|22|Alt-X\n"), std::string::npos) << tree;
    EXPECT_NE(tree.find("  Po~s~t|9857|1900|0|\n"), std::string::npos) << tree;
    EXPECT_NE(tree.find("  Loca~t~ion|941f|0|0|\n"), std::string::npos) << tree;
}

}  // namespace
