// Shared by the preloaded measuring shims of bench/.
#pragma once
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// A "Vm...:  N kB" line of /proc/self/status, in kB; -1 when missing.
static long status_kb(const char* key) {
    FILE* f = fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    const size_t n = strlen(key);
    while (fgets(line, sizeof line, f)) {
        if (strncmp(line, key, n) == 0 && line[n] == ':') {
            kb = strtol(line + n + 1, NULL, 10);
            break;
        }
    }
    fclose(f);
    return kb;
}
