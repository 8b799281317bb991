#pragma once

// One file descriptor kept in reserve from start-up for the error report.
// A save that fails because the program has run out of descriptors
// ("Too many open files") must still be reported, and drawing a window
// takes a descriptor of its own: the spare one is given up just before the
// error box is shown and taken again once the box is answered.

namespace kelto::spare_descriptor {

// Takes the spare descriptor, unless it is held already; at start-up, and
// after each error box. Where none is to be had, nothing is held until the
// next time.
void Take();

// Gives the spare descriptor up, when it is held, for the error box to use.
void Release();

} // namespace kelto::spare_descriptor
