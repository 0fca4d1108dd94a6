// The notebook that the controls demo and the controls benchmark show, and
// the profile of places they show in it.
#pragma once

#include <string>
#include <vector>

#include "controls/clusters.h"
#include "controls/listviews.h"
#include "controls/notebook.h"
#include "store/profile.h"

struct DemoPlace {
    std::string name;
    uchar kind;
};

// Replaces the profile by one record per place, as a load leaves it.
inline void loadDemoPlaces(const std::vector<DemoPlace>& places) {
    setProfileDefaults();
    bool head = true;
    for (const DemoPlace& p : places) {
        ObjectRecord* r = head ? objectList : newObjectRecord();
        if (!head) appendObjectRecord(r);
        head = false;
        addPath(r, p.name, p.kind);
    }
}

// Builds a profile of many places fast, as a load leaves it: each record
// linked at the end, and each name linked to the last record without the
// lookup for it (so every name must differ from all names given before).
class DemoProfile {
public:
    DemoProfile() { setProfileDefaults(); }
    // The first call takes the head record, each later one a new record.
    void record() {
        ObjectRecord* r = tail_ ? newObjectRecord() : objectList;
        if (tail_) tail_->next = r;
        tail_ = r;
    }
    void name(const std::string& text, uchar kind) {
        ObjectName* n = new ObjectName();
        n->name = text;
        n->kind = kind;
        (tail_->lastName ? tail_->lastName->next : tail_->firstName) = n;
        tail_->lastName = n;
    }

private:
    ObjectRecord* tail_ = nullptr;
};

// A 73 x 19 notebook at (1, 1) shaped like the settings pages: the location
// list with its scroll bar; a radio-button and a check-box list; a second
// check-box list. Insert it and call focusTab(0).
struct DemoBook {
    TNotebook* book;
    TListViews* list;
    TRadioBattons* symlinks;
    TCheckBox* checks;
    TCheckBox* reportChecks;

    DemoBook() {
        book = new TNotebook(TRect(1, 1, 74, 20));
        const TRect extent(0, 0, 73, 19);

        TPanel* location = new TPanel(extent, " Loca~t~ion ", 0);
        TScrollBar* bar = new TScrollBar(TRect(3, 15, 39, 16));
        location->insert(bar);
        list = new TListViews(TRect(3, 4, 39, 15), bar, 0, 0, 16);
        location->insert(list);
        list->addObject(0, nullptr, 0);
        list->focusItemNum(0);
        book->addPage(location, " Loca~t~ion ");

        TPanel* options = new TPanel(extent, " ~O~ptions ", 1);
        symlinks = new TRadioBattons(TRect(4, 5, 36, 11), 2);
        symlinks->addItem("On the c~o~mmand line", 0x1032, 1);
        symlinks->addItem("All s~y~mbolic links", 0x1033, 1);
        symlinks->addItem("S~k~ip symbolic links", 0x1034, 1);
        options->insert(symlinks);
        checks = new TCheckBox(TRect(38, 3, 70, 13), 0, 2);
        checks->addItem("Scan sub~d~irectories at end", 0x1035, 1, 0);
        checks->addItem("Scan removable", 0x1036, 1, 0);
        options->insert(checks);
        book->addPage(options, " ~O~ptions ");

        TPanel* report = new TPanel(extent, " ~R~eport ", 2);
        reportChecks = new TCheckBox(TRect(3, 3, 35, 17), 0, 2);
        reportChecks->addItem("~R~eport file", 0x1041, 1, 2);
        reportChecks->addItem("Use s~y~slog", 0x1043, 1, 0);
        reportChecks->addItem("Appen~d~", 0x1044, 1, 0);
        report->insert(reportChecks);
        book->addPage(report, " ~R~eport ");
    }
};
