// Preloaded into `vorlane` by scripts/startup: notes when the GL context is
// created and when the first frame is presented, writes the moments to the file
// named by STARTUP_OUT and ends the process at once.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef void* (*create_fn)(void*);
typedef void (*swap_fn)(void*);

static double context_begin = -1, context_end = -1;

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

void* SDL_GL_CreateContext(void* window) {
    create_fn real = (create_fn)dlsym(RTLD_NEXT, "SDL_GL_CreateContext");
    const double begin = now();
    void* ctx = real(window);
    if (context_begin < 0) {
        context_begin = begin;
        context_end = now();
    }
    return ctx;
}

void SDL_GL_SwapWindow(void* window) {
    swap_fn real = (swap_fn)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    real(window);
    const double shown = now();
    const char* out = getenv("STARTUP_OUT");
    FILE* f = out ? fopen(out, "w") : NULL;
    if (f) {
        fprintf(f, "%.9f %.9f %.9f\n", shown, context_begin, context_end);
        fclose(f);
    }
    _exit(0);
}
