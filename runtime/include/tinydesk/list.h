// Linked lists of fixed-size, zero-filled elements with a current element.
#pragma once

namespace tinydesk {

struct RuntimeList;

// A new empty list of elements of element_size bytes.
RuntimeList* runtime_list_new(int element_size);

// Inserts a zero-filled element after the current one (at the front when there
// is none) and makes it current. Answers it, or nullptr when there is no memory.
void* runtime_list_add(RuntimeList* list);

// Makes the first element current and answers it (nullptr when empty).
void* runtime_list_first(RuntimeList* list);

// Makes the next element current and answers it; at the end answers nullptr
// and the last element stays current.
void* runtime_list_next(RuntimeList* list);

// Puts the list before its first element: the next runtime_list_next gives it.
void runtime_list_reset(RuntimeList* list);

// The current element, or nullptr.
void* runtime_list_current(RuntimeList* list);

int runtime_list_count(RuntimeList* list);

}  // namespace tinydesk
