// Message boxes.
#include "tv/msgbox.h"

#include "tv/controls.h"
#include "tv/program.h"
#include "tv/views.h"

namespace {

const char* const buttonNames[] = {"~Y~es", "~N~o", "O~K~", "Cancel"};
const ushort buttonCommands[] = {cmYes, cmNo, cmOK, cmCancel};
const char* const titles[] = {"Warning", "Error", "Information", "Confirm"};

}  // namespace

ushort messageBoxRect(const TRect& r, const char* msg, ushort aOptions) {
    TDialog* dialog = new TDialog(r, titles[aOptions & 0x3]);
    dialog->insert(new TStaticText(TRect(3, 2, dialog->size.x - 2, dialog->size.y - 3), msg));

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

ushort messageBox(const char* msg, ushort aOptions) {
    TRect r(0, 0, 40, 9);
    r.move((TProgram::deskTop->size.x - r.b.x) / 2, (TProgram::deskTop->size.y - r.b.y) / 2);
    return messageBoxRect(r, msg, aOptions);
}
