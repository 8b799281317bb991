#pragma once

// The fonts the program draws with, found without reading every font on the
// machine. Qt learns the fonts from fontconfig, and on a machine with
// thousands of them it reads them all before it draws its first text: tens of
// milliseconds before a window can come up. The program uses two faces, so it
// gives fontconfig a configuration of its own with those alone:
//   - Liberation Sans, the font of every window of the program;
//   - DejaVu Sans, for everything else: the error box (which uses the
//     desktop's default font, "Sans Serif" in a plain X session) and any
//     character Liberation Sans does not have, such as those of a folder's
//     name in the error box.
// The machine's own rules for drawing fonts (antialiasing, hinting, the
// user's own settings) still hold, so that text looks as in any other program.
namespace kelto::program_fonts {

// Makes fontconfig know only the program's faces; call it before Qt draws
// or measures any text (Qt reads its fonts then). Where either face is missing, or the user has
// pointed fontconfig at a configuration of their own (FONTCONFIG_FILE or
// FONTCONFIG_PATH), it changes nothing and returns false: Qt then reads the
// machine's fonts as usual. Only the first call does anything.
bool UseProgramFonts();

} // namespace kelto::program_fonts
