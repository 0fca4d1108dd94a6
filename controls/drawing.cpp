// Cell buffers, the cell primitives and the screen write of the controls.
#include "controls/drawing.h"

#include <algorithm>

#include "tv/memmgr.h"

// Resetting size makes allocCellBuffer allocate again.
void TCellBuffer::release() {
    if (data) TVMemMgr::freeDiscardable(data);
    data = nullptr;
    size = 0;
}

void allocCellBuffer(TCellBuffer& buffer, TView* view) {
    // A view that is hidden, unbuffered or empty keeps whatever buffer it had.
    if (!view || !(view->state & sfExposed) || !(view->options & ofBuffered)) return;
    if (view->size.x <= 0 || view->size.y <= 0) return;
    // A 40 x 10 view needs 400 cells.
    const size_t n = size_t(view->size.x) * size_t(view->size.y);
    // A buffer of the right size keeps its old contents; draw methods overwrite them.
    if (buffer.data && buffer.size == n) return;
    buffer.release();
    void* p = nullptr;
    TVMemMgr::allocateDiscardable(p, n * sizeof(TScreenCell));
    if (!p) return;
    buffer.data = static_cast<TScreenCell*>(p);
    buffer.size = n;
    std::fill(buffer.data, buffer.data + n, TScreenCell(0x0720));
}

TCellSpan groupCells(TGroup* group) {
    if (!group || !group->buffer || group->size.x <= 0 || group->size.y <= 0) return TCellSpan{nullptr, 0};
    return TCellSpan{group->buffer, size_t(group->size.x) * size_t(group->size.y)};
}

void fillCells(size_t start, char c, ushort attr, size_t count, TCellSpan cells) {
    if (!cells.data || start >= cells.size) return;
    // Clamped to the span: with size 10, start 8 and count 5, cells 8 and 9 are written.
    const size_t end = start + std::min(count, cells.size - start);
    // The attribute goes into the high byte.
    const TScreenCell a = TScreenCell((attr & 0xFF) << 8);
    const uchar ch = uchar(c);
    for (size_t i = start; i < end; ++i) {
        TScreenCell& d = cells.data[i];
        if (ch != 0 && attr != 0)
            d = TScreenCell(a | ch);
        else if (ch == 0)
            d = TScreenCell(a | (d & 0xFF));
        else
            d = TScreenCell((d & 0xFF00) | ch);
    }
}

void writeCStrN(size_t start, const char* text, ushort attrs, size_t max, TCellSpan cells) {
    if (!text || !cells.data) return;
    uchar cur = uchar(attrs & 0xFF), other = uchar(attrs >> 8);
    size_t i = start;
    for (size_t read = 0; read < max && text[read] != '\0'; ++read) {
        if (text[read] == '~') {
            std::swap(cur, other);
            continue;
        }
        // Stops at the end of the span even before max is reached.
        if (i >= cells.size) return;
        cells.data[i++] = TScreenCell(cur << 8 | uchar(text[read]));
    }
}

void writeCStr(size_t start, const char* text, ushort attrs, TCellSpan cells) {
    writeCStrN(start, text, attrs, size_t(-1), cells);
}

// Example: "~O~pen" with 2 cells returns 4, since "~", "O", "~" and "p" are read and only "O" and
// "p" use cells; writeCStrN with max 4 writes "Op".
size_t cstrReadFor(const char* text, size_t cells) {
    size_t n = 0, used = 0;
    for (; text && text[n] != '\0'; ++n) {
        if (text[n] == '~') continue;
        if (used == cells) break;
        ++used;
    }
    return n;
}

void writeCells(int x, int y, int w, int h, TCellSpan cells, TView* view) {
    if (!view || !cells.data || w <= 0 || h <= 0) return;
    // A block that starts left of the view has its first cell at column 0.
    const int first = std::max(x, 0);
    for (int i = 0; i < h; ++i) {
        const size_t row = size_t(i) * size_t(w);
        // Stops at the first row the span does not fully hold.
        if (row + size_t(w) > cells.size) break;
        writeViewRow(view, y + i, x, x + w, cells.data + row, first);
    }
}
