/*
 * Holds scripted answers of mixed kinds in one queue, searched from the front, so each kind keeps
 * its own order.
 */
#include "backend/answers.h"

#include <deque>
#include <utility>

namespace tinydesk {

namespace {
std::deque<std::pair<std::string, std::string>> queued;
}

void queue_answer(const std::string& kind, const std::string& text) { queued.emplace_back(kind, text); }

std::optional<std::string> take_queued_answer(const char* kind) {
    for (auto answer = queued.begin(); answer != queued.end(); ++answer) {
        if (answer->first == kind) {
            std::string text = std::move(answer->second);
            // Erasing invalidates the iterator, so the text is moved out first and the loop ends
            // here.
            queued.erase(answer);
            return text;
        }
    }
    return std::nullopt;
}

void clear_queued_answers() { queued.clear(); }

std::vector<std::pair<std::string, std::string>> queued_answers_left() { return {queued.begin(), queued.end()}; }

}  // namespace tinydesk
