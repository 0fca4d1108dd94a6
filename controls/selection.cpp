// The keyboard of the selection controls.
#include "controls/selection.h"

#include "tv/util.h"

SelectionKey selectionKey(const TEvent& event, int sel, int count, bool focused, bool letterAlone,
                          const std::function<const char*(int)>& itemText) {
    SelectionKey k;
    if (event.what != evKeyDown || count <= 0) return k;
    switch (ctrlToArrow(event.keyDown.keyCode)) {
    case kbUp:
    case kbLeft:
        // Moving back from the first item, or from a sel outside 0..count-1, wraps to the last
        // item: sel 0 with count 3 gives 2.
        if (focused) k = {SelectionKey::move, sel <= 0 || sel > count ? count - 1 : sel - 1};
        return k;
    case kbDown:
    case kbRight:
        // Moving on from the last item, or from a negative sel, wraps to the first item: sel 2
        // with count 3 gives 0.
        if (focused) k = {SelectionKey::move, sel + 1 >= count || sel < 0 ? 0 : sel + 1};
        return k;
    default:
        break;
    }
    // Hot keys are tried before Space and work without the focus. When several items share a hot
    // key, the first one wins.
    for (int i = 0; i < count; ++i)
        if (hotKeyMatches(event, hotKey(itemText(i)), letterAlone)) return {SelectionKey::hotKeyPress, i};
    if (event.keyDown.charScan.charCode == ' ' && focused) k.action = SelectionKey::space;
    return k;
}
