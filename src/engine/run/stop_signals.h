// SIGINT, SIGTERM and SIGHUP as a request to stop a console run: the
// handler only notes the signal, and the run, which looks at the note after
// each file, ends once the file at hand is finished, so no output is ever
// left half-written or under a temporary name.
#pragma once

namespace scalora {

// Installs the handlers for the three signals.
void catch_stop_signals();

// True once one of the three signals has arrived.
bool stop_signal_caught();

}  // namespace scalora
