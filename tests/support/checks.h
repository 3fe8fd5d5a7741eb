// Checks that many program tests make.
#pragma once

#include <initializer_list>
#include <string>

#include "headless_run.h"
#include "picture.h"

namespace tinydesk_test {

// Every pixel of a captured picture against the expected one. The first few
// differences are reported; on any, the expected picture and both side by
// side are kept in the run's folder (expected-WHAT.png, compare-WHAT.png).
void expect_same_picture(const RunResult& run, const Picture& actual, const Picture& expected, const std::string& what);

// Why the run ended, from its log ("end", "flip limit", ...); empty, and a
// failure, without an exit entry.
std::string exit_reason(const RunResult& run);

// Without each of these facilities (TINYDESK_FAIL) the program ends through
// its end routine, exit code 0, before it shows a frame.
void expect_ends_before_its_loop_without(const std::string& program, std::initializer_list<const char*> facilities);

}  // namespace tinydesk_test
