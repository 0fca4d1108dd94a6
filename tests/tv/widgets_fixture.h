// Shared set-up of the widget and menu tests: a headless 80 x 25 screen with
// an application on it, and small readers of what the screen shows.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tv/headless.h"
#include "tv/program.h"
#include "tv/views.h"

// Colours of the standard gray dialog on the standard application palette.
namespace dlgColor {
constexpr uchar inputNormal = 0x1F, inputSelection = 0x2F, inputArrow = 0x1A;
constexpr uchar buttonNormal = 0x20, buttonDefault = 0x2B, buttonSelected = 0x2F, buttonShortcut = 0x2E,
                buttonShadow = 0x70;
constexpr uchar labelNormal = 0x70, labelLight = 0x7F, labelShortcut = 0x7E;
constexpr uchar staticText = 0x70;
}  // namespace dlgColor

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        term = openHeadless(80, 25);
        app = std::make_unique<TApplication>();
    }
    void TearDown() override { app.reset(); }

    // Row y of the screen from column x, n cells.
    std::string text(int x, int y, int n) const { return term->rowText(y).substr(size_t(x), size_t(n)); }
    std::vector<uchar> attrs(int x, int y, int n) const {
        std::vector<uchar> a = term->rowAttrs(y);
        return std::vector<uchar>(a.begin() + x, a.begin() + x + n);
    }
    // A view's top-left cell on the screen.
    static TPoint at(TView* v) { return v->makeGlobal(TPoint{0, 0}); }

    THeadlessTerminal* term = nullptr;
    std::unique_ptr<TApplication> app;
};
