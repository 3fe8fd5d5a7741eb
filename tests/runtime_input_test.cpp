// Keys and buttons: what an examination sees, releases, typed characters,
// and GetAsyncKeyState's two answers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "input.h"
#include "tinydesk/tinydesk.h"

using namespace tinydesk;

// Injects key and button events into a program started headless, then checks what the query
// functions answer. Events change a live state; an examination compares that state with what the
// previous examination found, and the down, released and pressed tests answer from the result
// until the next one. Typed characters follow another path: a release queues them, and reading
// empties the queue. GetAsyncKeyState needs no examination and keeps its own record of presses.
// This state is shared by the tests, so the fixture clears the keyboard part before each one.
const ProgramDescription tinydesk::program_description{"runtime_input_test", "tests", DrawingVariant::none};

namespace {
class InputTest : public ::testing::Test {
protected:
    // Runs once for the suite, so key state outlives a single test. The variable is set first so
    // that it is already in place when ProgramStart runs.
    static void SetUpTestSuite() {
        setenv("TINYDESK_BACKEND", "headless", 1);
        ProgramStart();
        keyboard_init();
        mouse_init();
    }
    // Mouse buttons are not reset here; a test that presses one has to let it go itself.
    void SetUp() override {
        // Every key up and every change seen before the test starts.
        for (int scan = 1; scan < scancode::count; ++scan) input_key(scan, false);
        // One examination is not enough: the first can still report a key as just released, and
        // the second, finding it up both times, clears that. Reading the characters afterwards
        // drops what those releases typed.
        keyboard_examine();
        keyboard_examine();
        keyboard_read_chars();
        // A query uses up the pressed-since-last-query bit, so asking once for each code leaves
        // none set.
        for (int vk = 0; vk < 256; ++vk) win32::GetAsyncKeyState(vk);
    }
};
}  // namespace

TEST_F(InputTest, AKeyPressedAndLetGoBetweenExaminationsIsMissedButTypes) {
    input_key(scancode::a, true);
    input_key(scancode::a, false);
    // The key was up at the previous examination and is up again now, so neither a press nor a
    // release shows. The character is queued all the same.
    keyboard_examine();
    EXPECT_EQ(keyboard_is_down(scancode::a), 0);
    EXPECT_EQ(keyboard_was_released(scancode::a), 0);
    keyboard_examine();
    EXPECT_EQ(keyboard_was_released(scancode::a), 0);
    EXPECT_EQ(keyboard_read_chars(), "a");
    EXPECT_EQ(keyboard_read_chars(), "");
}

TEST_F(InputTest, AScriptedTapIsSeenDownThenReleased) {
    input_key_tap(scancode::a);
    keyboard_examine();
    EXPECT_EQ(keyboard_is_down(scancode::a), 128);
    EXPECT_EQ(keyboard_was_released(scancode::a), 0);
    // A tap holds its release back until an examination has seen the key down, so there is no
    // character yet.
    EXPECT_EQ(keyboard_read_chars(), "");
    keyboard_examine();
    EXPECT_EQ(keyboard_is_down(scancode::a), 0);
    EXPECT_EQ(keyboard_was_released(scancode::a), 1);
    EXPECT_EQ(keyboard_read_chars(), "a");
    // GetAsyncKeyState sees a tap pressed and, once it has answered, let go.
    input_key_tap(scancode::escape);
    // 0x8001 is 0x8000 for down now plus 1 for pressed since the last query. The cast is needed
    // because the result is a signed short, negative when the top bit is set.
    EXPECT_EQ(static_cast<unsigned short>(win32::GetAsyncKeyState(vk::escape)), 0x8001u);
    EXPECT_EQ(win32::GetAsyncKeyState(vk::escape), 0);
}

TEST_F(InputTest, AHeldKeyStaysDownAndTypesNothingUntilReleased) {
    input_key(scancode::space, true);
    for (int pass = 0; pass < 3; ++pass) {
        keyboard_examine();
        EXPECT_EQ(keyboard_is_down(scancode::space), 128);
    }
    EXPECT_EQ(keyboard_read_chars(), "");
    input_key(scancode::space, false);
    keyboard_examine();
    EXPECT_EQ(keyboard_was_released(scancode::space), 1);
    EXPECT_EQ(keyboard_read_chars(), " ");
}

TEST_F(InputTest, CharactersComeInScanCodeOrderAndSomeKeysTypeNone) {
    struct Case {
        std::vector<int> released;
        const char* typed;
    } cases[] = {
        {{scancode::digit_1 + 1, scancode::digit_1}, "12"},  // released 2 then 1: scan-code order
        {{scancode::enter}, ""},
        {{scancode::backspace}, ""},
        {{scancode::left_shift}, ""},
        {{scancode::escape}, "\x1b"},
        {{scancode::digit_0}, "0"},
        {{79}, "1"},  // the keypad's 1
        {{scancode::up}, ""},
    };
    for (const Case& c : cases) {
        // The keys go down together and come up between the same two examinations, so only the
        // scan codes can decide the order of the text.
        for (int scan : c.released) input_key(scan, true);
        keyboard_examine();
        for (int scan : c.released) input_key(scan, false);
        keyboard_examine();
        EXPECT_EQ(keyboard_read_chars(), c.typed);
    }
}

TEST_F(InputTest, ShiftGivesTheShiftedCharacter) {
    input_key(scancode::left_shift, true);
    input_key(scancode::a, true);
    keyboard_examine();
    input_key(scancode::a, false);
    keyboard_examine();
    // Shift goes up before the text is read, so the capital shows that the character was settled
    // earlier, while shift was still held.
    input_key(scancode::left_shift, false);
    EXPECT_EQ(keyboard_read_chars(), "A");
}

TEST_F(InputTest, GetAsyncKeyStateAnswersPressedSinceTheLastQueryAndHeld) {
    EXPECT_EQ(win32::GetAsyncKeyState(vk::a), 0);
    input_key(scancode::a, true);
    input_key(scancode::a, false);
    EXPECT_EQ(win32::GetAsyncKeyState(vk::a), 1);  // pressed since, not held
    EXPECT_EQ(win32::GetAsyncKeyState(vk::a), 0);  // told once
    input_key(scancode::a, true);
    EXPECT_EQ(static_cast<unsigned short>(win32::GetAsyncKeyState(vk::a)), 0x8001u);
    // The first query used up the low bit; holding the key sets no new one, so 0x8001 becomes
    // 0x8000.
    EXPECT_EQ(static_cast<unsigned short>(win32::GetAsyncKeyState(vk::a)), 0x8000u);  // held: one press
    input_key(scancode::a, false);
    input_key(scancode::escape, true);
    EXPECT_NE(win32::GetAsyncKeyState(vk::escape), 0);
    EXPECT_EQ(win32::GetAsyncKeyState(vk::left), 0);
    input_key(scancode::escape, false);
}

TEST_F(InputTest, AButtonTestAnswersTheStateAtTheLastExamination) {
    // A click between two examinations is missed.
    input_mouse_button(button::right, true);
    input_mouse_button(button::right, false);
    mouse_examine();
    EXPECT_EQ(mouse_is_pressed(button::right), 0);
    // Held at the examination: pressed until an examination finds it up.
    input_mouse_button(button::right, true);
    EXPECT_EQ(mouse_is_pressed(button::right), 0);  // not examined yet
    mouse_examine();
    EXPECT_NE(mouse_is_pressed(button::right), 0);
    EXPECT_EQ(mouse_is_pressed(button::left), 0);
    input_mouse_button(button::right, false);
    EXPECT_NE(mouse_is_pressed(button::right), 0);  // still the last examination's answer
    mouse_examine();
    EXPECT_EQ(mouse_is_pressed(button::right), 0);
}

TEST_F(InputTest, AKeyTestAnswersTheStateAtTheLastExamination) {
    input_key(scancode::space, true);
    keyboard_examine();
    input_key(scancode::space, false);
    EXPECT_EQ(keyboard_is_down(scancode::space), 128);
    keyboard_examine();
    EXPECT_EQ(keyboard_is_down(scancode::space), 0);
    // Let go and pressed again between two examinations: down at both.
    input_key(scancode::space, true);
    keyboard_examine();
    input_key(scancode::space, false);
    input_key(scancode::space, true);
    keyboard_examine();
    EXPECT_EQ(keyboard_is_down(scancode::space), 128);
    // A release is reported only when a key goes from down to up between examinations; here it is
    // down at both, although two releases were queued as characters.
    EXPECT_EQ(keyboard_was_released(scancode::space), 0);
    EXPECT_EQ(keyboard_read_chars(), "  ");  // two releases
    input_key(scancode::space, false);
}

TEST_F(InputTest, ExaminationsWithNothingChangedInBetweenSeeWhatTheLastOneLeft) {
    // Each case: what happens before the first examination, then what a second
    // and a third one (nothing changed in between) must see of key A.
    struct Case {
        const char* what;
        void (*before)();
        // Indexed by examination: a tap gives 128, 0, 0 here and 0, 1, 0 below, its release
        // showing at one examination only.
        int down_after[3];
        int released_after[3];
        const char* typed;
    };
    const Case cases[] = {
        {"held", [] { input_key(scancode::a, true); }, {128, 128, 128}, {0, 0, 0}, ""},
        {"let go before", [] { input_key(scancode::a, false); }, {0, 0, 0}, {0, 0, 0}, ""},
        {"tapped", [] { input_key_tap(scancode::a); }, {128, 0, 0}, {0, 1, 0}, "a"},
        // GetAsyncKeyState sees the tap down and lets it go: the first examination sees the release.
        {"tapped and queried",
         [] {
             input_key_tap(scancode::a);
             // The query ends the tap before any examination has found the key down, so no release
             // is reported and only the character remains.
             win32::GetAsyncKeyState(vk::a);
         },
         {0, 0, 0},
         {0, 0, 0},
         "a"},
        {"a button pressed", [] { input_mouse_button(button::left, true); }, {0, 0, 0}, {0, 0, 0}, ""},
    };
    for (const Case& c : cases) {
        c.before();
        for (int look = 0; look < 3; ++look) {
            keyboard_examine();
            EXPECT_EQ(keyboard_is_down(scancode::a), c.down_after[look]) << c.what << ", examination " << look + 1;
            EXPECT_EQ(keyboard_was_released(scancode::a), c.released_after[look]) << c.what << ", examination " << look + 1;
        }
        EXPECT_EQ(keyboard_read_chars(), c.typed) << c.what;
        // Clears up for the next case: the held key's release types an "a" that would otherwise
        // turn up in that case's text.
        input_key(scancode::a, false);
        input_mouse_button(button::left, false);
        keyboard_examine();
        keyboard_examine();
        keyboard_read_chars();
    }
}
