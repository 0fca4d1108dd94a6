// The system's own controls on the real terminal, for the end-to-end tests:
// a notebook of three pages (a location list, a radio-button and a check-box
// list, a second check-box list) over a small profile in memory. The last
// screen row shows the state the tests read back:
//   page <sel> modified <settingsModified> options <hex> symlinks <n> report <hex> locations <n> <kinds>
// q ends the program.
#include <cstdio>
#include <string>

#include "demo_book.h"
#include "base/modified.h"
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
        settingsModified = 0;
        deskTop->insert(d.book);
        d.book->focusTab(0);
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
                      d.book->sel, settingsModified, d.checks->value, d.symlinks->value, d.reportChecks->value,
                      d.list->range, kinds.c_str());
        if (status->text != line) {
            status->text = line;
            status->drawView();
        }
    }

    DemoBook d;
    StatusRow* status;
};

}  // namespace

int main() {
    loadDemoPlaces({{"/usr", 1}, {"/tmp", 2}, {"/home", 0}, {"~/data", 0}});
    if (!TScreen::open(new TNcursesTerminal())) return 1;
    DemoApp* app = new DemoApp;
    app->run();
    TObject::destroy(app);
    return 0;
}
