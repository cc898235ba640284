// Results below the smallest normal double, typed as users type them and shown as a General
// cell shows them: the exact subnormal number, as both peer spreadsheets give it, where it was
// #NUM!. Only NaN and the infinities are out of range.
#include "tests/functions/bindall/typedbook.h"

#include <string>
#include <utility>
#include <vector>

namespace vl::test {

namespace {

// Typed values below the normal range, one at its top and one at its bottom.
const std::vector<std::pair<const char*, const char*>> kTiny = {
    {"A1", "1E-310"}, {"A2", "3E-310"}, {"A3", "2.2250738585072009E-308"}, {"A4", "5E-324"}};

} // namespace

TEST(TypedSubnormal, FunctionsAndOperatorsGiveTheSubnormalNumber) {
    CheckTyped({
        {{}, "=PI()/1.7E+308", "1.84799567858223E-308"},
        {{}, "=ATAN2(2.5,1.7E+308)", "1.47058823529412E-308"},
        {{}, "=1E-310*1", "1E-310"},
        {{}, "=2^-1074", "5E-324"},
        {{}, "=POWER(2,-1074)", "5E-324"},
        {{}, "=2^-1075", "0"},
        {{}, "=2^-1022-2^-1074", "2.2250738585072E-308"},
        {{}, "=SUM(1E-307,-9.9E-308)", "9.99999999999987E-310"},
        {{}, "=PRODUCT(1E-200,1E-120)", "1E-320"},
        {{}, "=HARMEAN(1E-308,1E-308)", "1E-308"},
        {{}, "=IMAGINARY(\"1+1E-310i\")", "1E-310"},
        {{}, "=ABS(-1E-310)", "1E-310"},
        {kTiny, "=A1", "1E-310"},
        {kTiny, "=A4", "5E-324"},
        {kTiny, "=SUM(A1:A2)", "4E-310"},
        {kTiny, "=MIN(A1:A4)", "5E-324"},
        {kTiny, "=MAX(A1:A2)", "3E-310"},
        {kTiny, "=MAX(A3)", "2.2250738585072E-308"},
        {kTiny, "=AVERAGE(A1:A2)", "2E-310"},
        {kTiny, "=MEDIAN(A1:A2)", "2E-310"},
        {kTiny, "=A1<A2", "1"},
        {kTiny, "=A1=A2", "0"},
        {kTiny, "=COUNTIF(A1:A4,\">0\")", "4"},
        {kTiny, "=1/A1", "#NUM!"}, // past the largest double
    });
}

} // namespace vl::test
