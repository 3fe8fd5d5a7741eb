/*
 * Loads a program's shared modules under numbers it chooses, looks up entries in them and calls
 * those entries with word-sized arguments. Opening reduces the given text to a base name, looks
 * for that module in two folders found from the executable, checks who may write it, and only then
 * hands its path to dlopen. A single table holds the loaded modules; lookups read it and closing
 * removes from it. A refusal goes to stderr and the journal, and the program gets 0. An entry's
 * address is good only while its module stays loaded, so calls belong before the close.
 */
#include "tinydesk/library.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "backend/backend.h"
#include "ending.h"
#include "handles.h"
#include "journal.h"
#include "numbered_table.h"

namespace tinydesk {

namespace {

struct Library {
    std::string name;
    void* module = nullptr;
    Handle handle = 0;
};
// Each object holds one dlopen reference, and this step gives it back whether the object goes by
// close, by reuse of its number or by the end routine. A module opened under two numbers stays
// loaded until both are freed.
NumberedTable<Library> libraries([](int, Library& library) { dlclose(library.module); });

// A null `entry` means the module itself was refused, and both the message and the journal record
// then leave the entry out.
void refuse(int number, const Text& name, const char* entry, const std::string& reason) {
    std::fprintf(stderr, "tinydesk: library \"%s\"%s%s%s: %s\n", name.c_str(), entry ? ", entry \"" : "",
                 entry ? entry : "", entry ? "\"" : "", reason.c_str());
    if (entry != nullptr) {
        journal("library_refused", {{"number", number}, {"name", name}, {"entry", entry}, {"reason", reason}});
    } else {
        journal("library_refused", {{"number", number}, {"name", name}, {"reason", reason}});
    }
}

// Someone other than the user or root owns it, or others may write it.
bool open_to_strangers(const std::filesystem::path& path) {
    struct stat info {};
    // stat follows symbolic links, so the target's owner and mode are judged. A path that cannot
    // be examined counts as open, which makes find_module refuse it.
    if (stat(path.c_str(), &info) != 0) return true;
    const bool owner_trusted = info.st_uid == 0 || info.st_uid == getuid();
    // Mode 0644 under the user's own id passes; 0664 does not, even when the group is the user's
    // own.
    return !owner_trusted || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

std::filesystem::path program_folder() {
    std::error_code failure;
    // The link names the running executable, so the folder does not depend on the working
    // directory or on how the program was started.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", failure);
    return failure ? std::filesystem::path() : executable.parent_path();
}

}  // namespace

// The rule told in library.h: the module's base name, or empty when the name is refused.
std::string module_base_name(const Text& name) {
    std::string base = name.c_str();
    // The cast to unsigned char matters: tolower is undefined for negative char values, which
    // bytes above 127 can be.
    for (char& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // At most one ending comes off: "Sound.DLL" gives "sound", while "a.so.dll" leaves "a.so",
    // which the check below refuses for its dot. A bare ".so" is kept whole by the size test and
    // refused the same way.
    for (const char* ending : {".dll", ".so"}) {
        const std::string tail = ending;
        if (base.size() > tail.size() && base.ends_with(tail)) {
            base.resize(base.size() - tail.size());
            break;
        }
    }
    if (base.empty()) return {};
    // No slash or dot gets through, so a name cannot lead out of the folders that find_module
    // searches.
    for (const char c : base) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return {};
    }
    return base;
}

// Where the module of that name is, or why there is none.
bool find_module(const Text& name, std::filesystem::path& found, std::string& why) {
    const std::string base = module_base_name(name);
    if (base.empty()) {
        why = "not a plain module name";
        return false;
    }
    const std::filesystem::path folder = program_folder();
    if (folder.empty()) {
        why = "the program's own folder is unknown";
        return false;
    }
    // The program's own folder wins. For a program in /opt/app/bin the second place normalises to
    // /opt/app/lib/tinydesk.
    for (const std::filesystem::path& place : {folder, folder / ".." / "lib" / "tinydesk"}) {
        const std::filesystem::path candidate = (place / (base + ".so")).lexically_normal();
        std::error_code failure;
        if (!std::filesystem::is_regular_file(candidate, failure)) continue;
        // The folder counts as much as the file, since whoever may write the folder can replace
        // the file. A candidate refused here ends the search; the second place is not tried
        // instead.
        if (open_to_strangers(candidate) || open_to_strangers(candidate.parent_path())) {
            why = candidate.string() + " may be written by others";
            return false;
        }
        found = candidate;
        return true;
    }
    why = "no module " + base + ".so beside the program or in its ../lib/tinydesk";
    return false;
}

Handle library_open(int number, const Text& name) {
    // The old module goes before anything is checked, so a failed open leaves the number empty
    // rather than still naming the previous module.
    library_close(number);
    if (!backend().may_start("library")) {
        refuse(number, name, nullptr, "the library facility fails (TINYDESK_FAIL)");
        return 0;
    }
    std::filesystem::path path;
    std::string why;
    if (!find_module(name, path, why)) {
        refuse(number, name, nullptr, why);
        return 0;
    }
    // RTLD_NOW makes unresolved functions fail here, where they can be reported, and not at a
    // later call. RTLD_LOCAL keeps the module's symbols from resolving those of modules loaded
    // afterwards.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* error = dlerror();
        refuse(number, name, nullptr, error ? error : "it cannot be loaded");
        return 0;
    }
    // The object is made only after dlopen has succeeded, so a failed load leaves nothing for the
    // release step to close.
    Library& library = libraries.create(number);
    library.name = name.c_str();
    library.module = module;
    library.handle = new_handle();
    journal("library_open", {{"number", number}, {"name", library.name}, {"path", path.string()}});
    return library.handle;
}

// An unused number gives 0 silently; a missing entry in an open module is also reported.
Address library_find_function(int number, const Text& name) {
    const Library* library = libraries.find(number);
    if (library == nullptr) return 0;
    dlerror();
    void* entry = dlsym(library->module, name.c_str());
    if (entry == nullptr) {
        refuse(number, library->name, name.c_str(), "the module has no such entry");
        return 0;
    }
    return reinterpret_cast<Address>(entry);
}

void library_close(int number) { libraries.free(number); }

void release_libraries() { libraries.free_all(); }

namespace library_detail {
// Address 0, as a failed lookup returns, gives 0 without a call. `w` must hold at least `count`
// words, and twelve whenever `count` is above 11, because the default case reads w[0] to w[11].
std::intptr_t call_words(Address address, const std::intptr_t* w, std::size_t count) {
    if (address == 0) return 0;
    using W = std::intptr_t;
    const void* entry = reinterpret_cast<const void*>(address);
    // Every argument travels as a word, as the original's calls pass them.
    switch (count) {
        case 0: return reinterpret_cast<W (*)()>(entry)();
        case 1: return reinterpret_cast<W (*)(W)>(entry)(w[0]);
        case 2: return reinterpret_cast<W (*)(W, W)>(entry)(w[0], w[1]);
        case 3: return reinterpret_cast<W (*)(W, W, W)>(entry)(w[0], w[1], w[2]);
        case 4: return reinterpret_cast<W (*)(W, W, W, W)>(entry)(w[0], w[1], w[2], w[3]);
        case 5: return reinterpret_cast<W (*)(W, W, W, W, W)>(entry)(w[0], w[1], w[2], w[3], w[4]);
        case 6: return reinterpret_cast<W (*)(W, W, W, W, W, W)>(entry)(w[0], w[1], w[2], w[3], w[4], w[5]);
        case 7: return reinterpret_cast<W (*)(W, W, W, W, W, W, W)>(entry)(w[0], w[1], w[2], w[3], w[4], w[5], w[6]);
        case 8:
            return reinterpret_cast<W (*)(W, W, W, W, W, W, W, W)>(entry)(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
        case 9:
            return reinterpret_cast<W (*)(W, W, W, W, W, W, W, W, W)>(entry)(w[0], w[1], w[2], w[3], w[4], w[5], w[6],
                                                                               w[7], w[8]);
        case 10:
            return reinterpret_cast<W (*)(W, W, W, W, W, W, W, W, W, W)>(entry)(w[0], w[1], w[2], w[3], w[4], w[5],
                                                                                  w[6], w[7], w[8], w[9]);
        case 11:
            return reinterpret_cast<W (*)(W, W, W, W, W, W, W, W, W, W, W)>(entry)(w[0], w[1], w[2], w[3], w[4], w[5],
                                                                                     w[6], w[7], w[8], w[9], w[10]);
        default:
            return reinterpret_cast<W (*)(W, W, W, W, W, W, W, W, W, W, W, W)>(entry)(
                w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11]);
    }
}
}  // namespace library_detail

}  // namespace tinydesk
