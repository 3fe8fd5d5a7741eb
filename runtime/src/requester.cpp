// The requester facility: the backend's dialog device does the asking, and
// every requester is logged with what it showed and what it answered.
#include "tinydesk/requester.h"

#include <string>

#include "backend/backend.h"
#include "backend/dialogs.h"
#include "journal.h"

namespace tinydesk {

namespace {
// Dialogs are a facility of their own: a run may start without them.
bool dialogs_available() { return backend().may_start("dialog"); }
}  // namespace

Colour requester_colour() {
    const Colour answer = dialogs_available() ? backend().dialogs().choose_colour() : -1;
    journal("requester", {{"kind", "colour"}, {"answer", std::to_string(answer)}});
    return answer;
}

Text requester_open_file(const Text& title, const Text& default_file, const Text& pattern, int index) {
    const Text answer = dialogs_available() ? backend().dialogs().open_file(title, default_file, pattern, index) : Text();
    journal("requester", {{"kind", "file"},
                          {"title", title},
                          {"default", default_file},
                          {"pattern", pattern},
                          {"answer", answer.empty() ? std::string("cancel") : answer}});
    return answer;
}

int requester_message(const Text& title, const Text& text, int flags) {
    (void)flags;
    const MessageAnswer answer = dialogs_available() ? backend().dialogs().message(title, text) : MessageAnswer::cancelled;
    const bool ok = answer == MessageAnswer::ok;
    journal("requester", {{"kind", "message"}, {"title", title}, {"text", text}, {"answer", ok ? "ok" : "cancel"}});
    return ok ? 1 : 0;
}

}  // namespace tinydesk
