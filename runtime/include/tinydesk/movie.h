// Movie facility: a media file played in the background.
//
// Files play through SDL_mixer; MIDI files through FluidSynth with the
// General MIDI sound font TimGM6mb (/usr/share/sounds/sf2/TimGM6mb.sf2), or
// the sound fonts named by SDL_SOUNDFONTS when it is set.
//
// Paths: every movie's file lies under one media folder, $XDG_DATA_HOME/tinydesk
// (~/.local/share/tinydesk when XDG_DATA_HOME is unset or not absolute).
// Backslashes and slashes both separate a path's folders; a leading drive
// letter and colon becomes the first folder, lower-cased; empty and "."
// parts are dropped. So "c:\windows\media\onestop.mid" is the file
// ~/.local/share/tinydesk/c/windows/media/onestop.mid, and "tune.mid" is
// ~/.local/share/tinydesk/tune.mid. A path with a ".." part, or one that is
// rooted without a drive ("\tune.mid", "/usr/share/tune.mid"), names no file
// and makes no movie; nor does a path whose file, once symbolic links are
// followed, lies outside the media folder (a link to /etc/passwd, a linked
// folder): no path reaches outside the media folder. HOME counts only when
// it is absolute, as XDG_DATA_HOME does (else the user's entry in the
// password database names the home folder).
//
// A file that is missing or cannot be played makes no movie: playing it does
// nothing and the program runs on in silence. Without a sound device every
// movie is silent, said once on standard error. The headless backend never
// opens a sound device: a file that can be read counts as found, and the log
// tells each load (number, mapped path, empty when refused, found) and each
// play of a movie that exists.
#pragma once

#include "tinydesk/types.h"

namespace tinydesk {

// Starts the facility and opens the sound device. Answers non-zero when it
// can be used; 0 without a sound device, and movies then stay silent.
int movie_init();

// Loads movie `number` from a file (freeing any movie of that number first).
// Answers non-zero when it can be played, 0 when there is no such movie.
Handle movie_load(int number, const Text& path);

// Starts playing movie `number` once, in the background; a missing movie does
// nothing. The window would show a picture; sound files have none.
void movie_play(int number, Handle window);

}  // namespace tinydesk
