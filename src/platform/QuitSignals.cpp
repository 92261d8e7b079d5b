#include "platform/QuitSignals.hpp"

#include <csignal>
#include <initializer_list>

namespace {
volatile std::sig_atomic_t quit = 0;

#ifndef __EMSCRIPTEN__
void OnQuitSignal(int) {
    quit = 1;
}
#endif
} // namespace

void CatchQuitSignals() {
#ifndef __EMSCRIPTEN__ // a page has no signals
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND; // the next one is the default: the process ends
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
#endif
}

bool QuitSignalled() {
    return quit != 0;
}
