// The application sheet, the option slots and committing them.

#include "sheet.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace kelto {
namespace {

using test::CompleteApplication;

// Chooses every one of the 24 slots the way the Options dialog does: the
// check boxes ticked, the edits and the memo filled.
void ChooseAllSlots(Application &application)
{
    // Slots count from 1: check boxes take 1 to 18, edits and the memo 19 to 24. With every slot
    // chosen, slot i is committed to entry i + 11, behind the eleven applicant fields.
    for (int i = 1; i <= CheckBoxSlotCount; ++i)
        application.SetOptionSlot(i, OptionCaption(i), CheckedMark);
    // The slot number in the text shows which slot reached an entry, so slot 19 must turn up as
    // "text 19" in entry 30.
    for (int i = CheckBoxSlotCount + 1; i <= OptionSlotCount; ++i)
        application.SetOptionSlot(i, OptionCaption(i), "text " + std::to_string(i));
}

TEST(SheetTest, StartsEmptyAndIncomplete)
{
    const Application application;
    EXPECT_EQ(application.ListLength(), 0);
    EXPECT_FALSE(application.SheetComplete());
    for (int k = 1; k <= SheetEntryCount; ++k) {
        EXPECT_TRUE(application.Sheet(k).Label.empty()) << "entry " << k;
        EXPECT_TRUE(application.Sheet(k).Value.empty()) << "entry " << k;
    }
    // An empty mark is what makes a slot count as not chosen, so a new application has no options
    // to commit.
    for (int i = 1; i <= OptionSlotCount; ++i)
        EXPECT_TRUE(application.Slot(i).Mark.empty()) << "slot " << i;
}

TEST(SheetTest, CompleteOnlyWhenAllElevenFieldsHoldText)
{
    for (int k = 1; k <= ApplicantFieldCount; ++k) {
        // Built anew for each field, because a field emptied in the previous round would make the
        // completeness check below fail at once.
        Application application = CompleteApplication();
        ASSERT_TRUE(application.SheetComplete());
        application.SetApplicantField(k, "");
        EXPECT_FALSE(application.SheetComplete()) << "entry " << k << " emptied";
        EXPECT_EQ(application.Sheet(k).Label.str(), ApplicantLabel(k)) << "an emptied field keeps its label";
        // The list stops before the first empty value, even if later fields hold text: emptying
        // field 1 gives length 0, emptying field 11 gives 10.
        EXPECT_EQ(application.ListLength(), k - 1);
    }
}

TEST(SheetTest, OptionEntriesPlayNoPartInCompleteness)
{
    Application application;
    ChooseAllSlots(application);
    application.CommitOptions();
    EXPECT_FALSE(application.SheetComplete());
    // The commit did fill entries from 12 on, but entry 1 is empty and the list ends before it.
    EXPECT_EQ(application.ListLength(), 0);
}

TEST(SheetTest, ListEndsAfterTheApplicantFieldsUntilOptionsAreCommitted)
{
    Application application = CompleteApplication();
    ChooseAllSlots(application);
    EXPECT_EQ(application.ListLength(), ApplicantFieldCount);
    EXPECT_TRUE(application.Sheet(FirstOptionEntry).Label.empty());
}

TEST(SheetTest, CommittingAllSlotsFillsEntries12To35AndEndsTheList)
{
    Application application = CompleteApplication();
    ChooseAllSlots(application);
    application.CommitOptions();

    EXPECT_EQ(application.ListLength(), 35);
    EXPECT_EQ(application.Sheet(12).Label.str(), "ASCII");
    // A ticked box is stored as one space rather than as its mark. The value must not be empty, or
    // the list would end at this entry.
    EXPECT_EQ(application.Sheet(12).Value.str(), " ");
    EXPECT_EQ(application.Sheet(29).Label.str(), "Win 95/nt");
    EXPECT_EQ(application.Sheet(29).Value.str(), " ");
    EXPECT_EQ(application.Sheet(30).Label.str(), "bbs name: ");
    EXPECT_EQ(application.Sheet(30).Value.str(), "text 19");
    EXPECT_EQ(application.Sheet(35).Label.str(), "Info for pic: \r\n");
    EXPECT_EQ(application.Sheet(35).Value.str(), "text 24");
    // The empty value behind the last option is what ends the list at 11 + 24 = 35.
    EXPECT_TRUE(application.Sheet(36).Value.empty());
    for (int k = 36; k <= SheetEntryCount; ++k)
        EXPECT_TRUE(application.Sheet(k).Label.empty()) << "entry " << k << " is never used";
}

TEST(SheetTest, CommittingNothingEndsTheListAfterAnEarlierCommitOfMany)
{
    Application application = CompleteApplication();
    ChooseAllSlots(application);
    application.CommitOptions();
    // The captions stay and only the marks are emptied, so the second commit finds no chosen slot.
    for (int i = 1; i <= OptionSlotCount; ++i)
        application.SetOptionSlot(i, OptionCaption(i), "");
    application.CommitOptions();

    EXPECT_EQ(application.ListLength(), ApplicantFieldCount);
    // The commit ends the list by emptying the value just behind the last entry it wrote, here
    // entry 12 as it wrote none.
    EXPECT_TRUE(application.Sheet(12).Value.empty());
    EXPECT_EQ(application.Sheet(12).Label.str(), "ASCII") << "ending the list leaves the label";
    // Readers must stop at ListLength(), since a non-empty value further on may be left from an
    // earlier commit.
    EXPECT_EQ(application.Sheet(13).Value.str(), " ") << "behind the end, old entries stay but are not read";
}

TEST(SheetTest, UnchosenSlotsLeaveNoGap)
{
    Application application = CompleteApplication();
    application.SetOptionSlot(3, "SVGA 256c", CheckedMark);
    application.SetOptionSlot(20, "bbs number: ", "555-0142");
    // A caption with an empty mark is not a choice, so only slots 3 and 20 are committed, in slot
    // order, and the length is 11 + 2 = 13.
    application.SetOptionSlot(22, "bbs theme: ", "");
    application.CommitOptions();

    EXPECT_EQ(application.ListLength(), 13);
    EXPECT_EQ(application.Sheet(12).Label.str(), "SVGA 256c");
    EXPECT_EQ(application.Sheet(13).Label.str(), "bbs number: ");
    EXPECT_EQ(application.Sheet(13).Value.str(), "555-0142");
}

TEST(SheetTest, RecommitFollowsTheCurrentSlots)
{
    Application application = CompleteApplication();
    application.SetOptionSlot(1, "ASCII", CheckedMark);
    application.SetOptionSlot(2, "ANSI", CheckedMark);
    application.CommitOptions();
    application.SetOptionSlot(1, "ASCII", "");
    EXPECT_EQ(application.Sheet(12).Label.str(), "ASCII") << "slots reach the sheet only on commit";
    application.CommitOptions();

    // "ANSI" moves up from entry 13 to 12, as each commit fills the entries again from 12.
    EXPECT_EQ(application.ListLength(), 12);
    EXPECT_EQ(application.Sheet(12).Label.str(), "ANSI");
}

struct MarkCase {
    // Also used as the last part of the test's name, so it must be unique and made of letters,
    // digits or underscores.
    const char *name;
    int slot;
    const char *mark;
    const char *committed;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MarkCase. Without it, failures would print the struct's raw bytes.
void PrintTo(const MarkCase &c, std::ostream *out) { *out << c.name; }

class CommittedMarkTest : public testing::TestWithParam<MarkCase> {};

TEST_P(CommittedMarkTest, OnlyATickedCheckBoxBecomesOneSpace)
{
    const MarkCase &c = GetParam();
    Application application = CompleteApplication();
    application.SetOptionSlot(c.slot, OptionCaption(c.slot), c.mark);
    application.CommitOptions();
    // The only chosen slot lands in entry 12 whatever its number. The assertion stops the test if
    // the slot was not committed at all.
    ASSERT_EQ(application.ListLength(), 12);
    EXPECT_EQ(application.Sheet(12).Value.str(), c.committed);
    EXPECT_EQ(application.Sheet(12).Label.str(), OptionCaption(c.slot));
}

// Slots 18 and 19 sit on either side of the boundary: the same "X" becomes a space in the last
// check box and stays "X" in the first edit.
INSTANTIATE_TEST_SUITE_P(Marks, CommittedMarkTest,
                         testing::Values(MarkCase{"FirstCheckBox", 1, "X", " "},
                                         MarkCase{"LastCheckBox", 18, "X", " "},
                                         MarkCase{"BoardNameX", 19, "X", "X"},
                                         MarkCase{"SysopHandleX", 23, "X", "X"},
                                         MarkCase{"PictureRequestX", 24, "X", "X"},
                                         MarkCase{"LowerCaseX", 19, "x", "x"},
                                         MarkCase{"TwoXs", 21, "XX", "XX"},
                                         MarkCase{"SpaceThenX", 22, " X", " X"},
                                         MarkCase{"MemoLines", 24, "a\r\nb\r\n", "a\r\nb\r\n"}),
                         [](const testing::TestParamInfo<MarkCase> &info) { return std::string(info.param.name); });

TEST(SheetTest, LongTextsKeepTheirFirst255Bytes)
{
    std::string text(300, 'a');
    // The running alphabet makes the position of a cut visible: the first 255 bytes start with
    // 'a', the last 255 would start with 't' (45 % 26 = 19).
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + i % 26);
    const std::string first255 = text.substr(0, 255);

    Application application;
    application.SetApplicantField(3, text);
    application.SetOptionSlot(19, text, text);
    application.CommitOptions();

    EXPECT_EQ(application.Sheet(3).Value.str(), first255);
    EXPECT_EQ(application.Slot(19).Caption.str(), first255);
    EXPECT_EQ(application.Slot(19).Mark.str(), first255);
    // Slot 19 is the only one chosen, so its text goes to entry 12 although most applicant fields
    // are empty.
    EXPECT_EQ(application.Sheet(12).Value.str(), first255);
    // Both sides of the limit: 255 bytes fit whole, and of 256 the last is dropped.
    EXPECT_EQ(ShortText(std::string(255, 'b')).length(), 255u);
    EXPECT_EQ(ShortText(std::string(256, 'b')).length(), 255u);
}

} // namespace
} // namespace kelto
