#pragma once

// File descriptors kept in reserve from start-up for drawing windows. A save
// that fails because the program has run out of descriptors ("Too many open
// files") must still be reported, and on Wayland drawing a window that is
// new on the screen takes descriptors of its own: each new buffer of its
// pixels is a memory file, sent to the compositor as a copy of its
// descriptor, so two at once, and more where several windows are drawn
// anew before the first copy is sent (the first window with a title bar
// also loads its decoration, one for a moment before). On X nothing is
// needed (the program draws without shared memory). The reserve is taken
// before Qt opens anything, so that it holds the lowest numbers, those
// that are still under a limit brought down to what the program has open;
// it is given up where a window to be shown needs it, and taken again at
// each save and after each error box.

namespace kelto::spare_descriptor {

// How many descriptors the reserve holds, and a window to be shown asks for.
inline constexpr int Count = 6;

// Takes the reserve, unless it is held already; at start-up, at each save
// and after each error box. Whatever cannot be had is left until the next
// time.
void Take();

// Gives the reserve up, for a window about to be shown.
void Release();

// Whether as many descriptors as the reserve holds can be had at once now:
// they are opened and closed again.
bool Available();

} // namespace kelto::spare_descriptor
