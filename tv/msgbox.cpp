// Message boxes.
#include "tv/msgbox.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tv/controls.h"
#include "tv/program.h"
#include "tv/views.h"

namespace {

const char* const buttonNames[] = {"~Y~es", "~N~o", "O~K~", "Cancel"};
const ushort buttonCommands[] = {cmYes, cmNo, cmOK, cmCancel};
const char* const titles[] = {"Warning", "Error", "Information", "Confirm"};

}  // namespace

namespace {

// Adds the buttons of aOptions to the dialog, whose texts are in place,
// runs it modally in the application and destroys it.
ushort runBox(TDialog* dialog, ushort aOptions) {
    // Buttons 10 x 2 with two columns between them, centred as a row.
    TButton* buttons[4];
    int count = 0;
    int width = -2;
    for (int i = 0; i < 4; i++) {
        if (aOptions & (0x0100 << i)) {
            buttons[count] = new TButton(TRect(0, 0, 10, 2), buttonNames[i], buttonCommands[i], bfNormal);
            width += buttons[count]->size.x + 2;
            count++;
        }
    }
    int x = (dialog->size.x - width) / 2;
    for (int i = 0; i < count; i++) {
        dialog->insert(buttons[i]);
        buttons[i]->moveTo(x, dialog->size.y - 3);
        x += buttons[i]->size.x + 2;
    }
    dialog->selectNext(False);

    ushort result = TProgram::application->execView(dialog);
    TObject::destroy(dialog);
    return result;
}

// A box of the given size, but at most the desktop's, centred on the desktop.
TRect centred(int width, int height) {
    const TPoint desk = TProgram::deskTop->size;
    TRect r(0, 0, std::min(width, int(desk.x)), std::min(height, int(desk.y)));
    r.move((desk.x - r.b.x) / 2, (desk.y - r.b.y) / 2);
    return r;
}

}  // namespace

ushort messageBoxRect(const TRect& r, const char* msg, ushort aOptions) {
    TDialog* dialog = new TDialog(r, titles[aOptions & 0x3]);
    dialog->insert(new TStaticText(TRect(3, 2, dialog->size.x - 2, dialog->size.y - 3), msg));
    return runBox(dialog, aOptions);
}

ushort messageBox(const char* msg, ushort aOptions) {
    TRect r(0, 0, 40, 9);
    r.move((TProgram::deskTop->size.x - r.b.x) / 2, (TProgram::deskTop->size.y - r.b.y) / 2);
    return messageBoxRect(r, msg, aOptions);
}

ushort messageBoxLines(const char* msg, ushort aOptions) {
    std::vector<std::string> lines;
    for (const char *at = msg, *end; at; at = *end ? end + 1 : nullptr) {
        end = std::strchr(at, '\n');
        if (!end) end = at + std::strlen(at);
        lines.emplace_back(at, size_t(end - at));
    }
    while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, line.size());
    // The texts from column 3 to two columns before the frame's right edge;
    // the buttons' row under them.
    TDialog* dialog = new TDialog(centred(std::max(40, int(longest) + 5), std::max(9, int(lines.size()) + 5)),
                                  titles[aOptions & 0x3]);
    for (size_t i = 0; i < lines.size() && int(i) + 2 < dialog->size.y - 3; ++i)
        dialog->insert(
            new TStaticText(TRect(3, 2 + int(i), dialog->size.x - 2, 3 + int(i)), lines[i].c_str()));
    return runBox(dialog, aOptions);
}
