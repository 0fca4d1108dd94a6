// The screen-write walker: the one path by which the cells of a view reach
// its owners' buffers and the terminal.
#pragma once

#include "tv/ttypes.h"

class TView;

// The screen-write walker. Writes the cells of columns [x1, x2) of row y of
// view (in the view's coordinates), the cell of column c being
// source[c - sourceColumn]. The row and columns are first cut to the view's
// extent. Then, one owner level after the other: the span is cut to the
// owner's clip rectangle and split around the visible views in front of the
// view; each uncovered piece is stored in the owner's buffer (with the
// shadow attribute where a front view's shadow lies over it), goes to the
// terminal when that buffer is the screen buffer, and is passed on to the
// owner's owner unless the owner is locked. An owner without a buffer only
// passes the span on. Nothing happens for an invisible view or a view
// without an owner. Nothing reaches the terminal before TScreen::flush()
// (the program flushes once per turn of its event loop).
//
// TView::writeBuf passes sourceColumn = x, so a block that starts left of the
// view loses its first cells. A caller that wants the first source cell at
// the first column left after cutting passes that column as sourceColumn.
void writeViewRow(TView* view, int y, int x1, int x2, const TScreenCell* source, int sourceColumn);

// Whether some of the cells [x1, x2) of row y of view (in the view's
// coordinates) can be seen: not covered by a view in front at any owner
// level, and inside every owner's clip rectangle. A view whose owner keeps a
// buffer or is locked counts as seen (that owner takes its writes).
bool viewRowExposed(TView* view, int y, int x1, int x2);
