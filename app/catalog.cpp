/*
 * Sets up gettext so that the system's texts are looked up in the given catalogue folder.
 */
#include "app/catalog.h"

#include <libintl.h>

#include <clocale>

void setUpMessageCatalogue(const char* localeDir) {
    std::setlocale(LC_ALL, "");
    bindtextdomain("scanbase", localeDir);
    textdomain("scanbase");
}
