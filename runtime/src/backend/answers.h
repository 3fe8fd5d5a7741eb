// Answers for requesters, queued by a headless run's script and used in the
// order the requesters open. With no queued answer a requester is shown (or,
// headless, cancelled) as usual.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tinydesk {

// Queues an answer of a kind ("colour", "file").
void queue_answer(const std::string& kind, const std::string& text);

// Takes the oldest queued answer of that kind: "cancel", a path, or a colour
// written as a decimal or 0x hex number 0..0xFFFFFF (read it with
// parse_number from backend/script.h). Nothing when none is queued.
std::optional<std::string> take_queued_answer(const char* kind);

void clear_queued_answers();

// The answers no requester took, oldest first: kind and text.
std::vector<std::pair<std::string, std::string>> queued_answers_left();

}  // namespace tinydesk
