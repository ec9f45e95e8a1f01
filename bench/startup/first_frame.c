// Preloaded into `vorlane` by scripts/startup: notes how long the GL windows
// (SDL loads the GL driver there) and the GL contexts take to create and when
// the first frame is presented, lets STARTUP_FRAMES frames (default 1) go by,
// then writes the moments and the resident memory to the file named by
// STARTUP_OUT and ends the process at once.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "../proc_status.h"

typedef void* (*create_fn)(void*);
typedef void* (*window_fn)(const char*, int, int, int, int, unsigned);
typedef void (*swap_fn)(void*);
typedef int (*load_fn)(const char*);

static double first_shown = -1;
static double window_taken = 0, context_taken = 0;
static long frames = 0;

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int SDL_GL_LoadLibrary(const char* path) {
    load_fn real = (load_fn)dlsym(RTLD_NEXT, "SDL_GL_LoadLibrary");
    const double begin = now();
    const int got = real(path);
    if (first_shown < 0) window_taken += now() - begin;
    return got;
}

void* SDL_CreateWindow(const char* title, int x, int y, int w, int h, unsigned flags) {
    window_fn real = (window_fn)dlsym(RTLD_NEXT, "SDL_CreateWindow");
    const double begin = now();
    void* win = real(title, x, y, w, h, flags);
    if (first_shown < 0) window_taken += now() - begin;
    return win;
}

void* SDL_GL_CreateContext(void* window) {
    create_fn real = (create_fn)dlsym(RTLD_NEXT, "SDL_GL_CreateContext");
    const double begin = now();
    void* ctx = real(window);
    if (first_shown < 0) context_taken += now() - begin;
    return ctx;
}

void SDL_GL_SwapWindow(void* window) {
    swap_fn real = (swap_fn)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    real(window);
    if (first_shown < 0) first_shown = now();
    const char* want = getenv("STARTUP_FRAMES");
    const long last = want ? atol(want) : 1;
    if (++frames < last) return;
    const char* out = getenv("STARTUP_OUT");
    FILE* f = out ? fopen(out, "w") : NULL;
    if (f) {
        fprintf(f, "%.9f %.9f %.9f %ld %ld %ld %.9f\n", first_shown, 0.0, context_taken,
                status_kb("VmRSS"), status_kb("VmHWM"), status_kb("RssAnon"), window_taken);
        fclose(f);
    }
    _exit(0);
}
