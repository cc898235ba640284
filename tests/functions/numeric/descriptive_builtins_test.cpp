/*
 * Tests descriptive-statistics builtins through a CallHarness whose sheet the fixture fills before
 * each test. RunRows compares each call with its expected text. Exact results are checked with
 * IsNumberNear at zero tolerance, and FREQUENCY arrays with IsArray, giving the length and values
 * in order.
 */
#include "callharness.h"

namespace vl::stattest {

namespace {

class Descriptive : public ::testing::Test {
protected:
    void SetUp() override {
        // A1:A3 empty; B1:B3 1, "abc", #DIV/0!; C1:E2 a 2 x 3 block; C5:D7 a 3 x 2 block.
        h.PutColumn(1, 0, {1.0, std::string("abc"), ErrorValue{kErrDivZero}});
        // Columns C to E get c and 2c, so C1:E2 holds 2,4 / 3,6 / 4,8 column by column.
        for (uint16_t c = 2; c <= 4; ++c) h.PutColumn(c, 0, {1.0 * c, 2.0 * c});
        // From row 5, C gets 1,2,5 and D gets 1,2,6.
        for (uint16_t c = 2; c <= 3; ++c) h.PutColumn(c, 4, {1.0, 2.0, 3.0 + c});
    }
    CallHarness h;
};

} // namespace

TEST_F(Descriptive, ValueListsAndCounts) {
    // A literal error in an argument list is skipped, so AVERAGE(1, #DIV/0!, 3) is 2, but an error
    // cell in a range propagates. A range of only empty cells gives #N/A!. Text inside arrays is
    // not counted by COUNT, so COUNT({1,3,"abc"},{"4.5",5.6}) is 3.
    RunRows(h, {
                   {"AVERAGE(4, 5, 6, 3, 5, 4)", "4.5"},
                   {"AVERAGEA(4, 5, 6, 3, 5, 4)", "4.5"},
                   {"AVEDEV(4, 5, 6, 3, 5, 4)", "0.833333333333333"},
                   {"DEVSQ(4, 5, 8, 7, 11, 4, 3)", "48"},
                   {"AVERAGE(-100000000.7, 100000000.1, -0.29)", "-0.296666669646899"},
                   {"AVERAGE(1E16, 1, -1E16, 1)", "0.5"},
                   {"AVERAGE(A1:A3)", "#N/A!"},
                   {"AVERAGE(A1)", "#N/A!"},
                   {"AVERAGE(1, NA())", "#N/A!"},
                   {"AVERAGE(1, , 3)", "2"},
                   {"AVERAGE(1, #DIV/0!, 3)", "2"},
                   {"AVERAGE(B1:B3)", "#DIV/0!"},
                   {"AVERAGE(B1, B3)", "#DIV/0!"},
                   {"DEVSQ(1, , 3)", "2"},
                   {"DEVSQ(1, A1, 3)", "2"},
                   {"DEVSQ(1, #REF!)", "#REF!"},
                   {"DEVSQ(A1:A3)", "#N/A!"},
                   {"AVEDEV(B1:B3)", "#DIV/0!"},
                   {"AVERAGE(\"\", 1)", "#VALUE!"},
                   {"AVERAGEA(\"  \", 1)", "0.5"},
                   {"DEVSQ(1, \"\")", "#VALUE!"},
                   {"AVERAGE(\" 2 \", 1)", "#VALUE!"},
                   {"COUNT({1, 3, \"abc\"}, {\"4.5\", 5.6})", "3"},
                   {"COUNT(NA())", "0"},
                   {"COUNT(A1, , B1:B3)", "1"},
                   {"COUNT(\"\", \" \", \" 2 \", 1)", "2"},
                   {"COUNTA({1, 3, \"abc\"}, {\"4.5\", 5.6,,})", "5"},
                   {"COUNTA(A1, , \"x\", #REF!)", "2"},
                   {"COUNTA(B1:B3, A1:A3)", "3"},
                   {"COUNT()", "0"},
                   {"COUNTA()", "0"},
               });
}

TEST_F(Descriptive, PairedAreasPositionByPosition) {
    // Areas of different shapes pair up differently: COVAR and FORECAST reject them, while
    // CHITEST2 uses the common corner.
    RunRows(h, {
                   {"COVAR({3, 2, 4, 5, 6}, {9, 7, 12, 15, 17})", "5.2"},
                   {"CORREL({3, 2, 4, 5, 6}, {9, 7, 12, 15, 17})", "0.99705448550158"},
                   {"CORREL({1, 1}, {2, 3})", "#NUM!"},
                   // Products of deviations far apart in size that cancel keep their rest.
                   {"CORREL({-1, 0, 2.5, 1E15}, {1, 2, 0, 1})", "-2.04124145231932E-15"},
                   {"PEARSON({-1, 0, 2.5, 1E15}, {1, 2, 0, 1})", "-2.04124145231932E-15"},
                   {"COVAR({-1, 0, 2.5, 1E15}, {1, 2, 0, 1})", "-0.625"},
                   {"COVAR(C1:E2, C5:D7)", "#N/A!"},
                   {"CORREL({3, 2, 4, 5, 6}, #REF!)", "#REF!"},
                   {"FORECAST(30, {6, 7, 9, 15, 21}, {20, 28, 31, 38, 40})", "10.6072530864198"},
                   {"FORECAST(1, C1:E2, C5:D7)", "#VALUE!"},
                   {"FORECAST(\"x\", {9, 7, 12, 15, 17}, {3, 2, 4, 5, 6})", "#NUM!"},
                   // A 2 x 3 block against a 3 x 2 one pairs their common 2 x 2 corner.
                   {"CHITEST2(C1:E2, C5:D7)", "15"},
                   {"FREQUENCY(B1:B3, {1})", "#DIV/0!"},
                   {"FREQUENCY({79, 85, 78, 85, 83, 81, 95, 88, 97}, #REF!)", "#REF!"},
               });
    // A sample against itself correlates exactly, never past 1.
    EXPECT_TRUE(IsNumberNear(h.Call("CORREL({2, 0, 0, 12, 0, 1}, {2, 0, 0, 12, 0, 1})"), 1, 0));
    // Negating every value gives exactly -1, not a value just below it.
    EXPECT_TRUE(IsNumberNear(h.Call("CORREL({2, 0, 0, 12, 0, 1}, {-2, 0, 0, -12, 0, -1})"), -1, 0));
    EXPECT_TRUE(IsNumberNear(
        h.Call("PEARSON({3, 1.5, -2, 7, 0.25, 10}, {3, 1.5, -2, 7, 0.25, 10})"), 1, 0));
    // Bins keep their rows whatever their order; a value falls into the smallest bin at or
    // above it, of equal bins the first.
    const char* data = "FREQUENCY({79, 85, 78, 85, 83, 81, 95, 88, 97}, ";
    EXPECT_TRUE(IsArray(h.Call(std::string(data) + "{70, 79, 89})"), 4, {0.0, 2.0, 5.0, 2.0}));
    // Traced: bin 79 takes 78 and 79 (2), bin 89 takes 85, 85, 83, 81 and 88 (5), and the extra
    // last entry takes 95 and 97 (2). The counts appear in the order the bins were given.
    EXPECT_TRUE(IsArray(h.Call(std::string(data) + "{89, 79})"), 3, {5.0, 2.0, 2.0}));
    EXPECT_TRUE(IsArray(h.Call(std::string(data) + "{89, 70, 79})"), 4, {5.0, 0.0, 2.0, 2.0}));
    // With equal bins, the first 85 takes all six values at or below 85, the second gets 0, and
    // 88, 95 and 97 go to the last entry.
    EXPECT_TRUE(IsArray(h.Call(std::string(data) + "{85, 85})"), 3, {6.0, 0.0, 3.0}));
}

} // namespace vl::stattest
