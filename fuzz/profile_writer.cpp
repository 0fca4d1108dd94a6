// Builds a profile and an old file from arbitrary bytes and checks that the
// writer's one pass gives the bytes of the key-by-key edits, for the file
// and for the writer's own result saved again.
#include "store/profile.h"
#include "store/save/save.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Takes the input from its front: bytes and short texts.
struct Input {
    const std::uint8_t* data;
    std::size_t size;

    std::uint8_t byte() {
        if (!size) return 0;
        --size;
        return *data++;
    }
    std::string text(std::size_t longest) {
        std::size_t n = byte() % (longest + 1);
        if (n > size) n = size;
        std::string t(reinterpret_cast<const char*>(data), n);
        data += n;
        size -= n;
        return t;
    }
};

// Names and masks mostly from a few that meet each other (drive names,
// blanks, equal texts), sometimes from the input itself.
std::string pickText(Input& in, const char* const* choices, std::size_t count, std::size_t longest) {
    std::uint8_t b = in.byte();
    return b < 200 ? std::string(choices[b % count]) : in.text(longest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const names[] = {"/home", "/usr", "c:", "D:\\", " /usr", " ", "", "/x;", "/x", "e:", "/Home", "*a"};
    static const char* const masks[] = {"*.txt *.cmd", "*.cmd;*.txt", "*.txt *.txt", "", "*.exe", "a b,c"};
    Input in{data, size};
    setProfileDefaults();
    int records = 1 + in.byte() % 8;
    ObjectRecord* r = objectList;
    for (int i = 0; i < records; ++i) {
        if (i > 0) {
            r = newObjectRecord();
            appendObjectRecord(r);
        }
        std::uint8_t bits = in.byte();
        r->Memory = bits & 1;
        r->Sectors = (bits >> 1) & 1;
        r->FileMask = (bits >> 2) & 3;
        r->actionCode = in.byte();
        r->ExcludeMask = pickText(in, masks, sizeof masks / sizeof *masks, 12);
        r->ExcludeDir = pickText(in, masks, sizeof masks / sizeof *masks, 8);
        int count = in.byte() % 4;
        for (int k = 0; k < count; ++k)
            addPath(r, pickText(in, names, sizeof names / sizeof *names, 10), in.byte() % 4);
    }
    ProfileSettings.ScanDelay = static_cast<std::int8_t>(in.byte());
    if (in.byte() > 230) ProfileSettings.ReportFileName = in.text(16);
    ProfileSettings.messageFlags = in.byte() % 32;  // the message keys, which a Verbose digit can undo
    // The rest is the old file, cut short so that the key-by-key edits stay quick.
    std::string old(reinterpret_cast<const char*>(in.data), in.size > 3000 ? 3000 : in.size);
    std::string fast = profileFileText(old);
    if (fast != profileFileTextKeyByKey(old)) std::abort();
    if (profileFileText(fast) != profileFileTextKeyByKey(fast)) std::abort();
    return 0;
}
