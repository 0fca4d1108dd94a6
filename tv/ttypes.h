// Basic types of the framework layer.
#pragma once

#include <cstdint>

typedef unsigned char uchar;
typedef unsigned short ushort;
typedef unsigned int uint;
typedef unsigned long ulong;
typedef bool Boolean;
constexpr bool False = false;
constexpr bool True = true;

// A screen cell: character byte (KOI8-R code page) low, PC attribute byte high.
typedef ushort TScreenCell;
