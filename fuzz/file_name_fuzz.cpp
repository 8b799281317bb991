// Fuzz target: the abbreviation check and the file's name. The input is a
// length byte, an abbreviation of that many bytes, and the program's path.
// An abbreviation the check allows must give a name directly in the
// program's folder, and the whole save may then create nothing anywhere
// else; one it refuses must stop the save before any call to the system.

#include "fuzz_support.h"

#include "application_file.h"
#include "forwarding_platform.h"
#include "platform.h"
#include "sheet.h"

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

namespace kelto::fuzz {
namespace {

constexpr std::string_view Suffix = "_KELTO.APP";

// A name that lies directly in the folder given by its prefix (empty for the
// current folder).
bool DirectlyIn(const std::string &path, const std::string &prefix)
{
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
           path.find('/', prefix.size()) == std::string::npos;
}

// A system that creates nothing: it reports the program's path, opens no
// folder but checks that it is the program's, finds no file at the target,
// refuses the temporary file (EROFS) after checking that its name stays in
// that folder, and stops the run on any other call. With `noCalls` every
// call at all stops the run.
class StoppingPlatform final : public test::ForwardingPlatform {
public:
    StoppingPlatform(std::string executablePath, std::string prefix, bool noCalls)
        : ForwardingPlatform(std::move(executablePath)), prefix_(std::move(prefix)), noCalls_(noCalls)
    {
    }

    int OpenFolder(const std::string &path, int &folder) override
    {
        FUZZ_REQUIRE(!noCalls_, "OpenFolder was called for a refused abbreviation");
        FUZZ_REQUIRE(path == (prefix_.empty() ? std::string(".") : prefix_),
                     "the folder opened is not the program's: " + Visible(path));
        folder = -1; // no descriptor: nothing reaches the system
        return 0;
    }

    bool created = false;

private:
    // Every call but the one for the program's path and the folder's close
    // is answered here: none reaches the system.
    int Before(std::string_view call, const std::string *path) override
    {
        FUZZ_REQUIRE(!noCalls_, std::string(call) + " was called for a refused abbreviation");
        if (call == "ExecutablePath" || call == "Close")
            return 0;
        if (call == "Inspect") {
            FUZZ_REQUIRE(PlainName(*path), "the target lies outside the program's folder: " + Visible(*path));
            return ENOENT;
        }
        if (call == "CreateNew") {
            FUZZ_REQUIRE(PlainName(*path), "a file would be created outside the program's folder: " + Visible(*path));
            created = true;
            return EROFS;
        }
        Fail(std::string(call) + " was called after the temporary file was refused");
    }

    // A name in the folder itself.
    static bool PlainName(const std::string &name)
    {
        return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
    }

    std::string prefix_;
    bool noCalls_;
};

} // namespace
} // namespace kelto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace kelto;
    using namespace kelto::fuzz;

    Input input(data, size);
    const std::string abbreviation(input.Bytes(input.Byte()));
    const std::string executablePath(input.Rest());

    const bool allowed = AbbreviationAllowed(abbreviation);
    FUZZ_REQUIRE(allowed == AllowedByRule(abbreviation),
            "the check answers " + std::string(allowed ? "allowed" : "refused") + " for \"" +
                Visible(abbreviation) + "\"");

    const std::size_t slash = executablePath.rfind('/');
    const std::string prefix = slash == std::string::npos ? std::string() : executablePath.substr(0, slash + 1);
    const std::string name = ApplicationFileName(executablePath, abbreviation);
    FUZZ_REQUIRE(name == prefix + abbreviation + std::string(Suffix), "the name is \"" + Visible(name) + "\"");
    if (allowed)
        FUZZ_REQUIRE(DirectlyIn(name, prefix), "an allowed abbreviation leaves the folder: " + Visible(name));

    if (abbreviation.empty())
        return 0; // an empty field is an incomplete sheet, not a name

    Application application;
    application.SetApplicantField(1, abbreviation);
    for (int k = 2; k <= ApplicantFieldCount; ++k)
        application.SetApplicantField(k, "x");
    StoppingPlatform platform(executablePath, prefix, !allowed);
    try {
        SaveApplication(application, platform);
        Fail("the save succeeded on a system that creates nothing");
    } catch (const IoError &error) {
        if (allowed) {
            FUZZ_REQUIRE(platform.created && error.systemError() == EROFS && error.code() == 5,
                    "the save failed with \"" + error.message() + "\" before creating its file");
        } else {
            FUZZ_REQUIRE(error.code() == 3 && error.message() == "Invalid filename" && error.systemError() == 0,
                    "a refused abbreviation failed with \"" + error.message() + "\"");
        }
    }
    return 0;
}
