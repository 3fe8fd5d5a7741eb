#include "tinydesk/movie.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "backend/backend.h"
#include "backend/music_device.h"
#include "ending.h"
#include "handles.h"
#include "journal.h"
#include "numbered_table.h"

namespace tinydesk {

namespace {
struct Movie {
    std::string path;
    MusicPiece music = 0;
    Handle handle = 0;
};
NumberedTable<Movie> movies([](int, Movie& movie) { backend().music().free(movie.music); });
bool initialised = false;
bool audio_open = false;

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

}  // namespace

int movie_init() {
    if (initialised) return audio_open ? 1 : 0;
    initialised = true;
    audio_open = backend().music().open();
    return audio_open ? 1 : 0;
}

Handle movie_load(int number, const Text& path) {
    movies.free(number);
    // Without a sound device there are no movies at all.
    if (!initialised || !audio_open) return 0;
    auto movie = std::make_unique<Movie>();
    movie->path = local_path(path);
    movie->music = movie->path.empty() ? 0 : backend().music().load(movie->path);
    journal("movie_load", {{"number", number}, {"path", movie->path}, {"found", movie->music != 0}});
    if (movie->music == 0) return 0;
    movie->handle = new_handle();
    return movies.put(number, std::move(movie)).handle;
}

void movie_play(int number, Handle window) {
    (void)window;
    const Movie* movie = movies.find(number);
    if (movie == nullptr) return;
    journal("movie_play", {{"number", number}});
    backend().music().play(movie->music);
}

// The end routine's step: the music stops and the sound device closes.
void release_movies() {
    if (!initialised) return;
    movies.free_all();
    backend().music().close();
    audio_open = false;
    initialised = false;
}

}  // namespace tinydesk
