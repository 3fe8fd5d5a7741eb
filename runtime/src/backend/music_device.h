// The music device: pieces of music read from files and played in the
// background, one at a time (what the movie facility plays). Each backend
// supplies one through Backend::music(): on a desktop SDL_mixer, with MIDI
// through FluidSynth; headless nothing is heard and a readable file counts as
// a piece that plays.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tinydesk {

// A piece the device has read; 0 for none.
using MusicPiece = std::uintptr_t;

class MusicDevice {
public:
    virtual ~MusicDevice() = default;

    // Opens the sound device. False when there is none: the program then
    // runs in silence, and standard error says so once.
    virtual bool open() = 0;
    // Reads the piece in the file (a path of the file system); 0 when it cannot
    // be read or played.
    virtual MusicPiece load(const std::string& path) = 0;
    // Plays the piece once, in the background, in place of any other.
    virtual void play(MusicPiece piece) = 0;
    // Frees the piece; it stops first if it is playing.
    virtual void free(MusicPiece piece) = 0;
    // Stops what plays and closes the sound device.
    virtual void close() = 0;
};

std::unique_ptr<MusicDevice> make_sdl_music();
std::unique_ptr<MusicDevice> make_headless_music();

}  // namespace tinydesk
