// Desktop tools: source-shrinker
//
// Packs a source file picked in an open-file requester into as few lines as
// it can: each line is trimmed, its runs of spaces squeezed to one, its
// comment from the first ";" cut off (unless that ";" stands inside the first
// pair of double quotes), empty lines dropped, and the statements joined with
// ":" into lines of at most 80 characters. The packed text is written beside
// the input, under its full path followed by "_SHRINK.GF", and shown in a
// message box. A statement longer than 80 characters, or one coming after the
// twelfth line has begun, stops the tool instead: nothing is written and the
// box shows what was packed so far. It ends after its message box, or at once
// when the input or the output cannot be opened.

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
constexpr int line_limit = 80;
constexpr int break_limit = 10;
const Text suffix = "_SHRINK.GF";
const Text line_feed(1, '\n');
const Text quote_mark = "\"";

Text path;      // the window's title, then the requester's answer
Text line;      // the statement being worked on
Text current;   // the output line being built; every one but the first begins with its line feed
Text done;      // the finished output lines
int breaks;     // line feeds made so far
int semicolon;  // positions from 1, 0 for none
int quote;
int length;

// Whether the statement goes on the output line being built: the line without
// its leading line feed, the ":" and the statement come to at most 80.
bool fits() {
    if (current.empty()) return true;
    const int built = text_len(current) - (breaks > 0 ? 1 : 0);
    return built + 1 + length <= line_limit;
}
}  // namespace

int main() {
    ProgramStart();

    // The window is only the requesters' backdrop; nothing is drawn in it.
    path = "Jab Shrinker";
    window_open(0, 0, 0, 600, 400, path, 0x01CF0000);
    path = requester_open_file("Load file", "", "GF|*.gf|All|*.*", 0);
    if (file_open_read(0, path) == 0) ProgramEnd();

    while (!file_at_end(0)) {
        line = text_trim(file_read_line(0));

        // Every run of spaces becomes one, inside quoted texts as well.
        while (text_find(line, Text(" ") + " ", 1) != 0) line = text_replace(line, Text(" ") + " ", " ");

        // The comment goes, unless the first ";" lies inside the first pair of quotes.
        semicolon = text_find(line, ";", 1);
        if (semicolon != 0) {
            quote = text_find(line, quote_mark, 1);
            const bool quoted = quote != 0 && semicolon >= quote && semicolon <= text_find(line, quote_mark, quote + 1);
            if (!quoted) line = text_trim(text_left(line, semicolon - 1));
        }

        length = text_len(line);
        if (length == 0) continue;

        // Too long a statement, or a twelfth line already begun: stop, writing nothing.
        if (length > line_limit || breaks > break_limit) {
            requester_message("Stop at " + text_from_int(breaks), done, 0);
            ProgramEnd();
        }

        if (fits()) {
            if (text_equal(line, ":")) continue;
            current = current.empty() ? line : current + ":" + line;
        } else {
            done = done + current;
            current = line_feed + line;
            breaks = breaks + 1;
        }
    }

    // The input is closed before the output is made.
    file_close(0);
    if (file_create(0, path + suffix) == 0) ProgramEnd();
    if (!current.empty()) done = done + current;
    file_write_block(0, done, text_len(done));
    requester_message("Saved " + path + suffix + "-" + text_from_int(static_cast<std::int64_t>(breaks) + 1) + " Lines",
                      done, 0);

    // The end routine flushes and closes the output file.
    ProgramEnd();
}
