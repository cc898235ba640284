// Numbers below the smallest normal double (down to 4.94065645841247E-324) are values like any
// other: computed, typed as constants, kept in cells, shown and written back as formula text.
// Only NaN and the infinities are out of range.

#include "evaltestutil.h"
#include "formula/formulanumber.h"
#include "formula/operands.h"
#include "platform/core/number.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

namespace vl {

using test::TestBook;

namespace {

constexpr double kLeast = std::numeric_limits<double>::denorm_min();
// The largest subnormal value, the last one the range test refused.
const double kLargestSubnormal = std::nextafter(DBL_MIN, 0.0);

} // namespace

TEST(SubnormalValues, RangeTestRefusesOnlyNaNAndInfinities) {
    const struct {
        double value;
        bool out;
    } cases[] = {
        {0, false},
        {kLeast, false},
        {-kLeast, false},
        {1e-310, false},
        {kLargestSubnormal, false},
        {-kLargestSubnormal, false},
        {DBL_MIN, false},
        {DBL_MAX, false},
        {-DBL_MAX, false},
        {HUGE_VAL, true},
        {-HUGE_VAL, true},
        {std::numeric_limits<double>::quiet_NaN(), true},
    };
    for (auto [value, out] : cases) {
        EXPECT_EQ(IsOutOfRange(value), out) << value;
        EXPECT_EQ(IsAcceptableResult(value), !out) << value;
    }
}

// Operators, typed constants, texts read as numbers and comparisons give the subnormal number;
// the boundary of the normal range is no longer one. (The functions are checked where they
// are bound: tests/functions/bindall/typedsubnormal_test.cpp.)
TEST(SubnormalValues, OperatorsAndConstantsGiveTheSubnormalNumber) {
    TestBook book;
    const struct {
        const char* formula;
        const char* shown;
    } cases[] = {
        {"=1E-310*1", "1e-310"},
        {"=1E-310", "1e-310"},
        {"=-1E-310", "-1e-310"},
        {"=1E-300/1E10", "1e-310"},
        {"=2^-1074", "5e-324"},
        {"=2^-1075", "0"}, // half the least one rounds to even, to 0
        {"=2^-1022", "2.2250738585072e-308"},
        {"=2^-1022-2^-1074", "2.2250738585072e-308"},
        {"=2^-1022-2^-1074<2^-1022", "0"}, // equal to 15 digits
        {"=2.2250738585072014E-308/2", "1.1125369292536e-308"},
        {"=2.2250738585072009E-308", "2.2250738585072e-308"},
        {"=4.9406564584124654E-324", "5e-324"},
        {"=4.9406564584124654E-324/2", "0"},
        {"=1E-310+1E-310", "2e-310"},
        {"=1E-307-9.9E-308", "9.99999999999987e-310"},
        {"=1E-310<1E-309", "1"},
        {"=1E-310>0", "1"},
        {"=1E-310=0", "0"},
        {"=\"1E-310\"*1", "1e-310"},
        {"=\"x\"&1E-310", "x1E-310"},
        // NaN and the infinities still are #NUM!.
        {"=1E+308*10", "#NUM!"},
        {"=1.8E+308", "#NUM!"},
        {"=\"1E+999\"*1", "#NUM!"},
    };
    for (auto [formula, shown] : cases) EXPECT_EQ(book.Eval(formula), shown) << formula;
}

// Cells hold subnormal numbers and formulas over them, recalculated.
TEST(SubnormalValues, CellsKeepSubnormalNumbers) {
    TestBook book;
    book.Number("A1", 1e-310);
    book.Formula("A2", "=A1*1");
    book.Formula("A3", "=A1+A2");
    book.Formula("A4", "=A1<A3");
    ASSERT_TRUE(book.Recalc());
    const struct {
        const char* cell;
        const char* shown;
    } cases[] = {{"A1", "1e-310"}, {"A2", "1e-310"}, {"A3", "2e-310"}, {"A4", "1"}};
    for (auto [cell, shown] : cases) EXPECT_EQ(book.Shown(cell), shown) << cell;
    const uint8_t* a2 = FindCell(book.Sheet().cells, 1, 0);
    ASSERT_NE(a2, nullptr);
    EXPECT_EQ(cell::Error(a2), 0);
    EXPECT_EQ(cell::CachedNumber(a2), 1e-310);
}

// A constant written back as formula text reads back as the same double, with either
// decimal separator.
TEST(SubnormalValues, ConstantsWrittenAsTextReadBackExactly) {
    const double values[] = {kLeast, 2 * kLeast, 1e-310, 1.8479956785822315e-308, kLargestSubnormal,
                             -1e-310};
    for (double value : values) {
        for (char decimal : {'.', ','}) {
            std::string text;
            AppendFormulaNumber(text, std::fabs(value), decimal);
            FormulaNumber back = ScanFormulaNumber(text, decimal, false);
            ASSERT_TRUE(back.ok) << text;
            EXPECT_EQ(back.length, text.size()) << text;
            EXPECT_EQ(back.value, std::fabs(value)) << text;
        }
    }
    // Through the internal form and back: the constant stays a number, not an error.
    TestBook book;
    for (const char* formula : {"=1E-310*1", "=4.94065645841247E-324+0", "=-1E-310"}) {
        std::string stored = book.Internal(formula, test::At("A1"));
        EXPECT_EQ(stored.find('#'), std::string::npos) << stored;
        EXPECT_EQ(book.Eval(formula), book.Eval(stored)) << stored;
    }
}

} // namespace vl
