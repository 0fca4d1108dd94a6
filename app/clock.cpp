/*
 * Keeps a one-line time view; the application calls update from its idle step, and the view
 * redraws only when the hh:mm:ss text differs from the last one drawn.
 */
#include "app/clock.h"

#include <algorithm>
#include <cstring>

#include "tv/drawbuf.h"

TClockView::TClockView(const TRect& bounds) : TView(bounds) {
    // Blank texts: the first draw shows an empty field, and the first real time always differs
    // from lastTime, so it gets drawn.
    std::strcpy(lastTime, "        ");
    std::strcpy(curTime, "        ");
}

void TClockView::draw() {
    TDrawBuffer buf;
    ushort color = getColor(2);
    buf.moveChar(0, ' ', color, static_cast<ushort>(size.x));
    buf.moveStr(0, curTime, color);
    writeLine(0, 0, static_cast<short>(size.x), 1, buf);
}

void TClockView::sizeLimits(TPoint& min, TPoint& max) {
    TView::sizeLimits(min, max);
    max.x = std::max(max.x, size.x);
}

void TClockView::update() { updateTo(std::time(nullptr)); }

void TClockView::updateTo(std::time_t now) {
    // The hh:mm:ss of the local time, as characters 11 to 18 of ctime's text.
    std::tm local{};
    // On any failure the view keeps what it last drew.
    if (!localtime_r(&now, &local) || std::strftime(curTime, sizeof curTime, "%H:%M:%S", &local) != 8) return;
    if (std::strcmp(curTime, lastTime) != 0) {
        drawView();
        // lastTime is updated only after the redraw, so the next call compares against what is on
        // screen.
        std::strcpy(lastTime, curTime);
    }
}
