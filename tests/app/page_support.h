// Names of the settings pages and their value controls, for the messages of
// the tests that hold the pages' table to what each row must do.
#pragma once

#include <string>

#include "app/pages.h"
#include "app/transfer.h"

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

// A page's title without its hot-key marks and blanks ("Options").
inline std::string pageName(const PageLayout& page) {
    std::string name;
    for (const char* c = page.title; *c; ++c)
        if (*c != '~' && *c != ' ') name += *c;
    return name;
}
