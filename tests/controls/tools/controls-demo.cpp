// The system's own controls on the real terminal, for the end-to-end tests:
// a notebook of three pages (a location list, a radio-button and a check-box
// list, a second check-box list) over a small profile in memory. The last
// screen row shows the state the tests read back:
//   page <sel> modified <settingsModified> options <hex> symlinks <n> report <hex> locations <n> <kinds>
// q ends the program.
#include <cstdio>
#include <string>

#include "controls/clusters.h"
#include "controls/listviews.h"
#include "controls/notebook.h"
#include "store/modified.h"
#include "store/profile.h"
#include "tv/drawbuf.h"
#include "tv/ncterm.h"
#include "tv/program.h"
#include "tv/screen.h"

namespace {

class StatusRow : public TView {
public:
    explicit StatusRow(const TRect& r) : TView(r) {}
    void draw() override {
        TDrawBuffer b;
        b.moveChar(0, ' ', 0x70, ushort(size.x));
        b.moveStr(0, text.c_str(), 0x70);
        writeLine(0, 0, size.x, 1, b);
    }
    std::string text;
};

class DemoApp : public TApplication {
public:
    DemoApp() {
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

        settingsModified = 0;
        deskTop->insert(book);
        book->focusTab(0);
        status = new StatusRow(TRect(0, size.y - 1, size.x, size.y));
        insert(status);
        showState();
    }

    void handleEvent(TEvent& event) override {
        TApplication::handleEvent(event);
        if (event.what == evKeyDown && event.keyDown.charScan.charCode == 'q') {
            endModal(cmQuit);
            clearEvent(event);
        }
        showState();
    }

    void showState() {
        char line[160];
        std::string kinds;
        for (ObjectRecord* r = objectList; r; r = r->next)
            for (ObjectName* n = r->firstName; n; n = n->next) kinds += char('0' + (n->kind & 0x0F));
        std::snprintf(line, sizeof line, "page %d modified %d options %04X symlinks %u report %04X locations %u %s",
                      book->sel, settingsModified, checks->value, symlinks->value, reportChecks->value,
                      list->range, kinds.c_str());
        if (status->text != line) {
            status->text = line;
            status->drawView();
        }
    }

    TNotebook* book;
    TListViews* list;
    TRadioBattons* symlinks;
    TCheckBox* checks;
    TCheckBox* reportChecks;
    StatusRow* status;
};

}  // namespace

int main() {
    setProfileDefaults();
    const struct {
        const char* name;
        uchar kind;
    } places[] = {{"/usr", 1}, {"/tmp", 2}, {"/home", 0}, {"~/data", 0}};
    bool head = true;
    for (const auto& p : places) {
        ObjectRecord* r = head ? objectList : newObjectRecord();
        if (!head) appendObjectRecord(r);
        head = false;
        addPath(r, p.name, p.kind);
    }
    if (!TScreen::open(new TNcursesTerminal())) return 1;
    DemoApp* app = new DemoApp;
    app->run();
    TObject::destroy(app);
    return 0;
}
