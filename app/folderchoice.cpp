/*
 * Checks folders and places and runs the folder dialog. Each check says in an error box why a
 * folder or place is refused and returns false. runFolderDialog puts startDir into the dialog,
 * runs it modally and reads back its text.
 */
#include "app/folderchoice.h"

#include <cstring>

#include "app/profilecmds.h"
#include "base/hooks.h"
#include "base/i18n.h"
#include "base/startup.h"
#include "controls/dirdialog.h"
#include "store/reader.h"

bool folderExistsOrSay(const std::string& folder) {
    if (fileExists(folder.c_str())) return true;
    errorBox(1, "Directory %s doun't exist\n", folder.c_str());
    return false;
}

bool placeKeptOrSay(const std::string& place) {
    if (placeFitsNamesList(place)) return true;
    const char* why = tr("This place cannot be kept in a profile: it holds \";\" or a space.");
    errorBox(1, "%s", boxText(why, {fillIn(tr("Place: %s"), "%s", place)}).c_str());
    return false;
}

namespace {

// The folder dialog's text as typed.
std::string dialogText(TChDirDialogs* dialog) {
    // Two spare bytes past dataSize, all zero, so the text read back ends in a terminator; it is
    // then cut at the first one.
    std::string text(size_t(dialog->dataSize()) + 2, '\0');
    dialog->getData(&text[0]);
    text.resize(std::strlen(text.c_str()));
    return text;
}

}  // namespace

bool runFolderDialog(TGroup* owner, TChDirDialogs* dialog, std::string& folder) {
    dialog->setData(const_cast<char*>(startDir.c_str()));
    // Only cmCancel counts as a refusal; any other ending command takes the text.
    if (owner->execView(dialog) == cmCancel) return false;
    folder = dialogText(dialog);
    return true;
}

bool chooseNewFolder(TGroup* runner, std::string& folder) {
    changeToStartDir();
    TChDirDialogs* dialog = new TChDirDialogs(tr("Add folder"), 0, 102);
    // The dialog runs in runner's owner when runner has one.
    bool chosen = runFolderDialog(runner->owner ? runner->owner : runner, dialog, folder);
    // The dialog is destroyed whether or not a folder was chosen, after its text has been copied.
    TObject::destroy(dialog);
    return chosen;
}
