// Library facility: an outside library loaded by its Windows file name at run
// time, one entry found by name and called with the caller's arguments.
//
// The outside libraries are our own modules (modules/NAME, built as NAME.so
// beside the programs). A Windows name resolves by one rule: the text up to
// its first NUL, lower-cased, with a ".dll" (or ".so") ending dropped, must be
// a plain name of letters, digits, '-' and '_'; the module is then the file
// NAME.so in the program's own folder (the folder of the running executable),
// else in ../lib/tinydesk beside that folder (where an install puts modules).
// So "Engine3D.dll" is engine3d.so beside the program. Nothing else is ever
// searched: never the current directory, never LD_LIBRARY_PATH, never a name
// with a folder in it. A file or folder that someone other than the user (or
// root) owns, or that others may write, is refused as well: a stranger must
// not be able to put code into the program.
//
// A module that cannot be found or loaded, and an entry that a module lacks,
// are refusals: the call answers 0, the program goes on, one line on standard
// error says why, and the headless log records it ("library_refused", with the
// name, the entry where one was asked for, and the reason). A module loaded is
// logged as "library_open" with its number, name and path.
//
// Modules share the program's runtime (see program.h): what they draw goes
// into the program's own screen and windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "tinydesk/types.h"

namespace tinydesk {

// The address of an entry of a module; 0 for none.
using Address = std::uintptr_t;

// Loads library `number` (freeing any library of that number first). Answers
// its module handle, or 0 when it is refused.
Handle library_open(int number, const Text& name);

// The address of the entry `name` of library `number`, or 0 when the library
// is missing or has no such entry.
Address library_find_function(int number, const Text& name);

// Frees library `number`; a missing library does nothing. The end routine
// frees every library still open.
void library_close(int number);

namespace library_detail {
std::intptr_t call_words(Address address, const std::intptr_t* words, std::size_t count);

template <typename T>
std::intptr_t word_of(T value) {
    if constexpr (std::is_null_pointer_v<T>) {
        return 0;
    } else if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<std::intptr_t>(value);
    } else {
        static_assert(std::is_integral_v<T> || std::is_enum_v<T>,
                      "library_call_address passes integers, pointers and handles only");
        return static_cast<std::intptr_t>(value);
    }
}
}  // namespace library_detail

// Calls the entry at `address` with the arguments, each passed as one machine
// word (integers, handles and pointers, at most 12), and answers its result as
// a word. An entry must take only such arguments. Address 0 calls nothing
// and answers 0.
template <typename... Arguments>
std::intptr_t library_call_address(Address address, Arguments... arguments) {
    static_assert(sizeof...(Arguments) <= 12, "library_call_address passes at most 12 arguments");
    const std::intptr_t words[sizeof...(Arguments) + 1] = {library_detail::word_of(arguments)..., 0};
    return library_detail::call_words(address, words, sizeof...(Arguments));
}

}  // namespace tinydesk
