// The scan-location list.
#include "controls/listviews.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/hooks.h"
#include "base/modified.h"
#include "controls/selection.h"
#include "tv/util.h"

// The shown entries of objectList in order: records in list order, each
// record's chain from its first name.
class TListViews::Entries {
public:
    // From the head of objectList.
    Entries(int lo, int hi) : Entries(lo, hi, objectList, objectList ? objectList->firstName : nullptr) {}
    // From the name of a record on (no record: at the end).
    Entries(int lo, int hi, ObjectRecord* record, ObjectName* name) : lo_(lo), hi_(hi), record_(record), name_(name) {
        // Settling here lets every walk start on a shown entry, or at the end (record and name
        // null), whatever place it was given.
        settle();
    }
    ObjectName* name() const { return name_; }
    ObjectRecord* record() const { return record_; }
    // Only valid while name() is not null; every caller checks e.name() before stepping.
    void next() {
        name_ = name_->next;
        settle();
    }

private:
    // Skips names whose kind lies outside [lo_, hi_]; when a record's chain runs out it moves to
    // the next record's first name. For example, with lo_ 0 and hi_ 2 and a chain of kinds 5, 0,
    // the walk stops on the kind-0 name.
    void settle() {
        for (;;) {
            while (name_ && !(name_->kind >= lo_ && name_->kind <= hi_)) name_ = name_->next;
            // The walk has stopped either on a shown name or past the last record, where name_ and
            // record_ are both null.
            if (name_ || !record_) return;
            record_ = record_->next;
            name_ = record_ ? record_->firstName : nullptr;
        }
    }
    int lo_, hi_;
    ObjectRecord* record_;
    ObjectName* name_;
};

namespace {

// One column of the newspaper layout: its first entry, how many entries it
// holds and its width (at least 4, or the view's width when that is 3 or
// less; each name widens it to its length + 4).
struct Column {
    int first, entries, width;
};

// Walks the columns from entry top, e standing at it: entry(index, row, name)
// for each entry of a column, then column(c), which returns false to stop.
template <class Entries, class Entry, class Visit>
void walkColumns(Entries& e, int top, int range, int perColumn, int viewWidth, Entry entry, Visit column) {
    // The perColumn > 0 test keeps the walk from looping forever on a view with no rows.
    int index = top;
    while (index < range && e.name() && perColumn > 0) {
        Column c{index, 0, viewWidth <= 3 ? viewWidth : 4};
        for (int r = 0; r < perColumn && index < range && e.name(); ++r, ++index, e.next()) {
            entry(index, r, e.name());
            // For example, with a view wider than 3, the names "abc" and "longname" make a column
            // max(4, 7, 12) = 12 wide.
            c.width = std::max(c.width, int(e.name()->name.size()) + 4);
            ++c.entries;
        }
        // c.entries may be below perColumn for the last column, when the range or the entries run
        // out.
        if (!column(c)) return;
    }
}

// For walks that look at the columns only.
void anyEntry(int, int, const ObjectName*) {}

}  // namespace

TListViews::TListViews(const TRect& bounds, TScrollBar* aScrollBar, short aRows, int aKindLo, int aKindHi)
    : TView(bounds),
      palette(cpListViews, sizeof cpListViews - 1),
      kindLo(aKindLo),
      kindHi(aKindHi),
      hScrollBar(aScrollBar),
      range(0),
      topItem(0),
      focused(0),
      rows(ushort(aRows)),
      placesVersion(objectListVersion()) {
    // Counting the entries is left to setRange: the view starts with range 0.
    state |= sfVisible | sfExposed;
    options |= ofSelectable | ofFirstClick | ofBuffered;
    eventMask |= evBroadcast;
    // Value 0, range 0 to 0, page step one less than the view's width, arrow step 1.
    if (hScrollBar) hScrollBar->setParams(0, 0, size.x - 1, 1, 1);
    setRange(0);
}

// Clearing hScrollBar first keeps later calls such as setState from reaching a sibling scroll bar
// that is going away with the owner.
void TListViews::shutDown() {
    hScrollBar = nullptr;
    TView::shutDown();
}

void TListViews::changeBounds(const TRect& bounds) { TView::changeBounds(bounds); }

TPalette& TListViews::getPalette() const { return palette; }

// The number of rows per column used to move topItem: the fixed rows when set, else the view's
// height, and never below 1.
int TListViews::columnRows() const { return std::max(1, rows != 0 ? int(rows) : int(size.y)); }

TListViews::Entries TListViews::entriesFrom(int index) const {
    // A negative index gives a walk that stands at the end.
    if (index < 0) return Entries(kindLo, kindHi, nullptr, nullptr);
    // Any change to objectList gives a new version, so the remembered places are dropped and found
    // again as walks pass them.
    if (placesVersion != objectListVersion()) {
        places.clear();
        placesVersion = objectListVersion();
    }
    // From the last remembered place at or before the entry, remembering
    // the places passed on the way that are not known yet.
    const size_t from = places.empty() ? 0 : std::min(size_t(index / placeStep), places.size() - 1);
    Entries e = places.empty() ? Entries(kindLo, kindHi)
                               : Entries(kindLo, kindHi, places[from].record, places[from].name);
    // On the way, the place of each multiple of placeStep is pushed only when it is the next one
    // not known yet. Starting at 32, entry 64 gives 64 / 32 = 2, which equals places.size() of 2,
    // so it is pushed. An index past the last entry leaves the walk at its end.
    for (int at = int(from) * placeStep; e.name(); ++at, e.next()) {
        if (at % placeStep == 0 && size_t(at / placeStep) == places.size()) places.push_back({e.record(), e.name()});
        if (at == index) break;
    }
    return e;
}

// Null for an index with no entry; *record is then null too.
ObjectName* TListViews::entryAt(int index, ObjectRecord** record) const {
    Entries e = entriesFrom(index);
    if (record) *record = e.record();
    return e.name();
}

// Walks from the head of objectList, without the remembered places.
int TListViews::countShown() const {
    int n = 0;
    for (Entries e(kindLo, kindHi); e.name(); e.next()) ++n;
    return n;
}

void TListViews::draw() {
    if (!owner) return;
    // The buffer may stay empty, and then nothing is drawn.
    allocCellBuffer(cells, this);
    if (!cells) return;
    const int w = size.x, h = size.y;
    // Both bits are needed; only then does the focused entry get its colour and the cursor.
    const bool active = (state & (sfSelected | sfActive)) == (sfSelected | sfActive);
    const ushort N = (active ? getColor(1) : getColor(2)) & 0xFF;
    const ushort Fc = getColor(3) & 0xFF, M = getColor(4) & 0xFF;
    // Blanking the whole buffer first leaves the cells past the last column empty.
    fillCells(0, ' ', N, cells.size, cells);

    int x = 0;  // where the column being walked starts
    auto entry = [&](int index, int r, const ObjectName* n) {
        ushort color = N;
        if (active && index == focused) {
            color = Fc;
            setCursor(x + 1, r);
        } else if (n->kind == 1 || n->kind == 2) {
            color = M;
        }
        // Only when the marker and at least one character of the name fit. For example, with w 20
        // and x 12, a 10-character name is cut to min(10, 20 - 12 - 2) = 6.
        if (x + 2 < w) {
            const size_t at = size_t(r) * size_t(w);
            fillCells(at + size_t(x), n->kind == 1 ? '+' : n->kind == 2 ? '-' : ' ', color, 1, cells);
            const size_t len = std::min(n->name.size(), size_t(w - x - 2));
            for (size_t k = 0; k < len; ++k) {
                // A "~" in a name is shown as a space.
                const char c = n->name[k] == '~' ? ' ' : n->name[k];
                fillCells(at + size_t(x) + 2 + k, c, color, 1, cells);
            }
        }
    };
    // Columns that start at the right edge show nothing; the walk goes on
    // only while the focused entry may still lie ahead.
    Entries e = entriesFrom(topItem);
    walkColumns(e, topItem, range, h, w, entry, [&](const Column& c) {
        x += c.width;
        return x + 2 < w || c.first + c.entries <= focused;
    });
    writeCells(0, 0, w, h, cells, this);
}

// The walk stops at the column under the point, or once the columns have passed it. result can be
// c.first + p.y in a column that holds fewer entries.
int TListViews::indexAt(TPoint p) {
    if (!getExtent().contains(p)) return -1;
    int result = -1, x = 0;
    Entries e = entriesFrom(topItem);
    walkColumns(e, topItem, range, size.y, size.x, anyEntry, [&](const Column& c) {
        if (p.x >= x && p.x < x + c.width) {
            result = c.first + p.y;
            return false;
        }
        x += c.width;
        return x <= p.x;
    });
    return result;
}

void TListViews::focusItem(short item) {
    const int i = item;
    const int P = columnRows();
    focused = ushort(i);
    if (hScrollBar) hScrollBar->setValue(i);
    // Moving back puts topItem on the first entry of entry i's column. For example, with i 45 and
    // P 10, topItem becomes 40.
    if (i < topItem) {
        topItem = ushort(std::max(0, i - (i % P)));
    } else {
        const int w = size.x;
        int S = 0;
        Entries e = entriesFrom(topItem);
        walkColumns(e, topItem, range, size.y, w, anyEntry, [&](const Column& c) {
            S += c.width;
            const int n = c.first + c.entries;
            if (S > w && i >= n) {
                const int d = n - topItem;
                // When d < P, the overflowing column is the first one. topItem then becomes i - P
                // + 1, so i is the last row of it.
                topItem = ushort(std::max(0, d < P ? i - P + 1 : i - (i % P) - (d - P)));
            }
            // A column that starts after entry i cannot pass the test, nor
            // can any after it: the walk may stop there.
            return i >= n;
        });
    }
    drawView();
}

void TListViews::focusItemNum(short item) {
    // With no entries the focus is left as it is. Otherwise, for example, -1 becomes 0, and 500
    // with a range of 12 becomes 11.
    if (range == 0) return;
    int i = item;
    if (i < 0) i = 0;
    if (i >= range) i = range - 1;
    focusItem(short(i));
}

void TListViews::cycleKind(short i) {
    // Lists with fixed rows do not cycle kinds.
    if (rows != 0) return;
    ObjectName* n = entryAt(i);
    if (!n) return;
    // 0 -> 1 -> 2 -> 0; any other kind is simply increased by one.
    uchar kind = n->kind == 2 ? 0 : uchar(n->kind + 1);
    // A name that a file can hold only marked goes back to selected where
    // it would become unmarked.
    if (writtenAsAnotherPlace(n->name, kind)) kind = nameKindSelected;
    n->kind = kind;
    if (!shown(n)) objectListChanged();  // the entries after it move up
    settingsModified = 1;
}

void TListViews::setRange(short count) {
    range = ushort(std::max<int>(count, 0));
    // focused may equal range; only a larger value is reset to 0.
    if (focused > range) focused = 0;
    // With a scroll bar the new range goes to it, and its own steps are kept; without one the list
    // redraws itself.
    if (hScrollBar)
        hScrollBar->setParams(focused, 0, range - 1, hScrollBar->pgStep, hScrollBar->arStep);
    else
        drawView();
}

void TListViews::setState(ushort aState, Boolean enable) {
    TView::setState(aState, enable);
    // The scroll bar is shown only while the list is active. A redraw follows because draw's
    // colours depend on both sfSelected and sfActive.
    if (aState & (sfSelected | sfActive)) {
        if (hScrollBar) {
            if (state & sfActive)
                hScrollBar->show();
            else
                hScrollBar->hide();
        }
        drawView();
    }
}

ushort TListViews::dataSize() { return sizeof(ushort); }
void TListViews::getData(void* rec) { memcpy(rec, &focused, sizeof focused); }
void TListViews::setData(void* rec) {
    ushort i;
    memcpy(&i, rec, sizeof i);
    focusItem(short(i));
    drawView();
}

void TListViews::getText(char* dest, short index, short maxLen) {
    // dest is emptied first, so a missing entry or a negative maxLen gives an empty text.
    dest[0] = '\0';
    const ObjectName* n = entryAt(index);
    if (!n || maxLen < 0) return;
    const size_t len = std::min(n->name.size(), size_t(maxLen));
    memcpy(dest, n->name.data(), len);
    dest[len] = '\0';
}

ObjectRecord* TListViews::getFocusedObject(char* dest, size_t destSize) {
    // In each of these cases dest is left untouched. focused < topItem means the focused entry has
    // been scrolled out above.
    if (!(state & sfActive) || range == 0 || focused < topItem || !dest || destSize == 0) return nullptr;
    ObjectRecord* record = nullptr;
    const ObjectName* n = entryAt(focused, &record);
    if (!n) return nullptr;
    const size_t len = std::min(n->name.size(), destSize - 1);
    memcpy(dest, n->name.data(), len);
    dest[len] = '\0';
    return record;
}

void TListViews::addObject(int copy, const char* name, uchar kind) {
    if (name) {
        // Names are looked up across objectList, not only among the shown kinds.
        if (findObjectName(name, 0)) {
            errorBox(1, "Object %s exists in the list\n", name);
        } else if (ObjectRecord* r = newObjectRecord()) {
            // The settings are copied before the record is appended and given its name.
            if (copy != 0 && currentObject) copyObjectSettings(r, currentObject);
            appendObjectRecord(r);
            addPath(r, name, kind);
        }
    }
    // The count is capped at 0x7FFF because setRange takes a short. With range 0, range - 1
    // becomes -1 and focusItemNum does nothing.
    setRange(short(std::min(countShown(), 0x7FFF)));
    focusItemNum(short(range - 1));
    settingsModified = 1;
}

void TListViews::deleteObject(const char* name) {
    if (!name) return;
    const std::string target(name);
    // A drive root: a letter, a colon and nothing or a backslash.
    if (target.size() <= 3 && target.size() >= 2 && target[1] == ':' && (target.size() == 2 || target[2] == '\\'))
        return;
    bool removedLater = false;
    for (ObjectRecord* r = objectList; r && !removedLater; r = r->next) {
        // A loop, because removing the first name makes the next one first, and that one may match
        // too.
        while (r->firstName && r->firstName->name == target && shown(r->firstName))
            removeObjectName(r, r->firstName);
        // Past the first names, only the first match in the record is removed. removedLater then
        // ends the outer loop too, so no later record is touched.
        for (ObjectName* n = r->firstName ? r->firstName->next : nullptr; n; n = n->next) {
            if (n->name == target && shown(n)) {
                removeObjectName(r, n);
                removedLater = true;
                break;
            }
        }
    }
    setRange(short(std::min(countShown(), 0x7FFF)));
    if (range > 0) {
        focusItem(short(range - 1));
    } else {
        // With no entries left, the focus and the top go back to 0.
        focused = topItem = 0;
        drawView();
    }
    settingsModified = 1;
}

void TListViews::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    // At least 1, so the column steps and the % h below never use 0.
    const int h = std::max<int>(size.y, 1);
    switch (event.what) {
    case evMouseDown: {
        select();
        // indexAt gives -1 off the entries. The clamp and focusItemNum then turn that into entry
        // 0.
        int old = focused, now = indexAt(makeLocal(event.mouse.where));
        int autoTicks = 0;
        for (;;) {
            if (now != old) {
                focusItemNum(short(std::clamp(now, -1, 0x7FFF)));
                old = now;
            }
            // Tracks the pointer until the button is released.
            if (!mouseEvent(event, evMouseMove | evMouseAuto)) break;
            const TPoint p = makeLocal(event.mouse.where);
            if (getExtent().contains(p)) {
                now = indexAt(p);
            } else if (event.what == evMouseAuto && ++autoTicks % 4 == 0) {
                const int f = focused;
                if (range - 1 <= h) {
                    if (p.y < 0) now = f - 1;
                    else if (p.y >= h) now = f + 1;
                } else if (p.x < 0) {
                    now = f - h;
                } else if (p.x >= size.x) {
                    now = f + h;
                } else if (p.y < 0) {
                    now = f - f % h;
                } else if (p.y > h) {
                    now = f - f % h + h - 1;
                }
            }
        }
        focusItemNum(short(std::clamp(now, -1, 0x7FFF)));
        clearEvent(event);
        break;
    }
    case evKeyDown: {
        // Keys count only while the list both has the focus and shows it.
        if (!hasKeyFocus(this)) return;
        int now;
        // Space cycles the kind of the focused entry and keeps the focus on it.
        if (event.keyDown.charScan.charCode == ' ' && focused < range) {
            cycleKind(short(focused));
            now = focused;
        } else {
            const int f = focused;
            // ctrlToArrow maps the control-letter equivalents onto the arrow keys.
            switch (ctrlToArrow(event.keyDown.keyCode)) {
            case kbUp: now = f - 1; break;
            case kbDown: now = f + 1; break;
            case kbRight: now = f + h < range ? f + h : range - 1; break;
            case kbLeft: now = f > h ? f - h : 0; break;
            // Home goes to the first entry of the leftmost shown column.
            case kbHome: now = topItem; break;
            case kbCtrlPgUp: now = 0; break;
            case kbCtrlPgDn: now = range - 1; break;
            case kbDel:
                // Only an entry that is there is removed; an empty list
                // changes nothing.
                if (const ObjectName* n = focused < range ? entryAt(focused) : nullptr) {
                    const std::string name = n->name;  // the entry goes away with the delete
                    deleteObject(name.c_str());
                    settingsModified = 1;
                }
                // The focus goes to the first entry whether or not anything was removed. This
                // replaces the last-entry focus that deleteObject set.
                now = 0;
                break;
            default:
                // Other keys are left uncleared for other views.
                return;
            }
        }
        focusItemNum(short(now));
        clearEvent(event);
        break;
    }
    case evBroadcast:
        // Only broadcasts from this list's own scroll bar are handled.
        if (!(options & ofSelectable) || !hScrollBar || event.message.infoPtr != hScrollBar) return;
        if (event.message.command == cmScrollBarClicked) {
            select();
        } else if (event.message.command == cmScrollBarChanged) {
            // The scroll bar's value becomes the focused entry, clamped into the range.
            focusItemNum(short(hScrollBar->value));
            clearEvent(event);
        }
        break;
    default:
        break;
    }
}
