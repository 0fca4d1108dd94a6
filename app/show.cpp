/*
 * Builds the Showing dialog from a table of seven labelled check items. The marks are set from
 * ProfileSettings.showFlags, and Accept writes them back. getFlags updates showFlags bit by bit
 * and returns the mask; on Accept, handleEvent then assigns that mask, limited to 0x7F, as the
 * whole of showFlags.
 */
#include "app/show.h"

#include "base/i18n.h"
#include "controls/clusters.h"
#include "store/profile.h"
#include "tv/controls.h"

namespace {

struct ShowItem {
    const char* text;
    ushort helpCtx;
};

// The item order fixes the bits: the first item is bit 0 and the seventh is bit 6, matching
// showFlagsMask.
constexpr ShowItem showItems[] = {
    {"Sh~o~w clean object in the log", 0x1081}, {"S~h~ow pack info in the log", 0x1082},
    {"Show ~p~assworded in the log", 0x1083},   {"Show ~s~uspicion in the log", 0x1084},
    {"Show ~w~arning in the log", 0x1085},      {"Show ~c~orrupted in the log", 0x1086},
    {"Show un~k~nown in the log", 0x1087},
};

}  // namespace

TShow::TShow(const TRect& bounds) : TWindowInit(&TDialog::initFrame), TDialog(bounds, "Showing") {
    int W = size.x, H = size.y, w = W - 1;
    showChecks = new TCheckBox(TRect(1, 1, W - 1, H - 4), 0, 2);
    for (const ShowItem& item : showItems) showChecks->addItem(tr(item.text), item.helpCtx, 1, 0);
    setFlags(ProfileSettings.showFlags);
    insert(showChecks);
    // The buttons are placed in fifths of w = W - 1. For example, W = 41 puts Accept at columns
    // 8..18 and Cancel at 21..32.
    TButton* accept = new TButton(TRect(w / 5, H - 3, 2 * w / 5 + 2, H - 1), tr("~A~ccept"), cmShowAccept, bfDefault);
    insert(accept);
    insert(new TButton(TRect((3 * w - 1) / 5 - 2, H - 3, 4 * w / 5, H - 1), "Ca~n~cel", cmShowCancel, bfNormal));
    accept->select();
}

void TShow::setFlags(int aFlags) {
    ushort marks = ushort(aFlags & showFlagsMask);
    showChecks->setData(&marks);
}

ushort TShow::getFlags(int* out) {
    ushort marks = 0;
    showChecks->getData(&marks);
    // Only bits 0-6 are visited, one per check item.
    for (int bit = 0; bit < 7; ++bit) {
        if (marks & (1u << bit))
            ProfileSettings.showFlags |= 1 << bit;
        else
            ProfileSettings.showFlags &= ~(1 << bit);
    }
    if (out) *out = marks;
    return marks;
}

void TShow::handleEvent(TEvent& event) {
    TDialog::handleEvent(event);
    if (event.what == evCommand) {
        ushort command = event.message.command;
        if (command == cmShowAccept) {
            // The assignment replaces the bit-by-bit update that getFlags just made, so every bit
            // above 6 is cleared.
            ProfileSettings.showFlags = getFlags(nullptr) & showFlagsMask;
        } else if (command != cmShowCancel && command != cmCancel) {
            return;
        }
        // Outside a modal run the command is still consumed without ending anything.
        if (state & sfModal) endModal(command);
        clearEvent(event);
    } else if (event.what == evKeyDown) {
        // This runs after the base handler, so arrows arrive here only when the focused control
        // left them uncleared.
        ushort key = ctrlToArrow(event.keyDown.keyCode);
        if (key != kbLeft && key != kbRight) return;
        selectNext(key == kbLeft ? True : False);
        clearEvent(event);
    }
}
