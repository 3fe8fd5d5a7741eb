/*
 * Puts the program's console calls on the backend's one console device. Nearly every call goes
 * through open_console first, so on a closed console it does nothing or returns an empty value.
 * The drawing mode, the last key code and the output handle are kept here, not in the device.
 */
#include "tinydesk/console.h"

#include "backend/backend.h"
#include "backend/console_device.h"
#include "console_state.h"
#include "ending.h"
#include "handles.h"

namespace tinydesk {

namespace {
bool graphical = false;
int last_key_code = 0;
Handle output_handle = 0;

ConsoleDevice* open_console() {
    ConsoleDevice& device = backend().console();
    return device.is_open() ? &device : nullptr;
}
}  // namespace

int console_open() {
    ConsoleDevice& device = backend().console();
    // Opening an open console succeeds and keeps its mode, key code and handle.
    if (device.is_open()) return 1;
    graphical = false;
    last_key_code = 0;
    if (!device.open()) return 0;
    output_handle = new_handle();
    return 1;
}

void console_set_graphical(int on) { graphical = on != 0; }

int console_move_cursor(int x, int y) {
    ConsoleDevice* device = open_console();
    if (device == nullptr || !graphical) return 0;
    return device->move_cursor(x, y) ? 1 : 0;
}

void console_print(const Text& text) {
    if (ConsoleDevice* device = open_console()) device->print(text);
}

Text console_read_key() {
    // Cleared first, so a read that finds no key leaves 0 and not the previous key's code.
    last_key_code = 0;
    ConsoleDevice* device = open_console();
    if (device == nullptr) return {};
    backend().pump();
    ConsoleKey key;
    if (!device->read_key(key)) return {};
    last_key_code = key.virtual_key;
    // A key without a character returns empty text like no key at all; console_get_key_code tells
    // them apart.
    if (key.character == 0) return {};
    return Text(1, static_cast<char>(key.character));
}

int console_get_key_code() { return last_key_code; }

Text console_read_line() {
    ConsoleDevice* device = open_console();
    if (device == nullptr) return {};
    return device->read_line();
}

void console_close() {
    if (ConsoleDevice* device = open_console()) device->close();
}

// The variable keeps its old value after a close, hence the check.
Handle console_output_handle() { return open_console() != nullptr ? output_handle : 0; }

bool console_cell(int x, int y, std::uint8_t& byte) {
    ConsoleDevice* device = open_console();
    if (device == nullptr || !device->grid().inside(x, y)) return false;
    byte = device->grid().at(x, y);
    return true;
}

void release_console() { console_close(); }

}  // namespace tinydesk
