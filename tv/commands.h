// Sets of commands 0..255 (commands above 255 are always enabled).
#pragma once

#include "tv/ttypes.h"

class TCommandSet {
public:
    TCommandSet();
    Boolean has(int cmd) const;
    void disableCmd(int cmd);
    void enableCmd(int cmd);
    void disableCmd(const TCommandSet& tc);
    void enableCmd(const TCommandSet& tc);
    Boolean isEmpty() const;
    TCommandSet& operator+=(int cmd) { enableCmd(cmd); return *this; }
    TCommandSet& operator-=(int cmd) { disableCmd(cmd); return *this; }
    TCommandSet& operator+=(const TCommandSet& tc) { enableCmd(tc); return *this; }
    TCommandSet& operator-=(const TCommandSet& tc) { disableCmd(tc); return *this; }
    friend Boolean operator==(const TCommandSet& a, const TCommandSet& b);
    friend Boolean operator!=(const TCommandSet& a, const TCommandSet& b) { return !(a == b); }

private:
    uchar cmds[32];
};

// Commands of the text viewer's key maps: cursor movement (500-511), the
// editing commands that a read-only view ignores, and the search commands.
constexpr ushort cmFind = 82, cmReplace = 83, cmSearchAgain = 84;
constexpr ushort cmCharLeft = 500, cmCharRight = 501, cmWordLeft = 502, cmWordRight = 503, cmLineStart = 504,
                 cmLineEnd = 505, cmLineUp = 506, cmLineDown = 507, cmPageUp = 508, cmPageDown = 509,
                 cmTextStart = 510, cmTextEnd = 511, cmNewLine = 512, cmBackSpace = 513, cmDelChar = 514,
                 cmDelWord = 515, cmDelStart = 516, cmDelEnd = 517, cmDelLine = 518, cmInsMode = 519,
                 cmStartSelect = 520, cmHideSelect = 521, cmIndentMode = 522, cmUpdateTitle = 523;
