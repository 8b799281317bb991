// Fuzz target: the input is a program of steps on one application (fill in
// the applicant fields, set a field, set an option slot, commit the options,
// save), run against a folder of its own. After every step the application
// must agree with a plain model of the sheet kept here: every label, value,
// caption and mark exactly the first 255 bytes of the text given, the list
// ending at the first empty value, and the folder holding exactly the files
// saved so far, each exactly the sheet's list at its save, with nothing
// created anywhere else.

#include "fuzz_support.h"

#include "application_file.h"
#include "charset.h"
#include "forwarding_platform.h"
#include "platform.h"
#include "sheet.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>


namespace kelto::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t Max = 255;
constexpr std::string_view Suffix = "_KELTO.APP";

std::string Cut(std::string_view text) { return std::string(text.substr(0, Max)); }

// The sheet as the program's rules describe it, kept apart from the code
// under test.
struct Model {
    std::array<std::pair<std::string, std::string>, SheetEntryCount + 1> sheet; // [1..42]: label, value
    std::array<std::pair<std::string, std::string>, OptionSlotCount + 1> slots; // [1..24]: caption, mark
    std::map<std::string, std::string> files;                                  // the folder: name, bytes

    void SetField(int k, std::string_view text) { sheet[k] = {Cut(ApplicantLabel(k)), Cut(text)}; }
    void SetSlot(int i, std::string_view caption, std::string_view mark) { slots[i] = {Cut(caption), Cut(mark)}; }
    void Commit()
    {
        int k = FirstOptionEntry;
        for (int i = 1; i <= OptionSlotCount; ++i) {
            const auto &[caption, mark] = slots[i];
            if (mark.empty())
                continue;
            sheet[k].first = caption;
            sheet[k].second = (i <= CheckBoxSlotCount && mark == "X") ? " " : mark;
            ++k;
        }
        sheet[k].second.clear();
    }
    int ListLength() const
    {
        for (int k = 1; k <= SheetEntryCount; ++k)
            if (sheet[k].second.empty())
                return k - 1;
        return SheetEntryCount;
    }
    bool Complete() const
    {
        for (int k = 1; k <= ApplicantFieldCount; ++k)
            if (sheet[k].second.empty())
                return false;
        return true;
    }
    std::string Content() const
    {
        std::string bytes;
        for (int k = 1; k <= ListLength(); ++k)
            bytes += sheet[k].first + sheet[k].second + "\r\n";
        return bytes;
    }
};

// The machine's own file calls, confined to one folder: a folder opened
// other than that one, or a name that is not directly in it, stops the run.
// The program's own path is made up to lie in that folder. Nothing is forced
// to disk, which only slows the run down; what a crash does to the file is
// the crash test's matter.
class FolderPlatform final : public test::ForwardingPlatform {
public:
    explicit FolderPlatform(const std::string &folder) : ForwardingPlatform(folder + "/kelto"), prefix_(folder + "/")
    {
    }

    int Rename(int folder, const std::string &from, const std::string &to) override
    {
        Inside(to, "Rename");
        return ForwardingPlatform::Rename(folder, from, to);
    }
    int Flush(int) override { return 0; }
    int FlushFolder(int) override { return 0; }

private:
    int Before(std::string_view call, const std::string *path) override
    {
        if (call == "OpenFolder")
            FUZZ_REQUIRE(*path == prefix_, "the folder opened is " + Visible(*path));
        else if (path)
            Inside(*path, call);
        return 0;
    }

    // A name directly in the folder: no "/", not the folder itself or its parent.
    void Inside(const std::string &name, std::string_view call) const
    {
        const bool inside = !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
                            name.find('\0') == std::string::npos;
        FUZZ_REQUIRE(inside, std::string(call) + " outside the folder: " + Visible(name));
    }

    std::string prefix_;
};

KELTO_FUZZ_CHECK std::map<std::string, std::string> FolderContent(const std::string &folder)
{
    std::map<std::string, std::string> content;
    for (const auto &entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        content[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return content;
}

KELTO_FUZZ_CHECK void CheckAgainstModel(const Application &application, const Model &model)
{
    for (int k = 1; k <= SheetEntryCount; ++k) {
        const SheetEntry &entry = application.Sheet(k);
        FUZZ_REQUIRE(entry.Label.str() == model.sheet[k].first, "label of entry " + std::to_string(k) + " is \"" +
                                                               Visible(entry.Label.str()) + "\", expected \"" +
                                                               Visible(model.sheet[k].first) + "\"");
        FUZZ_REQUIRE(entry.Value.str() == model.sheet[k].second, "value of entry " + std::to_string(k) + " is \"" +
                                                                Visible(entry.Value.str()) + "\", expected \"" +
                                                                Visible(model.sheet[k].second) + "\"");
    }
    for (int i = 1; i <= OptionSlotCount; ++i) {
        const OptionSlot &slot = application.Slot(i);
        FUZZ_REQUIRE(slot.Caption.str() == model.slots[i].first && slot.Mark.str() == model.slots[i].second,
                "slot " + std::to_string(i) + " differs");
    }
    FUZZ_REQUIRE(application.ListLength() == model.ListLength(),
            "the list has " + std::to_string(application.ListLength()) + " entries, expected " +
                std::to_string(model.ListLength()));
    FUZZ_REQUIRE(application.SheetComplete() == model.Complete(), "completeness differs");
    FUZZ_REQUIRE(ApplicationFileContent(application) == model.Content(), "the file's content differs from the list");
}

KELTO_FUZZ_CHECK void CheckFolders(const Folders &folders, const Model &model)
{
    FUZZ_REQUIRE(folders.Beside() == std::set<std::string>{"app"}, "something was created beside the program's folder");

    const auto actual = FolderContent(folders.folder);
    for (const auto &[name, bytes] : actual) {
        const auto expected = model.files.find(name);
        FUZZ_REQUIRE(expected != model.files.end(), "the folder holds an unexpected file " + Visible(name));
        FUZZ_REQUIRE(bytes == expected->second, Visible(name) + " holds \"" + Visible(bytes) + "\", expected \"" +
                                               Visible(expected->second) + "\"");
    }
    FUZZ_REQUIRE(actual.size() == model.files.size(), "a saved file is missing from the folder");
}

void Save(Application &application, Model &model, FolderPlatform &platform)
{
    const std::string &abbreviation = model.sheet[1].second;
    // What the save must do: leave an incomplete sheet alone, refuse an
    // abbreviation that cannot stand in a name before touching anything,
    // meet a name too long for the folder with "Invalid filename", and
    // otherwise write the list. Which abbreviations are refused is the
    // program's own check, held to its rule by the file_name target.
    enum { Incomplete, Refused, TooLong, Saved } expected = Saved;
    if (!model.Complete())
        expected = Incomplete;
    else if (!AbbreviationAllowed(abbreviation))
        expected = Refused;
    else if (Windows1252ToUtf8(abbreviation).size() + Suffix.size() > 255)
        expected = TooLong;

    try {
        const SaveResult result = SaveApplication(application, platform);
        if (result == SaveResult::Incomplete) {
            FUZZ_REQUIRE(expected == Incomplete, "a complete sheet was answered Incomplete");
        } else {
            FUZZ_REQUIRE(expected == Saved, "saved where the save should have been stopped");
            model.files[Windows1252ToUtf8(abbreviation) + std::string(Suffix)] = model.Content();
        }
    } catch (const IoError &error) {
        FUZZ_REQUIRE(expected == Refused || expected == TooLong,
                "the save failed: " + error.message() + " (system error " + std::to_string(error.systemError()) +
                    ")");
        FUZZ_REQUIRE(error.code() == 3 && error.message() == "Invalid filename",
                "the save failed with code " + std::to_string(error.code()) + " " + error.message());
        if (expected == Refused)
            FUZZ_REQUIRE(error.systemError() == 0, "a refused abbreviation reached the system");
    }
}

} // namespace
} // namespace kelto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace kelto;
    using namespace kelto::fuzz;

    const Folders &folders = Folders::Get();
    folders.Empty();

    FolderPlatform platform(folders.folder);
    Application application;
    Model model;
    Input input(data, size);

    // A step is chosen by its byte: "f", "a", "s", "c", "w", or any other
    // byte taken modulo five.
    static constexpr std::string_view Steps = "fascw";
    for (int step = 0; step < 512 && !input.AtEnd(); ++step) {
        const std::uint8_t op = input.Byte();
        const char kind = Steps.find(static_cast<char>(op)) != std::string_view::npos
                              ? static_cast<char>(op)
                              : Steps[op % Steps.size()];
        switch (kind) {
        case 'f': { // all eleven fields, with an abbreviation of 0 to 3 bytes, so that
                    // a short input already reaches a save that writes
            static constexpr std::array<std::string_view, ApplicantFieldCount> Fields = {
                "", "Zed", "Ann Bell", "1 Main St", "Springfield", "IL", "62701", "555-0100", "555-0199",
                "Likes art\r\nand code\r\n", "ab@example.org"};
            const std::string abbreviation(input.Bytes(input.Byte() % 4));
            for (int k = 1; k <= ApplicantFieldCount; ++k) {
                const std::string_view text = k == 1 ? std::string_view(abbreviation) : Fields[k - 1];
                application.SetApplicantField(k, text);
                model.SetField(k, text);
            }
            break;
        }
        case 'a': { // one field
            const int k = 1 + input.Byte() % ApplicantFieldCount;
            const std::string text = input.Text();
            application.SetApplicantField(k, text);
            model.SetField(k, text);
            break;
        }
        case 's': { // one slot: its own caption or any text; no mark, "X" or any text
            const int i = 1 + input.Byte() % OptionSlotCount;
            const std::uint8_t how = input.Byte();
            const std::string caption = (how & 1) ? std::string(OptionCaption(i)) : input.Text();
            const int markKind = (how >> 1) % 3;
            const std::string mark = markKind == 0 ? std::string() : markKind == 1 ? std::string("X") : input.Text();
            application.SetOptionSlot(i, caption, mark);
            model.SetSlot(i, caption, mark);
            break;
        }
        case 'c':
            application.CommitOptions();
            model.Commit();
            break;
        case 'w':
            Save(application, model, platform);
            break;
        }
        CheckAgainstModel(application, model);
        if (kind == 'w') // only a save may touch the folders
            CheckFolders(folders, model);
    }
    CheckFolders(folders, model);
    return 0;
}
