#include "tinydesk/movie.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "backend/backend.h"
#include "ending.h"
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
bool told_silent = false;

// Programs go on without sound; the user hears of it once.
void say_silent(const char* why) {
    if (told_silent) return;
    told_silent = true;
    std::fprintf(stderr, "tinydesk: no sound device (%s); movies play in silence\n", why);
}

// The one folder that every movie's file lies under; empty when there is
// none. A relative folder would depend on where the program was started.
std::string media_folder() {
    const char* data_home = std::getenv("XDG_DATA_HOME");
    if (data_home != nullptr && data_home[0] == '/') return std::string(data_home) + "/tinydesk";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        const passwd* user = getpwuid(getuid());
        home = user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
    }
    if (home[0] != '/') return {};
    return std::string(home) + "/.local/share/tinydesk";
}

// The file's real place, symbolic links followed, when it lies inside the
// real media folder; the mapped path itself when it does not exist (it names
// no file then); empty when a link leads out of the folder.
std::string inside_media_folder(const std::string& folder, const std::string& mapped) {
    char* real_file = realpath(mapped.c_str(), nullptr);
    if (real_file == nullptr) return mapped;
    const std::string file = real_file;
    std::free(real_file);
    char* real_folder = realpath(folder.c_str(), nullptr);
    if (real_folder == nullptr) return {};
    const std::string root = real_folder;
    std::free(real_folder);
    if (file.size() > root.size() && file.compare(0, root.size(), root) == 0 && file[root.size()] == '/') return file;
    return {};
}

// The rule told in movie.h: the file under the media folder that a path
// names, or empty when the path is refused.
std::string local_path(const Text& path) {
    // A text ends at its first NUL byte, and so does the file's name.
    std::string rest = path.c_str();
    std::replace(rest.begin(), rest.end(), '\\', '/');
    const std::string folder = media_folder();
    if (folder.empty()) return {};
    std::string mapped = folder;
    if (rest.size() >= 2 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':') {
        mapped += '/';
        mapped += static_cast<char>(std::tolower(static_cast<unsigned char>(rest[0])));
        rest.erase(0, 2);
    } else if (!rest.empty() && rest[0] == '/') {
        // Rooted without a drive: no folder of ours, and never the Linux root.
        return {};
    }
    std::size_t begin = 0;
    while (begin <= rest.size()) {
        const std::size_t end = std::min(rest.find('/', begin), rest.size());
        const std::string_view part(rest.data() + begin, end - begin);
        // A step up could leave the media folder.
        if (part == "..") return {};
        if (!part.empty() && part != ".") {
            mapped += '/';
            mapped += part;
        }
        begin = end + 1;
    }
    return inside_media_folder(folder, mapped);
}

bool readable_file(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), R_OK) == 0;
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
    headless = backend().headless();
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
        if (!audio_open || movie->path.empty()) return 0;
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
    told_silent = false;
}

}  // namespace tinydesk
