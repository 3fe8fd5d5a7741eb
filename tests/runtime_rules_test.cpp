// The arithmetic rules, arrays, lists, texts and 64-bit math.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

// Checks the runtime's arithmetic, container, text and random helpers against fixed expected
// values, with no window or sprite opened. The numeric tests call one function at a time and
// concentrate on the edges where plain C++ would overflow, be undefined or give another rounding.
// The array and list tests run in steps, each relying on the contents or current position the
// previous step left. The random test depends on the generator's shared state, so it seeds before
// it draws.
const ProgramDescription tinydesk::program_description{"runtime_rules_test", "tests", DrawingVariant::none};

TEST(Rounding, NearestWithTiesToEvenAndTheIntegerIndefiniteOtherwise) {
    // Just below one half guards against rounding by adding 0.5 and truncating, which would give
    // 1. At the top of the range 2147483647.4 still rounds to a value that fits, while
    // 2147483647.5 is a tie whose even neighbour, 2147483648, does not.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        std::int32_t expected;
    } cases[] = {
        {0.5, 0},           {1.5, 2},          {2.5, 2},         {-0.5, 0},
        {-1.5, -2},         {-2.5, -2},        {0.49999999999999994, 0},
        {16.9, 17},         {-10.2, -10},      {2147483647.4, 2147483647},
        {2147483647.5, INT32_MIN},            {-2147483648.4, INT32_MIN},
        {1e10, INT32_MIN},  {nan, INT32_MIN},  {inf, INT32_MIN}, {-inf, INT32_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(round_to_int(c.value), c.expected) << c.value;
    EXPECT_EQ(round_to_int(0.001f * 1000.0f), 1);
}

TEST(Rounding, IntegerPartTruncates) {
    EXPECT_EQ(math_to_int(2.7), 2);
    // Truncation goes towards zero, so -2.7 gives -2 where a floor or rounding to nearest would
    // give -3.
    EXPECT_EQ(math_to_int(-2.7), -2);
    EXPECT_EQ(math_to_int(std::nan("")), INT32_MIN);
}

TEST(Wrapping, ThirtyTwoBitArithmeticWraps) {
    EXPECT_EQ(wrap_add(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(wrap_sub(INT32_MIN, 1), INT32_MAX);
    EXPECT_EQ(wrap_mul(INT32_MAX, 2), -2);
    EXPECT_EQ(wrap_mul(255, 8421505), -2147483521);  // 2147483775 - 2^32
}

TEST(Math, PowerIsRoundedToSinglePrecision) {
    EXPECT_EQ(math_pow(128.0f, 4.0f), 268435456.0f);
    // Between 2^27 and 2^28 floats lie 16 apart, so 127^4 = 260144641 lands on the multiple of 16
    // just below it.
    EXPECT_EQ(round_to_int(math_pow(127.0f, 4.0f)), 260144640);  // 260144641 does not fit 24 bits
    EXPECT_EQ(math_pow(16.0f, 4.0f), 65536.0f);
    EXPECT_FLOAT_EQ(math_atan(1.0), 0.785398185253143310546875f);
}

TEST(Math, SixtyFourBitOperations) {
    EXPECT_EQ(math_mul64(999, 999), 998001);
    EXPECT_EQ(math_mul64(1LL << 40, 1LL << 10), 1LL << 50);
    EXPECT_EQ(math_mod64(4095, 3), 0);
    // The remainder takes the dividend's sign: -7 = -2 * 3 - 1. A zero divisor, undefined for the
    // C++ operator, gives 0 on the next line.
    EXPECT_EQ(math_mod64(-7, 3), -1);
    EXPECT_EQ(math_mod64(7, 0), 0);
    EXPECT_EQ(math_shl64(1, 12), 4096);
    EXPECT_EQ(math_shl64(1, 40), 1LL << 40);
}

TEST(Arrays, UpperBoundNGivesNPlusOneZeroedElementsStoredRowByRow) {
    Array<int> line;
    ASSERT_TRUE(runtime_array_alloc(line, 99));
    line[99] = 7;
    EXPECT_EQ(line[0], 0);
    ASSERT_TRUE(runtime_array_alloc(line, 99));  // declaring again gives a new zeroed array
    EXPECT_EQ(line[99], 0);
    Array<float> grid;
    ASSERT_TRUE(runtime_array_alloc_multi(grid, 3, 4));
    grid(2, 3) = 1.5f;
    // Bounds 3 and 4 make 4 rows of 5 elements, so (2, 3) is element 13 of the flat storage.
    EXPECT_EQ(grid.data()[2 * 5 + 3], 1.5f);
}

TEST(Lists, AddInsertsAfterTheCurrentElementAndNextStopsAtTheLast) {
    struct Cell {
        int x, y;
    };
    RuntimeList* list = runtime_list_new(sizeof(Cell));
    EXPECT_EQ(runtime_list_first(list), nullptr);
    auto* head = static_cast<Cell*>(runtime_list_add(list));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->x, 0);
    head->x = 1;
    static_cast<Cell*>(runtime_list_add(list))->x = 2;  // after the head
    // Each add makes its new element the current one, so the position must go back to the head for
    // the next add to land between 1 and 2.
    runtime_list_first(list);
    static_cast<Cell*>(runtime_list_add(list))->x = 3;  // between 1 and 2
    // A reset puts the position before the first element, so the next step returns the head rather
    // than skipping it.
    runtime_list_reset(list);
    std::vector<int> order;
    while (auto* cell = static_cast<Cell*>(runtime_list_next(list))) order.push_back(cell->x);
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(static_cast<Cell*>(runtime_list_current(list))->x, 2);  // the last stays current
    static_cast<Cell*>(runtime_list_add(list))->x = 4;  // so an add lands behind the tail
    runtime_list_reset(list);
    order.clear();
    while (auto* cell = static_cast<Cell*>(runtime_list_next(list))) order.push_back(cell->x);
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2, 4}));
    runtime_list_reset(list);
    static_cast<Cell*>(runtime_list_add(list))->x = 0;  // before the first: at the front
    EXPECT_EQ(static_cast<Cell*>(runtime_list_first(list))->x, 0);
    EXPECT_EQ(runtime_list_count(list), 5);
}

TEST(Texts, NumbersFieldsAndParts) {
    struct ToInt {
        const char* text;
        int expected;
    } numbers[] = {{"+1", 1}, {"-1", -1}, {"0", 0}, {"", 0}, {"12abc", 12}, {" 7", 7}, {"x5", 0},
                   {"4294967297", 1}};
    for (const ToInt& n : numbers) EXPECT_EQ(text_to_int(n.text), n.expected) << n.text;
    const Text offsets = "-1,-1,0,-1,+1";
    // Fields count from 1; number 0 and numbers past the last field both give an empty text.
    EXPECT_EQ(text_field(offsets, 1, ","), "-1");
    EXPECT_EQ(text_field(offsets, 3, ","), "0");
    EXPECT_EQ(text_field(offsets, 5, ","), "+1");
    EXPECT_EQ(text_field(offsets, 6, ","), "");
    EXPECT_EQ(text_field(offsets, 0, ","), "");
    EXPECT_EQ(text_bin(0), "0");
    EXPECT_EQ(text_bin(6), "110");
    EXPECT_EQ(text_right(text_bin(13), 1), "1");
    EXPECT_EQ(text_right("ab", 5), "ab");
    EXPECT_EQ(text_from_int(998001), "998001");
    EXPECT_EQ(text_from_int(-5), "-5");
    EXPECT_TRUE(text_equal("0", "0"));
    EXPECT_FALSE(text_equal("12", "1"));
}

TEST(Random, StaysWithinZeroToMaxInclusiveAndRepeatsForASeed) {
    random_seed(3);
    bool saw_max = false, saw_zero = false;
    std::vector<int> first;
    // Six values are possible, so 2000 draws leave ample room for both ends to appear, and the
    // fixed seed makes the outcome the same on every run.
    for (int n = 0; n < 2000; ++n) {
        const int value = random_int(5);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 5);
        saw_max |= value == 5;
        saw_zero |= value == 0;
        if (n < 10) first.push_back(value);
    }
    EXPECT_TRUE(saw_max && saw_zero);
    random_seed(3);
    for (int value : first) EXPECT_EQ(random_int(5), value);
    EXPECT_EQ(random_int(0), 0);
}
