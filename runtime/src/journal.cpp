/*
 * Writes events to a log as JSON objects, one to a line, put together piece by piece and flushed
 * after each record. One open file serves all callers; while there is none, records are dropped
 * without a word. Texts pass through write_string, which escapes quotes, backslashes, control
 * bytes and bytes beyond ASCII, so that a text cannot break its line.
 */
#include "journal.h"

#include "font.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ending.h"

namespace tinydesk {

namespace {
std::FILE* log_file = nullptr;
std::string log_path;

void write_string(std::FILE* out, const std::string& text) {
    std::fputc('"', out);
    // Unsigned matters: as a signed char, a byte from 0x80 up would be negative and be taken for a
    // control character below 0x20.
    for (unsigned char c : text) {
        switch (c) {
            case '"': std::fputs("\\\"", out); break;
            case '\\': std::fputs("\\\\", out); break;
            case '\n': std::fputs("\\n", out); break;
            case '\r': std::fputs("\\r", out); break;
            case '\t': std::fputs("\\t", out); break;
            default:
                if (c < 0x20) {
                    std::fprintf(out, "\\u%04x", c);
                } else if (c < 0x80) {
                    std::fputc(c, out);
                } else {
                    // Texts are Windows-1252 bytes; the log is UTF-8.
                    std::fprintf(out, "\\u%04x", static_cast<unsigned>(code_point_of_byte(c)));
                }
        }
    }
    std::fputc('"', out);
}
}  // namespace

void journal_open(const std::string& path) {
    journal_close();
    log_file = std::fopen(path.c_str(), "w");
    log_path = path;
}

void journal(const char* event, std::initializer_list<JournalField> fields) {
    if (log_file == nullptr) return;
    std::fputs("{\"event\":", log_file);
    write_string(log_file, event);
    // The event comes first, so each field can start with a comma:
    // {"event":"file_written","path":"a.png","format":"png"}.
    for (const JournalField& field : fields) {
        std::fputc(',', log_file);
        write_string(log_file, field.key);
        std::fputc(':', log_file);
        if (const auto* number = std::get_if<std::int64_t>(&field.value)) {
            std::fprintf(log_file, "%lld", static_cast<long long>(*number));
        } else if (const auto* flag = std::get_if<bool>(&field.value)) {
            std::fputs(*flag ? "true" : "false", log_file);
        } else {
            write_string(log_file, std::get<std::string>(field.value));
        }
    }
    std::fputs("}\n", log_file);
    // A record that cannot be written is a failed run, never a quiet one.
    if (std::fflush(log_file) != 0 || std::ferror(log_file)) {
        // Saved before fclose, which may change errno.
        const int why = errno;
        std::fclose(log_file);
        // Cleared before the failure is reported, so that a later journal or journal_close does
        // not touch the closed file.
        log_file = nullptr;
        output_failed("TINYDESK_LOG: cannot write '" + log_path + "': " + std::strerror(why));
    }
}

void journal_file_written(const std::string& path, std::int64_t bytes, bool complete) {
    journal("file_write", {{"path", path}, {"bytes", bytes}, {"complete", complete}});
}

void journal_close() {
    if (log_file != nullptr) std::fclose(log_file);
    log_file = nullptr;
}

}  // namespace tinydesk
