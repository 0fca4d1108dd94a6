// TView and TGroup: geometry, state, focus, the event phases, modal loops and
// drawing through group buffers (the cells go through the walker, walker.cpp).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tv/memmgr.h"
#include "tv/screen.h"
#include "tv/views.h"

TPoint shadowSize = {2, 1};
uchar shadowAttr = 0x08;

Boolean TView::commandSetChanged = False;
Boolean TView::showMarkers = False;
uchar TView::errorAttr = 0xCF;
TView* TView::TheTopView = nullptr;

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
    setBounds(bounds);
    cursor.x = cursor.y = 0;
}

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
    bounds.b.y = bounds.a.y + rangeOf(bounds.b.y - bounds.a.y, minLim.y, maxLim.y);
}

void TView::changeBounds(const TRect& bounds) {
    setBounds(bounds);
    drawView();
}

void TView::growTo(int x, int y) {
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
    if (!(state & sfExposed) || size.x <= 0 || size.y <= 0) return False;
    for (int y = 0; y < size.y; ++y)
        if (viewRowExposed(this, y, 0, size.x)) return True;
    return False;
}

Boolean TView::focus() {
    Boolean result = True;
    if (!(state & (sfSelected | sfModal))) {
        if (owner) {
            result = owner->focus();
            if (result) {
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
    drawUnderView(Boolean(state & sfShadow), lastView);
}

void TView::drawShow(TView* lastView) {
    drawView();
    if (state & sfShadow) drawUnderView(True, lastView);
}

void TView::drawUnderRect(TRect& r, TView* lastView) {
    if (!owner) return;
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
    for (const TView* v = this; v->owner; v = v->owner)
        if ((v->state & (sfFocused | sfSelected)) != (sfFocused | sfSelected)) return False;
    return True;
}

void TView::resetCursor() {
    if ((state & (sfVisible | sfCursorVis)) == (sfVisible | sfCursorVis) && holdsFocus()) {
        TView* p = this;
        int x = cursor.x, y = cursor.y;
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
    event.message.infoPtr = this;
}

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

Boolean TView::commandEnabled(ushort command) { return command > 255 || curCommandSet.has(command); }

void TView::disableCommands(TCommandSet& commands) {
    TCommandSet before = curCommandSet;
    curCommandSet.disableCmd(commands);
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
    TView* top = TopView();
    if (top && top != this) top->endModal(command);
}

ushort TView::execute() { return cmCancel; }

ushort TView::getColor(ushort color) {
    ushort colorPair = color >> 8;
    if (colorPair != 0) colorPair = ushort(mapColor(uchar(colorPair)) << 8);
    colorPair |= mapColor(uchar(color));
    return colorPair;
}

TPalette& TView::getPalette() const {
    static TPalette palette;
    return palette;
}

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
    if (!owner) return;
    switch (aState) {
    case sfVisible:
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
    for (int i = 0; i < h; ++i) writeViewRow(this, y + i, x, x + w, cells + size_t(i) * size_t(w), x);
}

void TView::writeBuf(int x, int y, int w, int h, const TDrawBuffer& b) {
    writeBuf(x, y, std::min(w, maxViewWidth), h, b.data);
}

void TView::writeChar(int x, int y, char c, uchar color, int count) {
    if (count <= 0) return;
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
    return this == owner->last ? nullptr : next;
}

TView* TView::prevView() {
    if (!owner) return nullptr;
    return this == owner->first() ? nullptr : prev();
}

TView* TView::prev() {
    TView* res = this;
    while (res->next != this) res = res->next;
    return res;
}

void TView::makeFirst() {
    if (owner) putInFrontOf(owner->first());
}

void TView::putInFrontOf(TView* Target) {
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
    state &= ushort(~sfVisible);
    if (lastView == Target) drawHide(lastView);
    owner->removeView(this);
    owner->insertView(this, Target);
    state |= sfVisible;
    if (lastView != Target) drawShow(lastView);
    if (options & ofSelectable) owner->resetCurrent();
}

TView* TView::TopView() {
    if (TheTopView) return TheTopView;
    TView* p = this;
    while (p && !(p->state & sfModal)) p = p->owner;
    return p;
}

void TView::shutDown() {
    hide();
    if (owner) owner->remove(this);
}

// ---- TGroup

TGroup::TGroup(const TRect& bounds)
    : TView(bounds), current(nullptr), last(nullptr), phase(phFocused), buffer(nullptr), lockFlag(0),
      endState(0) {
    options |= ofSelectable | ofBuffered;
    clip = getExtent();
    eventMask = 0xFFFF;
}

TGroup::~TGroup() {
    while (last) {
        TView* p = last;
        removeView(p);
        p->owner = nullptr;
        p->next = nullptr;
        delete p;
    }
    current = nullptr;
    freeBuffer();
}

void TGroup::shutDown() {
    TView* p = last;
    if (p) {
        do {
            p->hide();
            p = p->prev();
        } while (p != last);
        while (last) destroy(last);
    }
    freeBuffer();
    current = nullptr;
    TView::shutDown();
}

ushort TGroup::execView(TView* p) {
    if (!p) return cmCancel;
    ushort saveOptions = p->options;
    TGroup* saveOwner = p->owner;
    TView* saveTopView = TheTopView;
    TView* saveCurrent = current;
    TCommandSet saveCommands;
    getCommands(saveCommands);
    TheTopView = p;
    p->options &= ushort(~ofSelectable);
    p->setState(sfModal, True);
    setCurrent(p, enterSelect);
    if (!saveOwner) insert(p);
    ushort retval = p->execute();
    if (!saveOwner) remove(p);
    setCurrent(saveCurrent, leaveSelect);
    p->setState(sfModal, False);
    p->options = saveOptions;
    TheTopView = saveTopView;
    setCommands(saveCommands);
    return retval;
}

ushort TGroup::execute() {
    do {
        endState = 0;
        do {
            TEvent e;
            getEvent(e);
            handleEvent(e);
            if (e.what != evNothing) eventError(e);
        } while (endState == 0);
    } while (!valid(endState));
    return endState;
}

void TGroup::insertView(TView* p, TView* Target) {
    p->owner = this;
    if (Target) {
        Target = Target->prev();
        p->next = Target->next;
        Target->next = p;
    } else {
        if (!last) {
            p->next = p;
        } else {
            p->next = last->next;
            last->next = p;
        }
        last = p;
    }
}

void TGroup::remove(TView* p) {
    if (!p || p->owner != this) return;
    ushort saveState = p->state;
    p->hide();
    removeView(p);
    p->owner = nullptr;
    p->next = nullptr;
    if (current == p) {
        current = nullptr;
        p->setState(sfFocused, False);
    }
    if (saveState & sfVisible) p->show();
}

void TGroup::removeView(TView* p) {
    if (!last) return;
    TView* s = last;
    while (s->next != p) {
        if (s->next == last) return;
        s = s->next;
    }
    s->next = p->next;
    if (p == last) last = (p == p->next) ? nullptr : s;
}

void TGroup::resetCurrent() { setCurrent(firstMatch(sfVisible, ofSelectable), normalSelect); }

void TGroup::setCurrent(TView* p, selectMode mode) {
    if (current == p) {
        // Still the current view, but it may have lost its selection (a
        // notebook page takes it from its current control when it is shown):
        // it takes the selection again, and the focus when the group has it.
        if (p && mode != leaveSelect) {
            if (!(p->state & sfSelected)) p->setState(sfSelected, True);
            if ((state & sfFocused) && !(p->state & sfFocused)) p->setState(sfFocused, True);
        }
        return;
    }
    lock();
    if (current && (state & sfFocused)) current->setState(sfFocused, False);
    if (mode != enterSelect && current) current->setState(sfSelected, False);
    // p is current before it takes the selection and the focus: what they
    // redraw meanwhile (its label, a notebook's tabs) places the cursor at p.
    current = p;
    if (mode != leaveSelect && p) p->setState(sfSelected, True);
    if ((state & sfFocused) && p) p->setState(sfFocused, True);
    unlock();
}

void TGroup::selectNext(Boolean forwards) {
    if (current) {
        TView* p = findNext(forwards);
        if (p) p->select();
    }
}

TView* TGroup::findNext(Boolean forwards) {
    if (!current) return nullptr;
    TView* p = current;
    do {
        p = forwards ? p->next : p->prev();
    } while (!(((p->state & (sfVisible | sfDisabled)) == sfVisible) && (p->options & ofSelectable)) &&
             p != current);
    return p != current ? p : nullptr;
}

Boolean TGroup::focusNext(Boolean forwards) {
    TView* p = findNext(forwards);
    return p ? p->focus() : True;
}

TView* TGroup::firstThat(Boolean (*func)(TView*, void*), void* args) {
    TView* temp = last;
    if (!temp) return nullptr;
    do {
        temp = temp->next;
        if (func(temp, args)) return temp;
    } while (temp != last);
    return nullptr;
}

void TGroup::forEach(void (*func)(TView*, void*), void* args) {
    TView* term = last;
    TView* temp = last;
    if (!temp) return;
    TView* nxt = temp->next;
    do {
        temp = nxt;
        nxt = temp->next;
        func(temp, args);
    } while (temp != term);
}

void TGroup::insert(TView* p) { insertBefore(p, first()); }

void TGroup::insertBefore(TView* p, TView* Target) {
    if (!p || p->owner || (Target && Target->owner != this)) return;
    if (p->options & ofCenterX) p->origin.x = (size.x - p->size.x) / 2;
    if (p->options & ofCenterY) p->origin.y = (size.y - p->size.y) / 2;
    ushort saveState = p->state;
    p->hide();
    insertView(p, Target);
    if (saveState & sfVisible) p->show();
    if (saveState & sfActive) p->setState(sfActive, True);
}

TView* TGroup::at(short index) {
    TView* temp = last;
    while (temp && index-- > 0) temp = temp->next;
    return temp;
}

TView* TGroup::firstMatch(ushort aState, ushort aOptions) {
    if (!last) return nullptr;
    TView* temp = last;
    do {
        temp = temp->next;
        if ((temp->state & aState) == aState && (temp->options & aOptions) == aOptions) return temp;
    } while (temp != last);
    return nullptr;
}

short TGroup::indexOf(TView* p) {
    if (!last) return 0;
    short index = 0;
    TView* temp = last;
    do {
        ++index;
        temp = temp->next;
    } while (temp != p && temp != last);
    return temp == p ? index : 0;
}

TView* TGroup::first() { return last ? last->next : nullptr; }

void TGroup::changeBounds(const TRect& bounds) {
    TPoint d;
    d.x = (bounds.b.x - bounds.a.x) - size.x;
    d.y = (bounds.b.y - bounds.a.y) - size.y;
    if (d.x == 0 && d.y == 0) {
        setBounds(bounds);
        drawView();
    } else {
        freeBuffer();
        setBounds(bounds);
        clip = getExtent();
        getBuffer();
        lock();
        forEach(
            [](TView* p, void* arg) {
                TRect r;
                p->calcBounds(r, *static_cast<TPoint*>(arg));
                p->changeBounds(r);
            },
            &d);
        unlock();
    }
}

ushort TGroup::dataSize() {
    ushort total = 0;
    forEach([](TView* p, void* t) { *static_cast<ushort*>(t) += p->dataSize(); }, &total);
    return total;
}

void TGroup::getData(void* rec) {
    size_t i = 0;
    if (last) {
        TView* v = last;
        do {
            v->getData(static_cast<char*>(rec) + i);
            i += v->dataSize();
            v = v->prev();
        } while (v != last);
    }
}

void TGroup::setData(void* rec) {
    size_t i = 0;
    if (last) {
        TView* v = last;
        do {
            v->setData(static_cast<char*>(rec) + i);
            i += v->dataSize();
            v = v->prev();
        } while (v != last);
    }
}

void TGroup::draw() {
    if (!buffer) {
        getBuffer();
        if (buffer) {
            ++lockFlag;
            redraw();
            --lockFlag;
        }
    }
    if (buffer) {
        writeBuf(0, 0, size.x, size.y, buffer);
    } else {
        clip = getClipRect();
        redraw();
        clip = getExtent();
    }
}

void TGroup::redraw() { drawSubViews(first(), nullptr); }

void TGroup::lock() {
    if (buffer || lockFlag) ++lockFlag;
}

void TGroup::unlock() {
    if (lockFlag != 0 && --lockFlag == 0) drawView();
}

void TGroup::resetCursor() {
    if (current) current->resetCursor();
}

void TGroup::endModal(ushort command) {
    if (state & sfModal)
        endState = command;
    else
        TView::endModal(command);
}

void TGroup::eventError(TEvent& event) {
    if (owner) owner->eventError(event);
}

ushort TGroup::getHelpCtx() {
    ushort h = hcNoContext;
    if (current) h = current->getHelpCtx();
    if (h == hcNoContext) h = TView::getHelpCtx();
    return h;
}

namespace {
struct HandleStruct {
    TEvent* event;
    TGroup* grp;
};

void doHandleEvent(TView* p, void* s) {
    HandleStruct* hs = static_cast<HandleStruct*>(s);
    if (!p || ((p->state & sfDisabled) && (hs->event->what & (positionalEvents | focusedEvents)))) return;
    switch (hs->grp->phase) {
    case TView::phPreProcess:
        if (!(p->options & ofPreProcess)) return;
        break;
    case TView::phPostProcess:
        if (!(p->options & ofPostProcess)) return;
        break;
    default:
        break;
    }
    if (hs->event->what & p->eventMask) p->handleEvent(*hs->event);
}

Boolean hasMouse(TView* p, void* s) { return p->containsMouse(*static_cast<TEvent*>(s)); }
}  // namespace

void TGroup::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    HandleStruct hs{&event, this};
    if (event.what & focusedEvents) {
        phase = phPreProcess;
        forEach(doHandleEvent, &hs);
        phase = phFocused;
        doHandleEvent(current, &hs);
        phase = phPostProcess;
        forEach(doHandleEvent, &hs);
    } else {
        phase = phFocused;
        if (event.what & positionalEvents)
            doHandleEvent(firstThat(hasMouse, &event), &hs);
        else
            forEach(doHandleEvent, &hs);
    }
}

void TGroup::setSubViewsState(ushort aState, Boolean enable) {
    struct SetBlock {
        ushort st;
        Boolean en;
    } sb{aState, enable};
    lock();
    forEach(
        [](TView* p, void* b) {
            SetBlock* s = static_cast<SetBlock*>(b);
            p->setState(s->st, s->en);
        },
        &sb);
    unlock();
}

void TGroup::setState(ushort aState, Boolean enable) {
    TView::setState(aState, enable);
    if (aState & (sfActive | sfDragging)) setSubViewsState(aState, enable);
    if (aState & sfFocused) {
        if (current) current->setState(sfFocused, enable);
    }
    if (aState & sfExposed) {
        forEach(
            [](TView* p, void* e) {
                if (p->state & sfVisible) p->setState(sfExposed, *static_cast<Boolean*>(e));
            },
            &enable);
        if (!enable) freeBuffer();
    }
}

Boolean TGroup::valid(ushort command) {
    if (command == cmReleasedFocus) {
        if (current && (current->options & ofValidate)) return current->valid(command);
        return True;
    }
    return firstThat([](TView* p, void* c) -> Boolean { return !p->valid(*static_cast<ushort*>(c)); },
                     &command) == nullptr;
}

void TGroup::freeBuffer() {
    if ((options & ofBuffered) && buffer) {
        TVMemMgr::freeDiscardable(buffer);
        buffer = nullptr;
    }
}

void TGroup::getBuffer() {
    if ((state & sfExposed) && (options & ofBuffered) && !buffer && size.x > 0 && size.y > 0) {
        void* p = nullptr;
        size_t n = size_t(size.x) * size_t(size.y);
        TVMemMgr::allocateDiscardable(p, n * sizeof(TScreenCell));
        buffer = static_cast<TScreenCell*>(p);
        if (buffer)
            for (size_t i = 0; i < n; ++i) buffer[i] = 0x0720;
    }
}

void TGroup::drawSubViews(TView* p, TView* bottom) {
    while (p && p != bottom) {
        p->drawView();
        p = p->nextView();
    }
}
