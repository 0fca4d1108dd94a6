// A small program on the real terminal that runs one of the dialog controls,
// for the end-to-end tests:
//   dialogs-demo file <result>         the file dialog ("*.prf", Open) in the working folder
//   dialogs-demo dir <result>          the folder dialog, started at the working folder
//   dialogs-demo view <result> <file>  the viewer window on the file
// When the dialog ends (or the viewer window is closed) the program writes one
// line to the result file and ends: the ending command and the chosen name,
// or "closed" for the viewer.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/hooks.h"
#include "controls/dirdialog.h"
#include "controls/filedialog.h"
#include "controls/viewer.h"
#include "tv/msgbox.h"
#include "tv/ncterm.h"
#include "tv/program.h"
#include "tv/screen.h"

namespace {

std::string resultPath;

void writeResult(const std::string& line) {
    if (FILE* f = std::fopen(resultPath.c_str(), "w")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

bool viewerClosed = false;

class DemoWindow : public TViewWindow {
public:
    DemoWindow(const TRect& r, const char* file) : TWindowInit(&TWindow::initFrame), TViewWindow(r, file, 0) {}
    ~DemoWindow() override { viewerClosed = true; }
};

class DemoApp : public TApplication {
public:
    void idle() override {
        TApplication::idle();
        if (viewerClosed && !quitting) {
            quitting = true;
            writeResult("closed");
            TEvent quit;
            quit.what = evCommand;
            quit.message.command = cmQuit;
            quit.message.infoPtr = nullptr;
            putEvent(quit);
        }
    }
    bool quitting = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const std::string mode = argv[1];
    resultPath = argv[2];
    if (!TScreen::open(new TNcursesTerminal()))
        return 1;
    DemoApp* app = new DemoApp;
    setErrorBoxSink([](const std::string& m) { return int(messageBox(m.c_str(), mfError | mfOKButton)); });
    if (mode == "file") {
        TFileDialogs* d = static_cast<TFileDialogs*>(
            app->validView(new TFileDialogs("*.prf", "Load profile...", "~P~rofile name", fdOpenButton, 100)));
        if (d != nullptr) {
            const ushort result = TProgram::deskTop->execView(d);
            writeResult(std::to_string(result) + " " + d->getFileName());
            TObject::destroy(d);
        }
    } else if (mode == "dir") {
        TChDirDialogs* d = static_cast<TChDirDialogs*>(app->validView(new TChDirDialogs("Add folder", 0, 102)));
        if (d != nullptr) {
            d->setData(nullptr);
            const ushort result = TProgram::deskTop->execView(d);
            std::string folder(size_t(d->dataSize()) + 1, '\0');
            d->getData(&folder[0]);
            folder.resize(std::strlen(folder.c_str()));
            writeResult(std::to_string(result) + " " + folder);
            TObject::destroy(d);
        }
    } else if (mode == "view" && argc > 3) {
        TRect r = TProgram::deskTop->getExtent();
        r.a.x += 2;
        r.a.y += 4;
        r.b.x -= 2;
        r.b.y -= 1;
        if (TView* w = app->validView(new DemoWindow(r, argv[3]))) {
            TProgram::deskTop->insert(w);
            app->run();
        } else {
            writeResult("refused");
        }
    }
    setErrorBoxSink(nullptr);
    TObject::destroy(app);
    return 0;
}
