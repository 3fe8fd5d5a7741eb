// The sound library under SDL (ALSA) prints its own errors on standard error
// when it finds no device: eight lines for one missing sound card. The
// runtime says it once in its own words instead, so the library is told to
// keep quiet before SDL opens it.
#include <dlfcn.h>

#include "backend/sdl_devices.h"

namespace tinydesk {

namespace {
extern "C" void say_nothing(const char*, int, const char*, int, const char*, ...) {}

using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetErrorHandler = int (*)(ErrorHandler);
}  // namespace

void quiet_sound_library() {
    // The same library SDL loads later; kept loaded, so the handler stays.
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return;
    if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"))) set(say_nothing);
}

}  // namespace tinydesk
