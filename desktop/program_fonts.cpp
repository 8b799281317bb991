#include "program_fonts.h"

#include <fontconfig/fontconfig.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace kelto::program_fonts {

namespace {

// Where the faces lie, as found on the machine the program was built on
// (desktop/CMakeLists.txt).
constexpr const char *FontFolders[] = {KELTO_LIBERATION_FOLDER, KELTO_DEJAVU_FOLDER};
constexpr const char *Faces[] = {"Liberation Sans", "DejaVu Sans"};
constexpr const char *FallbackFace = "DejaVu Sans";

// fontconfig's own folder of rules, numbered by kind: 10-29 say how fonts
// are drawn, 50 and 51 read the user's and the machine's own settings, 80-99
// adjust the fonts as they are read and make up missing weights. The others
// map families to one another and pick among installed fonts: with two faces
// named outright they have nothing to do, and reading them would cost more
// than the rest together.
constexpr const char RulesFolder[] = KELTO_FONTCONFIG_CONFDIR "/conf.d";

bool DrawingRule(const std::string &name)
{
    if (name.size() < 8 || name.compare(name.size() - 5, 5, ".conf") != 0 || name[2] != '-')
        return false;
    if (name[0] < '0' || name[0] > '9' || name[1] < '0' || name[1] > '9')
        return false;
    const int number = (name[0] - '0') * 10 + (name[1] - '0');
    return (number >= 10 && number <= 29) || number == 50 || number == 51 || number >= 80;
}

std::string Escaped(const std::string &text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Configuration()
{
    std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                      "<fontconfig>\n";
    for (const char *folder : FontFolders)
        xml += "  <dir>" + Escaped(folder) + "</dir>\n";
    xml += "  <cachedir>" + Escaped(KELTO_FONTCONFIG_CACHEDIR) + "</cachedir>\n"
           "  <cachedir prefix=\"xdg\">fontconfig</cachedir>\n";
    // Listed with the C library, which the program has in memory already
    // (std::filesystem would add its own code to the program's memory).
    std::vector<std::string> rules;
    if (DIR *folder = opendir(RulesFolder)) {
        while (const dirent *entry = readdir(folder)) {
            const std::string name = entry->d_name;
            if (DrawingRule(name))
                rules.push_back(std::string(RulesFolder) + '/' + name);
        }
        closedir(folder);
    }
    std::sort(rules.begin(), rules.end());
    for (const std::string &rule : rules)
        xml += "  <include ignore_missing=\"yes\">" + Escaped(rule) + "</include>\n";
    // Only the two faces, whatever else lies in their folders or the user's.
    xml += "  <selectfont>\n    <rejectfont><pattern/></rejectfont>\n    <acceptfont>\n";
    for (const char *face : Faces)
        xml += "      <pattern><patelt name=\"family\"><string>" + Escaped(face) + "</string></patelt></pattern>\n";
    xml += "    </acceptfont>\n  </selectfont>\n";
    // Any other family asked for (the desktop's default font) is the fallback.
    xml += "  <match target=\"pattern\">\n";
    for (const char *face : Faces)
        xml += "    <test qual=\"all\" name=\"family\" compare=\"not_eq\"><string>" + Escaped(face) + "</string></test>\n";
    xml += "    <edit name=\"family\" mode=\"prepend_first\" binding=\"strong\"><string>" + Escaped(FallbackFace)
           + "</string></edit>\n  </match>\n</fontconfig>\n";
    return xml;
}

// Whether the configuration holds a font of the family.
bool Holds(FcConfig *config, const char *family)
{
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family));
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet *found = FcFontList(config, pattern, objects);
    const bool holds = found != nullptr && found->nfont > 0;
    if (found)
        FcFontSetDestroy(found);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return holds;
}

bool UseOnce()
{
    if (std::getenv("FONTCONFIG_FILE") != nullptr || std::getenv("FONTCONFIG_PATH") != nullptr)
        return false;
    FcConfig *config = FcConfigCreate();
    if (config == nullptr)
        return false;
    const std::string xml = Configuration();
    bool ready = FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(xml.c_str()), FcFalse)
                 && FcConfigBuildFonts(config);
    for (const char *face : Faces)
        ready = ready && Holds(config, face);
    // The configuration becomes fontconfig's own, which keeps it from then on.
    if (!ready || !FcConfigSetCurrent(config)) {
        FcConfigDestroy(config);
        return false;
    }
    FcConfigDestroy(config);
    return true;
}

} // namespace

bool UseProgramFonts()
{
    static const bool used = UseOnce();
    return used;
}

} // namespace kelto::program_fonts
