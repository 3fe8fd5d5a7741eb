// The headless backend: nothing is shown and no device is used. A virtual
// clock moves only when the program sleeps or flips, a script plays the
// user's part, and the pictures on view are captured as PNG files.
#include "backend/headless.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "backend/answers.h"
#include "backend/cursor_device.h"
#include "backend/dialogs.h"
#include "backend/headless_camera.h"
#include "backend/headless_wave_out.h"
#include "backend/console_headless.h"
#include "backend/music_device.h"
#include "backend/opener_device.h"
#include "backend/system_keys_device.h"
#include "ending.h"
#include "gadget_input.h"
#include "input.h"
#include "journal.h"
#include "png_write.h"
#include "tinydesk/random.h"
#include "window_record.h"

namespace tinydesk {

namespace {

// Captures are written fast; they are read back by tests, not kept.
constexpr int capture_compression = 1;

[[noreturn]] void refuse(const std::string& message) {
    std::fprintf(stderr, "tinydesk: %s\n", message.c_str());
    std::exit(2);
}

// The desktop's picture when no TINYDESK_DESKTOP_IMAGE is given: pixel (x, y)
// has red = x & 255, green = y & 255 and blue = (x / 256 + 4 * (y / 256)) * 16
// & 255, so each 256 x 256 tile has its own blue and every pixel of a captured
// copy tells where on the desktop it came from.
void draw_test_pattern(PixelBuffer& picture) {
    for (int y = 0; y < picture.height; ++y) {
        std::uint8_t* out = picture.at(0, y);
        for (int x = 0; x < picture.width; ++x, out += 4) {
            out[0] = static_cast<std::uint8_t>((x / 256 + 4 * (y / 256)) * 16 & 255);
            out[1] = static_cast<std::uint8_t>(y & 255);
            out[2] = static_cast<std::uint8_t>(x & 255);
            out[3] = 0;
        }
    }
}

// A picture placed at the desktop's top-left corner, cut to the desktop; any
// part of the desktop it does not cover stays black.
void place_picture(const PixelBuffer& image, PixelBuffer& picture) {
    const int width = std::min(image.width, picture.width);
    const int height = std::min(image.height, picture.height);
    for (int y = 0; y < height; ++y) std::memcpy(picture.at(0, y), image.at(0, y), static_cast<std::size_t>(width) * 4);
}

std::string flags_text(WindowFlags flags) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(flags));
    return text;
}

std::string flip_file_name(std::int64_t flip) {
    char name[32];
    std::snprintf(name, sizeof name, "flip-%06lld.png", static_cast<long long>(flip));
    return name;
}

// Where the script put the cursor.
class HeadlessCursor final : public CursorDevice {
public:
    bool position(int& x, int& y) override {
        x = x_;
        y = y_;
        return true;
    }
    void move_to(int x, int y) {
        x_ = x;
        y_ = y;
    }

private:
    int x_ = 0, y_ = 0;
};

class HeadlessBackend final : public Backend {
public:
    HeadlessBackend(HeadlessSettings settings, PixelBuffer desktop_image, ActionObserver observer)
        : settings_(std::move(settings)),
          timeline_(settings_.script),
          desktop_image_(std::move(desktop_image)),
          observer_(std::move(observer)),
          now_(settings_.clock_ms * ticks_per_ms),
          wave_out_(settings_.capture_dir, !may_start("sound"), [this] { return now_; }),
          camera_(!may_start("camera"), [this] { return now_; }),
          console_([this] { return may_start("console"); }, [this](std::int64_t read) { console_read(read); },
                   [this] { wait_for_input(no_deadline); }) {
        std::string error;
        if (!camera_.load(settings_.camera_dir, error)) refuse(error);
    }

    // The actions of flip 0 and those already due at the starting time, in
    // the order of the file. They wait for the program's first look at its
    // input, so that the windows they speak of are open.
    void start() {
        starting_ = timeline_.take_flip(0);
        while (const ScriptAction* action = timeline_.take_due(now_)) starting_.push_back(action);
        std::stable_sort(starting_.begin(), starting_.end(),
                         [](const ScriptAction* a, const ScriptAction* b) { return a->line < b->line; });
    }

    void apply_starting_actions() {
        if (starting_.empty()) return;
        const std::vector<const ScriptAction*> due = std::move(starting_);
        starting_.clear();
        for (const ScriptAction* action : due) apply(*action);
    }

    void console_read(std::int64_t read) {
        apply_starting_actions();
        for (const ScriptAction* action : timeline_.take_read(read)) apply(*action);
        // Reads bring the script's read actions due: they are no idle looks.
        if (timeline_.reads_pending()) idle_looks_ = 0;
    }

    void event_call() override {
        apply_starting_actions();
        for (const ScriptAction* action : timeline_.take_event(++event_calls_)) apply(*action);
        // Event calls bring the script's event actions due; without any left
        // they are looks at input like the others, only heavier.
        if (timeline_.events_pending()) idle_looks_ = 0;
        else idle_looks_ += event_call_weight;
    }

    Ticks now() override { return now_; }

    // TINYDESK_DATE is the date at the start; it moves on with the clock.
    std::int64_t local_date() override {
        return settings_.date + (now_ - settings_.clock_ms * ticks_per_ms) / ticks_per_second;
    }

    void sleep_until(Ticks when) override {
        const bool beyond_limit = settings_.ms_limit && when > limit();
        const Ticks target = std::max(now_, beyond_limit ? limit() : when);
        advance_to(target);
        if (beyond_limit) end_program("time limit");
    }

    void pump() override {
        // Programs look at their input after every pixel: while the clock
        // stands, a look finds something new only when starting actions wait
        // or an action or a sound's end is due, and is otherwise only counted.
        if (!starting_.empty() || due_by(now_)) catch_up();
        // A program that only reads its input, with no time passing and no
        // flip, would wait for ever: what is left in the script can never
        // come due either.
        if (++idle_looks_ > idle_looks_limit) end_endless_wait();
    }

    void wait_for_input(Ticks deadline) override {
        apply_starting_actions();
        advance_to(now_);
        for (WindowRecord* window : all_windows()) {
            if (!window->events.empty()) return;
        }
        std::optional<Ticks> target;
        if (const auto next = timeline_.next_ms()) target = std::max(now_, *next * ticks_per_ms);
        if (deadline != no_deadline) target = target ? std::min(*target, deadline) : deadline;
        if (target) {
            sleep_until(*target);
            return;
        }
        // Nothing scripted, no timer and no deadline: the wait could never end.
        if (settings_.ms_limit) {
            advance_to(std::max(now_, limit()));
            end_program("time limit");
        }
        end_endless_wait();
    }

    DesktopInfo desktop() override { return settings_.desktop; }

    bool snapshot_desktop(PixelBuffer& picture) override {
        const DesktopInfo& size = settings_.desktop;
        if (desktop_picture_.empty()) {
            if (!desktop_picture_.reset(size.width, size.height, 4)) return false;
            if (desktop_image_.empty()) draw_test_pattern(desktop_picture_);
            else place_picture(desktop_image_, desktop_picture_);
        }
        if (!picture.reset(size.width, size.height, 4)) return false;
        for (int y = 0; y < size.height; ++y)
            std::memcpy(picture.at(0, y), desktop_picture_.at(0, y), static_cast<std::size_t>(size.width) * 4);
        return true;
    }

    bool open_window(WindowRecord& window) override {
        if (!may_start("window")) return false;
        const DesktopInfo& size = settings_.desktop;
        if (window.flags & window_popup) {
            window.width = std::min(window.width, size.width);
            window.height = std::min(window.height, size.height);
        }
        if (window.flags & window_centred) {
            window.x = (size.width - window.width) / 2;
            window.y = (size.height - window.height) / 2;
        }
        journal("window_open", {{"number", window.number},
                                {"x", window.x},
                                {"y", window.y},
                                {"width", window.width},
                                {"height", window.height},
                                {"title", window.title},
                                {"flags", flags_text(window.flags)}});
        return true;
    }

    void close_window(WindowRecord&) override {}

    void resize_window(WindowRecord& window) override {
        journal("window_resize", {{"number", window.number}, {"width", window.width}, {"height", window.height}});
    }

    // Headless windows have no frame: the outer corner is the client area's.
    void place_window(WindowRecord& window, int outer_x, int outer_y) override {
        window.x = outer_x;
        window.y = outer_y;
        journal("window_move", {{"number", window.number},
                                {"x", window.x},
                                {"y", window.y},
                                {"width", window.width},
                                {"height", window.height}});
    }

    void set_topmost(WindowRecord& window) override {
        journal("window_topmost", {{"number", window.number}, {"on", window.topmost}});
    }

    // Headless windows are shown nowhere.
    void show_window(WindowRecord&, const PixelBuffer&, Placement) override {}

    bool open_full_screen(int width, int height, const Text& title, int depth) override {
        if (!may_start("screen") || width <= 0 || height <= 0) return false;
        full_screen_ = FullScreen{width, height, title};
        journal("screen_open",
                {{"width", width}, {"height", height}, {"title", title}, {"windowed", false}, {"depth", depth}});
        return true;
    }

    void close_full_screen() override { full_screen_.reset(); }

    void show_full_screen(const PixelBuffer& picture) override { (void)picture; }

    void flipped(const PixelBuffer& on_view) override {
        apply_starting_actions();
        idle_looks_ = 0;
        ++flips_;
        if (capturing() && settings_.capture_flips.contains(flips_)) capture(on_view, flip_file_name(flips_));
        for (const ScriptAction* action : timeline_.take_flip(flips_)) apply(*action);
        if (settings_.flip_limit && flips_ == *settings_.flip_limit) end_program("flip limit");
    }

    void ending(const PixelBuffer* last_picture) override {
        if (capturing() && last_picture != nullptr && !last_picture->empty()) capture(*last_picture, "final.png");
        if (capturing() && console_.used()) capture_console();
        for (const int line : console_.unread()) {
            for (const ScriptAction& action : settings_.script.actions)
                if (action.line == line) unused(action, "the program never read it");
        }
        report_unused_actions();
    }

    DialogDevice& dialogs() override { return *dialogs_; }
    WaveOutDevice& wave_out() override { return wave_out_; }
    CameraDevice& camera() override { return camera_; }
    ConsoleDevice& console() override { return console_; }

    bool may_start(const char* facility) override {
        return std::find(settings_.failing.begin(), settings_.failing.end(), facility) == settings_.failing.end();
    }

    MusicDevice& music() override { return *music_; }
    CursorDevice& cursor() override { return cursor_; }
    SystemKeysDevice& system_keys() override { return *system_keys_; }
    OpenerDevice& opener() override { return *opener_; }

private:
    struct FullScreen {
        int width = 0, height = 0;
        Text title;
    };

    Ticks limit() const { return *settings_.ms_limit * ticks_per_ms; }

    // Says which script lines were left waiting, then ends the run.
    [[noreturn]] void end_endless_wait() {
        const std::vector<int> lines = timeline_.lines_left();
        if (!lines.empty()) {
            std::string list;
            for (const int line : lines) list += (list.empty() ? "" : ",") + std::to_string(line);
            journal("script_left", {{"lines", list}});
            std::fprintf(stderr, "tinydesk: TINYDESK_SCRIPT: the run waits for ever; line%s %s can never come due\n",
                         lines.size() == 1 ? "" : "s", list.c_str());
        }
        end_program("endless wait");
    }
    bool capturing() const { return !settings_.capture_dir.empty(); }

    // What a look at input brings: the starting actions, then what is due by now.
    [[gnu::noinline]] void catch_up() {
        apply_starting_actions();
        advance_to(now_);
    }

    // Whether a timed action or the end of a sound is due by `clock`.
    bool due_by(Ticks clock) const { return timeline_.due_by(clock) || wave_out_.due_by(clock); }

    // Moves the clock to `target`, applying the timed actions it passes with
    // the clock at each one's time.
    void advance_to(Ticks target) {
        while (const ScriptAction* action = timeline_.take_due(target)) {
            now_ = std::max(now_, action->when * ticks_per_ms);
            apply(*action);
        }
        // Sound finishing on the way is reported with the clock at its end.
        wave_out_.reach(target, [this](Ticks at) { now_ = std::max(now_, at); });
        if (target > now_) idle_looks_ = 0;
        now_ = std::max(now_, target);
    }

    void apply(const ScriptAction& action) {
        if (observer_) observer_(action, now_);
        const auto first = static_cast<int>(action.first);
        const auto second = static_cast<int>(action.second);
        WindowRecord* window = first_window();
        switch (action.kind) {
            case ActionKind::key_down:
                input_key(first, true);
                if (window != nullptr && !window_key_pressed(*window, first)) gadgets_key(*window, first, true);
                break;
            case ActionKind::key_up:
                input_key(first, false);
                if (window != nullptr) gadgets_key(*window, first, false);
                break;
            case ActionKind::key_tap:
                input_key_tap(first);
                if (window != nullptr && !window_key_pressed(*window, first)) {
                    gadgets_key(*window, first, true);
                    gadgets_key(*window, first, false);
                }
                break;
            case ActionKind::mouse_move:
                if (window != nullptr) {
                    const bool inside = first >= 0 && second >= 0 && first < window->width && second < window->height;
                    window->mouse_x = inside ? first : -1;
                    window->mouse_y = inside ? second : -1;
                    // A held gadget follows the pointer outside the window too.
                    gadgets_pointer_moved(*window, first, second);
                }
                input_screen_pointer(first, second);
                // The cursor moves with the pointer: a window's client area sits at its corner.
                if (full_screen_ || window == nullptr) cursor_.move_to(first, second);
                else cursor_.move_to(window->x + first, window->y + second);
                break;
            case ActionKind::cursor: cursor_.move_to(first, second); break;
            case ActionKind::mouse_down:
            case ActionKind::mouse_up: {
                const bool down = action.kind == ActionKind::mouse_down;
                input_mouse_button(first, down);
                if (window != nullptr) gadgets_button(*window, first, down, window->mouse_x, window->mouse_y);
                break;
            }
            case ActionKind::close:
                if (window != nullptr) post_window_event(*window, event_close);
                else unused(action, "no window was open");
                break;
            case ActionKind::resize:
                if (window != nullptr) window_resized(*window, first, second);
                else unused(action, "no window was open");
                break;
            case ActionKind::answer_colour:
            case ActionKind::answer_file:
            case ActionKind::answer_message:
                // Queued at start: answers go in the order the requesters open.
                break;
            case ActionKind::shortcut:
                if (!post_shortcut(first)) unused(action, "no window has a shortcut of that id");
                break;
            case ActionKind::gadget_state:
                if (!gadget_script_state(first, second)) unused(action, "no gadget of that number");
                break;
            case ActionKind::console_key:
                console_.queue_key({first, action.has_second ? second : 0}, action.line);
                break;
            case ActionKind::console_line: console_.queue_line(action.text, action.line); break;
        }
    }

    // The console's cells as DIR/final.txt, 25 lines of UTF-8.
    void capture_console() {
        const std::string path = (std::filesystem::path(settings_.capture_dir) / "final.txt").string();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        const std::string text = console_.grid().utf8();
        if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size())
            std::fprintf(stderr, "tinydesk: TINYDESK_CAPTURE: cannot write '%s'\n", path.c_str());
        if (file != nullptr) std::fclose(file);
    }

    // An action that acted on nothing; told in the log at exit.
    void unused(const ScriptAction& action, const char* reason) { unused_.emplace_back(&action, reason); }

    // What the script said that the program never took up: actions that acted
    // on nothing, actions whose time never came, answers no requester asked for.
    void report_unused_actions() {
        for (const ScriptAction* action : starting_) unused(*action, "the program never looked at its input");
        for (const ScriptAction* action : timeline_.never_handed_out()) unused(*action, "its time never came");
        for (const auto& [action, reason] : unused_) {
            journal("script_unused", {{"line", action->line}, {"action", action_name(action->kind)}, {"reason", reason}});
        }
        for (const auto& [kind, text] : queued_answers_left()) {
            journal("script_unused", {{"action", "answer " + kind}, {"answer", text}, {"reason", "no requester asked for it"}});
        }
        unused_.clear();
    }

    // The shortcut's event goes to the first window that has a shortcut of that id.
    bool post_shortcut(std::int64_t id) {
        for (WindowRecord* window : all_windows()) {
            for (const Shortcut& shortcut : window->shortcuts) {
                if (shortcut.id == id) {
                    post_window_event(*window, event_menu, shortcut.id);
                    return true;
                }
            }
        }
        return false;
    }

    void capture(const PixelBuffer& picture, const std::string& name) {
        const std::string path = (std::filesystem::path(settings_.capture_dir) / name).string();
        if (!write_png(path, picture, capture_compression)) output_failed("TINYDESK_CAPTURE: cannot write '" + path + "'");
    }

    HeadlessSettings settings_;
    ScriptTimeline timeline_;  // points into settings_.script
    PixelBuffer desktop_image_;
    PixelBuffer desktop_picture_;
    ActionObserver observer_;
    Ticks now_;
    std::int64_t flips_ = 0;
    std::int64_t event_calls_ = 0;
    std::int64_t idle_looks_ = 0;  // looks at input since the clock or a flip last moved
    static constexpr std::int64_t idle_looks_limit = 20'000'000;
    static constexpr std::int64_t event_call_weight = 100;
    std::vector<const ScriptAction*> starting_;  // applied at the first look at input
    std::vector<std::pair<const ScriptAction*, const char*>> unused_;
    std::optional<FullScreen> full_screen_;
    std::unique_ptr<DialogDevice> dialogs_ = make_headless_dialogs();
    HeadlessWaveOut wave_out_;
    HeadlessCamera camera_;
    HeadlessConsole console_;
    std::unique_ptr<MusicDevice> music_ = make_headless_music();
    HeadlessCursor cursor_;
    std::unique_ptr<SystemKeysDevice> system_keys_ = make_headless_system_keys();
    std::unique_ptr<OpenerDevice> opener_ = make_headless_opener();
};

void prepare_capture_folder(const std::string& folder) {
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (!failure && !std::filesystem::is_directory(folder, failure)) failure = std::make_error_code(std::errc::not_a_directory);
    if (failure) refuse("TINYDESK_CAPTURE: cannot create '" + folder + "': " + failure.message());
    // A folder that takes no file would lose every picture: one is tried first.
    const std::string probe = (std::filesystem::path(folder) / ".tinydesk-probe").string();
    std::FILE* file = std::fopen(probe.c_str(), "w");
    const bool written = file != nullptr && std::fputc('\n', file) != EOF && std::fflush(file) == 0;
    const int why = errno;
    if (file != nullptr) std::fclose(file);
    std::remove(probe.c_str());
    if (!written) refuse("TINYDESK_CAPTURE: cannot write in '" + folder + "': " + std::strerror(why));
}

// A log that takes nothing (a full disk, /dev/full) would lose the run's
// record: a first write is tried before the program starts, and taken back
// from a plain file.
void open_log(const std::string& path) {
    std::FILE* probe = std::fopen(path.c_str(), "w");
    if (probe == nullptr) refuse("TINYDESK_LOG: cannot write '" + path + "': " + std::strerror(errno));
    struct stat status {};
    const bool plain = fstat(fileno(probe), &status) == 0 && S_ISREG(status.st_mode);
    const bool written = std::fputc('\n', probe) != EOF && std::fflush(probe) == 0 &&
                         (!plain || ftruncate(fileno(probe), 0) == 0);
    const int why = errno;
    std::fclose(probe);
    if (!written) refuse("TINYDESK_LOG: cannot write '" + path + "': " + std::strerror(why));
    journal_open(path);
}

}  // namespace

std::unique_ptr<Backend> make_headless_backend(HeadlessSettings settings, ActionObserver observer) {
    if (!settings.capture_dir.empty()) prepare_capture_folder(settings.capture_dir);
    PixelBuffer desktop_image;
    if (!settings.desktop_image.empty()) {
        std::string error;
        if (!is_regular_file(settings.desktop_image, error) || !read_png(settings.desktop_image, desktop_image, error))
            refuse("TINYDESK_DESKTOP_IMAGE: cannot read '" + settings.desktop_image + "': " + error);
    }
    if (!settings.log_path.empty()) open_log(settings.log_path);
    random_seed(settings.seed);
    clear_queued_answers();
    for (const ScriptAction& action : settings.script.actions) {
        if (action.kind == ActionKind::answer_colour) queue_answer("colour", action.text);
        if (action.kind == ActionKind::answer_file) queue_answer("file", action.text);
        if (action.kind == ActionKind::answer_message) queue_answer("message", action.text);
    }
    auto headless = std::make_unique<HeadlessBackend>(std::move(settings), std::move(desktop_image), std::move(observer));
    headless->start();
    return headless;
}

std::unique_ptr<Backend> make_headless_backend() {
    HeadlessSettings settings;
    std::string error;
    if (!read_headless_settings([](const char* name) { return static_cast<const char*>(std::getenv(name)); },
                                settings, error))
        refuse(error);
    return make_headless_backend(std::move(settings));
}

}  // namespace tinydesk
