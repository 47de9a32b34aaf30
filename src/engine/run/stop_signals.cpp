#include "engine/run/stop_signals.h"

#include <csignal>
#include <initializer_list>

namespace scalora {

namespace {

volatile std::sig_atomic_t stop_signal = 0;

extern "C" void on_stop_signal(int) { stop_signal = 1; }

}  // namespace

void catch_stop_signals() {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // writes and waits carry on; the run decides when to stop
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

bool stop_signal_caught() { return stop_signal != 0; }

}  // namespace scalora
