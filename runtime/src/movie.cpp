#include "tinydesk/movie.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "journal.h"

namespace tinydesk {

namespace {
constexpr const char* general_midi_font = "/usr/share/sounds/sf2/TimGM6mb.sf2";

struct Movie {
    std::string path;
    Mix_Music* music = nullptr;  // nullptr on the headless backend, which plays nothing
};
std::map<int, std::unique_ptr<Movie>> movies;
bool initialised = false;
bool headless = false;
bool audio_open = false;

bool on_headless_backend() {
    const char* name = std::getenv("TINYDESK_BACKEND");
    return name != nullptr && std::strcmp(name, "headless") == 0;
}

// Programs go on without sound; the user hears of it once.
void say_silent(const char* why) {
    static bool told = false;
    if (told) return;
    told = true;
    std::fprintf(stderr, "tinydesk: no sound device (%s); movies play in silence\n", why);
}

// Where the Windows drives of the programs' files live.
std::string drive_folder() {
    const char* data_home = std::getenv("XDG_DATA_HOME");
    if (data_home != nullptr && data_home[0] == '/') return std::string(data_home) + "/tinydesk";
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        const passwd* user = getpwuid(getuid());
        home = user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
    }
    return std::string(home) + "/.local/share/tinydesk";
}

// The rule told in movie.h.
std::string local_path(const Text& path) {
    std::string result = path;
    for (char& c : result) {
        if (c == '\\') c = '/';
    }
    const bool has_drive = result.size() >= 2 && std::isalpha(static_cast<unsigned char>(result[0])) && result[1] == ':';
    if (!has_drive) return result;
    const char drive = static_cast<char>(std::tolower(static_cast<unsigned char>(result[0])));
    std::string rest = result.substr(2);
    rest.erase(0, rest.find_first_not_of('/'));
    std::string mapped = drive_folder() + "/" + drive;
    if (!rest.empty()) mapped += "/" + rest;
    return mapped;
}

bool readable_file(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), R_OK) == 0;
}

void free_movie(int number) {
    auto found = movies.find(number);
    if (found == movies.end()) return;
    // Freeing the music that is playing stops it first.
    if (found->second->music != nullptr) Mix_FreeMusic(found->second->music);
    movies.erase(found);
}

bool open_audio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        say_silent(SDL_GetError());
        return false;
    }
    // MIDI needs FluidSynth and a General MIDI sound font; a user's own choice wins.
    Mix_Init(MIX_INIT_MID);
    const char* chosen_fonts = std::getenv("SDL_SOUNDFONTS");
    if ((chosen_fonts == nullptr || *chosen_fonts == '\0') && readable_file(general_midi_font)) {
        Mix_SetSoundFonts(general_midi_font);
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        say_silent(Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}
}  // namespace

int movie_init() {
    if (initialised) return headless || audio_open ? 1 : 0;
    initialised = true;
    headless = on_headless_backend();
    if (headless) return 1;
    audio_open = open_audio();
    return audio_open ? 1 : 0;
}

Handle movie_load(int number, const Text& path) {
    free_movie(number);
    if (!initialised) return 0;
    auto movie = std::make_unique<Movie>();
    movie->path = local_path(path);
    if (headless) {
        const bool found = readable_file(movie->path);
        journal("movie_load", {{"number", number}, {"path", movie->path}, {"found", found}});
        if (!found) return 0;
    } else {
        if (!audio_open) return 0;
        movie->music = Mix_LoadMUS(movie->path.c_str());
        if (movie->music == nullptr) return 0;
    }
    const Handle handle = reinterpret_cast<Handle>(movie.get());
    movies[number] = std::move(movie);
    return handle;
}

void movie_play(int number, Handle window) {
    (void)window;
    auto found = movies.find(number);
    if (found == movies.end()) return;
    if (headless) {
        journal("movie_play", {{"number", number}});
        return;
    }
    Mix_PlayMusic(found->second->music, 1);
}

// The end routine's step: the music stops and the sound device closes.
void release_movies() {
    if (audio_open) Mix_HaltMusic();
    while (!movies.empty()) free_movie(movies.begin()->first);
    if (audio_open) {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    audio_open = false;
    initialised = false;
}

}  // namespace tinydesk
