// A line of screen cells that a view fills and then writes with writeLine or writeBuf.
#pragma once

#include "tv/ttypes.h"

// The widest line a draw buffer holds; longer runs are cut.
constexpr int maxViewWidth = 512;

class TDrawBuffer {
public:
    TDrawBuffer();

    // count cells of c from indent. With a non-zero attribute each cell gets
    // it, and c too unless c is 0 (then the cell keeps its character). A zero
    // attribute keeps each cell's attribute and writes c, so both zero write
    // character 0.
    void moveChar(ushort indent, char c, ushort attr, ushort count);
    // The text from indent; a zero attribute keeps the cells' attributes.
    void moveStr(ushort indent, const char* str, ushort attr);
    // The text from indent; "~" switches between the low byte of attrs
    // (normal) and the high byte (highlight) and takes no cell.
    void moveCStr(ushort indent, const char* str, ushort attrs);
    // count bytes of source from indent; a zero attribute keeps the cells' attributes.
    void moveBuf(ushort indent, const void* source, ushort attr, ushort count);
    void putAttribute(ushort indent, ushort attr);
    void putChar(ushort indent, ushort c);

    TScreenCell data[maxViewWidth];
};
