// Points and rectangles.
#pragma once

#include "tv/ttypes.h"

// A plain aggregate with public x and y and no constructor, so points are built with braces, as in
// TPoint{x, y}.
class TPoint {
public:
    int x, y;
    TPoint& operator+=(const TPoint& a) { x += a.x; y += a.y; return *this; }
    TPoint& operator-=(const TPoint& a) { x -= a.x; y -= a.y; return *this; }
    friend TPoint operator+(const TPoint& a, const TPoint& b) { return TPoint{a.x + b.x, a.y + b.y}; }
    friend TPoint operator-(const TPoint& a, const TPoint& b) { return TPoint{a.x - b.x, a.y - b.y}; }
    friend bool operator==(const TPoint& a, const TPoint& b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(const TPoint& a, const TPoint& b) { return !(a == b); }
};

class TRect {
public:
    // a is the top-left corner and lies inside; b is the bottom-right corner and lies just outside
    // (see contains), so b - a is the size.
    TPoint a, b;

    TRect() : a{0, 0}, b{0, 0} {}
    TRect(int ax, int ay, int bx, int by) : a{ax, ay}, b{bx, by} {}
    TRect(TPoint p1, TPoint p2) : a(p1), b(p2) {}

    TRect& move(int dx, int dy) { a.x += dx; a.y += dy; b.x += dx; b.y += dy; return *this; }
    // Pushes every edge outward, so a negative dx or dy shrinks the rectangle. For example,
    // (2,2,5,5).grow(1,1) gives (1,1,6,6).
    TRect& grow(int dx, int dy) { a.x -= dx; a.y -= dy; b.x += dx; b.y += dy; return *this; }
    // Keeps the larger low edges and the smaller high edges. For example, (0,0,4,4) and (2,2,6,6)
    // give (2,2,4,4). Rectangles that do not overlap give a >= b, which isEmpty reports.
    TRect& intersect(const TRect& r) {
        a.x = a.x > r.a.x ? a.x : r.a.x; a.y = a.y > r.a.y ? a.y : r.a.y;
        b.x = b.x < r.b.x ? b.x : r.b.x; b.y = b.y < r.b.y ? b.y : r.b.y;
        return *this;
    }
    // Gives the smallest rectangle covering both. An empty operand still takes part, so a union
    // with (0,0,0,0) stretches to the origin.
    TRect& Union(const TRect& r) {
        a.x = a.x < r.a.x ? a.x : r.a.x; a.y = a.y < r.a.y ? a.y : r.a.y;
        b.x = b.x > r.b.x ? b.x : r.b.x; b.y = b.y > r.b.y ? b.y : r.b.y;
        return *this;
    }
    // The test is half-open: (0,0,4,4) contains (3,3) but not (4,0).
    bool contains(const TPoint& p) const { return p.x >= a.x && p.x < b.x && p.y >= a.y && p.y < b.y; }
    bool isEmpty() const { return a.x >= b.x || a.y >= b.y; }
    friend bool operator==(const TRect& r, const TRect& s) { return r.a == s.a && r.b == s.b; }
    friend bool operator!=(const TRect& r, const TRect& s) { return !(r == s); }
};
