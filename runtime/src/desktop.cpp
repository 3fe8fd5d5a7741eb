/*
 * Answers from a snapshot that desktop_examine takes of the backend's desktop. Before the first
 * examination, and for a number other than 0, the getters return 0.
 */
#include "tinydesk/desktop.h"

#include "backend/backend.h"

namespace tinydesk {

namespace {
DesktopInfo primary;
bool examined = false;
}  // namespace

int desktop_examine() {
    primary = backend().desktop();
    examined = true;
    return 1;
}

int desktop_get_width(int desktop) { return examined && desktop == 0 ? primary.width : 0; }
int desktop_get_height(int desktop) { return examined && desktop == 0 ? primary.height : 0; }
int desktop_get_depth(int desktop) { return examined && desktop == 0 ? primary.depth : 0; }

}  // namespace tinydesk
