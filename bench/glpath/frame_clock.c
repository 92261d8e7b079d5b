// Preloaded into a windowed game: counts the frames it presents, presses keys at given frames
// and prints the process's CPU time per frame (every thread, the GL driver's included) over a
// range of frames, then quits. Works on any build that presents through SDL_RenderPresent.
//   FRAME_CLOCK=FROM:TO                 frames measured, e.g. 200:500
//   FRAME_CLOCK_KEYS=F:down:Return,...  key presses (SDL key names) before frame F is drawn
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static long frame;
static long from = 200, to = 500;
static double cpuFrom, wallFrom;

static double Seconds(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static void PressKeys(long at) {
    const char* keys = getenv("FRAME_CLOCK_KEYS");
    if (!keys) return;
    char* list = strdup(keys);
    for (char* item = strtok(list, ","); item; item = strtok(NULL, ",")) {
        long f;
        char dir[8], name[32];
        if (sscanf(item, "%ld:%7[^:]:%31s", &f, dir, name) != 3 || f != at) continue;
        SDL_Event e;
        memset(&e, 0, sizeof e);
        e.type = strcmp(dir, "down") == 0 ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = e.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = SDL_GetKeyFromName(name);
        e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
        e.key.windowID = 0;
        SDL_PushEvent(&e);
    }
    free(list);
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static void (*real)(SDL_Renderer*);
    if (!real) {
        real = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
        const char* range = getenv("FRAME_CLOCK");
        if (range) sscanf(range, "%ld:%ld", &from, &to);
    }
    real(renderer);
    ++frame;
    PressKeys(frame);
    if (frame == from) {
        cpuFrom = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        wallFrom = Seconds(CLOCK_MONOTONIC);
    } else if (frame == to) {
        double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuFrom;
        double wall = Seconds(CLOCK_MONOTONIC) - wallFrom;
        fprintf(stderr, "frame_clock cpu_ms_per_frame=%.2f fps=%.1f\n", 1e3 * cpu / (double)(to - from),
                (double)(to - from) / wall);
        SDL_Event quit;
        memset(&quit, 0, sizeof quit);
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}
