// What every dialog device shares: reading file patterns and colour answers,
// and the headless device, which answers from the script.
#include "backend/dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backend/answers.h"
#include "backend/script.h"
#include "font.h"

namespace tinydesk {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

class HeadlessDialogs final : public DialogDevice {
public:
    Colour choose_colour() override {
        const auto queued = take_queued_answer("colour");
        return queued ? colour_from_queued_answer(*queued) : -1;
    }

    Text open_file(const Text&, const Text&, const Text&, int) override {
        const auto queued = take_queued_answer("file");
        return queued && *queued != "cancel" ? *queued : Text();
    }

    MessageAnswer message(const Text&, const Text&) override {
        // A message box has one button: a queued answer is used up, none is needed.
        take_queued_answer("message");
        return MessageAnswer::ok;
    }
};

}  // namespace

std::vector<FileFilter> parse_file_pattern(const Text& pattern) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= pattern.size()) {
        std::size_t bar = pattern.find('|', start);
        if (bar == std::string::npos) bar = pattern.size();
        parts.push_back(pattern.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<FileFilter> filters;
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        FileFilter filter;
        filter.name = trimmed(parts[i]);
        const std::string list = i + 1 < parts.size() ? parts[i + 1] : "";
        std::size_t from = 0;
        while (from <= list.size()) {
            std::size_t semicolon = list.find(';', from);
            if (semicolon == std::string::npos) semicolon = list.size();
            const std::string one = trimmed(list.substr(from, semicolon - from));
            if (!one.empty()) filter.patterns.push_back(one);
            from = semicolon + 1;
        }
        if (filter.name.empty() && filter.patterns.empty()) continue;
        if (filter.patterns.empty()) filter.patterns.push_back("*");
        if (filter.name.empty()) filter.name = list;
        filters.push_back(std::move(filter));
    }
    return filters;
}

std::vector<FileFilter> file_filters_from(const Text& pattern, int first) {
    std::vector<FileFilter> filters = parse_file_pattern(pattern);
    if (first > 0 && first < static_cast<int>(filters.size()))
        std::rotate(filters.begin(), filters.begin() + first, filters.begin() + first + 1);
    return filters;
}

bool name_matches(const std::string& name, const std::string& pattern) {
    // Star positions are remembered for backtracking, so the walk stays linear per star.
    std::size_t n = 0, p = 0, star = std::string::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // "*.*" is every file on the system the patterns come from, names without a dot too.
    return p == pattern.size() || pattern.substr(p) == ".*";
}

bool name_passes(const std::string& name, const FileFilter& filter) {
    for (const std::string& pattern : filter.patterns) {
        if (name_matches(name, pattern)) return true;
    }
    return false;
}

Colour colour_from_queued_answer(const std::string& text) {
    if (text == "cancel") return -1;
    const auto value = parse_number(text);
    if (!value || *value < 0 || *value > 0xFFFFFF) return -1;
    return static_cast<Colour>(*value);
}

Colour colour_from_tool_answer(const std::string& text) {
    const std::string answer = trimmed(text);
    int red = -1, green = -1, blue = -1, consumed = 0;
    double alpha = 0;
    if (std::sscanf(answer.c_str(), "rgb(%d,%d,%d)%n", &red, &green, &blue, &consumed) == 3 ||
        std::sscanf(answer.c_str(), "rgba(%d,%d,%d,%lf)%n", &red, &green, &blue, &alpha, &consumed) == 4) {
        if (consumed != static_cast<int>(answer.size())) return -1;
    } else if (answer.size() == 7 || answer.size() == 13) {
        if (answer[0] != '#' || answer.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) return -1;
        // Each component is two or four digits; of four, the first two weigh.
        const std::size_t digits = (answer.size() - 1) / 3;
        auto component = [&](std::size_t which) {
            return static_cast<int>(std::strtol(answer.substr(1 + which * digits, 2).c_str(), nullptr, 16));
        };
        red = component(0);
        green = component(1);
        blue = component(2);
    } else {
        return -1;
    }
    for (const int value : {red, green, blue}) {
        if (value < 0 || value > 255) return -1;
    }
    return static_cast<Colour>(red | green << 8 | blue << 16);
}

namespace {
bool listed_before(const FolderEntry& a, const FolderEntry& b) {
    if (a.folder != b.folder) return a.folder;
    return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                        [](char x, char y) { return lower(x) < lower(y); });
}
}  // namespace

FolderListing list_folder(const std::filesystem::path& folder, const FileFilter* filter) {
    namespace fs = std::filesystem;
    FolderListing listing;
    if (folder.has_parent_path() && folder != folder.root_path()) listing.entries.push_back({"..", true});
    std::error_code failure;
    std::vector<FolderEntry> found;
    for (fs::directory_iterator item(folder, fs::directory_options::skip_permission_denied, failure), end;
         !failure && item != end; item.increment(failure)) {
        const std::string name = item->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code kind;
        const bool is_folder = item->is_directory(kind);
        if (!is_folder && filter != nullptr && !name_passes(name, *filter)) continue;
        found.push_back({name, is_folder});
    }
    listing.readable = !failure;
    std::sort(found.begin(), found.end(), listed_before);
    listing.entries.insert(listing.entries.end(), found.begin(), found.end());
    return listing;
}

std::unique_ptr<DialogDevice> make_headless_dialogs() { return std::make_unique<HeadlessDialogs>(); }

}  // namespace tinydesk
