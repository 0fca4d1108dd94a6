// Small helpers of the framework: hot-key matching, re-posting an event, and
// a program built without a terminal.
#include <gtest/gtest.h>

#include <vector>

#include "tv/program.h"
#include "tv/screen.h"
#include "tv/util.h"
#include "tv/views.h"

namespace {

// Value-initialises the event, so every field but what and keyDown.keyCode is zero.
TEvent keyPress(ushort code) {
    TEvent e{};
    e.what = evKeyDown;
    e.keyDown.keyCode = code;
    return e;
}

// Alt with the hot letter matches whether or not the plain letter is allowed. The plain letter in
// either case matches only when letterAlone is true. Another letter, or a zero hot character,
// matches nothing. The last case shows that a digit hot key works through Alt the same way.
TEST(HotKeyMatch, AltAlwaysTheLetterAloneOnlyWhenAllowed) {
    struct Case {
        ushort key;
        char hot;
        bool letterAlone;
        bool match;
    } cases[] = {
        {kbAltO, 'O', false, true},  {'o', 'O', false, false}, {'o', 'O', true, true},  {'O', 'O', true, true},
        {kbAltP, 'O', true, false},  {'p', 'O', true, false},  {kbAltO, 0, true, false}, {0, 0, true, false},
        {kbAlt1, '1', false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hotKeyMatches(keyPress(c.key), c.hot, c.letterAlone), c.match)
            << std::hex << c.key << " " << c.hot << " " << c.letterAlone;
    // The command number here equals kbAltO's key code, so a match could only come from reading
    // the wrong union member; hotKeyMatches must check what first.
    TEvent command{};
    command.what = evCommand;
    command.message.command = kbAltO;
    EXPECT_FALSE(hotKeyMatches(command, 'O', true)) << "only key presses";
}

// Keeps each event handed to putEvent instead of queueing it, so the test can see exactly what
// repostEvent sends to the view's owner.
class Recorder : public TGroup {
public:
    Recorder() : TGroup(TRect(0, 0, 10, 5)) {}
    void putEvent(TEvent& e) override { put.push_back(e); }
    std::vector<TEvent> put;
};

TEST(RepostEvent, QueuesTheNewEventAndClearsTheOld) {
    Recorder owner;
    TView* v = new TView(TRect(0, 0, 2, 2));
    owner.insert(v);
    TEvent e = keyPress(kbEnter);
    // After this call the old key event must be cleared by the view: what becomes evNothing and
    // infoPtr is set to v. A new broadcast carrying cmDefault and a null infoPtr reaches the
    // owner's putEvent.
    repostEvent(v, e, evBroadcast, cmDefault);
    EXPECT_EQ(e.what, evNothing);
    EXPECT_EQ(e.message.infoPtr, v) << "cleared by the view";
    ASSERT_EQ(owner.put.size(), 1u);
    EXPECT_EQ(owner.put[0].what, evBroadcast);
    EXPECT_EQ(owner.put[0].message.command, cmDefault);
    EXPECT_EQ(owner.put[0].message.infoPtr, nullptr);
}

TEST(ProgramWithoutTerminal, OpensNoTerminalOfItsOwn) {
    // Closes any screen left by an earlier test, so the program below finds no terminal. It must
    // build a screen buffer anyway, use it as its own buffer, and redraw without a terminal to
    // write to.
    TScreen::close();
    {
        TProgram p;
        EXPECT_EQ(TScreen::terminal(), nullptr);
        EXPECT_NE(TScreen::screenBuffer, nullptr);
        EXPECT_EQ(p.buffer, TScreen::screenBuffer);
        p.redraw();
    }
    EXPECT_EQ(TScreen::terminal(), nullptr);
}

}  // namespace
