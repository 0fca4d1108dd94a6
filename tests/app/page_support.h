// Names of the settings pages and their value controls, for the messages of
// the tests that hold the pages' table to what each row must do, and the
// views a page or dialog holds.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "app/pages.h"
#include "app/transfer.h"
#include "controls/clusters.h"
#include "controls/listviews.h"
#include "controls/notebook.h"
#include "tv/controls.h"
#include "tv/lists.h"
#include "tv/views.h"

// The control's name, as its pointer is called ("none" for no control).
inline const char* controlName(PageControl control) {
    static const char* const names[] = {
#define VOREL_TEST_CONTROL_NAME(Class, name) #name,
        VOREL_PAGE_CONTROLS(VOREL_TEST_CONTROL_NAME)
#undef VOREL_TEST_CONTROL_NAME
    };
    int i = static_cast<int>(control);
    return i >= 0 && i < pageControlCount ? names[i] : "none";
}

// A title without its hot-key marks and blanks (" ~O~ptions " gives "Options").
inline std::string titleName(const char* title) {
    std::string name;
    for (const char* c = title; *c; ++c)
        if (*c != '~' && *c != ' ') name += *c;
    return name;
}

// A page's title without its hot-key marks and blanks ("Options").
inline std::string pageName(const PageLayout& page) { return titleName(page.title); }

// The views of a group in the order they were inserted (the back one first).
inline std::vector<TView*> subviewsOf(TGroup* group) {
    std::vector<TView*> views;
    if (TView* v = group->first()) {
        do {
            views.push_back(v);
            v = v->next;
        } while (v != group->first());
    }
    std::reverse(views.begin(), views.end());
    return views;
}

// What a message calls a control: the name the page tests give a control of
// the pages' table, else its class with its first item or its text; then
// its place.
inline std::string controlKind(TView* v) {
    for (int c = 0; c < pageControlCount; ++c)
        if (v == pageControlView(PageControl(c))) return controlName(PageControl(c));
    if (v == locationList) return "locationList";
    if (auto* list = dynamic_cast<TClusterList*>(v)) {
        std::string kind = dynamic_cast<TCheckBox*>(v) ? "check boxes" : "radio buttons";
        return kind + (list->count ? " \"" + list->items[0].text + "\"" : " without items");
    }
    if (auto* label = dynamic_cast<TLabel*>(v)) {
        std::string kind = std::string("label \"") + label->text + "\"";
        for (int c = 0; c < pageControlCount; ++c)
            if (label->link && label->link == pageControlView(PageControl(c)))
                kind += std::string(" of ") + controlName(PageControl(c));
        return kind;
    }
    if (auto* button = dynamic_cast<TButton*>(v)) return std::string("button \"") + button->title + "\"";
    if (dynamic_cast<TInputLine*>(v)) return "input line";
    if (dynamic_cast<TScrollBar*>(v)) return "scroll bar";
    if (dynamic_cast<TNotebook*>(v)) return "notebook";
    return "view";
}
