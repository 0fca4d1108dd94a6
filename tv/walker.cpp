// The screen-write walker: the one path by which cells of a view reach its
// owners' buffers and the terminal, clipped and shaded on the way.
#include <algorithm>
#include <cstring>

#include "tv/screen.h"
#include "tv/views.h"

namespace {

void rowToOwner(TView* v, int row, int x1, int x2, const TScreenCell* src, int off, int shade);

// Stores [x1, x2) of row (owner coordinates) in g's buffer; the cell of
// column c is src[c - off].
void storeRow(TGroup* g, int row, int x1, int x2, const TScreenCell* src, int off, int shade) {
    if (!g->buffer) return;
    if (row < 0 || row >= g->size.y) return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, g->size.x);
    if (x1 >= x2) return;
    TScreenCell* dst = g->buffer + size_t(row) * size_t(g->size.x) + size_t(x1);
    const TScreenCell* s = src + (x1 - off);
    int n = x2 - x1;
    if (shade == 0) {
        memcpy(dst, s, size_t(n) * sizeof(TScreenCell));
    } else {
        for (int i = 0; i < n; ++i) dst[i] = TScreenCell(shadowAttr << 8 | (s[i] & 0xFF));
    }
    if (g->buffer == TScreen::screenBuffer) TScreen::putCells(x1, row, dst, n);
}

// Walks g's subviews from the one after p towards target; what no view in
// front covers is stored and passed on.
void rowClipped(TGroup* g, TView* target, TView* p, int row, int x1, int x2, const TScreenCell* src, int off,
                int shade) {
    for (;;) {
        p = p->next;
        if (p == target) {
            storeRow(g, row, x1, x2, src, off, shade);
            if (g->lockFlag == 0) rowToOwner(g, row, x1, x2, src, off, shade);
            return;
        }
        if (!(p->state & sfVisible) || row < p->origin.y) continue;
        const int top = p->origin.y, bottom = top + p->size.y;
        const int L = p->origin.x, R = L + p->size.x;
        if (row < bottom) {
            if (x1 < L) {
                if (x2 <= L) continue;
                rowClipped(g, target, p, row, x1, L, src, off, shade);
                x1 = L;
            }
            if (x2 <= R) return;
            if (x1 < R) x1 = R;
            if ((p->state & sfShadow) && row >= top + shadowSize.y) {
                const int E = R + shadowSize.x;
                if (x1 >= E) continue;
                ++shade;
                if (x2 <= E) continue;
                rowClipped(g, target, p, row, x1, E, src, off, shade);
                x1 = E;
                --shade;
            }
        } else {
            if (!(p->state & sfShadow) || row >= bottom + shadowSize.y) continue;
            const int S = L + shadowSize.x, E = R + shadowSize.x;
            if (x1 < S) {
                if (x2 <= S) continue;
                rowClipped(g, target, p, row, x1, S, src, off, shade);
                x1 = S;
            }
            if (x1 >= E) continue;
            ++shade;
            if (x2 <= E) continue;
            rowClipped(g, target, p, row, x1, E, src, off, shade);
            x1 = E;
            --shade;
        }
    }
}

// row, x1, x2 and off in v's coordinates.
void rowToOwner(TView* v, int row, int x1, int x2, const TScreenCell* src, int off, int shade) {
    if (!(v->state & sfVisible) || !v->owner) return;
    TGroup* g = v->owner;
    row += v->origin.y;
    x1 += v->origin.x;
    x2 += v->origin.x;
    off += v->origin.x;
    if (row < g->clip.a.y || row >= g->clip.b.y) return;
    x1 = std::max(x1, g->clip.a.x);
    x2 = std::min(x2, g->clip.b.x);
    if (x1 >= x2) return;
    rowClipped(g, v, g->last, row, x1, x2, src, off, shade);
}

bool spanExposed(TView* v, int row, int x1, int x2);

bool spanUncovered(TGroup* g, TView* target, TView* p, int row, int x1, int x2) {
    for (;;) {
        p = p->next;
        if (p == target) return spanExposed(g, row, x1, x2);
        if (!(p->state & sfVisible)) continue;
        if (row < p->origin.y || row >= p->origin.y + p->size.y) continue;
        const int L = p->origin.x, R = L + p->size.x;
        if (x2 <= L || x1 >= R) continue;
        if (x1 < L && spanUncovered(g, target, p, row, x1, L)) return true;
        if (x2 <= R) return false;
        x1 = R;
    }
}

bool spanExposed(TView* v, int row, int x1, int x2) {
    TGroup* g = v->owner;
    if (!g) return true;
    // A group that keeps a buffer, or is locked, takes every write of its
    // subviews, so they all count as exposed.
    if (g->buffer || g->lockFlag) return true;
    if (!(v->state & sfVisible)) return false;
    row += v->origin.y;
    x1 += v->origin.x;
    x2 += v->origin.x;
    if (row < g->clip.a.y || row >= g->clip.b.y) return false;
    x1 = std::max(x1, g->clip.a.x);
    x2 = std::min(x2, g->clip.b.x);
    if (x1 >= x2) return false;
    return spanUncovered(g, v, g->last, row, x1, x2);
}

}  // namespace

void writeViewRow(TView* view, int y, int x1, int x2, const TScreenCell* source, int sourceColumn) {
    if (!view || !source) return;
    if (y < 0 || y >= view->size.y) return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, view->size.x);
    if (x1 >= x2) return;
    rowToOwner(view, y, x1, x2, source, sourceColumn, 0);
}

bool viewRowExposed(TView* view, int y, int x1, int x2) { return spanExposed(view, y, x1, x2); }
