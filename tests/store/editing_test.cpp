/*
 * Tests the save functions that edit profile text in memory. Each test is a table of input text,
 * arguments and the exact expected output, so every line end and empty line is pinned down. When a
 * key is set in a named section, the lines walked past are rewritten with CR LF, while the bytes
 * after a replaced line stay as they were. When a key is set in an [Object] section or a section
 * is deleted, the text is written with LF. Many rows follow how a reader of the file takes headers
 * and keys, so that the line written is the line a later read finds.
 */
#include "store/save/save.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// One row per rule, with what naming it in the failure message. file and expected are string_views
// so a row can hold NUL bytes; such rows give their lengths (16 and 18) because the text would
// otherwise end at the first NUL.
struct SetKeyCase {
    const char* what;
    std::string_view file;
    const char* section;
    const char* key;
    const char* value;
    std::string_view expected;
};

// The rows fix these rules. A header opens its section only if nothing but a NUL follows its ],
// with case ignored and leading blanks allowed. A key line matches with case, indentation and
// blanks before the = ignored, but a longer key is not a match. When a section or key repeats, the
// last one gets the value and earlier key lines go with their line ends. A missing key goes at the
// end of the first matching section, and a missing section is appended after an empty line.
TEST(SetKey, RewritesTheFileAsDocumented) {
    const SetKeyCase cases[] = {
        {"empty file gets the section without an empty line", "", "[Options]", "ScanRemovable=", "Yes",
         "[Options]\r\nScanRemovable=Yes"},
        {"missing key goes after the section's last line, before the next header",
         "[ActionWithInfected]\r\nInfectedCopy=No\r\n\r\n[ActionWithSuspicion]\r\nCopyWithPath=No\r\n",
         "[ActionWithInfected]", "CopyWithPath=", "Yes",
         "[ActionWithInfected]\r\nInfectedCopy=No\r\nCopyWithPath=Yes\r\n\r\n[ActionWithSuspicion]\r\nCopyWithPath=No\r\n"},
        {"present key is replaced and every byte from the empty line on stays",
         "[ActionWithInfected]\r\nInfectedCopy=No\r\n\r\n[ActionWithSuspicion]\n\nCopyWithPath=No\n",
         "[ActionWithInfected]", "InfectedCopy=", "Yes",
         "[ActionWithInfected]\r\nInfectedCopy=Yes\r\n\r\n[ActionWithSuspicion]\n\nCopyWithPath=No\n"},
        {"last line without a line end stays without one", "[Options]\r\nSound=No", "[Options]", "Sound=", "Yes",
         "[Options]\r\nSound=Yes"},
        {"header in other case is found", "[options]\nsound=no\n", "[Options]", "Sound=", "Yes",
         "[options]\r\nSound=Yes\r\n"},
        {"a header with text after its ] opens no section: its lines stay and a section is added",
         "[Options] ;mine\nSound=No\n", "[Options]", "Sound=", "Yes",
         "[Options] ;mine\r\nSound=No\r\n\r\n[Options]\r\nSound=Yes"},
        {"... also with a blank after the ]; the key goes into the section a reader opens",
         "[Options] \nA=1\n[Options]\nB=1\n", "[Options]", "A=", "2",
         "[Options] \r\nA=1\r\n\r\n[Options]\r\nB=1\r\nA=2"},
        {"a header whose text ends at a NUL byte opens its section", std::string_view("[Options]\0x\nA=1\n", 16),
         "[Options]", "A=", "2", std::string_view("[Options]\0x\r\nA=2\r\n", 18)},
        {"indented header is found, as the reader takes it", "  [Options]\r\nA=1\r\n", "[Options]", "A=", "2",
         "  [Options]\r\nA=2\r\n"},
        {"an indented key line or one with blanks before the = is the key's line, as a reader takes it",
         "[Options]\r\n  A =1\r\n", "[Options]", "A=", "2", "[Options]\r\nA=2\r\n"},
        {"a key twice: the line a reader reads last changes, the earlier one goes", "[Options]\nA=1\nB=1\nA=1\n",
         "[Options]", "A=", "2", "[Options]\r\nB=1\r\nA=2\r\n"},
        {"a section twice: the key's line in the later one changes, the one in the first goes",
         "[Options]\nA=1\n[Options]\nA=1\n", "[Options]", "A=", "2", "[Options]\r\n\r\n[Options]\r\nA=2\r\n"},
        {"... every earlier line a reader takes as the key goes; the key in other sections, longer keys and lines "
         "under a skipped header stay",
         "[Options]\nAB=1\nA=1\n[Mail]\nA=3\n[Options]x\nA=4\n[options]\n  a =5\nC=1\nA =6\n", "[Options]", "A=", "",
         "[Options]\r\nAB=1\r\n\r\n[Mail]\r\nA=3\r\n\r\n[Options]x\r\nA=4\r\n\r\n[options]\r\nC=1\r\nA=\r\n"},
        {"... a dropped line's own line end goes with it; the bytes after the replaced line stay",
         "[Options]\r\nA=1\r\n\r\n[Mail]\r\nB=1\r\n[Options]\nA=2\n\n[Report]\n\nX=1\n", "[Options]", "A=", "9",
         "[Options]\r\n\r\n[Mail]\r\nB=1\r\n\r\n[Options]\r\nA=9\r\n\r\n[Report]\n\nX=1\n"},
        {"... and the key missing from both goes at the end of the first", "[Options]\nB=1\n[Options]\nC=1\n",
         "[Options]", "A=", "2", "[Options]\r\nB=1\r\nA=2\r\n\r\n[Options]\r\nC=1\n"},
        {"a key line under a skipped header is not the key's line", "[Options]\nA=1\n[Options]x\nA=1\n", "[Options]",
         "A=", "2", "[Options]\r\nA=2\r\n\r\n[Options]x\nA=1\n"},
        {"LF LF after a replaced key is its line end: the empty line is lost", "[Options]\nA=1\n\nB=2\n", "[Options]",
         "A=", "9", "[Options]\r\nA=9\r\nB=2\n"},
        {"... and written again before a following header", "[Options]\nA=1\n\n[Report]\n", "[Options]", "A=", "9",
         "[Options]\r\nA=9\r\n\r\n[Report]\n"},
        {"lines before the section are rewritten with CR LF, empty line before headers",
         "x\n\n\ny\n[Mail]\nA=1\n[Options]\nB=1", "[Options]", "B=", "2",
         "x\r\ny\r\n\r\n[Mail]\r\nA=1\r\n\r\n[Options]\r\nB=2"},
        {"no section: appended after an empty line", "[Mail]\nA=1", "[Options]", "B=", "",
         "[Mail]\r\nA=1\r\n\r\n[Options]\r\nB="},
        {"file of line ends only", "\r\n", "[Options]", "B=", "1", "\r\n[Options]\r\nB=1"},
        {"key at end of file without the key", "[Options]\r\nA=1\r\n", "[Options]", "B=", "1",
         "[Options]\r\nA=1\r\nB=1"},
        {"key text matches case-insensitively", "[Options]\r\nscanremovable=No\r\n", "[Options]", "ScanRemovable=",
         "Yes", "[Options]\r\nScanRemovable=Yes\r\n"},
        {"a longer key is not the key", "[Report]\r\nReportFileName=x\r\n", "[Report]", "Report=", "Yes",
         "[Report]\r\nReportFileName=x\r\nReport=Yes"},
    };
    for (const auto& c : cases) {
        // The comparison is exact. In the "LF LF" row the second LF is taken as the replaced
        // line's own end, so the empty line before B=2 is lost, while before a header an empty
        // line is written back.
        EXPECT_EQ(setKey(c.file, c.section, c.key, c.value), c.expected) << c.what;
    }
}

// No row holds a NUL, so plain C strings do. names is the Names= value that picks the [Object]
// section to edit.
struct ObjectKeyCase {
    const char* what;
    const char* file;
    const char* names;
    const char* key;
    const char* value;
    const char* expected;
};

// The section edited is the [Object] section whose Names= value equals names exactly, with case,
// after leading blanks. If none matches, a new section is appended. An empty file gets no
// separator. The one- and three-byte files keep their bytes and get two LF ("x" becomes
// "x\n\n[Object]..."). The longer file is rewritten with LF and one empty line before the new
// header. A replaced key line ends in CR LF, while an added key is followed by LF LF.
TEST(SetObjectKey, RewritesTheFileAsDocumented) {
    const ObjectKeyCase cases[] = {
        {"empty file", "", "/a", "Names=", "/a", "[Object]\nNames=/a"},
        {"one-byte file", "x", "/a", "Names=", "/a", "x\n\n[Object]\nNames=/a"},
        {"short file: two LF", "ab\n", "/a", "Names=", "/a", "ab\n\n\n[Object]\nNames=/a"},
        {"longer file: one LF after its last line", "[Report]\r\nA=1\r\n", "/a", "Names=", "/a",
         "[Report]\nA=1\n\n[Object]\nNames=/a"},
        {"missing key at the end of the section and file", "[Object]\nNames=/a", "/a", "Memory=", "No",
         "[Object]\nNames=/a\nMemory=No\n\n"},
        {"missing key before the next header", "[Object]\r\nNames=/a\r\n\r\n[Options]\r\nA=1\r\n", "/a", "Memory=",
         "No", "[Object]\nNames=/a\nMemory=No\n\n[Options]\nA=1\r\n"},
        {"present key replaced, ends CR LF, rest kept", "[Object]\nNames=/a\nMemory=Yes\n\nFiles=No\n", "/a",
         "Memory=", "No", "[Object]\nNames=/a\nMemory=No\r\nFiles=No\n"},
        {"the section of other names is skipped", "[Object]\nNames=/b\nMemory=Yes\n", "/a", "Names=", "/a",
         "[Object]\nNames=/b\nMemory=Yes\n\n[Object]\nNames=/a"},
        {"names compare with case", "[Object]\nNames=/A\n", "/a", "Names=", "/a",
         "[Object]\nNames=/A\n\n[Object]\nNames=/a"},
        {"empty names text finds the section with an empty Names=", "[Object]\nNames=\nMemory=Yes\n", "", "Memory=",
         "No", "[Object]\nNames=\nMemory=No\r\n"},
        {"[OBJECT] header in capitals counts", "[OBJECT]\nNames= /a\n", "/a", "Files=", "Yes",
         "[OBJECT]\nNames= /a\nFiles=Yes\n\n"},
        {"a header with text after its ] opens no section: its Names= line is not looked at, its lines stay",
         "[Object] ;mine\nNames=/a\nMemory=Yes\n", "/a", "Memory=", "No",
         "[Object] ;mine\nNames=/a\nMemory=Yes\n\n[Object]\nMemory=No"},
        {"... also with a blank or a letter after the ]: the key goes into the section a reader opens",
         "[Object] \nNames=/a\n[Object]x\nNames=/a\n[Object]\nNames=/a\n", "/a", "Files=", "Yes",
         "[Object] \nNames=/a\n\n[Object]x\nNames=/a\n\n[Object]\nNames=/a\nFiles=Yes\n\n"},
        {"an indented header is the section's header", "  [Object]\nNames=/a\n", "/a", "Files=", "Yes",
         "  [Object]\nNames=/a\nFiles=Yes\n\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(setObjectKey(c.file, c.names, c.key, c.value), c.expected) << c.what;
    }
}

// findObjectSection gets the text after an [Object] header. It gives 1 when a Names= line before
// the next [Object] header holds exactly names, and 0 otherwise. The key's case is ignored and the
// value's case is kept. Leading blanks are skipped, and blanks alone count as the empty value. An
// empty text gives 0 even for empty names.
TEST(FindObjectSection, MatchesTheNamesLineOfItsOwnSectionOnly) {
    struct {
        const char* text;
        const char* names;
        int expected;
    } cases[] = {
        {"Names=   /a;/b\n", "/a;/b", 1},  // blanks after "=" are skipped
        {"NAMES=/a\n", "/a", 1},           // the key in any case
        {"Names=/A\n", "/a", 0},           // the value with case
        {"Names=\n", "", 1},               // empty value and empty names
        {"Names=  \n", "", 1},             // blanks only: no value
        {"Names=/a\n", "", 0},
        {"", "/a", 0},                     // nothing after the header
        {"", "", 0},
        {"Memory=Yes\n[Object]\nNames=/a\n", "/a", 0},  // only up to the next opener
        {"Memory=Yes\r\nNames=/x\r\nNames=/a\r\n", "/a", 1},
        {"Names=/a;\n", "/a", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(findObjectSection(c.text, c.names), c.expected) << c.text << " / " << c.names;
    }
}

// Each section whose header matches goes, from its header to the next header, with case ignored
// and leading blanks allowed. An [Object] header matches only if it ends at its ], so "[Object]["
// stays, while [Location] and [Actions] match whatever follows. The rest is written with LF and
// empty lines are not kept as such: "\r\n\r\n" becomes "", and a run of empty lines before [Mail]
// becomes one.
TEST(DeleteSection, RemovesEveryMatchingSectionAndRewritesWithLf) {
    struct {
        const char* file;
        const char* header;
        const char* expected;
    } cases[] = {
        {"[Object]\nNames=a\n\n[Object]\nNames=b\n\n[Options]\nA=1\n", "[Object]", "\n\n[Options]\nA=1\n"},
        {"[Options]\r\nA=1\r\n\r\n[Object]\r\nNames=a\r\n", "[Object]", "[Options]\nA=1\n\n"},
        {"[Options]\r\nA=1\r\n\r\n\r\n[Mail]\r\nB=2", "[Location]", "[Options]\nA=1\n\n[Mail]\nB=2\n"},
        {"[location]\nList=/a\n[Objects]\nMemory=Yes\n", "[Location]", "\n[Objects]\nMemory=Yes\n"},
        // An "[Object]" header with text after its "]" opens no section: it
        // stays with its lines.
        {"[Object] ;mine\nNames=a\n[Object]\nNames=b\n[Object]x\nNames=c\n", "[Object]",
         "[Object] ;mine\nNames=a\n\n\n[Object]x\nNames=c\n"},
        // "[Location]" and "[Actions]" sections go whatever follows the "]".
        {"[location]x\nList=/a\n[Objects]\nMemory=Yes\n", "[Location]", "\n[Objects]\nMemory=Yes\n"},
        {"[Actions] \r\nInfectedFolder=inf\r\n  [ACTIONS]\r\nNewExtension=bak\r\n", "[Actions]", "\n"},
        {"[Mail]\nA=1\n [Location] ;mine\nList=/x\n", "[Location]", "[Mail]\nA=1\n\n"},
        {"[Object][\nNames=a\n", "[Object]", "[Object][\nNames=a\n"},
        {"[Objects]\nMemory=Yes\n", "[Object]", "[Objects]\nMemory=Yes\n"},  // another section's name
        {"", "[Object]", ""},
        {"\r\n\r\n", "[Object]", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(deleteSection(c.file, c.header), c.expected) << c.file;
    }
}

TEST(YesNoText, GivesTheBooleanText) {
    EXPECT_STREQ(yesNoText(0), "No");
    EXPECT_STREQ(yesNoText(1), "Yes");
    // Any nonzero value, not only 1, gives "Yes".
    EXPECT_STREQ(yesNoText(7), "Yes");
}

}  // namespace
