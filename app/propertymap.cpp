/*
 * Moves one scan record's settings to and from the values of the dialog's controls, using two
 * tables. flagBits ties each 0/1 byte of ObjectRecord to one bit of the objects, backup or options
 * mask, and textFields ties each text to its input and that input's longest length.
 * propertyValuesOf fills the values from a record. valuesToStore merges what the controls hold
 * with what they were first given. storePropertyValues writes the result back into a record. The
 * values given to valuesToStore as shown are expected to come from propertyValuesOf of the edited
 * record.
 */
#include "app/propertymap.h"

#include <cstdint>

#include "app/transfer.h"

namespace {

// One check-box bit and the record's 0/1 field it stands for.
struct FlagBit {
    ushort PropertyValues::*mask;
    int bit;
    std::uint8_t ObjectRecord::*field;
};

// Each entry's bit is its item's position in its check-box list. For example, a record with Files
// and Archives set reads as objects 0x0A (bits 1 and 3).
constexpr FlagBit flagBits[] = {
    {&PropertyValues::objects, 0, &ObjectRecord::Sectors},
    {&PropertyValues::objects, 1, &ObjectRecord::Files},
    {&PropertyValues::objects, 2, &ObjectRecord::Packed},
    {&PropertyValues::objects, 3, &ObjectRecord::Archives},
    {&PropertyValues::objects, 4, &ObjectRecord::MailBases},
    {&PropertyValues::objects, 5, &ObjectRecord::MailPlain},
    {&PropertyValues::objects, 6, &ObjectRecord::Embedded},
    {&PropertyValues::backup, 0, &ObjectRecord::BackupInfected},
    {&PropertyValues::options, 0, &ObjectRecord::Warnings},
    {&PropertyValues::options, 1, &ObjectRecord::CodeAnalyser},
    {&PropertyValues::options, 2, &ObjectRecord::RedundantScan},
    {&PropertyValues::options, 3, &ObjectRecord::SubDirectories},
};

// One input line, the longest text it takes and the record's text it stands for.
struct TextField {
    std::string PropertyValues::*text;
    int length;
    std::string ObjectRecord::*field;
};

constexpr TextField textFields[] = {
    {&PropertyValues::userMask, userMaskLength, &ObjectRecord::UserMask},
    {&PropertyValues::excludeMask, excludeTextLength, &ObjectRecord::ExcludeMask},
    {&PropertyValues::excludeDir, excludeTextLength, &ObjectRecord::ExcludeDir},
};

// Only bit 0 (exclude files) and bit 1 (exclude folders) of ExcludeFiles reach the dialog; higher
// bits are dropped when read and when written.
constexpr ushort excludeBits = 0x03;
// The cross-file-system check sits at bit 4, after the four option boxes at bits 0-3, and is kept
// in linkFlags rather than in its own byte field.
constexpr ushort crossFsOption = 0x10;
constexpr int disinfDeleteCode = 0x20;  // high nibble of actionCode for IfDisinfImpossible 3

// A radio choice: the value when it names one of the four items, else the first.
ushort fourWayChoice(unsigned value) { return value <= 3 ? ushort(value) : 0; }

}  // namespace

// Any nonzero flag byte counts as set, so a stored 2 shows a mark just as a stored 1 does.
PropertyValues propertyValuesOf(const ObjectRecord& record) {
    PropertyValues values;
    for (const FlagBit& f : flagBits)
        if (record.*f.field) values.*f.mask |= ushort(1u << f.bit);
    for (const TextField& t : textFields) values.*t.text = record.*t.field;
    values.fileMask = fourWayChoice(record.FileMask);
    values.exclude = record.ExcludeFiles & excludeBits;
    // The low nibble of actionCode is the infected action and the high nibble is the
    // can't-disinfect code. For example, 0x23 gives infectedAction 3 and disinfImpossible 1.
    values.infectedAction = fourWayChoice(record.actionCode & 0x0F);
    values.disinfImpossible = (record.actionCode & 0xF0) == disinfDeleteCode ? 1 : 0;
    values.keptDisinfImpossible = record.IfDisinfImpossible;
    if (record.linkFlags & linkCrossFs) values.options |= crossFsOption;
    return values;
}

// A text is restored only while the input still equals the cut part. For example, a 600-character
// shown excludeMask whose input still holds its first 511 characters gets all 600 back, while an
// edited input keeps the user's text.
PropertyValues valuesToStore(PropertyValues held, const PropertyValues& shown, bool disinfChosen) {
    for (const TextField& t : textFields)
        if (showsCut(shown.*t.text, held.*t.text, t.length)) held.*t.text = shown.*t.text;
    // -1 makes storePropertyValues derive IfDisinfImpossible from the radio item instead of
    // keeping the record's value.
    held.keptDisinfImpossible = disinfChosen ? -1 : shown.keptDisinfImpossible;
    return held;
}

void storePropertyValues(const PropertyValues& values, ObjectRecord& record) {
    // Each flag byte becomes exactly 0 or 1 from its bit.
    for (const FlagBit& f : flagBits) record.*f.field = (values.*f.mask >> f.bit) & 1;
    for (const TextField& t : textFields) record.*t.field = values.*t.text;
    record.FileMask = std::uint8_t(fourWayChoice(values.fileMask));
    record.ExcludeFiles = std::uint8_t(values.exclude & excludeBits);
    // Only the low nibble is replaced here; the high nibble is left as it was until
    // rebuildActionCode runs below.
    record.actionCode = std::uint8_t((record.actionCode & 0xF0) | fourWayChoice(values.infectedAction));
    // For example, with nothing chosen, a kept value of 2 is written back unchanged; once the user
    // has chosen, item 1 gives 3 and item 0 gives 0.
    if (values.keptDisinfImpossible >= 0)
        record.IfDisinfImpossible = std::uint8_t(values.keptDisinfImpossible);
    else
        record.IfDisinfImpossible = values.disinfImpossible == 1 ? 3 : 0;
    // This has to follow the IfDisinfImpossible assignment so that the high nibble is rebuilt from
    // the new value.
    rebuildActionCode(record);
    // Only the linkCrossFs bit changes; the symbolic-link mode bits of linkFlags stay as they
    // were.
    if (values.options & crossFsOption)
        record.linkFlags |= linkCrossFs;
    else
        record.linkFlags &= std::uint8_t(~linkCrossFs);
}
