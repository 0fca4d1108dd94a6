/*
 * Draws the zero-based position, shown one-based as line:column, on top of a frame line, with a
 * mark at column 0 when modified. setValue redraws only when the position or the mark changes, and
 * setState redraws only when the dragging state changes, because that swaps the frame glyph and
 * color.
 */
#include "tv/indicator.h"

#include <string>

#include "tv/glyphs.h"

// The two horizontal frame glyphs that the indicator draws under its text.
const char TIndicator::dragFrame = doubleFrame.horizontal;
const char TIndicator::normalFrame = singleFrame.horizontal;

TIndicator::TIndicator(const TRect& bounds) : TView(bounds), location{0, 0}, modified(False) {
    growMode = gfGrowLoY | gfGrowHiY;
}

void TIndicator::draw() {
    TDrawBuffer b;
    ushort color;
    char frame;
    // While not dragging, the indicator uses color 1 with dragFrame (the double line); while
    // dragging, it uses color 2 with normalFrame (the single line).
    if ((state & sfDragging) == 0) {
        color = getColor(1);
        frame = dragFrame;
    } else {
        color = getColor(2);
        frame = normalFrame;
    }
    b.moveChar(0, frame, color, size.x);
    if (modified)
        b.putChar(0, uchar(sunMark));  // the modified mark
    // Location (4,9) gives " 10:5 " with indent 8 - 3 = 5, which puts the colon at column 8. A
    // seven-digit line number gives indent 0, and longer numbers push the colon to the right.
    const std::string line = std::to_string((long long)location.y + 1);
    const std::string s = " " + line + ":" + std::to_string((long long)location.x + 1) + " ";
    // The colon stands at column 8 while the line number is short enough.
    int indent = 8 - (int)(line.size() + 1);
    if (indent < 0)
        indent = 0;
    b.moveStr(indent, s.c_str(), color);
    writeBuf(0, 0, size.x, 1, b);
}

TPalette& TIndicator::getPalette() const {
    static TPalette palette(cpIndicator, sizeof(cpIndicator) - 1);
    return palette;
}

void TIndicator::setState(ushort aState, Boolean enable) {
    TView::setState(aState, enable);
    // Only the sfDragging state changes what draw shows, so other state changes skip the redraw.
    if (aState == sfDragging)
        drawView();
}

void TIndicator::setValue(const TPoint& aLocation, Boolean aModified) {
    if (location != aLocation || modified != aModified) {
        location = aLocation;
        modified = aModified;
        drawView();
    }
}
