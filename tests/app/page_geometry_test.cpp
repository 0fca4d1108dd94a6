// The geometry of the built pages and dialogs: every item of a check-box or
// radio-button list lies on a row of its list, every control inside the
// free area of its page or dialog, every page on its notebook's extent and
// every notebook inside its owner. A row added without room draws nothing
// (the screen fixtures stay as they were) yet takes keys and is saved; here
// it fails by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands_fixture.h"
#include "page_support.h"
#include "app/app.h"
#include "app/commands.h"
#include "app/pages.h"
#include "app/property.h"
#include "app/show.h"
#include "app/windowcmds.h"
#include "controls/clusters.h"
#include "controls/listviews.h"
#include "controls/notebook.h"
#include "tv/controls.h"
#include "tv/headless.h"
#include "tv/lists.h"
#include "tv/program.h"

namespace {

std::string rectText(const TRect& r) {
    return "(" + std::to_string(r.a.x) + "," + std::to_string(r.a.y) + "," + std::to_string(r.b.x) + "," +
           std::to_string(r.b.y) + ")";
}

// The columns and rows a rectangle covers, as the messages say them.
std::string areaText(const TRect& r) {
    return "columns " + std::to_string(r.a.x) + "-" + std::to_string(r.b.x - 1) + ", rows " +
           std::to_string(r.a.y) + "-" + std::to_string(r.b.y - 1);
}

bool within(const TRect& inner, const TRect& outer) {
    return inner.a.x >= outer.a.x && inner.a.y >= outer.a.y && inner.b.x <= outer.b.x && inner.b.y <= outer.b.y;
}

// Where the controls of a group may stand: inside what its own drawing
// leaves free.
TRect freeArea(TGroup* group) {
    const int w = group->size.x, h = group->size.y;
    // A notebook page draws its tabs on rows 0 and 1, its double frame on
    // row 2, row h - 2, column 0 and column w - 2, and its shadow on column
    // w - 1 and row h - 1.
    if (dynamic_cast<TPanel*>(group)) return TRect(1, 3, w - 2, h - 2);
    // The property dialog draws its frame (with the title) on row 0, row
    // h - 2, column 0 and column w - 2, and its shadow on column w - 1 and
    // row h - 1.
    if (dynamic_cast<TProperty*>(group)) return TRect(1, 1, w - 2, h - 2);
    // A framework dialog's frame is its outermost rows and columns.
    if (dynamic_cast<TWindow*>(group)) return TRect(1, 1, w - 1, h - 1);
    // The desktop and the application draw no frame.
    return group->getExtent();
}

std::string controlText(TView* v) { return controlKind(v) + " at " + rectText(v->getBounds()); }

// Walks a view and everything in it, collecting each fault as one line.
struct GeometryWalk {
    std::vector<std::string> faults;
    int pages = 0, controls = 0, items = 0;

    void fault(const std::string& where, const std::string& what) { faults.push_back(where + ": " + what); }

    // The view lies in room, its owner's free area; then what it holds.
    void view(TView* v, const TRect& room, const std::string& where) {
        ++controls;
        if (!within(v->getBounds(), room))
            fault(where, controlText(v) + " reaches past the free " + areaText(room));
        if (auto* nb = dynamic_cast<TNotebook*>(v))
            notebook(nb, where);
        else if (auto* list = dynamic_cast<TClusterList*>(v))
            listItems(list, where + ", " + controlText(v));
        else if (auto* group = dynamic_cast<TGroup*>(v))
            groupViews(group, where);
    }

    // The group's views in its free area; a window's frame lies on its edge.
    void groupViews(TGroup* group, const std::string& where) {
        auto* window = dynamic_cast<TWindow*>(group);
        for (TView* v : subviewsOf(group))
            if (!window || v != window->frame) view(v, freeArea(group), where);
    }

    // Every view of a notebook is a page as large as the notebook.
    void notebook(TNotebook* nb, const std::string& where) {
        for (TView* v : subviewsOf(nb)) {
            auto* page = dynamic_cast<TPanel*>(v);
            if (!page) {
                fault(where, controlText(v) + " is in the notebook but is no page");
                continue;
            }
            ++pages;
            std::string title = page->titleView ? page->titleView->text : "";
            for (int i = 0; i < nb->count; ++i)
                if (nb->pages[i].page == page) title = nb->pages[i].title;
            const std::string at = where + ", page " + titleName(title.c_str());
            if (!(page->getBounds() == nb->getExtent()))
                fault(at, "the page is at " + rectText(page->getBounds()) + ", not on its notebook's extent " +
                              rectText(nb->getExtent()));
            // The title view is drawn on the tab, wherever its bounds are.
            for (TView* control : subviewsOf(page))
                if (control != page->titleView) view(control, freeArea(page), at);
        }
    }

    // Item 0 stands on row 0; the next item rowStep rows further, and in a
    // check-box list the item's extra rows further still. Each row must be
    // one of the list's, and the list wide enough for the marker " [ ] ".
    void listItems(TClusterList* list, const std::string& where) {
        const bool checks = dynamic_cast<TCheckBox*>(list) != nullptr;
        if (list->size.x < 5)
            fault(where, "the list is " + std::to_string(list->size.x) +
                             " columns wide, too narrow for the marker's 5");
        int row = 0;
        for (int i = 0; i < list->count; ++i) {
            ++items;
            if (row < 0 || row >= list->size.y)
                fault(where, "item " + std::to_string(i) + " \"" + list->items[i].text + "\" is on row " +
                                 std::to_string(row) + " of the list (row " + std::to_string(list->origin.y + row) +
                                 " of its owner) but the list is " + std::to_string(list->size.y) + " rows high");
            row += list->rowStep + (checks ? list->items[i].extraRows : 0);
        }
    }
};

class PageGeometry : public CommandFolder {
protected:
    PageGeometry() { withApplication = true; }
    void SetUp() override {
        CommandFolder::SetUp();
        refreshLocationList();  // the property dialog opens for the focused location
    }
};

// The settings notebook on the desktop, the property dialog and the
// "Showing" dialog as the application builds and shows them.
TEST_F(PageGeometry, EveryItemInItsListEveryControlInItsPageEveryPageOnItsNotebook) {
    struct Shown {
        const char* name;
        ushort command;  // opens it; 0: it is there from the start
        TView* (*find)(TRUX32TVPrg&);
        int pages;
    };
    const Shown shown[] = {
        {"settings notebook", 0, [](TRUX32TVPrg&) -> TView* { return notebook; }, 6},
        {"property dialog", cmProperty, [](TRUX32TVPrg& a) -> TView* { return dynamic_cast<TProperty*>(a.current); },
         3},
        {"\"Showing\" dialog", cmShowing, [](TRUX32TVPrg&) -> TView* { return showingDialog; }, 0},
    };
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.name);
        GeometryWalk walk;
        bool found = false;
        auto look = [&] {
            TView* v = s.find(*app);
            if (!v || !v->owner) return;
            found = true;
            walk.view(v, freeArea(v->owner), s.name);
        };
        if (s.command) {
            term->pushCommand(s.command);
            runHeadless(*app, look);
        } else {
            look();
        }
        ASSERT_TRUE(found) << "not shown";
        for (const std::string& f : walk.faults) ADD_FAILURE() << f;
        EXPECT_EQ(walk.pages, s.pages);
        EXPECT_GT(walk.items, 0);
        EXPECT_GT(walk.controls, 1);
    }
}

}  // namespace
