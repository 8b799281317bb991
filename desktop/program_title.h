#pragma once

namespace kelto {

// The program's title, under which the window system lists it.
inline constexpr char ProgramTitle[] = "Kelto Application Generator";

} // namespace kelto
