// The time of day (hh:mm:ss) at the right end of the menu line.
#pragma once

#include <ctime>

#include "tv/views.h"

class TClockView : public TView {
public:
    explicit TClockView(const TRect& bounds);

    // Blanks over the first line in colour 2 of the owner, the time from column 0.
    void draw() override;
    // Never cut by a narrow owner: a clock cut once would stay cut when the
    // screen widens again.
    void sizeLimits(TPoint& min, TPoint& max) override;
    // Takes the current time and redraws only when its text changed.
    virtual void update();
    // The same for a given moment.
    void updateTo(std::time_t now);

    char lastTime[9];  // the text last drawn
    char curTime[9];   // the text that draw shows
};
