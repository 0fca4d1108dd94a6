// Comparing a part of the headless screen with a small text fixture under
// tests/: the rows' characters (line and block bytes shown as the
// box-drawing characters they stand for), then the rows' attributes, one
// letter per cell, with a legend of the letters' attribute bytes.
#pragma once

#include <string>

#include "tv/headless.h"

// The rectangle's picture in the fixture form.
std::string screenPicture(const THeadlessTerminal& term, const TRect& r);

// The text of the fixture tests/<name>.txt (empty when there is none).
std::string fixtureText(const std::string& name);

// Writes the picture as the fixture when VOREL_WRITE_FIXTURES is set (to
// make a new fixture, which is then checked by eye), and returns the fixture.
std::string expectedPicture(const std::string& name, const std::string& picture);
