// The scan-location list on the headless screen, over the profile in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/hooks.h"
#include "base/modified.h"
#include "controls/clusters.h"
#include "controls/listviews.h"
#include "controls/notebook.h"
#include "store/profile.h"
#include "store/save/save.h"
#include "store/writer.h"
#include "tests/support/screen.h"
#include "tools/demo_book.h"

namespace {

using Place = DemoPlace;

void loadPlaces(const std::vector<Place>& places) { loadDemoPlaces(places); }

std::vector<Place> numbered(int n, const char* format = "/n%02d") {
    std::vector<Place> v;
    char buf[32];
    for (int i = 0; i < n; ++i) {
        snprintf(buf, sizeof buf, format, i);
        v.push_back({buf, 0});
    }
    return v;
}

// The Location page's layout: a 36 x 11 list at (3, 4) with its scroll bar
// under it, on a page (page palette) at (1, 1) of an 80 x 25 screen, with a
// check-box and a radio-button list beside them; the list has the focus.
struct LocationPage {
    Screen s{80, 25};
    TPanel* page;
    TScrollBar* bar;
    TListViews* list;
    TCheckBox* checks;
    TRadioBattons* radios;
    std::vector<std::string> boxes;

    explicit LocationPage(const std::vector<Place>& places) {
        loadPlaces(places);
        setErrorBoxSink([this](const std::string& m) {
            boxes.push_back(m);
            return int(cmOK);
        });
        page = new TPanel(TRect(1, 1, 74, 20), " ~Q~ ", 0);
        checks = new TCheckBox(TRect(42, 4, 70, 8), 0, 2);
        checks->addItem("~O~ne", 0, 1, 0);
        checks->addItem("T~w~o", 0, 1, 0);
        page->insert(checks);
        radios = new TRadioBattons(TRect(42, 9, 70, 13), 2);
        radios->addItem("~L~eft", 0, 1);
        radios->addItem("~R~ight", 0, 1);
        page->insert(radios);
        bar = new TScrollBar(TRect(3, 15, 39, 16));
        page->insert(bar);
        list = new TListViews(TRect(3, 4, 39, 15), bar, 0, 0, 16);
        page->insert(list);
        s.top->insert(page);
        page->select();
        list->setState(sfFocused, True);
        list->addObject(0, nullptr, 0);
        list->focusItemNum(0);
        settingsModified = 0;
    }
    ~LocationPage() { setErrorBoxSink(nullptr); }

    std::string row(int y, int x = 0, int n = 36) { return s.row(y + 5, x + 4, n); }
    uchar attr(int x, int y) { return s.attr(x + 4, y + 5); }
    void clickAt(int x, int y) { s.click(TPoint{x + 4, y + 5}, {TPoint{x + 4, y + 5}}); }
};

TEST(LocationList, ColumnLayoutMarksAndColours) {
    LocationPage p({{"/usr", 1}, {"/tmp", 2}, {"/home", 0}, {"~/data", 0}});
    EXPECT_EQ(p.list->range, 4);
    EXPECT_EQ(p.row(0), "+ /usr" + std::string(30, ' '));
    EXPECT_EQ(p.row(1), "- /tmp" + std::string(30, ' '));
    EXPECT_EQ(p.row(2), "  /home" + std::string(29, ' '));
    EXPECT_EQ(p.row(3), "   /data" + std::string(28, ' ')) << "a tilde shows as a blank";
    // Selected and excluded entries in entry 4; the focused one in entry 3
    // while the list is selected and active, with the cursor beside it.
    // Entries 1, 3 and 4 through the page palette to the program's.
    const uchar N = 0x30, Fc = 0x31, M = 0x3E;
    EXPECT_EQ(p.attr(2, 1), M);
    EXPECT_EQ(p.attr(2, 2), N);
    EXPECT_EQ(p.attr(2, 0), Fc);
    EXPECT_EQ(p.list->cursor, (TPoint{1, 0}));
    p.list->setState(sfSelected, False);
    EXPECT_EQ(p.attr(2, 0), M) << "no focused entry without sfSelected";
    EXPECT_EQ(p.attr(2, 2), 0x30);
}

TEST(LocationList, NewspaperColumnsScrollToTheFocusedEntry) {
    // Names of 10 characters make columns 14 wide: 0, 14, 28 (cut), ...
    LocationPage p(numbered(40, "/place/%03d"));
    EXPECT_EQ(p.row(0, 0, 36), "  /place/000    /place/011    /place");
    p.list->focusItem(33);
    EXPECT_EQ(p.list->topItem, 11);
    EXPECT_EQ(p.row(0, 0, 36), "  /place/011    /place/022    /place");
    EXPECT_EQ(p.attr(30, 0), 0x31) << "entry 33 focused at the right";
    p.list->focusItem(2);
    EXPECT_EQ(p.list->topItem, 0);
    EXPECT_EQ(p.bar->value, 2) << "the scroll bar follows the focus";
}

struct KeyCase {
    int entries, from;
    ushort key;
    int to;
};

TEST(LocationList, KeyTable) {
    const KeyCase cases[] = {
        {12, 3, kbRight, 11}, {30, 1, kbRight, 12}, {30, 12, kbLeft, 1},   {30, 5, kbLeft, 0},
        {30, 5, kbUp, 4},     {30, 5, kbDown, 6},   {30, 29, kbDown, 29},  {30, 0, kbUp, 0},
        {30, 7, kbCtrlPgUp, 0}, {30, 7, kbCtrlPgDn, 29}, {30, 7, kbHome, 0}, {30, 7, kbCtrlE, 6},
    };
    for (const KeyCase& c : cases) {
        LocationPage p(numbered(c.entries));
        p.list->focusItemNum(short(c.from));
        p.s.key(c.key);
        EXPECT_EQ(p.list->focused, c.to) << c.entries << " entries, from " << c.from << ", key " << std::hex
                                         << c.key;
        EXPECT_EQ(settingsModified, 0);
    }
}

TEST(LocationList, SpaceCyclesTheKindAndDelRemoves) {
    LocationPage p({{"/a", 0}, {"/b", 0}, {"/c", 0}});
    p.list->focusItemNum(1);
    const char* marks[] = {"+", "-", " "};
    for (const char* m : marks) {
        settingsModified = 0;
        p.s.key(' ');
        EXPECT_EQ(p.row(1, 0, 1), m);
        EXPECT_EQ(settingsModified, 1);
    }
    settingsModified = 0;
    p.s.key(kbDel);
    EXPECT_EQ(p.list->range, 2);
    EXPECT_EQ(p.list->focused, 0);
    EXPECT_EQ(settingsModified, 1);
    EXPECT_EQ(p.row(1, 0, 4), "  /c");
    EXPECT_EQ(findObjectName("/b", 0), nullptr);
}

// Space takes a kind beyond plain, selected and excluded one further: 3
// (both marks) becomes 4; neither shows a mark or the marked colour.
TEST(LocationList, SpaceTakesKindThreeToFour) {
    LocationPage p({{"/a", 0}, {"/both", 3}});
    EXPECT_EQ(p.row(1, 0, 7), "  /both");
    EXPECT_EQ(p.attr(2, 1), 0x30);
    p.list->focusItemNum(1);
    settingsModified = 0;
    p.s.key(' ');
    EXPECT_EQ(objectList->next->firstName->kind, 4);
    EXPECT_EQ(settingsModified, 1);
    EXPECT_EQ(p.list->range, 2);
    p.s.key(kbUp);
    EXPECT_EQ(p.row(1, 0, 7), "  /both");
    EXPECT_EQ(p.attr(2, 1), 0x30);
}

// A name beginning with "." or "*" comes back from a file as another, marked
// place when it is written plain ("./data" as the excluded "/data"): Space
// takes it to selected wherever the next kind would be written plain, so it
// goes selected -> excluded -> selected; other names still pass through
// plain.
TEST(LocationList, SpaceSkipsPlainForANameBeginningWithADotOrAStar) {
    struct {
        const char* name;
        uchar kind;
        uchar after[3];  // the kind after each of three presses
    } cases[] = {
        {"./data", 1, {2, 1, 2}},  {".cache", 1, {2, 1, 2}}, {"*.cache", 2, {1, 2, 1}},
        {"./data", 0, {1, 2, 1}},  {"*x", 3, {1, 2, 1}},     {"/data", 1, {2, 0, 1}},
        {"a.b", 2, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        LocationPage p({{"/a", 0}, {c.name, c.kind}});
        p.list->focusItemNum(1);
        for (uchar kind : c.after) {
            settingsModified = 0;
            p.s.key(' ');
            std::string what = std::string(c.name) + " from kind " + std::to_string(c.kind);
            EXPECT_EQ(objectList->next->firstName->kind, kind) << what;
            const char* mark = kind == 1 ? "+ " : kind == 2 ? "- " : "  ";
            EXPECT_EQ(p.row(1, 0, 12), (mark + std::string(c.name) + "          ").substr(0, 12)) << what;
            EXPECT_EQ(settingsModified, 1) << what;
        }
    }
}

TEST(LocationList, AddObject) {
    LocationPage p({{"/SRV", 1}, {"/home", 0}});
    currentObject = objectList;
    objectList->Packed = 0;
    p.list->addObject(1, "/data", 1);
    EXPECT_EQ(p.list->range, 3);
    EXPECT_EQ(p.list->focused, 2);
    EXPECT_EQ(settingsModified, 1);
    ObjectRecord* r = findObjectName("/data", 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Packed, 0) << "settings copied from currentObject";
    EXPECT_EQ(p.row(2, 0, 7), "+ /data");
    settingsModified = 0;
    p.list->addObject(0, "/SRV", 1);
    ASSERT_EQ(p.boxes.size(), 1u);
    EXPECT_EQ(p.boxes[0], "Object /SRV exists in the list\n");
    EXPECT_EQ(p.list->range, 3);
    EXPECT_EQ(settingsModified, 1) << "set also when refused";
    // Letter case counts: /srv is another folder than /SRV.
    p.list->addObject(0, "/srv", 1);
    EXPECT_EQ(p.boxes.size(), 1u);
    EXPECT_EQ(p.list->range, 4);
    EXPECT_EQ(p.row(3, 0, 6), "+ /srv");
    // A plain recount after the model changed under the list.
    addPath(objectList, "/late", 0);
    p.list->focusItemNum(0);
    settingsModified = 0;
    p.list->addObject(0, nullptr, 0);
    EXPECT_EQ(p.list->range, 5);
    EXPECT_EQ(p.list->focused, 4);
    EXPECT_EQ(settingsModified, 1);
    currentObject = nullptr;
}

TEST(LocationList, MousePressesAreClampedToTheEntries) {
    LocationPage p(numbered(14));  // columns of 11 and 3 entries, 8 wide
    p.list->focusItemNum(5);
    p.clickAt(30, 3);  // right of the last column
    EXPECT_EQ(p.list->focused, 0);
    p.clickAt(9, 8);  // below the last entry of the last column
    EXPECT_EQ(p.list->focused, 13);
    p.clickAt(2, 4);
    EXPECT_EQ(p.list->focused, 4);
    EXPECT_EQ(p.list->indexAt(TPoint{-1, 0}), -1);
}

TEST(LocationList, MouseHeldAboveAOneColumnListMovesEveryFourthTick) {
    LocationPage p(numbered(5));
    p.list->focusItemNum(4);
    std::vector<TPoint> above(9, TPoint{6, 2});  // eight ticks above the list, then the release
    p.s.click(TPoint{6, 9}, above, evMouseAuto);
    EXPECT_EQ(p.list->focused, 2);
}

TEST(LocationList, ScrollBarBroadcastsMoveTheFocus) {
    LocationPage p(numbered(20));
    p.bar->setValue(7);
    EXPECT_EQ(p.list->focused, 7);
}

TEST(LocationList, EmptyListTakesArrowsAndDelAndChangesNothing) {
    LocationPage p({});
    EXPECT_EQ(p.list->range, 0);
    for (ushort k : {kbUp, kbDown, kbLeft, kbRight, kbDel, kbCtrlPgDn}) {
        TEvent e{};
        e.what = evKeyDown;
        e.keyDown.keyCode = k;
        p.list->handleEvent(e);
        EXPECT_EQ(e.what, evNothing) << std::hex << k;
    }
    TEvent space{};
    space.what = evKeyDown;
    space.keyDown.keyCode = ' ';
    p.list->handleEvent(space);
    EXPECT_EQ(space.what, evKeyDown) << "Space is left for other views";
    EXPECT_EQ(settingsModified, 0);
    char name[512] = "unchanged";
    EXPECT_EQ(p.list->getFocusedObject(name), nullptr);
    EXPECT_STREQ(name, "unchanged");
    EXPECT_EQ(p.row(0), std::string(36, ' '));
}

TEST(LocationList, FocusedObjectAndText) {
    LocationPage p({{"/usr", 1}, {std::string(600, 'x'), 0}});
    char name[512];
    EXPECT_EQ(p.list->getFocusedObject(name), objectList);
    EXPECT_STREQ(name, "/usr");
    p.list->focusItemNum(1);
    EXPECT_EQ(p.list->getFocusedObject(name), objectList->next);
    EXPECT_EQ(std::string(name), std::string(511, 'x'));
    char small[4];
    p.list->getText(small, 0, 3);
    EXPECT_STREQ(small, "/us");
    p.list->getText(small, 7, 3);
    EXPECT_STREQ(small, "");
    // A name far longer than the view is cut at its right edge.
    EXPECT_EQ(p.row(1), "  " + std::string(34, 'x'));
}

TEST(LocationList, ThousandsOfNames) {
    LocationPage p(numbered(5000, "/srv/data/%05d"));
    EXPECT_EQ(p.list->range, 5000);
    p.s.key(kbCtrlPgDn);
    EXPECT_EQ(p.list->focused, 4999);
    std::string shown;
    for (int y = 0; y < 11; ++y) shown += p.row(y);
    EXPECT_NE(shown.find("/srv/data/04999"), std::string::npos) << "the focused entry is in view";
    p.s.key(kbDel);
    EXPECT_EQ(p.list->range, 4999);
    EXPECT_EQ(p.list->focused, 0);
}

// A profile longer than the list's 32,767 entries: records of one to three
// names, names of a kind the list does not show (17) among them, a few
// records without names, and the name prefix/00004 of kind 16.
void loadLongProfile(const char* prefix) {
    DemoProfile profile;
    char name[32];
    for (int i = 0; i < 40000; ++i) {
        if (i % 3 == 0) profile.record();
        if (i % 1000 == 500) profile.record();  // left without names
        std::snprintf(name, sizeof name, "%s/%05d", prefix, i);
        profile.name(name, i == 4 ? 16 : i % 7 == 0 ? 17 : uchar(i % 3));
    }
}

// The shown entries, found by a plain walk from the head of objectList.
std::vector<const ObjectName*> shownFromTheHead() {
    std::vector<const ObjectName*> shown;
    for (const ObjectRecord* r = objectList; r; r = r->next)
        for (const ObjectName* n = r->firstName; n; n = n->next)
            if (n->kind <= 16) shown.push_back(n);
    return shown;
}

// The rows of the 36 x 11 list from entry top, laid out from that walk:
// columns of 11 entries, each the longest name + 4 wide, a mark, the name
// cut at the right edge.
std::vector<std::string> rowsFromTheHead(int top, int range) {
    const std::vector<const ObjectName*> shown = shownFromTheHead();
    const int w = 36, h = 11, end = std::min(range, int(shown.size()));
    std::vector<std::string> rows(h, std::string(w, ' '));
    for (int first = top, x = 0; first < end && x + 2 < w; first += h) {
        int width = 4;
        for (int r = 0; r < h && first + r < end; ++r) {
            const ObjectName* n = shown[size_t(first + r)];
            width = std::max(width, int(n->name.size()) + 4);
            rows[size_t(r)][size_t(x)] = n->kind == 1 ? '+' : n->kind == 2 ? '-' : ' ';
            rows[size_t(r)].replace(size_t(x) + 2, std::min(n->name.size(), size_t(w - x - 2)), n->name);
        }
        x += width;
    }
    return rows;
}

int shownIndexOf(const std::string& name) {
    const std::vector<const ObjectName*> shown = shownFromTheHead();
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i]->name == name) return int(i);
    return -1;
}

TEST(LocationList, FarEntriesShowWhatAWalkFromTheHeadShows) {
    LocationPage p({});
    loadLongProfile("/p");
    p.list->addObject(0, nullptr, 0);
    ASSERT_EQ(p.list->range, 0x7FFF) << "indexes stay short";
    auto expectShown = [&](const std::string& when) {
        const std::vector<std::string> want = rowsFromTheHead(p.list->topItem, p.list->range);
        for (int y = 0; y < 11; ++y) EXPECT_EQ(p.row(y), want[size_t(y)]) << when << ", row " << y;
        // The focused entry is where the cursor is, in the focused colour.
        const std::vector<const ObjectName*> shown = shownFromTheHead();
        const TPoint c = p.list->cursor;
        ASSERT_LT(p.list->focused, shown.size()) << when;
        const std::string& name = shown[p.list->focused]->name;
        EXPECT_EQ(p.row(c.y, c.x + 1, int(name.size())), name.substr(0, size_t(std::max(0, 36 - c.x - 1))))
            << when;
        EXPECT_EQ(p.attr(c.x + 1, c.y), 0x31) << when;
        char text[64];
        p.list->getText(text, short(p.list->focused), 63);
        EXPECT_EQ(text, name) << when;
    };
    p.list->focusItemNum(30000);
    expectShown("entry 30,000");
    const ushort keys[] = {kbDown, kbUp, kbUp, kbUp, kbUp, kbUp, kbUp, kbUp, kbUp, kbUp, kbUp, kbUp, kbUp,
                           kbRight, kbLeft, kbLeft, kbCtrlPgDn, kbHome};
    for (ushort k : keys) {
        p.s.key(k);
        expectShown("after key " + std::to_string(k) + " to " + std::to_string(p.list->focused));
    }

    // Deletes before the focused entry, through the list and its Del key.
    p.list->deleteObject("/p/00010");
    p.list->focusItemNum(30000);
    expectShown("after a delete");
    p.s.key(kbDel);
    p.list->focusItemNum(30000);
    expectShown("after Del");

    // Adds: a name given to the head record behind the list's back, then
    // one through the list.
    addPath(objectList, "/early", 1);
    p.list->drawView();
    expectShown("after a name was added to the head record");
    p.list->addObject(0, "/added", 1);
    p.list->focusItemNum(30000);
    expectShown("after an add");

    // Kind changes: one that keeps the entry shown, and 16 -> 17, which
    // hides it.
    p.list->focusItemNum(short(shownIndexOf("/p/00001")));
    p.s.key(' ');
    p.list->focusItemNum(30000);
    expectShown("after Space on a shown entry");
    p.list->focusItemNum(short(shownIndexOf("/p/00004")));
    p.s.key(' ');
    EXPECT_EQ(shownIndexOf("/p/00004"), -1);
    p.list->focusItemNum(30000);
    expectShown("after Space hid an entry");

    // A load replaces every record: shown right before and after the recount.
    loadLongProfile("/q");
    p.list->drawView();
    expectShown("after a load");
    p.list->addObject(0, nullptr, 0);
    p.list->focusItemNum(30000);
    expectShown("after a load and the recount");
}

// A record whose only name is deleted keeps valid chain pointers: names added
// to it later, and the writer's merge of records with equal settings, use
// them (run under AddressSanitizer in CI).
TEST(LocationList, DeletingARecordsOnlyNameLeavesItsChainSound) {
    LocationPage p({{"/a", 1}, {"/b", 1}, {"/c", 1}});
    ObjectRecord* b = objectList->next;
    p.list->focusItemNum(1);
    p.s.key(kbDel);
    EXPECT_EQ(b->firstName, nullptr);
    EXPECT_EQ(b->lastName, nullptr);
    const std::string saved = profileFileText("");
    EXPECT_NE(saved.find("Names=*/a;*/c"), std::string::npos) << saved;
    addPath(b, "/x", 1);
    EXPECT_EQ(b->firstName, b->lastName);
    p.list->addObject(0, "/d", 1);
    p.list->deleteObject("/x");
    p.list->deleteObject("/a");
    const std::string again = profileFileText("");
    EXPECT_NE(again.find("Names=*/c;*/d"), std::string::npos) << again;
    EXPECT_EQ(p.list->range, 2);
    // Drive roots are never removed.
    p.list->addObject(0, "C:", 1);
    p.list->deleteObject("C:");
    EXPECT_NE(findObjectName("C:", 0), nullptr);
}

// Which user actions mark the profile as changed.
struct ModifiedCase {
    const char* what;
    std::function<void(LocationPage&)> act;
    int modified;
};

void focusOn(LocationPage&, TView* v) { v->select(); }

const ModifiedCase modifiedCases[] = {
    {"check box: Space", [](LocationPage& p) { focusOn(p, p.checks); p.s.key(' '); }, 1},
    {"check box: Alt hot key", [](LocationPage& p) { p.s.key(kbAltW); }, 1},
    {"check box: mouse", [](LocationPage& p) { p.s.click(TPoint{46, 5}, {TPoint{46, 5}}); }, 1},
    {"check box: arrow", [](LocationPage& p) { focusOn(p, p.checks); p.s.key(kbDown); }, 0},
    {"radio: arrow", [](LocationPage& p) { focusOn(p, p.radios); p.s.key(kbDown); }, 1},
    {"radio: Alt hot key", [](LocationPage& p) { p.s.key(kbAltR); }, 1},
    {"radio: Space", [](LocationPage& p) { focusOn(p, p.radios); p.s.key(kbDown); settingsModified = 0; p.s.key(kbUp);
                                           settingsModified = 0; p.s.key(' '); }, 0},
    {"radio: mouse", [](LocationPage& p) { p.s.click(TPoint{46, 12}, {TPoint{46, 12}}); }, 0},
    {"location: Space", [](LocationPage& p) { p.s.key(' '); }, 1},
    {"location: Del", [](LocationPage& p) { p.s.key(kbDel); }, 1},
    {"location: arrows", [](LocationPage& p) { p.s.key(kbDown); p.s.key(kbRight); p.s.key(kbUp); }, 0},
    {"location: mouse", [](LocationPage& p) { p.clickAt(2, 1); }, 0},
    {"location: add", [](LocationPage& p) { p.list->addObject(0, "/new", 1); }, 1},
    {"location: refused add", [](LocationPage& p) { p.list->addObject(0, "/a", 1); }, 1},
    {"location: recount", [](LocationPage& p) { p.list->addObject(0, nullptr, 0); }, 1},
};

TEST(SettingsModified, SetExactlyByTheChangesOfTheUser) {
    for (const ModifiedCase& c : modifiedCases) {
        LocationPage p({{"/a", 0}, {"/b", 0}});
        c.act(p);
        EXPECT_EQ(settingsModified, c.modified) << c.what;
    }
}

}  // namespace
