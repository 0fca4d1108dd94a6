// The ncursesw terminal's characters and colours: how a cell's KOI8-R byte
// and PC attribute are shown on this terminal.
#include "tv/ncterm_impl.h"

#include <climits>
#include <cstring>
#include <cwchar>

namespace {

// KOI8-R 0x80-0xFF.
const unsigned short kKoi8High[128] = {
    0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524,  // 80
    0x252C, 0x2534, 0x253C, 0x2580, 0x2584, 0x2588, 0x258C, 0x2590,  // 88
    0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248,  // 90
    0x2264, 0x2265, 0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7,  // 98
    0x2550, 0x2551, 0x2552, 0x0451, 0x2553, 0x2554, 0x2555, 0x2556,  // A0
    0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x255C, 0x255D, 0x255E,  // A8
    0x255F, 0x2560, 0x2561, 0x0401, 0x2562, 0x2563, 0x2564, 0x2565,  // B0
    0x2566, 0x2567, 0x2568, 0x2569, 0x256A, 0x256B, 0x256C, 0x00A9,  // B8
    0x044E, 0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433,  // C0
    0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E,  // C8
    0x043F, 0x044F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0436, 0x0432,  // D0
    0x044C, 0x044B, 0x0437, 0x0448, 0x044D, 0x0449, 0x0447, 0x044A,  // D8
    0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413,  // E0
    0x0425, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E,  // E8
    0x041F, 0x042F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0416, 0x0412,  // F0
    0x042C, 0x042B, 0x0417, 0x0428, 0x042D, 0x0429, 0x0427, 0x042A,  // F8
};

// Control bytes in cells: the framework's arrows and marks of the PC
// character set (scroll-bar arrows 0x10/0x11/0x1E/0x1F, zoom icons 0x12/0x18).
const unsigned short kLowGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
};
const char kLowAscii[33] = " ****o*o*o*of*Ao><|!PS_|^v><L-^v";
static_assert(sizeof kLowAscii == 33, "one stand-in per control byte");

// Plain ASCII stand-ins for 0x80-0xBF where neither the character set nor the
// line-drawing set has the character (Cyrillic letters become '?').
const char kHighAscii[65] =
    "-|+++++++++#####"    // 80: lines and blocks
    "###(#.v~<> )o2./"    // 90: shading and signs
    "=|+e++++++++++++"    // A0: double lines, small yo
    "+++E+++++++++++c";   // B0: double lines, capital yo, copyright
static_assert(sizeof kHighAscii == 65, "one stand-in per byte 0x80-0xBF");

// The terminal's line-drawing set for the KOI8-R line and block bytes,
// or 0 for "no such glyph" (then the ASCII stand-in is used).
chtype acsFor(uchar c) {
    switch (c) {
    case 0x80: case 0xA0: return ACS_HLINE;
    case 0x81: case 0xA1: return ACS_VLINE;
    case 0x82: case 0xA2: case 0xA4: case 0xA5: return ACS_ULCORNER;
    case 0x83: case 0xA6: case 0xA7: case 0xA8: return ACS_URCORNER;
    case 0x84: case 0xA9: case 0xAA: case 0xAB: return ACS_LLCORNER;
    case 0x85: case 0xAC: case 0xAD: case 0xAE: return ACS_LRCORNER;
    case 0x86: case 0xAF: case 0xB0: case 0xB1: return ACS_LTEE;
    case 0x87: case 0xB2: case 0xB4: case 0xB5: return ACS_RTEE;
    case 0x88: case 0xB6: case 0xB7: case 0xB8: return ACS_TTEE;
    case 0x89: case 0xB9: case 0xBA: case 0xBB: return ACS_BTEE;
    case 0x8A: case 0xBC: case 0xBD: case 0xBE: return ACS_PLUS;
    case 0x8B: case 0x8C: case 0x8D: case 0x8E: case 0x8F: case 0x94: return ACS_BLOCK;
    case 0x90: case 0x91: case 0x92: return ACS_CKBOARD;
    case 0x95: case 0x9E: return ACS_BULLET;
    case 0x98: return ACS_LEQUAL;
    case 0x99: return ACS_GEQUAL;
    case 0x9C: return ACS_DEGREE;
    default: return 0;
    }
}

// Brightness of the PC colours, to decide reverse video on monochrome screens.
const int kLum[16] = {0, 1, 4, 5, 2, 3, 5, 8, 6, 7, 11, 12, 9, 10, 13, 15};
// PC colour number -> curses colour number.
const short kPcToCurses[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                              COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

}  // namespace

unsigned TNcursesTerminal::koi8ToUnicode(uchar c) {
    if (c < 0x20)
        return kLowGlyphs[c];
    if (c < 0x7F)
        return c;
    if (c == 0x7F)
        return 0x2302;
    return kKoi8High[c - 0x80];
}

uchar TNcursesTerminal::unicodeToKoi8(unsigned u) {
    if (u < 0x80)
        return static_cast<uchar>(u);
    for (int i = 0; i < 128; ++i)
        if (kKoi8High[i] == u)
            return static_cast<uchar>(0x80 + i);
    return 0;
}

void TNcursesTerminal::buildGlyphs() {
    // Can the character set of the environment show the line characters?
    auto encodable = [](unsigned u) {
        char buf[MB_LEN_MAX];
        std::mbstate_t st;
        std::memset(&st, 0, sizeof st);
        size_t n = std::wcrtomb(buf, static_cast<wchar_t>(u), &st);
        return n != static_cast<size_t>(-1) && wcwidth(static_cast<wchar_t>(u)) == 1;
    };
    charMode_ = encodable(0x2500) ? charsLocale : charsAcs;
    for (int c = 0; c < 256; ++c) {
        Glyph& g = impl_->glyphs[c];
        unsigned u = koi8ToUnicode(static_cast<uchar>(c));
        g.extra = A_NORMAL;
        if (c >= 0x20 && c < 0x7F) {
            g.ch = static_cast<wchar_t>(c);
        } else if (u && encodable(u)) {
            g.ch = static_cast<wchar_t>(u);
        } else if (chtype acs = (c >= 0x80 ? acsFor(static_cast<uchar>(c)) : 0)) {
            g.ch = static_cast<wchar_t>(acs & A_CHARTEXT);
            g.extra = acs & A_ALTCHARSET;
        } else if (c < 0x20) {
            g.ch = static_cast<wchar_t>(kLowAscii[c]);
        } else if (c >= 0x80 && c < 0xC0) {
            g.ch = static_cast<wchar_t>(kHighAscii[c - 0x80]);
        } else {
            g.ch = L'?';
        }
    }
}

void TNcursesTerminal::buildColors() {
    bool color = has_colors();
    if (color && COLORS >= 16 && COLOR_PAIRS >= 256)
        colorMode_ = colors16;
    else if (color && COLORS >= 8 && COLOR_PAIRS >= 64)
        colorMode_ = colors8;
    else
        colorMode_ = colorsMono;

    if (colorMode_ == colorsMono) {
        for (int a = 0; a < 256; ++a) {
            int fg = a & 0x0F, bg = (a >> 4) & 0x0F;
            attr_t m = A_NORMAL;
            bool lightBg = bg == 7 || bg >= 8;
            if (lightBg && kLum[bg] > kLum[fg])
                m |= A_REVERSE;
            else if ((fg & 8) && fg != 8)
                m |= A_BOLD;
            if (fg == 4 || fg == 6 || fg == 12 || fg == 14)  // hot-key colours
                m |= A_UNDERLINE;
            if (fg == 8)
                m |= A_DIM;
            impl_->colorAttr[a] = m;
            impl_->colorFg[a] = impl_->colorBg[a] = -1;
        }
        return;
    }
    // The library clears the screen in the terminal's own colours where
    // there are pairs to spare.
    int ncol = colorMode_ == colors16 ? 16 : 8;
    if (COLOR_PAIRS > ncol * ncol)
        use_default_colors();
    for (int a = 0; a < 256; ++a) {
        int fg = a & 0x0F, bg = (a >> 4) & 0x0F;
        attr_t m = A_NORMAL;
        short cfg, cbg;
        if (colorMode_ == colors16) {
            cfg = static_cast<short>(kPcToCurses[fg & 7] + (fg & 8));
            cbg = static_cast<short>(kPcToCurses[bg & 7] + (bg & 8));
        } else {
            cfg = kPcToCurses[fg & 7];
            cbg = kPcToCurses[bg & 7];
            if (fg & 8)
                m |= A_BOLD;
        }
        // Light grey on black is the terminal's own colours where there
        // are not enough colour pairs for every combination (as the
        // library's pair 0).
        if (colorMode_ == colors8 && COLOR_PAIRS <= 64 && cfg == COLOR_WHITE && cbg == COLOR_BLACK)
            cfg = cbg = -1;
        impl_->colorFg[a] = cfg;
        impl_->colorBg[a] = cbg;
        impl_->colorAttr[a] = m;
    }
}
