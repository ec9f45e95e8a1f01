// Preloaded into `vorlane` by scripts/framerate: counts the frames presented,
// and once FRAMERATE_WARM seconds (default 2) have gone by since the first
// one, measures FRAMERATE_SPAN seconds (default 5): frames presented, CPU time
// of the whole process (every thread) and of the main thread, and the resident
// memory. The figures go to the file named by FRAMERATE_OUT and the process
// ends at once. With FRAMERATE_HIDE=1 the window is hidden when the span
// starts, so the span shows what a hidden window costs.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "../proc_status.h"

typedef void (*swap_fn)(void*);
typedef void (*hide_fn)(void*);

static atomic_long frames;
static double first_shown = -1;
static int started = 0;
static double span_begin, cpu_begin, main_begin;
static long frames_begin;
static clockid_t main_clock;

static double seconds(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static double number(const char* name, double fallback) {
    const char* v = getenv(name);
    return v && *v ? atof(v) : fallback;
}

static void* measure(void* arg) {
    (void)arg;
    const double span = number("FRAMERATE_SPAN", 5);
    struct timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += (time_t)span;
    until.tv_nsec += (long)((span - (double)(time_t)span) * 1e9);
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, NULL) != 0) {
    }
    const double wall = seconds(CLOCK_MONOTONIC) - span_begin;
    const double cpu = seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu_begin;
    const double main_cpu = seconds(main_clock) - main_begin;
    const long shown = atomic_load(&frames) - frames_begin;
    const char* out = getenv("FRAMERATE_OUT");
    FILE* f = out ? fopen(out, "w") : NULL;
    if (f) {
        fprintf(f, "%.9f %.9f %.9f %ld %ld\n", wall, cpu, main_cpu, shown, status_kb("VmRSS"));
        fclose(f);
    }
    _exit(0);
    return NULL;
}

void SDL_GL_SwapWindow(void* window) {
    static swap_fn real;
    if (!real) real = (swap_fn)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    real(window);
    atomic_fetch_add(&frames, 1);
    const double now = seconds(CLOCK_MONOTONIC);
    if (first_shown < 0) first_shown = now;
    if (started || now - first_shown < number("FRAMERATE_WARM", 2)) return;
    started = 1;
    span_begin = now;
    cpu_begin = seconds(CLOCK_PROCESS_CPUTIME_ID);
    if (pthread_getcpuclockid(pthread_self(), &main_clock) != 0)
        main_clock = CLOCK_THREAD_CPUTIME_ID;
    main_begin = seconds(main_clock);
    frames_begin = atomic_load(&frames);
    if (number("FRAMERATE_HIDE", 0) != 0) {
        hide_fn hide = (hide_fn)dlsym(RTLD_DEFAULT, "SDL_HideWindow");
        if (hide) hide(window);
    }
    pthread_t t;
    if (pthread_create(&t, NULL, measure, NULL) != 0) _exit(3);
    pthread_detach(t);
}
