// Views: TView, TGroup, TFrame, TWindow, TDialog, TBackground, TDeskTop and
// the view constants. Every view's cells go through the walker (walker.h).
#pragma once

#include <climits>

#include "tv/commands.h"
#include "tv/drawbuf.h"
#include "tv/events.h"
#include "tv/glyphs.h"
#include "tv/objects.h"
#include "tv/palette.h"
#include "tv/ttypes.h"
#include "tv/util.h"
#include "tv/walker.h"

// State flags.
constexpr ushort sfVisible = 0x001, sfCursorVis = 0x002, sfCursorIns = 0x004, sfShadow = 0x008,
                 sfActive = 0x010, sfSelected = 0x020, sfFocused = 0x040, sfDragging = 0x080,
                 sfDisabled = 0x100, sfModal = 0x200, sfDefault = 0x400, sfExposed = 0x800;

// Option flags.
constexpr ushort ofSelectable = 0x001, ofTopSelect = 0x002, ofFirstClick = 0x004, ofFramed = 0x008,
                 ofPreProcess = 0x010, ofPostProcess = 0x020, ofBuffered = 0x040, ofTileable = 0x080,
                 ofCenterX = 0x100, ofCenterY = 0x200, ofCentered = 0x300, ofValidate = 0x400;

// Grow modes.
constexpr uchar gfGrowLoX = 0x01, gfGrowLoY = 0x02, gfGrowHiX = 0x04, gfGrowHiY = 0x08, gfGrowAll = 0x0F,
                gfGrowRel = 0x10, gfFixed = 0x20;

// Drag modes.
constexpr uchar dmDragMove = 0x01, dmDragGrow = 0x02, dmLimitLoX = 0x10, dmLimitLoY = 0x20,
                dmLimitHiX = 0x40, dmLimitHiY = 0x80, dmLimitAll = 0xF0;

// Help contexts.
constexpr ushort hcNoContext = 0, hcDragging = 1;

// Event classes that go to the focused chain, and those that go by position.
constexpr ushort positionalEvents = evMouse, focusedEvents = evKeyboard | evCommand;

// Window flags, numbers and palettes.
constexpr uchar wfMove = 0x01, wfGrow = 0x02, wfClose = 0x04, wfZoom = 0x08;
constexpr short wnNoNumber = 0;
constexpr short wpBlueWindow = 0, wpCyanWindow = 1, wpGrayWindow = 2;
constexpr short dpGrayDialog = 2;

// Columns and rows of a view's shadow, and the attribute of shaded cells.
extern TPoint shadowSize;
extern uchar shadowAttr;

// Pattern of the desktop background.
constexpr char defaultBkgrnd = lightShade;

class TGroup;

class TObject {
public:
    virtual ~TObject() = default;
    // Shuts the object down and deletes it; null is allowed.
    static void destroy(TObject* o);
    virtual void shutDown() {}
};

class TView : public TObject {
public:
    enum phaseType { phFocused, phPreProcess, phPostProcess };
    enum selectMode { normalSelect, enterSelect, leaveSelect };

    explicit TView(const TRect& bounds);
    ~TView() override;
    TView(const TView&) = delete;
    TView& operator=(const TView&) = delete;

    // Geometry.
    virtual void sizeLimits(TPoint& min, TPoint& max);
    TRect getBounds() const;
    TRect getExtent() const;
    TRect getClipRect() const;
    Boolean mouseInView(TPoint mouse);
    Boolean containsMouse(TEvent& event);
    void locate(TRect& bounds);
    virtual void dragView(TEvent& event, uchar mode, TRect& limits, TPoint minSize, TPoint maxSize);
    virtual void calcBounds(TRect& bounds, TPoint delta);
    virtual void changeBounds(const TRect& bounds);
    void growTo(int x, int y);
    void moveTo(int x, int y);
    void setBounds(const TRect& bounds);

    virtual ushort getHelpCtx();
    virtual Boolean valid(ushort command);

    // Visibility and drawing.
    void hide();
    void show();
    virtual void draw();
    void drawView();
    Boolean exposed();
    Boolean focus();
    void hideCursor();
    void drawHide(TView* lastView);
    void drawShow(TView* lastView);
    void drawUnderRect(TRect& r, TView* lastView);
    void drawUnderView(Boolean doShadow, TView* lastView);

    // Data transfer.
    virtual ushort dataSize();
    virtual void getData(void* rec);
    virtual void setData(void* rec);

    void blockCursor();
    void normalCursor();
    // The terminal's cursor is the focused view's: shown at its cursor
    // while that cell is not covered and the view shows its cursor, hidden
    // otherwise. Only the view that holds the focus places it, so drawing
    // any other view leaves it where it is (drawCursor does nothing there).
    virtual void resetCursor();
    void setCursor(int x, int y);
    void showCursor();
    void drawCursor();
    // Whether the keyboard goes to this view: it is focused and selected,
    // and so is each owner below the top. A view may keep sfFocused after
    // its owner's focus moved on (a control on a notebook page after a page
    // switch, a button made default by hand): such a view does not hold the
    // focus.
    Boolean holdsFocus() const;

    // Events.
    void clearEvent(TEvent& event);
    Boolean eventAvail();
    virtual void getEvent(TEvent& event);
    virtual void handleEvent(TEvent& event);
    virtual void putEvent(TEvent& event);
    Boolean mouseEvent(TEvent& event, ushort mask);
    void keyEvent(TEvent& event);

    // Commands.
    static Boolean commandEnabled(ushort command);
    static void disableCommands(TCommandSet& commands);
    static void enableCommands(TCommandSet& commands);
    static void disableCommand(ushort command);
    static void enableCommand(ushort command);
    static void getCommands(TCommandSet& commands);
    static void setCommands(TCommandSet& commands);
    static void setCmdState(TCommandSet& commands, Boolean enable);

    virtual void endModal(ushort command);
    virtual ushort execute();

    // Colours: an index of this view's palette, mapped through the owners'
    // palettes to an attribute. getColor maps the low byte, and the high byte
    // when it is not 0 (a 0 high byte stays 0).
    ushort getColor(ushort color);
    virtual TPalette& getPalette() const;
    uchar mapColor(uchar color);

    Boolean getState(ushort aState) const;
    void select();
    virtual void setState(ushort aState, Boolean enable);

    // Writing cells: clipped against the owners and the views in front,
    // shaded under their shadows, through every owner's buffer up to the
    // screen (see writeViewRow). writeChar and writeStr take a palette index.
    void writeBuf(int x, int y, int w, int h, const void* b);
    void writeBuf(int x, int y, int w, int h, const TDrawBuffer& b);
    void writeChar(int x, int y, char c, uchar color, int count);
    void writeLine(int x, int y, int w, int h, const TDrawBuffer& b);
    void writeLine(int x, int y, int w, int h, const void* b);
    void writeStr(int x, int y, const char* str, uchar color);

    // Coordinates.
    TPoint makeGlobal(TPoint source);
    TPoint makeLocal(TPoint source);

    // Z-order.
    TView* nextView();
    TView* prevView();
    TView* prev();
    TView* next;
    void makeFirst();
    void putInFrontOf(TView* Target);
    TView* TopView();

    void shutDown() override;

    TGroup* owner;
    TPoint size;
    ushort options;
    ushort eventMask;
    ushort state;
    TPoint origin;
    TPoint cursor;
    uchar growMode;
    uchar dragMode;
    ushort helpCtx;

    static Boolean commandSetChanged;
    static TCommandSet curCommandSet;
    static Boolean showMarkers;
    static uchar errorAttr;
    static TView* TheTopView;  // the view run by the innermost execView
};

class TGroup : public TView {
public:
    explicit TGroup(const TRect& bounds);
    ~TGroup() override;

    void shutDown() override;

    ushort execView(TView* p);
    ushort execute() override;

    void insertView(TView* p, TView* Target);
    void remove(TView* p);
    void removeView(TView* p);
    void resetCurrent();
    // Makes p the current view: the old one loses the focus and, but with
    // enterSelect, its selection; p gets the selection, but with
    // leaveSelect, and the focus while the group has it. A p that is
    // current already gets back what it lost.
    void setCurrent(TView* p, selectMode mode);
    void selectNext(Boolean forwards);
    TView* firstThat(Boolean (*func)(TView*, void*), void* args);
    Boolean focusNext(Boolean forwards);
    void forEach(void (*func)(TView*, void*), void* args);
    void insert(TView* p);
    void insertBefore(TView* p, TView* Target);
    TView* at(short index);
    TView* firstMatch(ushort aState, ushort aOptions);
    short indexOf(TView* p);
    TView* first();

    void changeBounds(const TRect& bounds) override;
    ushort dataSize() override;
    void getData(void* rec) override;
    void setData(void* rec) override;
    void draw() override;
    void redraw();
    // Sets (or clears) aState on every subview, the group locked meanwhile.
    void setSubViewsState(ushort aState, Boolean enable);
    void lock();
    void unlock();
    void resetCursor() override;
    void endModal(ushort command) override;
    virtual void eventError(TEvent& event);
    ushort getHelpCtx() override;
    void handleEvent(TEvent& event) override;
    void setState(ushort aState, Boolean enable) override;
    Boolean valid(ushort command) override;

    void freeBuffer();
    void getBuffer();
    void drawSubViews(TView* p, TView* bottom);
    TView* findNext(Boolean forwards);

    TView* current;
    TView* last;
    TRect clip;
    phaseType phase;
    TScreenCell* buffer;
    uchar lockFlag;
    ushort endState;
};


class TFrame : public TView {
public:
    explicit TFrame(const TRect& bounds);
    void draw() override;
    TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    void setState(ushort aState, Boolean enable) override;
};

class TWindowInit {
public:
    TWindowInit();  // the standard frame (TWindow::initFrame)
    explicit TWindowInit(TFrame* (*cFrame)(TRect)) : createFrame(cFrame) {}
    TFrame* (*createFrame)(TRect);
};

class TWindow : public TGroup, public virtual TWindowInit {
public:
    TWindow(const TRect& bounds, const char* aTitle, short aNumber);
    ~TWindow() override;

    virtual void close();
    TPalette& getPalette() const override;
    virtual const char* getTitle(short maxSize);
    void handleEvent(TEvent& event) override;
    static TFrame* initFrame(TRect r);
    void setState(ushort aState, Boolean enable) override;
    void sizeLimits(TPoint& min, TPoint& max) override;
    void shutDown() override;

    uchar flags;
    TRect zoomRect;
    short number;
    short palette;
    TFrame* frame;
    const char* title;  // owned heap copy (newStr)
};

class TDialog : public TWindow {
public:
    TDialog(const TRect& bounds, const char* aTitle);
    TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    Boolean valid(ushort command) override;
};

class TBackground : public TView {
public:
    TBackground(const TRect& bounds, char aPattern);
    void draw() override;
    TPalette& getPalette() const override;

    char pattern;
};

class TDeskTopInit {
public:
    TDeskTopInit();  // the standard background (TDeskTop::initBackground)
    explicit TDeskTopInit(TBackground* (*cBackground)(TRect)) : createBackground(cBackground) {}
    TBackground* (*createBackground)(TRect);
};

class TDeskTop : public TGroup, public virtual TDeskTopInit {
public:
    explicit TDeskTop(const TRect& bounds);
    void handleEvent(TEvent& event) override;
    static TBackground* initBackground(TRect r);
    void shutDown() override;

    TBackground* background;
};

// Palettes of the framework's views (entry bytes).
#define cpFrame "\x01\x01\x02\x02\x03"
#define cpBlueWindow "\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F"
#define cpCyanWindow "\x10\x11\x12\x13\x14\x15\x16\x17"
#define cpGrayWindow "\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F"
#define cpGrayDialog                                                                                  \
    "\x20\x21\x22\x23\x24\x25\x26\x27\x28\x29\x2A\x2B\x2C\x2D\x2E\x2F\x30\x31\x32\x33\x34\x35\x36\x37" \
    "\x38\x39\x3A\x3B\x3C\x3D\x3E\x3F"
#define cpBackground "\x01"
