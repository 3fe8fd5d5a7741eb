// The music devices: SDL_mixer on a desktop, silence headless.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "backend/music_device.h"

namespace tinydesk {

namespace {

constexpr const char* general_midi_font = "/usr/share/sounds/sf2/TimGM6mb.sf2";

bool readable_file(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), R_OK) == 0;
}

// SDL_mixer and the seventy-odd libraries it brings (FluidSynth among them)
// are loaded only by a program that plays music, from the system's library
// path, so that every other program starts without them.
struct Mixer {
    decltype(&::Mix_Init) init = nullptr;
    decltype(&::Mix_Quit) quit = nullptr;
    decltype(&::Mix_SetSoundFonts) set_sound_fonts = nullptr;
    decltype(&::Mix_OpenAudio) open_audio = nullptr;
    decltype(&::Mix_CloseAudio) close_audio = nullptr;
    decltype(&::Mix_LoadMUS) load_music = nullptr;
    decltype(&::Mix_PlayMusic) play_music = nullptr;
    decltype(&::Mix_HaltMusic) halt_music = nullptr;
    decltype(&::Mix_FreeMusic) free_music = nullptr;

    // Loaded once; nullptr when the library or one of its entries is missing.
    static const Mixer* loaded() {
        static const Mixer* mixer = [] () -> const Mixer* {
            void* library = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
            if (library == nullptr) return nullptr;
            static Mixer entries;
            const bool found = find(library, "Mix_Init", entries.init) && find(library, "Mix_Quit", entries.quit) &&
                               find(library, "Mix_SetSoundFonts", entries.set_sound_fonts) &&
                               find(library, "Mix_OpenAudio", entries.open_audio) &&
                               find(library, "Mix_CloseAudio", entries.close_audio) &&
                               find(library, "Mix_LoadMUS", entries.load_music) &&
                               find(library, "Mix_PlayMusic", entries.play_music) &&
                               find(library, "Mix_HaltMusic", entries.halt_music) &&
                               find(library, "Mix_FreeMusic", entries.free_music);
            return found ? &entries : nullptr;
        }();
        return mixer;
    }

private:
    template <class Entry>
    static bool find(void* library, const char* name, Entry& entry) {
        entry = reinterpret_cast<Entry>(dlsym(library, name));
        return entry != nullptr;
    }
};

class SdlMusic final : public MusicDevice {
public:
    ~SdlMusic() override { close(); }

    bool open() override {
        if (open_) return true;
        mixer_ = Mixer::loaded();
        if (mixer_ == nullptr) return silent("the SDL_mixer library cannot be loaded");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silent(SDL_GetError());
        // MIDI needs FluidSynth and a General MIDI sound font; a user's own choice wins.
        mixer_->init(MIX_INIT_MID);
        const char* chosen_fonts = std::getenv("SDL_SOUNDFONTS");
        if ((chosen_fonts == nullptr || *chosen_fonts == '\0') && readable_file(general_midi_font)) {
            mixer_->set_sound_fonts(general_midi_font);
        }
        if (mixer_->open_audio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
            silent(SDL_GetError());
            mixer_->quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        open_ = true;
        return true;
    }

    MusicPiece load(const std::string& path) override {
        if (!open_ || path.empty()) return 0;
        return reinterpret_cast<MusicPiece>(mixer_->load_music(path.c_str()));
    }

    void play(MusicPiece piece) override {
        if (open_ && piece != 0) mixer_->play_music(reinterpret_cast<Mix_Music*>(piece), 1);
    }

    // Freeing the music that is playing stops it first.
    void free(MusicPiece piece) override {
        if (open_ && piece != 0) mixer_->free_music(reinterpret_cast<Mix_Music*>(piece));
    }

    void close() override {
        if (!open_) return;
        mixer_->halt_music();
        mixer_->close_audio();
        mixer_->quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open_ = false;
    }

private:
    // Programs go on without sound; the user hears of it once.
    bool silent(const char* why) {
        if (!told_silent_) std::fprintf(stderr, "tinydesk: no sound device (%s); movies play in silence\n", why);
        told_silent_ = true;
        return false;
    }

    const Mixer* mixer_ = nullptr;
    bool open_ = false;
    bool told_silent_ = false;
};

// Nothing is heard: a file that can be read is a piece, and it "plays".
class HeadlessMusic final : public MusicDevice {
public:
    bool open() override { return true; }
    MusicPiece load(const std::string& path) override { return readable_file(path) ? ++last_piece_ : 0; }
    void play(MusicPiece) override {}
    void free(MusicPiece) override {}
    void close() override {}

private:
    MusicPiece last_piece_ = 0;
};

}  // namespace

std::unique_ptr<MusicDevice> make_sdl_music() { return std::make_unique<SdlMusic>(); }
std::unique_ptr<MusicDevice> make_headless_music() { return std::make_unique<HeadlessMusic>(); }

}  // namespace tinydesk
