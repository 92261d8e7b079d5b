/*
 * Asks the Linux scheduler for the process's affinity mask first and otherwise takes the standard
 * library's count.
 */
#include "platform/UsableCores.hpp"

#include <algorithm>
#include <thread>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sched.h>
#endif

int UsableCores() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    // hardware_concurrency may return 0 when the count is unknown; the floor turns that into 1.
    return std::max(1u, std::thread::hardware_concurrency());
}
