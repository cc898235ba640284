// Truth values as users type them: TRUE and FALSE, comparisons and the logical functions give
// truth values inside a formula, which ISLOGICAL and TYPE tell from numbers, and which take
// no part in the number functions from an array. A cell keeps a truth value as its number.
// The answers are Gnumeric's (LibreOffice's TRUE written bare is its number 1).
#include "tests/functions/bindall/typedbook.h"

#include <string>
#include <utility>
#include <vector>

namespace vl::test {

namespace {

// A number, a typed word, a formula of each kind of truth value, and arithmetic on one.
const std::vector<std::pair<const char*, const char*>> kCells = {
    {"A1", "1"},           {"A2", "0"},         {"A3", "TRUE"},  {"A4", "=TRUE()"},
    {"A5", "=1<2"},        {"A6", "=AND(1,0)"}, {"A7", "=A4+0"}, {"A8", "=ISNUMBER(A1)"},
    {"A9", "=IF(1,A5,0)"}, {"A10", "0.6"}};

} // namespace

TEST(TypedTruth, IsLogicalTellsTruthValuesFromNumbers) {
    CheckTyped({
        {{}, "=ISLOGICAL(TRUE)", "1"},
        {{}, "=ISLOGICAL(FALSE)", "1"},
        {{}, "=ISLOGICAL(0.6)", "0"},
        {{}, "=ISLOGICAL(1)", "0"},
        {{}, "=ISLOGICAL(0)", "0"},
        {{}, "=ISLOGICAL(1=1)", "1"},
        {{}, "=ISLOGICAL(2<>2)", "1"},
        {{}, "=ISLOGICAL(AND(1,1))", "1"},
        {{}, "=ISLOGICAL(NOT(0))", "1"},
        {{}, "=ISLOGICAL(TRUE())", "1"},
        {{}, "=ISLOGICAL(ISTEXT(\"a\"))", "1"},
        // Arithmetic on a truth value gives a number; a chosen one stays a truth value.
        {{}, "=ISLOGICAL(TRUE+0)", "0"},
        {{}, "=ISLOGICAL(-TRUE)", "0"},
        {{}, "=ISLOGICAL(IF(1,TRUE,2))", "1"},
        {{}, "=ISLOGICAL(IF(0,TRUE,2))", "0"},
        {{}, "=ISLOGICAL(\"TRUE\")", "0"},
        {{}, "=ISLOGICAL(1/0)", "0"},
        {{}, "=ISLOGICAL(INDEX({1,TRUE},1,2))", "1"},
        {{}, "=ISLOGICAL(INDEX({1,TRUE}+0,1,2))", "0"},
        {kCells, "=ISLOGICAL(A1)", "0"},
        {kCells, "=ISLOGICAL(A2)", "0"},
        {kCells, "=ISLOGICAL(A10)", "0"},
        {kCells, "=ISLOGICAL(A7)", "0"},
        {kCells, "=ISLOGICAL(Z99)", "0"},
    });
}

TEST(TypedTruth, TypeOfATruthValueIsFour) {
    CheckTyped({
        {{}, "=TYPE(TRUE)", "4"},
        {{}, "=TYPE(1=1)", "4"},
        {{}, "=TYPE(OR(0,0))", "4"},
        {{}, "=TYPE(1)", "1"},
        {{}, "=TYPE(TRUE*1)", "1"},
        {{}, "=TYPE(\"TRUE\")", "2"},
        {{}, "=TYPE({1,TRUE})", "64"},
        {kCells, "=TYPE(A1)", "1"},
        {kCells, "=TYPE(A7)", "1"},
    });
}

// From an array a truth value takes no part in a number function, as a text takes none; given
// directly it is its number. AND and OR read it as the truth it is, COUNT and the A forms as
// its number.
TEST(TypedTruth, TruthValuesOfArraysTakeNoPartInNumbers) {
    CheckTyped({
        {{}, "=SUMXMY2({1,2,3,4},{1,2,\"a\",TRUE})", "0"},
        {{}, "=SUMXMY2({-1,0,2.5,1E+15},{1,2,\"a\",TRUE})", "8"},
        {{}, "=SUM({1,2,\"a\",TRUE})", "3"},
        // An array a formula computes holds numbers: SUM counts what a comparison found.
        {{}, "=SUM({1,2}>1)", "1"},
        {{}, "=SUM(IF({1,0},{1,2},TRUE))", "2"},
        {{}, "=SUM({1,2}+TRUE)", "5"},
        {{}, "=SUM(1,TRUE)", "2"},
        {{}, "=SUM(1,1=1)", "2"},
        {{}, "=STDEV({1,2,\"a\",TRUE})", "0.707106781186548"},
        {{}, "=STDEVP({1,2,\"a\",TRUE})", "0.5"},
        {{}, "=ZTEST({1,2,\"a\",TRUE},-2.5)", "6.22096057427178E-16"},
        {{}, "=FREQUENCY({1,2,\"a\",TRUE},{1,2,\"a\",TRUE})", "1"},
        {{}, "=NPV(0.1,{1,2,\"a\",TRUE})", "2.56198347107438"},
        {{}, "=AND({1,2,\"a\",TRUE})", "1"},
        {{}, "=AND({1,FALSE})", "0"},
        {{}, "=OR({0,\"a\",TRUE})", "1"},
        {{}, "=COUNT({1,2,\"a\",TRUE})", "3"},
        {{}, "=AVERAGEA({1,2,\"a\",TRUE})", "1"},
    });
}

// A cell keeps a truth value as its number, typed or a formula's result: no stored file
// has a place for the difference.
TEST(TypedTruth, ACellKeepsATruthValueAsItsNumber) {
    CheckTyped({
        {kCells, "=ISLOGICAL(A3)", "0"},
        {kCells, "=ISLOGICAL(A4)", "0"},
        {kCells, "=ISLOGICAL(A5)", "0"},
        {kCells, "=TYPE(A6)", "1"},
        {kCells, "=SUM(A1:A9)", "7"},
        {kCells, "=A3+1", "2"},
        {{}, "=VALUE(\"TRUE\")", "#VALUE!"},
        {{}, "=\"TRUE\"+0", "1"},
    });
}

} // namespace vl::test
