// TView: geometry, state, focus, events, commands, colours and writing cells
// (the cells go through the walker, walker.cpp). TGroup is in group.cpp.
#include <algorithm>
#include <cstring>
#include <vector>

#include "tv/screen.h"
#include "tv/views.h"

// The shadow reaches 2 columns to the right and 1 row below; areas to redraw are enlarged by this
// amount.
TPoint shadowSize = {2, 1};
uchar shadowAttr = 0x08;

Boolean TView::commandSetChanged = False;
Boolean TView::showMarkers = False;
uchar TView::errorAttr = 0xCF;
TView* TView::TheTopView = nullptr;

// Commands 0 to 255 start enabled except the window commands. Commands above 255 are not kept in
// the set and count as enabled (see commandEnabled).
static TCommandSet initCommands() {
    TCommandSet temp;
    for (int i = 0; i < 256; ++i) temp.enableCmd(i);
    temp.disableCmd(cmZoom);
    temp.disableCmd(cmClose);
    temp.disableCmd(cmResize);
    temp.disableCmd(cmNext);
    temp.disableCmd(cmPrev);
    return temp;
}

TCommandSet TView::curCommandSet = initCommands();

// shutDown runs before delete, so the view is hidden and removed from its owner while its virtual
// functions still dispatch to the full object. Null is ignored.
void TObject::destroy(TObject* o) {
    if (o) {
        o->shutDown();
        delete o;
    }
}

// ---- TView

TView::TView(const TRect& bounds)
    : next(nullptr), owner(nullptr), options(0), eventMask(evMouseDown | evKeyDown | evCommand),
      state(sfVisible), growMode(0), dragMode(dmLimitLoY), helpCtx(hcNoContext) {
    // setBounds rather than changeBounds, so nothing is drawn during construction.
    setBounds(bounds);
    cursor.x = cursor.y = 0;
}

// The view is unlinked from its owner, and the owner's current is cleared, so the group keeps no
// pointer to the dead view.
TView::~TView() {
    if (owner) {
        TGroup* g = owner;
        g->removeView(this);
        if (g->current == this) g->current = nullptr;
        owner = nullptr;
    }
    if (TheTopView == this) TheTopView = nullptr;
}

void TView::sizeLimits(TPoint& min, TPoint& max) {
    min.x = min.y = 0;
    if (owner) {
        max = owner->size;
    } else {
        max.x = max.y = INT_MAX;
    }
}

TRect TView::getBounds() const { return TRect(origin, origin + size); }

TRect TView::getExtent() const { return TRect(0, 0, size.x, size.y); }

// Bounds and the owner's clip are both in owner coordinates; the result is moved into view
// coordinates. For example, bounds (5,5,15,10) with owner clip (0,0,10,20) give (5,5,10,10), which
// becomes (0,0,5,5).
TRect TView::getClipRect() const {
    TRect clip = getBounds();
    if (owner) clip.intersect(owner->clip);
    clip.move(-origin.x, -origin.y);
    return clip;
}

Boolean TView::mouseInView(TPoint mouse) {
    mouse = makeLocal(mouse);
    return getExtent().contains(mouse);
}

Boolean TView::containsMouse(TEvent& event) {
    return (state & sfVisible) && mouseInView(event.mouse.where);
}

static int rangeOf(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The size is clamped to sizeLimits while the top-left corner stays put. When the bounds really
// change, what lay under the old place is repainted, stretched to cover the new place and the
// shadow when the view has one.
void TView::locate(TRect& bounds) {
    TPoint min, max;
    sizeLimits(min, max);
    bounds.b.x = bounds.a.x + rangeOf(bounds.b.x - bounds.a.x, min.x, max.x);
    bounds.b.y = bounds.a.y + rangeOf(bounds.b.y - bounds.a.y, min.y, max.y);
    TRect r = getBounds();
    if (bounds != r) {
        changeBounds(bounds);
        if (owner && (state & sfVisible)) {
            if (state & sfShadow) {
                r.Union(bounds);
                r.b += shadowSize;
            }
            drawUnderRect(r, nullptr);
        }
    }
}

void TView::dragView(TEvent&, uchar, TRect&, TPoint, TPoint) {}

void TView::calcBounds(TRect& bounds, TPoint delta) {
    bounds = getBounds();
    // A view that follows none of its owner's edges (a dialog, the settings
    // notebook) keeps its place and size whatever its owner's size: while
    // the owner is smaller it is clipped, and it is whole again once the
    // owner has grown back.
    if (!owner || (growMode & gfGrowAll) == 0) return;
    auto grow = [this](int& i, int s, int d) {
        if (growMode & gfGrowRel) {
            // Relative growth scales i by s/(s - d), rounded to nearest. With s = 40, d = -40 and
            // i = 20: (20*40 + 40)/80 = 10. A zero divisor leaves i unchanged.
            if (s - d != 0) i = (i * s + ((s - d) >> 1)) / (s - d);
        } else {
            i += d;
        }
    };
    int s = owner->size.x, d = delta.x;
    if (growMode & gfGrowLoX) grow(bounds.a.x, s, d);
    if (growMode & gfGrowHiX) grow(bounds.b.x, s, d);
    s = owner->size.y;
    d = delta.y;
    if (growMode & gfGrowLoY) grow(bounds.a.y, s, d);
    if (growMode & gfGrowHiY) grow(bounds.b.y, s, d);
    TPoint minLim, maxLim;
    sizeLimits(minLim, maxLim);
    bounds.b.x = bounds.a.x + rangeOf(bounds.b.x - bounds.a.x, minLim.x, maxLim.x);
    // The size is clamped after the edges move; the top-left corner is never clamped.
    bounds.b.y = bounds.a.y + rangeOf(bounds.b.y - bounds.a.y, minLim.y, maxLim.y);
}

void TView::changeBounds(const TRect& bounds) {
    // Unlike setBounds, this redraws at once.
    setBounds(bounds);
    drawView();
}

void TView::growTo(int x, int y) {
    // Keeps the origin and goes through locate, so the size is clamped and the old area repainted.
    TRect r(origin.x, origin.y, origin.x + x, origin.y + y);
    locate(r);
}

void TView::moveTo(int x, int y) {
    TRect r(x, y, x + size.x, y + size.y);
    locate(r);
}

void TView::setBounds(const TRect& bounds) {
    origin = bounds.a;
    size = bounds.b - bounds.a;
}

ushort TView::getHelpCtx() {
    if (state & sfDragging) return hcDragging;
    return helpCtx;
}

Boolean TView::valid(ushort) { return True; }

void TView::hide() {
    if (state & sfVisible) setState(sfVisible, False);
}

void TView::show() {
    if (!(state & sfVisible)) setState(sfVisible, True);
}

void TView::draw() {
    TDrawBuffer b;
    // One row of colour-1 blanks is written to every row. A negative width becomes 0.
    b.moveChar(0, ' ', getColor(1), ushort(std::max(0, size.x)));
    writeLine(0, 0, size.x, size.y, b);
}

void TView::drawView() {
    if (exposed()) {
        draw();
        drawCursor();
    }
}

Boolean TView::exposed() {
    // The view must be flagged exposed, have a non-empty size, and have at least one row that
    // viewRowExposed reports as showing.
    if (!(state & sfExposed) || size.x <= 0 || size.y <= 0) return False;
    for (int y = 0; y < size.y; ++y)
        if (viewRowExposed(this, y, 0, size.x)) return True;
    return False;
}

Boolean TView::focus() {
    Boolean result = True;
    // A view already selected or modal reports success without doing anything. Otherwise each
    // owner is focused first, from the top down.
    if (!(state & (sfSelected | sfModal))) {
        if (owner) {
            result = owner->focus();
            if (result) {
                // The owner's current view may veto the move only when it has ofValidate set; a
                // veto returns False without selecting.
                if (!owner->current || !(owner->current->options & ofValidate) ||
                    owner->current->valid(cmReleasedFocus))
                    select();
                else
                    return False;
            }
        }
    }
    return result;
}

void TView::hideCursor() { setState(sfCursorVis, False); }

void TView::drawHide(TView* lastView) {
    drawCursor();
    // Repaints whatever lies under the view (and its shadow), so the views behind it show again.
    drawUnderView(Boolean(state & sfShadow), lastView);
}

void TView::drawShow(TView* lastView) {
    drawView();
    if (state & sfShadow) drawUnderView(True, lastView);
}

void TView::drawUnderRect(TRect& r, TView* lastView) {
    if (!owner) return;
    // Siblings after this one are redrawn inside r, up to lastView. The clip is then reset to the
    // owner's whole extent, not to its earlier value.
    owner->clip.intersect(r);
    owner->drawSubViews(nextView(), lastView);
    owner->clip = owner->getExtent();
}

void TView::drawUnderView(Boolean doShadow, TView* lastView) {
    TRect r = getBounds();
    if (doShadow) r.b += shadowSize;
    drawUnderRect(r, lastView);
}

ushort TView::dataSize() { return 0; }
void TView::getData(void*) {}
void TView::setData(void*) {}

void TView::blockCursor() { setState(sfCursorIns, True); }
void TView::normalCursor() { setState(sfCursorIns, False); }

Boolean TView::holdsFocus() const {
    if (!(state & sfFocused)) return False;
    // Every level up must be both focused and selected; the topmost view itself is checked only
    // when it is this.
    for (const TView* v = this; v->owner; v = v->owner)
        if ((v->state & (sfFocused | sfSelected)) != (sfFocused | sfSelected)) return False;
    return True;
}

void TView::resetCursor() {
    if ((state & (sfVisible | sfCursorVis)) == (sfVisible | sfCursorVis) && holdsFocus()) {
        TView* p = this;
        int x = cursor.x, y = cursor.y;
        // The cursor is carried up one level at a time. For example, (2,1) in a view at origin
        // (10,5) becomes (12,6) in its owner. The climb stops when the point leaves a view or a
        // visible sibling earlier in the owner's list covers it; in that case the cursor is
        // hidden.
        while (x >= 0 && x < p->size.x && y >= 0 && y < p->size.y) {
            x += p->origin.x;
            y += p->origin.y;
            TGroup* g = p->owner;
            if (!g) {
                TScreen::setCursor(x, y, true);
                return;
            }
            if (!(g->state & sfVisible)) break;
            bool covered = false;
            for (TView* q = g->first(); q && q != p; q = q->next) {
                if ((q->state & sfVisible) && q->getBounds().contains(TPoint{x, y})) {
                    covered = true;
                    break;
                }
            }
            if (covered) break;
            p = g;
        }
    }
    TScreen::setCursor(0, 0, false);
}

void TView::setCursor(int x, int y) {
    cursor.x = x;
    cursor.y = y;
    drawCursor();
}

void TView::showCursor() { setState(sfCursorVis, True); }

void TView::drawCursor() {
    if (holdsFocus()) resetCursor();
}

void TView::clearEvent(TEvent& event) {
    event.what = evNothing;
    // Pointing infoPtr at the handler lets message() return the view that took the event.
    event.message.infoPtr = this;
}

// This goes through getEvent, so with the program as the source it can wait for terminal input
// when nothing is pending and no background work runs.
Boolean TView::eventAvail() {
    TEvent event;
    getEvent(event);
    if (event.what != evNothing) putEvent(event);
    return event.what != evNothing;
}

void TView::getEvent(TEvent& event) {
    if (owner)
        owner->getEvent(event);
    else
        event.what = evNothing;
}

void TView::handleEvent(TEvent& event) {
    if (event.what == evMouseDown) {
        if (!(state & (sfSelected | sfDisabled)) && (options & ofSelectable))
            if (!focus() || !(options & ofFirstClick)) clearEvent(event);
    }
}

void TView::putEvent(TEvent& event) {
    if (owner) owner->putEvent(event);
}

Boolean TView::mouseEvent(TEvent& event, ushort mask) {
    do {
        getEvent(event);
    } while (!(event.what & (mask | evMouseUp)));
    return event.what != evMouseUp;
}

void TView::keyEvent(TEvent& event) {
    do {
        getEvent(event);
    } while (event.what != evKeyDown);
}

// Commands above 255 are always enabled.
Boolean TView::commandEnabled(ushort command) { return command > 255 || curCommandSet.has(command); }

void TView::disableCommands(TCommandSet& commands) {
    TCommandSet before = curCommandSet;
    curCommandSet.disableCmd(commands);
    // commandSetChanged is raised only on a real change; the program's idle step then broadcasts
    // it.
    if (before != curCommandSet) commandSetChanged = True;
}

void TView::enableCommands(TCommandSet& commands) {
    TCommandSet before = curCommandSet;
    curCommandSet.enableCmd(commands);
    if (before != curCommandSet) commandSetChanged = True;
}

void TView::disableCommand(ushort command) {
    TCommandSet s;
    s.enableCmd(command);
    disableCommands(s);
}

void TView::enableCommand(ushort command) {
    TCommandSet s;
    s.enableCmd(command);
    enableCommands(s);
}

void TView::getCommands(TCommandSet& commands) { commands = curCommandSet; }

void TView::setCommands(TCommandSet& commands) {
    if (commands != curCommandSet) commandSetChanged = True;
    curCommandSet = commands;
}

void TView::setCmdState(TCommandSet& commands, Boolean enable) {
    if (enable)
        enableCommands(commands);
    else
        disableCommands(commands);
}

void TView::endModal(ushort command) {
    // Forwards to the top view. When this is the top view, the base class does nothing.
    TView* top = TopView();
    if (top && top != this) top->endModal(command);
}

ushort TView::execute() { return cmCancel; }

ushort TView::getColor(ushort color) {
    ushort colorPair = color >> 8;
    // A high byte of 0 means a single colour. For example, 0x0201 maps to mapColor(2) << 8 |
    // mapColor(1).
    if (colorPair != 0) colorPair = ushort(mapColor(uchar(colorPair)) << 8);
    colorPair |= mapColor(uchar(color));
    return colorPair;
}

TPalette& TView::getPalette() const {
    static TPalette palette;
    return palette;
}

// Index 0 gives errorAttr. Each non-empty palette up the owner chain maps the index in turn; an
// index beyond a palette, or an entry of 0, gives errorAttr. Empty palettes pass the index through
// unchanged. For example, index 3 in a palette whose entries are 5, 6, 7, 8 becomes 7, which is
// then looked up in the owner's palette.
uchar TView::mapColor(uchar color) {
    if (color == 0) return errorAttr;
    TView* cur = this;
    do {
        TPalette& p = cur->getPalette();
        if (p[0] != 0) {
            if (color > p[0]) return errorAttr;
            color = p[color];
            if (color == 0) return errorAttr;
        }
        cur = cur->owner;
    } while (cur);
    return color;
}

Boolean TView::getState(ushort aState) const { return (state & aState) == aState; }

void TView::select() {
    if (!(options & ofSelectable)) return;
    if (options & ofTopSelect)
        makeFirst();
    else if (owner)
        owner->setCurrent(this, normalSelect);
}

void TView::setState(ushort aState, Boolean enable) {
    if (enable)
        state |= aState;
    else
        state &= ushort(~aState);
    // The flag always changes; redrawing, cursor and focus broadcasts happen only for an owned
    // view.
    if (!owner) return;
    switch (aState) {
    case sfVisible:
        // A view becomes exposed only when its owner is exposed.
        if (owner->state & sfExposed) setState(sfExposed, enable);
        if (enable)
            drawShow(nullptr);
        else
            drawHide(nullptr);
        if (options & ofSelectable) owner->resetCurrent();
        break;
    case sfCursorVis:
    case sfCursorIns:
        drawCursor();
        break;
    case sfShadow:
        drawUnderView(True, nullptr);
        break;
    case sfFocused:
        resetCursor();
        message(owner, evBroadcast, enable ? cmReceivedFocus : cmReleasedFocus, this);
        break;
    default:
        break;
    }
}

void TView::writeBuf(int x, int y, int w, int h, const void* b) {
    const TScreenCell* cells = static_cast<const TScreenCell*>(b);
    if (!cells || w <= 0) return;
    // Row i takes the w cells starting at i*w, whereas writeLine repeats one row.
    for (int i = 0; i < h; ++i) writeViewRow(this, y + i, x, x + w, cells + size_t(i) * size_t(w), x);
}

void TView::writeBuf(int x, int y, int w, int h, const TDrawBuffer& b) {
    writeBuf(x, y, std::min(w, maxViewWidth), h, b.data);
}

void TView::writeChar(int x, int y, char c, uchar color, int count) {
    if (count <= 0) return;
    // The colour is mapped once; every cell gets the same attribute.
    std::vector<TScreenCell> cells(size_t(count), TScreenCell(mapColor(color) << 8 | uchar(c)));
    writeViewRow(this, y, x, x + count, cells.data(), x);
}

void TView::writeLine(int x, int y, int w, int h, const TDrawBuffer& b) {
    w = std::min(w, maxViewWidth);
    for (int i = 0; i < h; ++i) writeViewRow(this, y + i, x, x + w, b.data, x);
}

void TView::writeLine(int x, int y, int w, int h, const void* b) {
    const TScreenCell* cells = static_cast<const TScreenCell*>(b);
    if (!cells) return;
    for (int i = 0; i < h; ++i) writeViewRow(this, y + i, x, x + w, cells, x);
}

void TView::writeStr(int x, int y, const char* str, uchar color) {
    if (!str) return;
    size_t n = strlen(str);
    if (n == 0) return;
    uchar attr = mapColor(color);
    std::vector<TScreenCell> cells(n);
    for (size_t i = 0; i < n; ++i) cells[i] = TScreenCell(attr << 8 | uchar(str[i]));
    writeViewRow(this, y, x, x + int(n), cells.data(), x);
}

// Adds the origin of each view up the owner chain; makeLocal subtracts them.
TPoint TView::makeGlobal(TPoint source) {
    TPoint temp = source + origin;
    TView* cur = this;
    while (cur->owner) {
        cur = cur->owner;
        temp += cur->origin;
    }
    return temp;
}

TPoint TView::makeLocal(TPoint source) {
    TPoint temp = source - origin;
    TView* cur = this;
    while (cur->owner) {
        cur = cur->owner;
        temp -= cur->origin;
    }
    return temp;
}

TView* TView::nextView() {
    if (!owner) return nullptr;
    // Siblings form a ring whose last view links back to the first; nextView stops at owner->last.
    return this == owner->last ? nullptr : next;
}

TView* TView::prevView() {
    if (!owner) return nullptr;
    return this == owner->first() ? nullptr : prev();
}

TView* TView::prev() {
    // Walks the whole ring, so the cost grows with the number of siblings.
    TView* res = this;
    while (res->next != this) res = res->next;
    return res;
}

void TView::makeFirst() {
    if (owner) putInFrontOf(owner->first());
}

void TView::putInFrontOf(TView* Target) {
    // No-op when unowned, when Target is this or already directly after this, or when Target has a
    // different owner.
    if (!owner || Target == this || Target == nextView() || (Target && Target->owner != owner)) return;
    if (!(state & sfVisible)) {
        owner->removeView(this);
        owner->insertView(this, Target);
        return;
    }
    TView* lastView = nextView();
    TView* p = Target;
    while (p && p != this) p = p->nextView();
    if (!p) lastView = Target;
    // The view is marked hidden while it is moved, so repainting its siblings does not draw it.
    state &= ushort(~sfVisible);
    if (lastView == Target) drawHide(lastView);
    owner->removeView(this);
    owner->insertView(this, Target);
    state |= sfVisible;
    if (lastView != Target) drawShow(lastView);
    if (options & ofSelectable) owner->resetCurrent();
}

TView* TView::TopView() {
    // TheTopView takes precedence. Otherwise the result is the nearest modal view among this view
    // and its owners, or null when there is none.
    if (TheTopView) return TheTopView;
    TView* p = this;
    while (p && !(p->state & sfModal)) p = p->owner;
    return p;
}

void TView::shutDown() {
    // Hiding first repaints what lay under the view before it leaves its owner.
    hide();
    if (owner) owner->remove(this);
}
