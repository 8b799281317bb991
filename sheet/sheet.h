#pragma once

#include "short_text.h"

#include <array>
#include <string_view>

namespace kelto {

// The line end of the application file: it ends every record, follows every
// line of a memo's text, and ends two fixed labels.
inline constexpr std::string_view CrLf = "\r\n";

// One numbered entry of the application sheet.
struct SheetEntry {
    ShortText Label;
    ShortText Value;
};

// One option slot: filled by a control of the Options dialog, copied into
// the sheet only when the dialog is confirmed. An empty Mark means "not chosen".
struct OptionSlot {
    ShortText Caption;
    ShortText Mark;
};

inline constexpr int SheetEntryCount = 42;
inline constexpr int ApplicantFieldCount = 11;   // entries 1 to 11
inline constexpr int OptionSlotCount = 24;       // slots 1 to 24
inline constexpr int FirstOptionEntry = 12;      // committed options start here
inline constexpr int CheckBoxSlotCount = 18;     // slots 1 to 18 are check boxes

// The fixed label that SetApplicantField stores with entry k (1 to 11),
// for example "Handle: " for entry 2.
std::string_view ApplicantLabel(int k);

// The fixed caption of slot i (1 to 24): for slots 1 to 18 the caption that
// the Options dialog's check box shows ("ASCII" for slot 1), "bbs name: "
// ... "sysop handle: " for 19 to 23 and "Info for pic: " CR LF for 24.
std::string_view OptionCaption(int i);

// The mark a check box slot gets when ticked.
inline constexpr std::string_view CheckedMark = "X";

// Everything the user has entered: the application sheet of 42 entries and
// the 24 option slots, all empty at start. Entries and slots count from 1.
class Application {
public:
    // Entry k, 1 to 42.
    const SheetEntry &Sheet(int k) const;
    // Slot i, 1 to 24.
    const OptionSlot &Slot(int i) const;

    // Sets entry k (1 to 11) to its fixed label and the given value.
    // An empty text empties the value and leaves the label set.
    void SetApplicantField(int k, std::string_view text);

    // Sets slot i (1 to 24). The sheet does not change until CommitOptions.
    void SetOptionSlot(int i, std::string_view caption, std::string_view mark);

    // Copies the chosen slots, in slot order, into entries 12 onwards and
    // empties the value of the entry after the last one written. A ticked
    // check box (slots 1 to 18, mark "X") is committed as a single space;
    // the texts of the edit and memo slots are committed as typed.
    void CommitOptions();

    // True when the values of entries 1 to 11 are all non-empty.
    bool SheetComplete() const;

    // The number of entries in the sheet's list: entries 1, 2, ... up to,
    // not including, the first entry whose value is empty.
    int ListLength() const;

private:
    std::array<SheetEntry, SheetEntryCount> sheet_{};
    std::array<OptionSlot, OptionSlotCount> slots_{};
};

} // namespace kelto
