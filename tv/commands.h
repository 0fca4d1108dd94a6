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
