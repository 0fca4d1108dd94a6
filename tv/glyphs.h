// The bytes the views draw lines, blocks and marks with. A cell's character
// byte is of the KOI8-R code page; the bytes below 0x20 stand for the arrows
// and marks of the PC character set. The terminal shows each as its glyph.
#pragma once

// The lines and corners of a frame.
struct TFrameChars {
    char topLeft, horizontal, topRight, vertical, bottomLeft, bottomRight;
};
constexpr TFrameChars singleFrame = {'\x82', '\x80', '\x83', '\x81', '\x84', '\x85'};  // ┌ ─ ┐ │ └ ┘
constexpr TFrameChars doubleFrame = {'\xA5', '\xA0', '\xA8', '\xA1', '\xAB', '\xAE'};  // ╔ ═ ╗ ║ ╚ ╝

// Single lines that branch off: to the right (├), to the left (┤), down (┬).
constexpr char singleTeeRight = '\x86', singleTeeLeft = '\x87', singleTeeDown = '\x88';

// Blocks: the halves and the whole cell (▀ ▄ ▌ ▐ █).
constexpr char upperHalfBlock = '\x8B', lowerHalfBlock = '\x8C', leftHalfBlock = '\x8E', rightHalfBlock = '\x8F';
constexpr char fullBlock = '\x8D';

// Shades, light to dark (░ ▒ ▓), and the small square (■).
constexpr char lightShade = '\x90', mediumShade = '\x91', darkShade = '\x92', smallSquare = '\x94';

// PC marks: the triangles (▲ ▼ ◄ ►), the down arrow (↓) and the sun (☼).
constexpr char triangleUp = '\x1E', triangleDown = '\x1F', triangleLeft = '\x11', triangleRight = '\x10';
constexpr char arrowDown = '\x19', sunMark = '\x0F';
