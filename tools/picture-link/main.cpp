// Desktop tools: picture-link
//
// A launcher without a window: it hands the web address of a picture to the
// desktop's opener, which shows it with the user's own program for such
// addresses (normally the browser), and ends at once. It takes no input and
// draws nothing; its whole job is one call. The address is a setting of the
// build.

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

#ifndef PICTURE_LINK_ADDRESS
#define PICTURE_LINK_ADDRESS "https://upload.wikimedia.org/wikipedia/commons/4/47/PNG_transparency_demonstration_1.png"
#endif

namespace {
Text picture_address;
}  // namespace

int main() {
    ProgramStart();

    picture_address = PICTURE_LINK_ADDRESS;
    // Whether anything could open it is not asked: the tool ends silently either way.
    win32::ShellExecuteA(win32::GetDesktopWindow(), "open", picture_address.c_str(), nullptr, nullptr,
                         win32::SW_SHOWNORMAL);

    ProgramEnd();
}
