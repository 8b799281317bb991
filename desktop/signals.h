#pragma once

// The signals the system sends the program, answered as the program's own
// events: SIGTERM, SIGINT and SIGHUP end it as the window system's close of
// the program does (nothing saved, status 0), unless the program was started
// with them ignored (under nohup, SIGHUP); and a write past the limit on a
// file's size, or to a standard error that nobody reads any more, is a
// failed write, not the end of the program.

namespace kelto {

// Called once at start-up, once the application object exists. A signal
// only wakes the event loop, which ends the program once the event being
// handled is done: a save under way finishes, or fails and takes its
// temporary file away, before the program ends.
void EndOnTerminatingSignals();

} // namespace kelto
