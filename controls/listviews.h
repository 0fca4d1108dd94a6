// The list of scan locations: the names of every record of objectList whose
// kind lies in [kindLo, kindHi], in newspaper columns, marked "+" when
// selected and "-" when excluded. It keeps no copy of the names: every
// operation walks objectList again, from the remembered place of every 32nd
// entry (found again after any change of the list), and only the count of
// shown entries (range) is kept, which addObject(0, null, 0) refreshes after
// the profile was replaced. Every change it makes sets settingsModified.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "controls/drawing.h"
#include "store/profile.h"
#include "tv/lists.h"
#include "tv/palette.h"
#include "tv/views.h"

#define cpListViews "\x1A\x1A\x1D\x1C\x1D"

class TListViews : public TView {
public:
    // The scroll bar (may be null) is a sibling in the same owner, not owned.
    TListViews(const TRect& bounds, TScrollBar* aScrollBar, short aRows, int aKindLo, int aKindHi);

    void shutDown() override;
    void changeBounds(const TRect& bounds) override;
    void draw() override;
    ushort dataSize() override;
    void getData(void* rec) override;   // the focused index
    void setData(void* rec) override;   // focuses that index (not clamped)
    void handleEvent(TEvent& event) override;
    TPalette& getPalette() const override;
    void setState(ushort aState, Boolean enable) override;

    // The name of entry index cut to maxLen characters, NUL-terminated
    // (dest holds maxLen + 1 bytes); empty when there is no such entry.
    virtual void getText(char* dest, short index, short maxLen);
    // Focuses the entry and scrolls the columns so that it is shown.
    virtual void focusItem(short item);
    // focusItem with item clamped into the entries; nothing while there are none.
    virtual void focusItemNum(short item);
    // Plain -> selected -> excluded -> plain for entry i; a name beginning
    // with "*" or "." (nameNeedsMark) goes back to selected instead of to
    // any kind written unmarked: selected -> excluded -> selected. Sets
    // settingsModified.
    virtual void cycleKind(short i);

    // Adds name (when given and not listed yet; "Object %s exists in the
    // list" otherwise) as a new record with kind, copying the settings of
    // currentObject when copy is not 0; then counts the entries again,
    // focuses the last one and sets settingsModified.
    void addObject(int copy, const char* name, uchar kind);
    // Removes the shown entries of that name (case matters) from the first
    // record holding one past its first names; drive roots ("C:", "C:\")
    // are never removed.
    void deleteObject(const char* name);
    // While the list is active and has a focused entry: its name into dest
    // (cut to destSize - 1 characters) and the record holding it; else null
    // and dest unchanged.
    ObjectRecord* getFocusedObject(char* dest, size_t destSize = 512);

    // The entry under a point in the list's coordinates (may lie beyond the
    // last entry), or -1.
    int indexAt(TPoint p);
    // range = count, and the scroll bar's range follows.
    void setRange(short count);
    // The number of shown entries in objectList now.
    int countShown() const;

    mutable TPalette palette;
    int kindLo, kindHi;
    TScrollBar* hScrollBar;
    ushort range;
    ushort topItem;
    ushort focused;
    ushort rows;
    TCellBuffer cells;

private:
    class Entries;  // a walk over the shown entries (listviews.cpp)
    // Where a shown entry stands: its record and its name.
    struct Place {
        ObjectRecord* record;
        ObjectName* name;
    };

    bool shown(const ObjectName* n) const { return n->kind >= kindLo && n->kind <= kindHi; }
    // The walk from entry index on (at its end when there is no such
    // entry). It starts at the nearest remembered place before the entry,
    // not at the head of objectList.
    Entries entriesFrom(int index) const;
    ObjectName* entryAt(int index, ObjectRecord** record = nullptr) const;
    int columnRows() const;

    // The places of entries 0, placeStep, 2 * placeStep, ... as far as walks
    // have come, found under objectListVersion() placesVersion; any change
    // of objectList gives a new version, and they are found again.
    static constexpr int placeStep = 32;
    mutable std::vector<Place> places;
    mutable std::uint64_t placesVersion;
};
