// Colour palettes: entry i (from 1) maps a view's colour index to an index of
// its owner's palette or, at the top, to an attribute byte.
#pragma once

#include <vector>

#include "tv/ttypes.h"

class TPalette {
public:
    TPalette();                             // empty: indexes pass through unchanged
    TPalette(const char* d, ushort len);    // len entries from d
    TPalette(const TPalette&) = default;
    TPalette& operator=(const TPalette&) = default;

    // [0] is the number of entries; [1..n] the entries. An index beyond the
    // palette reads 0.
    uchar& operator[](int index);
    uchar operator[](int index) const;
    ushort length() const { return ushort(data.size() - 1); }

private:
    std::vector<uchar> data;
    uchar dummy = 0;
};
