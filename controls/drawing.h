// Drawing for the system's own controls: each builds its picture in a buffer
// of screen cells (character low byte, attribute high byte) and writes the
// buffer to the screen with writeCells, which goes through the framework's
// one screen-write walker (clipped against owners and the views in front,
// shaded under their shadows, through every owner's buffer).
#pragma once

#include <cstddef>

#include "tv/views.h"

// Cells that a primitive may write: the first one and how many there are.
// The primitives never write outside [data, data + size).
struct TCellSpan {
    TScreenCell* data;
    size_t size;
};

// A control's private cell buffer, width x height cells, row-major. Made by
// allocCellBuffer; released (TVMemMgr::freeDiscardable) with its holder.
class TCellBuffer {
public:
    TCellBuffer() = default;
    ~TCellBuffer() { release(); }
    TCellBuffer(const TCellBuffer&) = delete;
    TCellBuffer& operator=(const TCellBuffer&) = delete;

    void release();
    explicit operator bool() const { return data != nullptr; }
    operator TCellSpan() const { return TCellSpan{data, size}; }

    TScreenCell* data = nullptr;
    size_t size = 0;  // cells
};

// When view is exposed and buffered (sfExposed, ofBuffered) and the buffer is
// empty, allocates width x height cells for it; it stays empty when memory is
// refused. A buffer of another size (the view was resized) is made anew.
void allocCellBuffer(TCellBuffer& buffer, TView* view);

// The buffer of a group (the notebook's, which its pages draw into); empty
// when the group has none.
TCellSpan groupCells(TGroup* group);

// count cells from index start: with a non-zero attribute and character each
// cell becomes both; a zero character keeps each cell's character and sets
// the attribute; a zero attribute with a character keeps each cell's
// attribute; both zero keep the characters and set the attributes to 0. Only
// the low byte of attr is used.
void fillCells(size_t start, char c, ushort attr, size_t count, TCellSpan cells);

// The text from index start; the low byte of attrs is the current attribute
// and each "~" swaps it with the high byte (the hot-key highlight) and takes
// no cell: "~O~pen" writes four cells, the "O" highlighted.
void writeCStr(size_t start, const char* text, ushort attrs, TCellSpan cells);
// As writeCStr, reading at most max characters of the text ("~" counted).
void writeCStrN(size_t start, const char* text, ushort attrs, size_t max, TCellSpan cells);

// How many characters of a hot-key text writeCStrN may read so that it
// writes at most cells cells (the "~" marks take none).
size_t cstrReadFor(const char* text, size_t cells);

// Writes the w x h block of cells to the screen at (x, y) of view (its own
// coordinates), row by row through the walker. Rows outside the view are
// dropped, columns beyond its width cut, and a block starting left of the
// view has its first cell at column 0. Rows the span does not hold in full
// are not read.
//
// The terminal is brought up to date once before the program next waits for
// input (the program flushes the screen then), so the refresh of many writes
// is one; a locked owner keeps the rows in its buffer and passes nothing on.
void writeCells(int x, int y, int w, int h, TCellSpan cells, TView* view);
