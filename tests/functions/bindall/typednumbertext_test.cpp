// The text a number becomes inside a formula, as both peers write it where they agree and as
// the first peer writes it where they part: whole numbers below 2^53 with every digit; from
// 1E-14 to below 1E+15 written out to 15 significant digits and 20 decimals at most; beyond,
// d.ddE+ddd. Each row joins a limit's last value of one form with the first of the next.
#include "tests/functions/bindall/typedbook.h"

#include <string>
#include <utility>
#include <vector>

namespace vl::test {

TEST(TypedNumberText, EachFormHoldsToItsLimits) {
    CheckTyped({
        // Whole numbers: every digit below 2^53, the exponent form from it on.
        {{}, "=9007199254740991&\"|\"&2^53", "9007199254740991|9.00719925474099E+015"},
        {{}, "=-9007199254740991&\"|\"&-2^53", "-9007199254740991|-9.00719925474099E+015"},
        {{}, "=(2^53+2)&\"|\"&123456789012345678", "9.00719925474099E+015|1.23456789012346E+017"},
        // A fraction from 1E+15 on is in the exponent form; below, it rounds to 15 digits.
        {{}, "=1E+15&\"|\"&(1E+15+0.5)", "1000000000000000|1E+015"},
        {{}, "=999999999999999.4&\"|\"&999999999999999.5", "999999999999999|1000000000000000"},
        // Halves of the 15th digit go away from zero.
        {{}, "=999999999999998.5&\"|\"&0.1234567890123455", "999999999999999|0.123456789012346"},
        // Three exponent digits at least, up to the largest double.
        {{}, "=1E+22&\"|\"&-1E+22", "1E+022|-1E+022"},
        {{}, "=1E+99&\"|\"&1E+100&\"|\"&1.7E+308", "1E+099|1E+100|1.7E+308"},
        // Small numbers: written out to 20 decimals from 1E-14, the exponent form below it.
        {{}, "=1E-7&\"|\"&1.23456789012345E-7", "0.0000001|0.00000012345678901235"},
        {{}, "=1E-14&\"|\"&9.999999999999999E-15", "0.00000000000001|1E-014"},
        {{}, "=1/7*1E-13&\"|\"&1E-17", "0.00000000000001428571|1E-017"},
        {{}, "=-1/3&\"|\"&-1E-15", "-0.333333333333333|-1E-015"},
    });
}

// Every text function takes the number's text from the one conversion.
TEST(TypedNumberText, EveryTextFunctionTakesTheSameText) {
    const std::vector<std::pair<const char*, const char*>> cells = {
        {"C1", "1E+22"}, {"C2", "=2^53"}, {"C3", "x"}};
    CheckTyped({
        {cells, "=LOWER(1E+22)", "1e+022"},
        {cells, "=UPPER(1E-17)", "1E-017"},
        {cells, "=PROPER(C1)", "1E+022"},
        {cells, "=TRIM(1E-17)", "1E-017"},
        {cells, "=CLEAN(-2^53)", "-9.00719925474099E+015"},
        {cells, "=LEN(2^53)", "21"},
        {cells, "=LEFT(C2,20)", "9.00719925474099E+01"},
        {cells, "=CONCATENATE(\"a\",1E+22,2^53)", "a1E+0229.00719925474099E+015"},
        {cells, "=CONCATENATE(C1:C3)", "1E+0229.00719925474099E+015x"},
        {cells, "=PI()&2^53", "3.141592653589799.00719925474099E+015"},
        {cells, "=C1&C3", "1E+022x"},
    });
}

} // namespace vl::test
