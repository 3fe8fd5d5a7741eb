// Movie facility: a media file played in the background.
#pragma once

#include "tinydesk/types.h"

namespace tinydesk {

int movie_init();

// Loads movie `number` from a file; a Windows path maps to the media folder.
// Answers non-zero when it can be played.
Handle movie_load(int number, const Text& path);

// Starts playing; a missing movie does nothing.
void movie_play(int number, Handle window);

}  // namespace tinydesk
