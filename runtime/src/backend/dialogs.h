// The dialog device: the modal dialogs a program can open (a colour, a file
// to open, a message with one OK button). Each backend supplies one through
// Backend::dialogs(): headless it answers from the script's queue, on a desktop
// it asks the desktop's own dialog tool (zenity, else kdialog, run from an
// argument vector, never through a shell) and, where neither is installed,
// shows a dialog of the runtime's own. A dialog that cannot be shown answers
// as if the user had cancelled it. Texts in and out are Windows-1252 bytes;
// paths are the file system's own bytes.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tinydesk/types.h"
#include "windows_1252.h"

namespace tinydesk {

// What a message box answers.
enum class MessageAnswer { ok, cancelled };

class DialogDevice {
public:
    virtual ~DialogDevice() = default;

    // A colour (0x00BBGGRR), the dialog starting from black; -1 when cancelled.
    virtual Colour choose_colour() = 0;

    // An existing file to open: its path, or an empty text when cancelled.
    // `default_file` is where the dialog starts (a file or a folder; empty:
    // the current folder). `pattern` lists filters as name and pattern
    // pairs, "GF|*.gf|All|*.*", of which filter `first_filter` (from 0; the
    // first when there is no such filter) is chosen at the start; an empty
    // pattern filters nothing.
    virtual Text open_file(const Text& title, const Text& default_file, const Text& pattern, int first_filter) = 0;

    // Shows the text with one OK button and waits until it is dismissed.
    virtual MessageAnswer message(const Text& title, const Text& text) = 0;
};

// The headless device: the script's answers in the order the dialogs open;
// with none queued, colour and file dialogs are cancelled and a message box
// is answered OK at once.
std::unique_ptr<DialogDevice> make_headless_dialogs();

// The desktop's device: zenity or kdialog where one is on PATH, else the
// runtime's own dialogs (drawn with SDL; none without a display).
std::unique_ptr<DialogDevice> make_desktop_dialogs();

// The runtime's own dialogs alone, whatever tools are installed.
std::unique_ptr<DialogDevice> make_own_dialogs();

// ---------------------------------------------------------------------------
// Pieces the dialogs share, open to the runtime's tests.

// One filter of a pattern: its name and its file patterns ("*.gf"; several
// are separated by ';').
struct FileFilter {
    Text name;
    std::vector<std::string> patterns;
};
// "GF|*.gf|All|*.*" as its filters; a name without a pattern gets "*". Empty
// names and patterns are skipped.
std::vector<FileFilter> parse_file_pattern(const Text& pattern);
// The same with filter `first` moved to the front (a filter that is not there moves nothing).
std::vector<FileFilter> file_filters_from(const Text& pattern, int first);
// Whether a file name matches a pattern of '*' (any run) and '?' (any one
// character), letters of either case alike, as on the system it comes from.
bool name_matches(const std::string& name, const std::string& pattern);
bool name_passes(const std::string& name, const FileFilter& filter);

// What a file dialog of ours lists of a folder: ".." first (but at the
// root), then the sub-folders, then the files that pass the filter (every
// file without one), each group in the order of their names with letters of
// either case alike. Names starting with '.' are hidden. `readable` is false
// when the folder could not be read.
struct FolderEntry {
    std::string name;
    bool folder = false;
    bool operator==(const FolderEntry&) const = default;
};
struct FolderListing {
    std::vector<FolderEntry> entries;
    bool readable = true;
};
FolderListing list_folder(const std::filesystem::path& folder, const FileFilter* filter);

// A queued colour answer: "cancel" or a number 0..0xFFFFFF; anything else cancels.
Colour colour_from_queued_answer(const std::string& text);
// What a dialog tool printed for a colour: "rgb(r,g,b)", "rgba(r,g,b,a)",
// "#rrggbb" or "#rrrrggggbbbb"; -1 when it is none of those.
Colour colour_from_tool_answer(const std::string& text);

}  // namespace tinydesk
