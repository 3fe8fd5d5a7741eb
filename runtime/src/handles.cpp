#include "handles.h"

namespace tinydesk {

namespace {
Handle next = first_handle;
}

// 64 bits: at a billion handles a second the count would take centuries to wrap.
Handle new_handle() { return next++; }

}  // namespace tinydesk
