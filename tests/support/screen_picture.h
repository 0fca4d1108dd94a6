// Comparing a part of the headless screen with a small text fixture under
// tests/: the rows' characters (line and block bytes shown as the
// box-drawing characters they stand for), then the rows' attributes, one
// letter per cell, with a legend of the letters' attribute bytes.
#pragma once

#include <string>

#include "tests/support/fixtures.h"
#include "tv/headless.h"

// The rectangle's picture in the fixture form, to compare with a fixture:
//     EXPECT_TRUE(matchesFixture("app/fixtures/showing.txt", picture));
std::string screenPicture(const THeadlessTerminal& term, const TRect& r);
