// File facility: numbered files, text read line by line and data written in
// blocks. Opening or creating under a used number closes the old file first;
// every operation on a number with no file does nothing (reads give an empty
// text, file_at_end answers true). The end routine flushes and closes every
// file still open.
#pragma once

#include "tinydesk/types.h"

namespace tinydesk {

// Opens a regular file for reading (a folder, a device or a pipe is
// refused). Answers a handle, or 0.
Handle file_open_read(int number, const Text& path);

// Creates a file for writing, replacing an existing one. Answers a handle, or
// 0 (a folder, a device or a pipe is refused too).
Handle file_create(int number, const Text& path);

// The next line without its end: a line ends at CR, LF, CR LF, a NUL byte or
// the end of the file, and may be of any length. Empty at the end.
Text file_read_line(int number);

// Whether nothing more can be read: at the end of the file, and also after a
// read error, so that a loop reading until the end always ends. A file just
// opened is at its end when it is empty.
bool file_at_end(int number);

// Writes the first `length` bytes of `data` (at most all of them) to a file
// made by file_create. Answers the bytes written.
int file_write_block(int number, const Text& data, int length);

// Flushes and closes the file.
void file_close(int number);

}  // namespace tinydesk
