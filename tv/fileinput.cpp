// The name input of the file dialog.
#include <cstring>
#include <string>

#include "tv/files.h"

// Adds broadcasts to the event mask because the owning group passes a subview only the event
// classes in its eventMask, so cmFileFocused would otherwise never arrive.
TFileInputLine::TFileInputLine(const TRect& bounds, int aMaxLen) : TInputLine(bounds, aMaxLen) {
    eventMask |= evBroadcast;
}

void TFileInputLine::handleEvent(TEvent& event) {
    TInputLine::handleEvent(event);
    // Text is replaced only while the line is not selected, so list focus changes never overwrite
    // what the user is typing.
    if (event.what == evBroadcast && event.message.command == cmFileFocused && (state & sfSelected) == 0) {
        const TSearchRec* rec = static_cast<const TSearchRec*>(event.message.infoPtr);
        std::string text;
        if (rec != nullptr) {
            text = rec->name;
            if ((rec->attr & FA_DIREC) != 0) {
                text += '/';
                const TWildCardOwner* dialog = dynamic_cast<const TWildCardOwner*>(owner);
                if (dialog != nullptr && dialog->currentWildCard() != nullptr)
                    text += dialog->currentWildCard();
            }
        }
        // The line holds maxLen characters at most.
        if (text.size() > (size_t)maxLen)
            text.resize(maxLen);
        // Copies the terminating zero as well; a null record leaves the line empty.
        std::memcpy(data, text.c_str(), text.size() + 1);
        selectAll(False);
        drawView();
    }
}
