// Fuzz target: the abbreviation check and the file's name. The input is a
// length byte, an abbreviation of that many bytes, and a path for the
// program. What must hold, whatever the bytes:
// - the name is the program's folder, the abbreviation (its Windows-1252
//   letters in UTF-8) and "_KELTO.APP";
// - an abbreviation that the save accepts gives, in a real folder, one file
//   directly in the program's folder, named the abbreviation followed by
//   "_KELTO.APP", and nothing else in that folder or beside it;
// - one that it refuses makes no call to the system and answers code 3,
//   "Invalid filename";
// - every byte that cannot stand in a file name (/ \ : NUL and the other
//   control bytes, DEL, * ? " < > |, and the five bytes that Windows-1252
//   leaves undefined) makes the abbreviation refused, at its start, in its
//   middle or at its end.

#include "fuzz_support.h"

#include "application_file.h"
#include "charset.h"
#include "forwarding_platform.h"
#include "platform.h"
#include "sheet.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kelto::fuzz {
namespace {

constexpr std::string_view Suffix = "_KELTO.APP";
constexpr std::size_t NameMax = 255; // the longest name of a file in a folder

// Every byte that a file name may not hold.
const std::vector<char> &RefusedBytes()
{
    static const std::vector<char> bytes = [] {
        std::vector<char> all;
        for (int byte = 0; byte < 32; ++byte)
            all.push_back(static_cast<char>(byte));
        for (const int byte : {0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D})
            all.push_back(static_cast<char>(byte));
        for (const char c : std::string_view("/\\:*?\"<>|"))
            all.push_back(c);
        return all;
    }();
    return bytes;
}

// The machine's own files, nothing forced to disk (which only slows the
// run down; what a crash does to the file is the crash test's matter).
class FolderPlatform final : public test::ForwardingPlatform {
public:
    using ForwardingPlatform::ForwardingPlatform;
    int Flush(int) override { return 0; }
    int FlushFolder(int) override { return 0; }
};

// A system that refuses every call and counts them.
class RefusingPlatform final : public test::ForwardingPlatform {
public:
    RefusingPlatform() : ForwardingPlatform("/nowhere/kelto") {}
    int calls = 0;

private:
    int Before(std::string_view, const std::string *) override
    {
        ++calls;
        return EPERM;
    }
};

Application Filled(std::string_view abbreviation)
{
    Application application;
    application.SetApplicantField(1, abbreviation);
    for (int k = 2; k <= ApplicantFieldCount; ++k)
        application.SetApplicantField(k, "x");
    return application;
}

// A refused abbreviation: no call at all, code 3.
KELTO_FUZZ_CHECK void CheckRefused(const std::string &abbreviation)
{
    RefusingPlatform platform;
    const Application application = Filled(abbreviation);
    try {
        SaveApplication(application, platform);
        Fail("the save of the refused \"" + Visible(abbreviation) + "\" succeeded");
    } catch (const IoError &error) {
        FUZZ_REQUIRE(error.code() == 3 && error.message() == "Invalid filename",
                     "the refused \"" + Visible(abbreviation) + "\" failed with code " +
                         std::to_string(error.code()) + " \"" + error.message() + "\"");
    }
    FUZZ_REQUIRE(platform.calls == 0, "the save of the refused \"" + Visible(abbreviation) + "\" made " +
                                          std::to_string(platform.calls) + " calls to the system");
}

// An accepted abbreviation, saved for real: one file of the right name in
// the program's folder and nothing else anywhere; a name too long for the
// folder answers code 3 and leaves nothing.
KELTO_FUZZ_CHECK void CheckAccepted(const std::string &abbreviation)
{
    const Folders &folders = Folders::Get();
    folders.Empty();
    FolderPlatform platform(folders.folder + "/kelto");
    const Application application = Filled(abbreviation);
    const std::string name = Windows1252ToUtf8(abbreviation) + std::string(Suffix);
    const bool fits = name.size() <= NameMax;
    try {
        FUZZ_REQUIRE(SaveApplication(application, platform) == SaveResult::Saved,
                     "a complete sheet was not saved");
        FUZZ_REQUIRE(fits, "saved \"" + Visible(name) + "\", a name longer than a folder holds");
    } catch (const IoError &error) {
        FUZZ_REQUIRE(!fits && error.code() == 3,
                     "the save of \"" + Visible(abbreviation) + "\" failed: " + error.message() + " (system error " +
                         std::to_string(error.systemError()) + ")");
    }
    FUZZ_REQUIRE(folders.Beside() == std::set<std::string>{"app"},
                 "the save of \"" + Visible(abbreviation) + "\" made something beside the program's folder");
    const std::set<std::string> inside = folders.Inside();
    if (!fits) {
        FUZZ_REQUIRE(inside.empty(), "a name too long left \"" + Visible(*inside.begin()) + "\"");
        return;
    }
    FUZZ_REQUIRE(inside == std::set<std::string>{name},
                 "the folder holds " + std::to_string(inside.size()) + " names, first \"" +
                     Visible(inside.empty() ? std::string() : *inside.begin()) + "\", expected \"" + Visible(name) +
                     "\"");
    std::ifstream in(folders.folder + "/" + name, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    FUZZ_REQUIRE(bytes.starts_with("2 letter abv: " + abbreviation + "\r\nHandle: x\r\n"),
                 Visible(name) + " holds \"" + Visible(bytes.substr(0, 300)) + "\"");
}

} // namespace
} // namespace kelto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace kelto;
    using namespace kelto::fuzz;

    Input input(data, size);
    const std::string abbreviation(input.Bytes(input.Byte()));
    const std::string executablePath(input.Rest());

    // The name, for any path of the program.
    const std::size_t slash = executablePath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : executablePath.substr(0, slash + 1);
    const std::string name = ApplicationFileName(executablePath, abbreviation);
    FUZZ_REQUIRE(name == folder + Windows1252ToUtf8(abbreviation) + std::string(Suffix),
                 "the name is \"" + Visible(name) + "\"");

    // Letters, digits, spaces, dots, dashes and underscores always stand in
    // a name.
    if (abbreviation.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .-_") ==
        std::string::npos)
        FUZZ_REQUIRE(AbbreviationAllowed(abbreviation), "\"" + Visible(abbreviation) + "\" is refused");

    // Each byte that may not stand in a name, put at the start, in the
    // middle and at the end, is refused, and its save stopped.
    const std::string base = abbreviation.substr(0, 254); // room for one more byte in the field
    for (const char byte : RefusedBytes()) {
        for (const std::size_t at : {std::size_t(0), base.size() / 2, base.size()}) {
            std::string planted = base;
            planted.insert(at, 1, byte);
            FUZZ_REQUIRE(!AbbreviationAllowed(planted), "\"" + Visible(planted) + "\" is allowed");
            CheckRefused(planted);
        }
    }

    // The abbreviation itself, saved. An empty field is an incomplete
    // sheet, not a name.
    if (abbreviation.empty())
        return 0;
    if (AbbreviationAllowed(abbreviation))
        CheckAccepted(abbreviation);
    else
        CheckRefused(abbreviation);
    return 0;
}
