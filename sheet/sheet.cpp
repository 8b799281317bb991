#include "sheet.h"

#include <cassert>

namespace kelto {

namespace {

using namespace std::string_view_literals;

// The labels stored with entries 1 to 11. They are not the captions shown
// beside the fields: the screen's one "City/State/Zip: " row feeds three.
constexpr std::array<std::string_view, ApplicantFieldCount> ApplicantLabels = {
    "2 letter abv: "sv,
    "Handle: "sv,
    "Name: "sv,
    "Address: "sv,
    "City: "sv,
    "State: "sv,
    "Zip: "sv,
    "Voice Phone: "sv,
    "Data Phone: "sv,
    "Why R U Special: \r\n"sv,
    "I-Net Address: "sv,
};

// The captions of the option slots, in the order the options appear in the file.
constexpr std::array<std::string_view, OptionSlotCount> OptionCaptions = {
    // Art
    "ASCII"sv, "ANSI"sv, "SVGA 256c"sv, "SVGA Direct/True Color"sv, "Animation"sv,
    // Music
    "MIDI/CMF"sv, "MOD"sv, "WAV/VOC"sv,
    // Lit
    "Poetry"sv, "Short Story"sv,
    // Coding
    "Graphics"sv, "Games"sv, "Demos"sv, "Pascal"sv, "C/C++"sv, "DOS"sv, "Win 3.1"sv, "Win 95/nt"sv,
    // Distro
    "bbs name: "sv, "bbs number: "sv, "years op: "sv, "bbs theme: "sv, "sysop handle: "sv,
    // Request
    "Info for pic: \r\n"sv,
};

} // namespace

std::string_view ApplicantLabel(int k)
{
    assert(k >= 1 && k <= ApplicantFieldCount);
    return ApplicantLabels[k - 1];
}

std::string_view OptionCaption(int i)
{
    assert(i >= 1 && i <= OptionSlotCount);
    return OptionCaptions[i - 1];
}

const SheetEntry &Application::Sheet(int k) const
{
    assert(k >= 1 && k <= SheetEntryCount);
    return sheet_[k - 1];
}

const OptionSlot &Application::Slot(int i) const
{
    assert(i >= 1 && i <= OptionSlotCount);
    return slots_[i - 1];
}

void Application::SetApplicantField(int k, std::string_view text)
{
    assert(k >= 1 && k <= ApplicantFieldCount);
    sheet_[k - 1].Label = ApplicantLabel(k);
    sheet_[k - 1].Value = text;
}

void Application::SetOptionSlot(int i, std::string_view caption, std::string_view mark)
{
    assert(i >= 1 && i <= OptionSlotCount);
    slots_[i - 1].Caption = caption;
    slots_[i - 1].Mark = mark;
}

void Application::CommitOptions()
{
    int k = FirstOptionEntry;
    for (int i = 1; i <= OptionSlotCount; ++i) {
        const OptionSlot &slot = slots_[i - 1];
        if (slot.Mark.empty())
            continue;
        // Only a ticked check box turns into a single space; a board detail
        // or picture request that happens to read "X" is the user's text.
        const bool tickedBox = i <= CheckBoxSlotCount && slot.Mark.str() == CheckedMark;
        sheet_[k - 1].Value = tickedBox ? ShortText(" ") : slot.Mark;
        sheet_[k - 1].Label = slot.Caption;
        ++k;
    }
    // Ends the list here, whatever an earlier commit left behind it.
    sheet_[k - 1].Value = ShortText();
}

bool Application::SheetComplete() const
{
    for (int k = 1; k <= ApplicantFieldCount; ++k)
        if (sheet_[k - 1].Value.empty())
            return false;
    return true;
}

int Application::ListLength() const
{
    int n = 0;
    while (n < SheetEntryCount && !sheet_[n].Value.empty())
        ++n;
    return n;
}

} // namespace kelto
