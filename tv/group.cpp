// TGroup: the ring of subviews, the current view, the event phases, modal
// loops and drawing through the group's buffer.
#include <cstddef>

#include "tv/memmgr.h"
#include "tv/views.h"

// eventMask is all ones, so the group passes every event class on to its subviews; clip starts as
// the whole extent.
TGroup::TGroup(const TRect& bounds)
    : TView(bounds), current(nullptr), last(nullptr), phase(phFocused), buffer(nullptr), lockFlag(0),
      endState(0) {
    options |= ofSelectable | ofBuffered;
    clip = getExtent();
    eventMask = 0xFFFF;
}

TGroup::~TGroup() {
    // Each subview is unlinked and its owner and next cleared before delete; removing last moves
    // last to its predecessor, so views go in reverse ring order.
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
    // Every subview is hidden first, walking backward from last; destroy must unlink the view it
    // is given, or the second loop would not end.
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

// Saves owner, options, top view, current view and command set, runs p modal, and restores them. p
// is unselectable during the run; a view with no owner is inserted for the run and removed after
// it. A null p returns cmCancel.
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
    // The inner loop dispatches events until endModal sets endState. The outer loop starts again,
    // with endState reset to 0, while valid(endState) refuses. An event still pending after
    // handleEvent goes to eventError.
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

// With a Target, p is linked just before Target and last is unchanged; without one, p follows last
// and becomes last. Example: ring C->A->B->C with last C; insertView(D, A) links C->D->A, giving
// order D A B C, with D now first.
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
    // The visible state is restored after unlinking, so p keeps it for a later insert; a removed
    // current view loses the focus and current becomes null.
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
    // Finds the predecessor s and does nothing when p is not in the ring. When p was last, last
    // moves to s, or to null when p was alone.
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
    // lock collects redraws; unlock draws once when the count falls back to zero. The old view
    // loses the focus before the selection.
    lock();
    if (current && (state & sfFocused)) current->setState(sfFocused, False);
    // With enterSelect the old view keeps sfSelected; with leaveSelect the new view is not
    // selected.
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
    // Steps along next, or prev when going backward, until a visible, enabled, selectable view is
    // found; coming back to current means none other qualifies, and null is returned.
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
    // When no other view qualifies this reports success.
    return p ? p->focus() : True;
}

TView* TGroup::firstThat(Boolean (*func)(TView*, void*), void* args) {
    // Visits from first(), which is last->next, through last, and returns the first view func
    // accepts.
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
    // The next view is read before func runs, so func may unlink the view it is given; the end
    // mark stays the last view from the start.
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
    // at(0) is last and at(1) is first(); an empty group gives null for any index.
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
    // Counts from first(): first gives 1 and last gives the number of views; 0 means not found or
    // empty.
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
    // Example: growing from 40x10 to 50x12 gives d = (10, 2). At the same size the group only
    // moves and redraws; otherwise the buffer is dropped and rebuilt, and each subview
    // recalculates its bounds from d under one lock, so the group draws once.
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

namespace {

// Hands each subview, from the first inserted on, its part of a data record:
// the parts follow one another in that order, each dataSize bytes long.
template <class Part>
void forEachDataPart(TView* last, void* rec, Part part) {
    // When every view came through insert, last is the earliest inserted, and prev steps to the
    // next one inserted, so parts follow insertion order.
    if (!last) return;
    size_t i = 0;
    TView* v = last;
    do {
        part(v, static_cast<char*>(rec) + i);
        i += v->dataSize();
        v = v->prev();
    } while (v != last);
}

}  // namespace

void TGroup::getData(void* rec) {
    forEachDataPart(last, rec, [](TView* v, void* part) { v->getData(part); });
}

void TGroup::setData(void* rec) {
    forEachDataPart(last, rec, [](TView* v, void* part) { v->setData(part); });
}

void TGroup::draw() {
    // A missing buffer is requested and filled by redrawing the subviews with lockFlag raised.
    // When none can be had (not exposed, not buffered, or no memory), the subviews draw directly,
    // clipped to the visible rectangle, and clip is restored afterwards.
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
    // Counts only when there is a buffer or a lock already held, so an unbuffered group draws at
    // once.
    if (buffer || lockFlag) ++lockFlag;
}

void TGroup::unlock() {
    if (lockFlag != 0 && --lockFlag == 0) drawView();
}

void TGroup::resetCursor() {
    if (current) current->resetCursor();
}

void TGroup::endModal(ushort command) {
    // Only a modal group ends its own loop; any other passes the command to TView::endModal.
    if (state & sfModal)
        endState = command;
    else
        TView::endModal(command);
}

void TGroup::eventError(TEvent& event) {
    if (owner) owner->eventError(event);
}

ushort TGroup::getHelpCtx() {
    // The current subview's help context wins; the group's own is used when the subview has none.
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
    // Disabled views are skipped only for positional and focused events. In the pre-process and
    // post-process phases only views with the matching option take part, and the event must match
    // the view's eventMask.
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
    // Focused events pass three rounds: every view with ofPreProcess, then the current view, then
    // every view with ofPostProcess. A positional event goes only to the first view in ring order
    // that contains the mouse; any other event goes to every subview.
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
    // Active and dragging states spread to every subview, focus only to the current view, and
    // exposure to the visible subviews; losing exposure frees the buffer.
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
    // cmReleasedFocus asks only the current view, and only when it has ofValidate; any other
    // command asks every subview and fails at the first refusal.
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
    // Only an exposed, buffered group with a positive size gets a buffer; the discardable
    // allocation may leave p null, and then buffer stays null.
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
    // Draws from p along nextView up to, but not including, bottom; a null bottom draws to the
    // end.
    while (p && p != bottom) {
        p->drawView();
        p = p->nextView();
    }
}
