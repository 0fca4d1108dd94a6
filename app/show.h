// The "Showing" dialog of the Report page: seven check boxes for the kinds
// of scan result the report lists, the seven bits of showFlags.
#pragma once

#include "tv/views.h"

class TCheckBox;

constexpr ushort cmShowAccept = 0x1087;
constexpr ushort cmShowCancel = 0x1089;

// The report-filter bits the dialog edits.
constexpr int showFlagsMask = 0x7F;

class TShow : public TDialog {
public:
    // The dialog with its marks set from showFlags and the focus on Accept.
    explicit TShow(const TRect& bounds);

    // Accept stores the marks as the whole of showFlags; Cancel, Esc and
    // Alt-N end the run leaving it; Left and Right move the focus when the
    // focused control leaves them.
    void handleEvent(TEvent& event) override;

    // The marks = bits 0-6 of aFlags.
    void setFlags(int aFlags);
    // The marks as a mask: bits 0-6 of showFlags are set or cleared one by
    // one from it (higher bits untouched); also stored into *out when given.
    ushort getFlags(int* out);

    TCheckBox* showChecks = nullptr;
};
