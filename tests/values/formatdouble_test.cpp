#include "platform/core/number.h"
#include "values/formatdouble.h"

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace vl {

TEST(FormatDouble, WritesFifteenSignificantDigitsAndThreeDigitExponents) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {1.0 / 3, "0.333333333333333"},
        {-1.0 / 3, "-0.333333333333333"},
        {123456789012345678.0, "1.23456789012346e+017"},
        {1e-15, "1e-015"},
        {1.5e20, "1.5e+020"},
        {1.5, "1.5"},
        {-0.5, "-0.5"},
        {100, "100"},
        {0.1 + 0.2, "0.3"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1e+015"},
        {1e-14, "0.00000000000001"},
        {-1.5e-300, "-1.5e-300"},
        {1e300, "1e+300"},
        {1.7976931348623157e308, "1.79769313486232e+308"},
        // Small values keep 15 digits too: written out while that is not longer.
        {1.23456789012345e-10, "1.23456789012345e-010"},
        {1.5e-10, "0.00000000015"},
        {0.0123456789012345, "0.0123456789012345"},
        {1.23456789012345e20, "1.23456789012345e+020"},
        {1.23456789012345e-6, "1.23456789012345e-006"},
        {-1.2e-14, "-1.2e-014"},
        {1e100, "1e+100"},
        {-1e-100, "-1e-100"},
        {9.99999999999999e-15, "9.99999999999999e-015"},
        {9.999999999999999e-15, "0.00000000000001"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDouble(c.value), c.text) << c.text;
}

TEST(FormatDouble, UsesTheSetsDecimalSeparatorOnlyInFixedForm) {
    SeparatorSet comma;
    comma.decimal = ',';
    EXPECT_EQ(FormatDouble(2.5, &comma), "2,5");
    EXPECT_EQ(FormatDouble(1.5e20, &comma), "1.5e+020");
    EXPECT_EQ(FormatDouble(42, &comma), "42");
}

TEST(FormatDouble, NotANumberAndInfinitiesStayReadable) {
    EXPECT_EQ(FormatDouble(NAN), "nan");
    EXPECT_EQ(FormatDouble(INFINITY), "inf");
    EXPECT_EQ(FormatDouble(-INFINITY), "-inf");
}

// Below the normal range the binary places thin out: where the shortest text that reads back
// as the value has at most 15 digits it is shown (5E-324 for the least value, 1E-310 for the
// double nearest 1E-310), as the peer shows them; else the 15-digit rounding.
TEST(FormatDouble, SubnormalValuesShowTheirShortestDigits) {
    struct Case {
        double value;
        const char* text;
        const char* general;
    } cases[] = {
        {std::numeric_limits<double>::denorm_min(), "5e-324", "5E-324"},
        {-2 * std::numeric_limits<double>::denorm_min(), "-1e-323", "-1E-323"},
        {1e-310, "1e-310", "1E-310"},
        {1.8479956785822315e-308, "1.84799567858223e-308", "1.84799567858223E-308"},
        {std::nextafter(DBL_MIN, 0.0), "2.2250738585072e-308", "2.2250738585072E-308"},
        {DBL_MIN, "2.2250738585072e-308", "2.2250738585072E-308"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDouble(c.value), c.text) << c.text;
        EXPECT_EQ(FormatGeneralNumber(c.value), c.general) << c.text;
    }
    // The shortest digits read back as the value itself.
    for (const Case& c : {cases[0], cases[1], cases[2]}) {
        double back = 0;
        ASSERT_TRUE(ParseNumber(c.text, back));
        EXPECT_EQ(back, c.value) << c.text;
    }
}

TEST(FormatGeneralNumber, Keeps15SignificantDigitsInTheShorterForm) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {1.0 / 3, "0.333333333333333"},
        {-2.0 / 3, "-0.666666666666667"},
        {100, "100"},
        {0.1 + 0.2, "0.3"},
        {999999999999999.0, "999999999999999"},
        {123456789012345.67, "123456789012346"},
        // From 1E+15 on, and where the digits with a fraction's leading zeros pass 15 and the
        // exponent form is shorter, a capital E and at least two exponent digits.
        {999999999999999.7, "1E+15"},
        {123456789012345678.0, "1.23456789012346E+17"},
        {3e23, "3E+23"},
        {-1.5e-300, "-1.5E-300"},
        {1.7976931348623157e308, "1.79769313486232E+308"},
        {1.0 / 700, "0.00142857142857143"},
        {-1.0 / 700, "-0.00142857142857143"},
        {1.0 / 7 * 1e-13, "1.42857142857143E-14"},
        {5.444511618e-13, "5.444511618E-13"},
        {1e-15, "1E-15"},
        {1e-5 / 3, "3.33333333333333E-06"},
        // Up to 15 digits the plain form stays, shorter or not.
        {1e-14, "0.00000000000001"},
        {9.999999999999999e-15, "0.00000000000001"},
        {1.5e-7, "0.00000015"},
        {0.0001, "0.0001"},
        {-0.0001234, "-0.0001234"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatGeneralNumber(c.value), c.text) << c.text;
    SeparatorSet comma;
    comma.decimal = ',';
    EXPECT_EQ(FormatGeneralNumber(1.0 / 700, &comma), "0,00142857142857143");
    EXPECT_EQ(FormatGeneralNumber(1.5e20, &comma), "1.5E+20");
    EXPECT_EQ(FormatGeneralNumber(INFINITY), "inf");
}

// Inside formulas: whole numbers below 2^53 with every digit, from 1E-14 to below 1E+15 the
// plain form to 15 significant digits and 20 decimals, else three exponent digits at least;
// the shortest digits of the double rounded half away from zero.
TEST(FormatFormulaNumber, WritesEachFormToItsLimit) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {9007199254740991.0, "9007199254740991"},
        {-9007199254740991.0, "-9007199254740991"},
        {9007199254740992.0, "9.00719925474099E+015"},
        {-9007199254740992.0, "-9.00719925474099E+015"},
        {4503599627370495.5, "4.5035996273705E+015"},
        {1e15, "1000000000000000"},
        {1e15 + 0.5, "1E+015"},
        {999999999999999.5, "1000000000000000"},
        {99999999999999.95, "100000000000000"},
        {-123456789012345.6, "-123456789012346"},
        {0.1 + 0.2, "0.3"},
        {0.1234567890123455, "0.123456789012346"},
        {1.23456789012345e-5, "0.0000123456789012345"},
        {1.23456789012345e-7, "0.00000012345678901235"},
        {-1.23456789012345e-13, "-0.00000000000012345679"},
        {1e-14, "0.00000000000001"},
        {9.999999999999999e-15, "1E-014"},
        {-1e-15, "-1E-015"},
        {9.999999999999999e22, "1E+023"},
        {1e99, "1E+099"},
        {1e100, "1E+100"},
        {1.7976931348623157e308, "1.79769313486232E+308"},
        {2.2250738585072014e-308, "2.2250738585072E-308"},
        // The shortest digits of the smallest double are one.
        {4.9406564584124654e-324, "5E-324"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFormulaNumber(c.value), c.text) << c.text;
}

} // namespace vl
