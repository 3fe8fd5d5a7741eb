/*
 * Keeps numbered files open for either reading or writing, never both, over C streams held in a
 * table. Opening gives a number its stream and a new handle; the later calls go by the number and
 * answer empty, zero or at end when it has no file of the right kind. Writes add up in the entry,
 * and closing reports the total to the journal.
 */
#include "tinydesk/file.h"

#include <algorithm>
#include <cstdio>

#include "ending.h"
#include "handles.h"
#include "journal.h"
#include "numbered_table.h"
#include "regular_file.h"

namespace tinydesk {

namespace {
struct OpenFile {
    std::FILE* stream = nullptr;
    Handle handle = 0;
    bool writing = false;
    Text path;
    std::int64_t written = 0;
    bool failed = false;  // a write that did not go through
};

void close_file(int number, OpenFile& file) {
    // Closing flushes what is still buffered, so a write can fail as late as here; the journal
    // entry is complete only if this succeeds too.
    const bool closed = std::fclose(file.stream) == 0;
    if (file.writing) {
        journal("file_write", {{"number", number}, {"path", file.path}, {"bytes", file.written},
                               {"complete", closed && !file.failed}});
    }
}
NumberedTable<OpenFile> files(close_file);

Handle open_file(int number, const Text& path, bool writing) {
    // Freed before the new open, so a failed open leaves the number without a file rather than
    // with its old one.
    files.free(number);
    std::FILE* stream = open_regular_file(path, writing);
    if (stream == nullptr) return 0;
    OpenFile& file = files.create(number);
    file.stream = stream;
    file.handle = new_handle();
    file.writing = writing;
    file.path = path;
    return file.handle;
}

OpenFile* find(int number) { return files.find(number); }
}  // namespace

Handle file_open_read(int number, const Text& path) { return open_file(number, path, false); }

Handle file_create(int number, const Text& path) { return open_file(number, path, true); }

Text file_read_line(int number) {
    OpenFile* file = find(number);
    Text line;
    if (file == nullptr || file->writing) return line;
    for (;;) {
        const int c = std::getc(file->stream);
        if (c == EOF || c == '\n' || c == '\0') break;
        // A lone CR ends a line as CR LF does: "a\rb" reads as "a", and the b is pushed back for
        // the next call.
        if (c == '\r') {
            const int next = std::getc(file->stream);
            if (next != '\n' && next != EOF) std::ungetc(next, file->stream);
            break;
        }
        line += static_cast<char>(c);
    }
    return line;
}

bool file_at_end(int number) {
    OpenFile* file = find(number);
    if (file == nullptr || file->writing) return true;
    if (std::feof(file->stream) || std::ferror(file->stream)) return true;
    // Look one byte ahead: a last line end leaves nothing more to read.
    const int next = std::getc(file->stream);
    if (next == EOF) return true;
    std::ungetc(next, file->stream);
    return false;
}

int file_write_block(int number, const Text& data, int length) {
    OpenFile* file = find(number);
    if (file == nullptr || !file->writing || length <= 0) return 0;
    // A length past the text is cut to it: 10 asked of a 4-byte text writes 4.
    const std::size_t count = std::min(static_cast<std::size_t>(length), data.size());
    const std::size_t written = std::fwrite(data.data(), 1, count, file->stream);
    if (written != count) file->failed = true;
    file->written += static_cast<std::int64_t>(written);
    return static_cast<int>(written);
}

void file_close(int number) { files.free(number); }

void release_files() { files.free_all(); }

}  // namespace tinydesk
