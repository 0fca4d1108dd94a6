// Dialog controls of the framework: buttons, static texts, labels and input
// lines. Each control owns its palette, so one control can be recoloured
// alone by assigning to the palette that its getPalette returns.
#pragma once

#include "tv/drawbuf.h"
#include "tv/palette.h"
#include "tv/views.h"

// Broadcasts by which a focused button takes over and gives back the
// default role from the dialog's bfDefault button.
constexpr ushort cmGrabDefault = 61, cmReleaseDefault = 62;

// Button flags.
constexpr ushort bfNormal = 0x00, bfDefault = 0x01, bfLeftJust = 0x02, bfBroadcast = 0x04, bfGrabFocus = 0x08;

// A push button: a title with a hot key ("~O~k") on a face with a shadow.
// Pressing it (Space while focused, Alt plus its hot letter, its hot letter
// alone in the post-process phase, or the cmDefault broadcast while it is the
// default button) posts its command as evCommand with the button as info, or
// broadcasts the command to the owner with bfBroadcast.
class TButton : public TView {
public:
    TButton(const TRect& bounds, const char* aTitle, ushort aCommand, ushort aFlags);
    ~TButton() override;

    void draw() override;
    TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    void setState(ushort aState, Boolean enable) override;

    virtual void drawState(Boolean down);
    virtual void press();
    void makeDefault(Boolean enable);

    const char* title;
    ushort command;
    uchar flags;
    Boolean amDefault;

protected:
    mutable TPalette palette;

private:
    void drawTitle(TDrawBuffer& b, int s, int i, ushort cButton);
};

// Text drawn over the view's rows with word wrapping. A "\n" starts a new row;
// a row that begins with the byte 0x03 is centred (until the next "\n").
class TStaticText : public TView {
public:
    TStaticText(const TRect& bounds, const char* aText);
    ~TStaticText() override;

    void draw() override;
    TPalette& getPalette() const override;
    // Copies the text, at most 255 characters of it, into s (256 bytes).
    virtual void getText(char* s);

    const char* text;

protected:
    mutable TPalette palette;
};

// A one-row caption with a hot key, linked to a control: Alt plus its hot
// letter (or the letter alone in the post-process phase) focuses the control,
// and the caption is highlighted while the control has the focus.
class TLabel : public TStaticText {
public:
    TLabel(const TRect& bounds, const char* aText, TView* aLink);

    void draw() override;
    void handleEvent(TEvent& event) override;

    TView* link;
    Boolean light;

private:
    void focusLink(TEvent& event);
};

// A one-row text editor holding at most maxLen characters. Its data for
// getData/setData is maxLen + 1 bytes: the text with its terminating NUL,
// NUL-padded. Keys: printable characters insert (or overwrite after Ins),
// Left/Right/Home/End move (with Shift they extend the selection), Backspace
// and Del delete, Ctrl-Y clears; typing over a selection replaces it.
class TInputLine : public TView {
public:
    TInputLine(const TRect& bounds, int aMaxLen);
    ~TInputLine() override;

    ushort dataSize() override;
    void draw() override;
    void getData(void* rec) override;
    TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    void selectAll(Boolean enable);
    void setData(void* rec) override;
    void setState(ushort aState, Boolean enable) override;

    char* data;
    int maxLen;
    int curPos;
    int firstPos;
    int selStart;
    int selEnd;

protected:
    mutable TPalette palette;

private:
    Boolean canScroll(int delta);
    void deleteSelect();
    int textLen() const;
};
