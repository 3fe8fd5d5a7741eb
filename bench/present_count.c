/* Counts a program's presents on the real desktop: preloaded
 * (LD_PRELOAD=present_count.so), it stands in for SDL_UpdateWindowSurface,
 * passes each call on to SDL, and at exit tells on standard error how many
 * presents came and how many a second, from the first to the last. A program
 * that presents once a pass (melting-discs, every finished pass) shows its
 * passes a second this way, with nothing of its own changed. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>

typedef int (*update_call)(void* window);

static long presents;
static double first, last;

static double seconds_now(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

int SDL_UpdateWindowSurface(void* window) {
    static update_call sdl_update;
    if (sdl_update == NULL) sdl_update = (update_call)dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    const int result = sdl_update(window);
    last = seconds_now();
    if (presents++ == 0) first = last;
    return result;
}

__attribute__((destructor)) static void tell(void) {
    const double span = last - first;
    fprintf(stderr, "presents: %ld, %.1f a second\n", presents, presents > 1 && span > 0 ? (double)(presents - 1) / span : 0.0);
}
