// The line:column indicator of the text viewer, drawn on its window's frame.
#pragma once

#include "tv/views.h"

#define cpIndicator "\x02\x03"

class TIndicator : public TView {
public:
    explicit TIndicator(const TRect& bounds);

    void draw() override;
    TPalette& getPalette() const override;
    void setState(ushort aState, Boolean enable) override;
    // location is zero-based (column x, line y); shown one-based as line:column.
    void setValue(const TPoint& aLocation, Boolean aModified);

    static const char dragFrame;    // frame line while the window is not dragged
    static const char normalFrame;  // frame line while it is dragged

protected:
    TPoint location;
    Boolean modified;
};
