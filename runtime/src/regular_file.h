// Opening files that must be regular files (the file facility's, pictures).
#pragma once

#include <cstdio>

#include "tinydesk/types.h"

namespace tinydesk {

// Opens the path for reading, or for writing (created, or emptied when it
// exists), only when it is a regular file: a folder, a device or a pipe is
// refused, and a pipe without a writer or reader cannot hold the program up.
// nullptr when it cannot be opened.
std::FILE* open_regular_file(const Text& path, bool writing);

}  // namespace tinydesk
