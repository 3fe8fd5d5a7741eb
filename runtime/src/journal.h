// The run's log: one JSON object a line of what a user would have seen happen.
// Written only where the backend keeps a log (headless with TINYDESK_LOG).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>

namespace tinydesk {

struct JournalField {
    const char* key;
    std::variant<std::int64_t, std::string, bool> value;
    JournalField(const char* k, std::int64_t v) : key(k), value(v) {}
    JournalField(const char* k, int v) : key(k), value(static_cast<std::int64_t>(v)) {}
    JournalField(const char* k, unsigned v) : key(k), value(static_cast<std::int64_t>(v)) {}
    JournalField(const char* k, bool v) : key(k), value(v) {}
    JournalField(const char* k, std::string v) : key(k), value(std::move(v)) {}
    JournalField(const char* k, const char* v) : key(k), value(std::string(v)) {}
};

void journal_open(const std::string& path);
void journal(const char* event, std::initializer_list<JournalField> fields = {});
void journal_close();

// A file the program wrote (never the run's own captures and log): where, how
// many bytes, and whether all of them went through ("file_write", as the file
// facility's own line). Facilities that write files call it once it is closed.
void journal_file_written(const std::string& path, std::int64_t bytes, bool complete);

}  // namespace tinydesk
