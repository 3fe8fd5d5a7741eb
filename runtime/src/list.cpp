/*
 * Keeps lists of fixed-size byte elements, each with a cursor that adding and stepping move. The
 * cursor's end() stands for the place before the first element, so next on a fresh or reset list
 * gives the first one. Callers get pointers to the element's bytes, or null where there is none,
 * and every_list owns the lists.
 */
#include "tinydesk/list.h"

#include <cstring>
#include <list>
#include <memory>
#include <new>
#include <vector>

namespace tinydesk {

struct RuntimeList {
    int element_size = 0;
    std::list<std::vector<unsigned char>> elements;
    std::list<std::vector<unsigned char>>::iterator current = elements.end();  // end(): before the first
};

namespace {
std::vector<std::unique_ptr<RuntimeList>> every_list;

void* element_of(RuntimeList* list) {
    if (list->current == list->elements.end()) return nullptr;
    return list->current->data();
}
}  // namespace

RuntimeList* runtime_list_new(int element_size) {
    auto list = std::make_unique<RuntimeList>();
    // At least one byte, so that an element's data() is never null and cannot be taken for "no
    // element".
    list->element_size = element_size > 0 ? element_size : 1;
    list->current = list->elements.end();
    every_list.push_back(std::move(list));
    return every_list.back().get();
}

void* runtime_list_add(RuntimeList* list) {
    if (list == nullptr) return nullptr;
    try {
        // Inserts after the cursor: with A, B and the cursor on A, adding C gives A, C, B and
        // leaves the cursor on C.
        auto where = list->current == list->elements.end() ? list->elements.begin() : std::next(list->current);
        list->current = list->elements.emplace(where, static_cast<std::size_t>(list->element_size), 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return element_of(list);
}

void* runtime_list_first(RuntimeList* list) {
    if (list == nullptr) return nullptr;
    list->current = list->elements.begin();
    return element_of(list);
}

void* runtime_list_next(RuntimeList* list) {
    if (list == nullptr) return nullptr;
    if (list->current == list->elements.end()) {
        list->current = list->elements.begin();
        return element_of(list);
    }
    auto following = std::next(list->current);
    // At the last element the cursor stays put, so a following add still appends.
    if (following == list->elements.end()) return nullptr;
    list->current = following;
    return element_of(list);
}

void runtime_list_reset(RuntimeList* list) {
    if (list != nullptr) list->current = list->elements.end();
}

void* runtime_list_current(RuntimeList* list) { return list == nullptr ? nullptr : element_of(list); }

int runtime_list_count(RuntimeList* list) { return list == nullptr ? 0 : static_cast<int>(list->elements.size()); }

}  // namespace tinydesk
