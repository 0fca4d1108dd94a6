// The "Property for" dialog at 80 x 25: its frame, centred title, pages and
// button row against fixtures; Accept, Accept to all and the ways out that
// change nothing; its focus keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands_fixture.h"
#include "app/app.h"
#include "app/commands.h"
#include "app/pages.h"
#include "app/property.h"
#include "base/modified.h"
#include "base/startup.h"
#include "controls/clusters.h"
#include "controls/listviews.h"
#include "controls/notebook.h"
#include "store/profile.h"
#include "store/reader.h"
#include "store/writer.h"
#include "tests/support/screen_picture.h"
#include "tv/controls.h"
#include "tv/headless.h"
#include "tv/screen.h"

namespace {

class PropertyDialog : public CommandFolder {
protected:
    PropertyDialog() { withApplication = true; }
    // Runs a dialog for record with the title path, the keys queued; inspect
    // sees it once the keys are used up. The run's result.
    ushort run(ObjectRecord* record, const char* path, const std::vector<ushort>& keys,
               const std::function<void(TProperty&)>& inspect = nullptr) {
        currentObject = record;
        TProperty* dialog = new TProperty(app, TRect(1, 1, 79, 24), nullptr);
        dialog->setTitle(path);
        dialog->setRecordData(record);
        for (ushort k : keys) term->pushKey(k);
        ushort result = execHeadless(app, dialog, [&] {
            if (inspect) inspect(*dialog);
        });
        TObject::destroy(dialog);
        return result;
    }
    // The profile in memory over the defaults, read from the given bytes.
    void loadText(const std::string& bytes) {
        std::string name = dir / "loaded.prf";
        filetest::writeFile(name, bytes);
        setProfileDefaults();
        loadProfile(name, 4096);
    }
    // Saves the profile and loads the saved file in its place.
    void saveAndReload() {
        std::string name = dir / "saved.prf";
        ::unlink(name.c_str());
        ASSERT_EQ(saveProfile(name.c_str()), 0);
        setProfileDefaults();
        loadProfile(name, 4096);
    }
};

// A list of count words made of the stem and a number, joined by blanks.
std::string wordList(const std::string& stem, int count) {
    std::string list;
    for (int i = 0; i < count; ++i) list += (i ? " " : "") + stem + std::to_string(100 + i);
    return list;
}

// A picture of the whole screen with the clock's time (columns 71 to 78 of
// the menu line, which changes from run to run) shown as blanks.
std::string withoutClock(std::string picture) {
    if (picture.size() >= 79 && picture.find('\n') >= 79) picture.replace(71, 8, 8, ' ');
    return picture;
}

TEST_F(PropertyDialog, FrameTitlePagesAndButtonRowAt80x25) {
    std::string objects, actions, options;
    run(objectList, "/home", {},
        [&](TProperty&) { objects = withoutClock(screenPicture(*term, TRect(0, 0, 80, 25))); });
    EXPECT_TRUE(matchesFixture("app/fixtures/property_objects.txt", objects));
    run(objectList, "/home", {kbAltT}, [&](TProperty&) { actions = screenPicture(*term, TRect(2, 2, 78, 20)); });
    EXPECT_TRUE(matchesFixture("app/fixtures/property_actions.txt", actions));
    run(objectList, "/home", {kbAltO}, [&](TProperty&) { options = screenPicture(*term, TRect(2, 2, 78, 20)); });
    EXPECT_TRUE(matchesFixture("app/fixtures/property_options.txt", options));
}

// While the terminal is 60 x 18 the dialog keeps its size and shows the part
// that fits, as it was; at 150 x 50 it is whole again, button row and all.
TEST_F(PropertyDialog, KeepsItsSizeWhileTheTerminalIsSmallAndIsWholeAgainOnceItGrows) {
    const TRect whole(1, 1, 79, 24), fits(1, 1, 60, 18);
    auto resizeTo = [&](int columns, int rows) {
        term->resize(columns, rows);
        TEvent e;
        app->getEvent(e);  // the program takes the new size as its loop does
        TScreen::flush();
    };
    std::string before, beforeFits, small, after;
    TPoint smallSize{0, 0};
    run(objectList, "/home", {}, [&](TProperty& dialog) {
        before = screenPicture(*term, whole);
        beforeFits = screenPicture(*term, fits);
        resizeTo(60, 18);
        smallSize = dialog.size;
        small = screenPicture(*term, fits);
        resizeTo(150, 50);
        after = screenPicture(*term, whole);
    });
    EXPECT_EQ(smallSize, (TPoint{78, 23}));
    EXPECT_EQ(small, beforeFits);
    EXPECT_EQ(after, before);
    EXPECT_NE(after.find("Accept to all"), std::string::npos);
}

TEST_F(PropertyDialog, ALongPathIsCutSoThatTheTitleFillsSixtyEightColumns) {
    std::string path = "/" + std::string(69, 'p');
    path[60] = 'Q';
    std::string row;
    std::vector<uchar> attrs;
    run(objectList, path.c_str(), {}, [&](TProperty&) {
        row = term->rowText(1);
        attrs = term->rowAttrs(1);
    });
    // Dialog columns 4 and 73 (screen 5 and 74) are blank; between them the
    // prefix and the first 55 characters of the path.
    EXPECT_EQ(row.substr(1, 4), "\xA5\xA0\xA0\xA0");
    EXPECT_EQ(row.substr(5, 70), " Property for " + path.substr(0, 55) + " ");
    EXPECT_EQ(row.substr(75, 3), "\xA0\xA0\xA8");
    EXPECT_EQ(attrs[6], attrs[73]);    // the title colour throughout
    EXPECT_NE(attrs[6], attrs[5]);     // the blanks beside it are frame
    EXPECT_EQ(attrs[5], attrs[2]);

    run(objectList, "/a", {}, [&](TProperty&) { row = term->rowText(1); });
    EXPECT_EQ(row.substr(31, 17), " Property for /a ");  // (78 - 15) / 2 = 31, dialog column 30
}

TEST_F(PropertyDialog, ATildeInThePathIsShownAsItIs) {
    std::string row;
    std::vector<uchar> attrs;
    run(objectList, "/srv/a~b~c", {}, [&](TProperty&) {
        row = term->rowText(1);
        attrs = term->rowAttrs(1);
    });
    const size_t at = row.find(" Property for /srv/a~b~c ");
    ASSERT_NE(at, std::string::npos) << row;
    for (size_t i = at + 1; i < at + 24; ++i)
        EXPECT_EQ(attrs[i], attrs[at + 1]) << i;
}

TEST_F(PropertyDialog, AcceptStoresTheControlsIntoTheEditedRecordOnly) {
    ObjectRecord* second = newObjectRecord();
    appendObjectRecord(second);
    addPath(second, "/srv", 1);
    // Sectors on, "User defined" chosen, its mask typed, then Enter presses Accept.
    ushort result = run(second, "/srv", {kbAltC, kbAltU, kbTab, '*', '.', 'e', 'x', 'e', kbEnter});
    EXPECT_EQ(result, cmDefault);
    EXPECT_EQ(second->Sectors, 1);
    EXPECT_EQ(second->FileMask, 3);
    EXPECT_EQ(second->UserMask, "*.exe");
    EXPECT_EQ(settingsModified, 1);
    EXPECT_EQ(objectList->Sectors, 0);
    EXPECT_EQ(objectList->FileMask, 0);
    EXPECT_EQ(currentObject, second);
}

TEST_F(PropertyDialog, AcceptToAllGivesEveryRecordTheValuesAndItsOwnTexts) {
    ObjectRecord* second = newObjectRecord();
    appendObjectRecord(second);
    addPath(second, "/srv", 2);
    second->Memory = 1;
    second->SelfExtArchives = 0;
    objectList->ExcludeDir = "";
    EXPECT_EQ(run(objectList, "/home", {kbAltT, kbAltU, kbAltL}), cmAcceptAll);
    for (ObjectRecord* r : {objectList, second}) {
        EXPECT_EQ(r->actionCode & 0x0F, 3);
        EXPECT_EQ(r->ExcludeMask, "*.txt *.cmd");
        EXPECT_EQ(r->ExcludeDir, "");
    }
    EXPECT_NE(objectList->ExcludeMask.data(), second->ExcludeMask.data());
    EXPECT_EQ(second->Memory, 1);  // not shown, not changed
    EXPECT_EQ(second->SelfExtArchives, 0);
    EXPECT_EQ(second->firstName->name, "/srv");
    EXPECT_EQ(currentObject, nullptr);
}

TEST_F(PropertyDialog, TextsTheInputsCannotShowWholeStayWholeUntilTheUserEditsThem) {
    // The user mask input takes 80 characters, the two exclusion inputs 511.
    const std::string user = wordList("*.u", 17), mask = wordList("*.x", 86), folders = wordList("/srv/d", 61);
    ASSERT_GT(user.size(), 80u);
    ASSERT_GT(mask.size(), 511u);
    ASSERT_GT(folders.size(), 511u);
    struct Texts {
        std::string user, mask, folders;
    };
    const Texts first{user, mask, folders}, second{"*.com", "*.tmp", "/proc"};
    struct Case {
        const char* what;
        std::vector<ushort> keys;
        Texts first, second;  // after the save and reload
    };
    const Case cases[] = {
        {"Accept", {kbEnter}, first, second},
        {"Accept to all", {kbAltL}, first, first},
        {"the user mask edited, Accept to all", {kbAltU, kbTab, 'x', kbAltL}, {"x", mask, folders},
         {"x", mask, folders}},
        {"the file exclusions edited, Accept", {kbAltU, kbTab, kbTab, kbTab, 'y', kbEnter}, {user, "y", folders},
         second},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadText("[Object]\nNames=*/a\nUserMask=" + user + "\nExcludeMask=" + mask + "\nExcludeDir=" + folders +
                 "\n[Object]\nNames=*/b\nUserMask=*.com\nExcludeMask=*.tmp\nExcludeDir=/proc\n");
        ObjectRecord* a = findObjectName("/a", 0);
        ASSERT_NE(a, nullptr);
        run(a, "/a", c.keys);
        saveAndReload();
        for (const auto& [name, texts] : {std::pair{"/a", c.first}, std::pair{"/b", c.second}}) {
            ObjectRecord* r = findObjectName(name, 0);
            ASSERT_NE(r, nullptr) << name;
            EXPECT_EQ(r->UserMask, texts.user) << name;
            EXPECT_EQ(r->ExcludeMask, texts.mask) << name;
            EXPECT_EQ(r->ExcludeDir, texts.folders) << name;
        }
    }
}

TEST_F(PropertyDialog, AnIfDisinfImpossibleThatNoItemShowsStaysUntilTheUserChoosesAnItem) {
    struct Case {
        const char* what;
        const char* edited;  // the location the dialog is for
        std::vector<ushort> keys;
        int a, b;  // IfDisinfImpossible of /a and /b after the save and reload
    };
    const Case cases[] = {
        {"Accept on 1", "/a", {kbEnter}, 1, 2},
        {"Accept on 2", "/b", {kbEnter}, 1, 2},
        {"Accept to all", "/b", {kbAltL}, 2, 2},
        {"another setting changed, Accept to all", "/a", {kbAltT, kbAltU, kbAltL}, 1, 1},
        {"Report only chosen", "/a", {kbAltT, kbAltY, kbEnter}, 0, 2},
        {"Report only chosen, Accept to all", "/b", {kbAltT, kbAltY, kbAltL}, 0, 0},
        {"Delete chosen", "/b", {kbAltT, kbAltC, kbEnter}, 1, 3},
        {"moved to Delete and back", "/a", {kbAltT, kbAltC, kbUp, kbEnter}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadText("[Object]\nNames=*/a\n[Object]\nNames=*/b\nIfDisinfImpossible=2\n");
        ObjectRecord* edited = findObjectName(c.edited, 0);
        ASSERT_NE(edited, nullptr);
        run(edited, c.edited, c.keys);
        saveAndReload();
        EXPECT_EQ(int(findObjectName("/a", 0)->IfDisinfImpossible), c.a);
        EXPECT_EQ(int(findObjectName("/b", 0)->IfDisinfImpossible), c.b);
    }
}

TEST_F(PropertyDialog, CancelEscAndAltNChangeNoRecord) {
    for (ushort out : {ushort(kbAltN), ushort(kbEsc)}) {
        settingsModified = 0;
        EXPECT_EQ(run(objectList, "/home", {kbAltC, kbAltF, out}), cmCancel);
        EXPECT_EQ(objectList->Sectors, 0);
        EXPECT_EQ(objectList->FileMask, 0);
        EXPECT_EQ(settingsModified, 1);  // the toggles count as changes all the same
    }
}

TEST_F(PropertyDialog, TypingInAnInputLineCountsAsAChange) {
    for (auto input : {&PropertyControls::userMaskInput, &PropertyControls::excludeMaskInput,
                       &PropertyControls::excludeDirInput}) {
        settingsModified = 0;
        currentObject = objectList;
        TProperty* dialog = new TProperty(app, TRect(1, 1, 79, 24), nullptr);
        dialog->setTitle("/home");
        dialog->setRecordData(objectList);
        EXPECT_EQ(settingsModified, 0);  // filling the dialog is no change
        TInputLine* line = dialog->controls.*input;
        line->owner->setCurrent(line, TGroup::normalSelect);
        term->pushKeys({kbEnd, 'x', kbEsc});
        EXPECT_EQ(execHeadless(app, dialog), cmCancel);
        TObject::destroy(dialog);
        EXPECT_EQ(settingsModified, 1);
        EXPECT_EQ(objectList->UserMask, "");  // cancelled: the record keeps its texts
        EXPECT_EQ(objectList->ExcludeMask, "*.txt *.cmd");
    }
}

TEST_F(PropertyDialog, KeysTheControlsLeaveMoveTheFocusAlongTheButtonRow) {
    std::vector<std::string> seen;
    auto focused = [&](TProperty& d) {
        TButton* b = dynamic_cast<TButton*>(d.current);
        seen.push_back(b ? b->title : d.current == d.propertyNotebook ? "notebook" : "?");
    };
    const std::pair<std::vector<ushort>, const char*> steps[] = {
        {{}, "notebook"},
        {{kbBack}, "~A~ccept"},
        {{kbBack, kbRight}, "Accept to a~l~l"},
        {{kbBack, kbRight, kbDown}, "Save a~s~..."},
        {{kbBack, kbRight, kbDown, kbIns}, "Ca~n~cel"},
        {{kbBack, kbRight, kbDown, kbIns, kbLeft}, "Save a~s~..."},
        {{kbBack, kbTab}, "Accept to a~l~l"},
        {{kbBack, kbTab, kbShiftTab}, "~A~ccept"},
        {{kbBack, kbLeft}, "notebook"},
    };
    for (const auto& [keys, expected] : steps) {
        currentObject = objectList;
        TProperty* dialog = new TProperty(app, TRect(1, 1, 79, 24), nullptr);
        dialog->setTitle("/home");
        for (ushort k : keys) term->pushKey(k);
        seen.clear();
        execHeadless(app, dialog, [&] { focused(*dialog); });
        TObject::destroy(dialog);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], expected) << keys.size();
    }
}

// The Location page's Property command on the focused location.
TEST_F(PropertyDialog, PropertyEditsTheFocusedLocationOrSaysThatThereIsNone) {
    ObjectRecord* second = newObjectRecord();
    appendObjectRecord(second);
    addPath(second, "/srv/mail", 1);
    refreshLocationList();
    locationList->focusItemNum(1);
    settingsModified = 0;
    std::string title;
    term->pushCommand(cmProperty);
    term->pushKeys({kbAltC, kbEnter});
    runHeadless(*app);
    EXPECT_EQ(second->Sectors, 1);
    EXPECT_EQ(objectList->Sectors, 0);

    term->pushCommand(cmProperty);
    runHeadless(*app, [&] { title = term->rowText(1); });
    EXPECT_NE(title.find(" Property for /srv/mail "), std::string::npos) << title;

    releaseNameChain(objectList);
    releaseNameChain(second);
    refreshLocationList();
    bool said = false, dialog = false;
    term->pushCommand(cmProperty);
    runHeadless(*app, [&] {
        said = term->screenText().find("I can't find selected objects.") != std::string::npos;
        dialog = term->screenText().find("Property for") != std::string::npos;
    });
    EXPECT_TRUE(said);
    EXPECT_FALSE(dialog);
}

}  // namespace
