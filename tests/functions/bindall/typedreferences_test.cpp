// Reference functions and criteria as a user meets them: cells typed as the grid stores typed
// text, the formula typed into J20, the workbook recalculated. The answers are those both
// peer spreadsheets give; where they part, the one named beside the row.
#include "tests/functions/bindall/typedbook.h"

#include <string>
#include <utility>
#include <vector>

namespace vl::test {

namespace {

const std::vector<std::pair<const char*, const char*>> kNone = {};

} // namespace

// The reference type runs 1 to 4 and again 5 to 8; 0 and 9 are refused. The column runs to
// the grid's last, the row likewise; 0 and one past the last are refused.
TEST(TypedReferences, AddressTypesColumnsAndRowsAtTheirEnds) {
    CheckTyped({
        {kNone, "=ADDRESS(1,2,0,1,)", "#NUM!"},
        {kNone, "=ADDRESS(1,2,1,1,)", "$B$1"},
        {kNone, "=ADDRESS(1,2,2,1,)", "B$1"},
        {kNone, "=ADDRESS(1,2,3,1,)", "$B1"},
        {kNone, "=ADDRESS(1,2,4,1,)", "B1"},
        {kNone, "=ADDRESS(1,2,5,1,)", "$B$1"},
        {kNone, "=ADDRESS(1,2,6,1,)", "B$1"},
        {kNone, "=ADDRESS(1,2,7,1,)", "$B1"},
        {kNone, "=ADDRESS(1,2,8,1,)", "B1"},
        {kNone, "=ADDRESS(1,2,9,1,)", "#NUM!"},
        {kNone, "=ADDRESS(1,0,1,1,)", "#NUM!"},
        {kNone, "=ADDRESS(1,1,1,1,)", "$A$1"},
        {kNone, "=ADDRESS(1,2047,1,1,)", "$BZS$1"},
        {kNone, "=ADDRESS(1,2048,1,1,)", "#NUM!"},
        {kNone, "=ADDRESS(0,1,1,1,)", "#NUM!"},
        {kNone, "=ADDRESS(2097152,1,7,1,)", "$A2097152"},
        {kNone, "=ADDRESS(2097153,1,1,1,)", "#NUM!"},
    });
}

// The style is a truth value: any number but 0 writes A1 text, 0 and FALSE R1C1 text, whose
// relative parts are the numbers given in brackets wherever the formula stands.
TEST(TypedReferences, AddressStyleIsATruthValueAndR1C1PartsAreTheNumbersGiven) {
    const std::vector<std::pair<const char*, const char*>> cells = {{"A1", "TRUE"},
                                                                    {"A2", "0.3"}};
    CheckTyped({
        {cells, "=ADDRESS(30,170,1,(0.1+0.2),)", "$FN$30"},
        {cells, "=ADDRESS(30,10,1,2,)", "$J$30"},
        {cells, "=ADDRESS(30,10,1,-1,)", "$J$30"},
        {cells, "=ADDRESS(30,10,1,A1,)", "$J$30"},
        {cells, "=ADDRESS(30,10,1,A2,)", "$J$30"},
        {cells, "=ADDRESS(30,10,1,FALSE,)", "R30C10"},
        {cells, "=ADDRESS(30,10,1,0,)", "R30C10"},
        {cells, "=ADDRESS(5,100,2,0,)", "R5C[100]"},
        {cells, "=ADDRESS(10,1000,7,FALSE,)", "R[10]C1000"},
        {cells, "=ADDRESS(1,2,4,0,)", "R[1]C[2]"},
        {cells, "=ADDRESS(20,10,8,0,)", "R[20]C[10]"},
        {cells, "=ADDRESS(3,,3,0,)", "R[3]"},
        // A relative R1C1 address read back from the formula's cell (J20) moves by it.
        {cells, "=ROW(INDIRECT(ADDRESS(2,3,4,0,),0))", "22"},
        {cells, "=COLUMN(INDIRECT(ADDRESS(2,3,4,0,),0))", "13"},
    });
}

// A worksheet's name before "!": a plain name as it is, any other in single quotes with a
// quote inside doubled; an empty name is none; a number is its text; any length is written.
TEST(TypedReferences, AddressQuotesTheWorksheetsNameAsBothPeersDo) {
    const std::vector<std::pair<const char*, const char*>> cells = {
        {"A1", "a*b"}, {"A2", "123"}, {"A3", "=\"\""}};
    CheckTyped({
        {cells, "=ADDRESS(1,2,1,1,\"\")", "$B$1"},
        {cells, "=ADDRESS(1,2,1,1,A3)", "$B$1"},
        {cells, "=ADDRESS(1,2,1,1,B9)", "$B$1"},
        {cells, "=ADDRESS(1,2,1,1,\"ab\")", "ab!$B$1"},
        {cells, "=ADDRESS(1,2,1,1,\"a_b1\")", "a_b1!$B$1"},
        {cells, "=ADDRESS(1,2,1,1,\"123\")", "'123'!$B$1"},
        {cells, "=ADDRESS(1,2,1,1,123)", "'123'!$B$1"},
        {cells, "=ADDRESS(1,2,1,1,A2)", "'123'!$B$1"},
        {cells, "=ADDRESS(1,2,1,1,A1)", "'a*b'!$B$1"},
        {cells, "=ADDRESS(1,2,1,1,\"  two  words  \")", "'  two  words  '!$B$1"},
        {cells, "=ADDRESS(1,2,1,1,\"a'b\")", "'a''b'!$B$1"},
        {cells, "=ADDRESS(1,2,1,0,\"a b\")", "'a b'!R1C2"},
        {cells, "=LEN(ADDRESS(1,2,1,1,REPT(\"q\",300)))", "305"},
        {cells, "=LEN(ADDRESS(1,3,7,1,REPT(\"long \",1700)))", "8506"},
        {cells, "=RIGHT(ADDRESS(1,3,7,1,REPT(\"long \",1700)),6)", " '!$C1"},
    });
}

// AREAS counts references; a value or an array given is refused, an argument's error passed on.
TEST(TypedReferences, AreasRefusesValuesAndArrays) {
    CheckTyped({
        {kNone, "=AREAS(A1:B2,C3)", "2"},
        {kNone, "=AREAS(A1)", "1"},
        {kNone, "=AREAS({-1,0,2.5,1E+15})", "#VALUE!"},
        {kNone, "=AREAS(1)", "#VALUE!"},
        {kNone, "=AREAS(A1,\"x\")", "#VALUE!"},
        {kNone, "=AREAS(A1,1/0)", "#DIV/0!"},
    });
}

// ROWS and COLUMNS of several areas count them together, a single cell as one row and one
// column; a value among them is refused, an argument's error passed on.
TEST(TypedReferences, RowsAndColumnsOfSeveralAreasCountTogether) {
    CheckTyped({
        {kNone, "=ROWS(G5,G7,G9,G12)", "4"},
        {kNone, "=ROWS(A1:A3,B1:B2)", "5"},
        {kNone, "=ROWS(A1:A3,{1;2})", "5"},
        {kNone, "=COLUMNS(A1:B3,C1)", "3"},
        {kNone, "=COLUMNS(A1:B3,C1:E1,{1,2})", "7"},
        {kNone, "=ROWS(A1:A3)", "3"},
        {kNone, "=ROWS(A1:A3,1)", "#VALUE!"},
        {kNone, "=ROWS(1,A1:A3)", "#VALUE!"},
        {kNone, "=ROWS(A1:A3,1/0)", "#VALUE!"},
        {kNone, "=ROWS(1/0,A1:A3)", "#DIV/0!"},
    });
}

// An operator between areas or arrays of two lengths pairs them as far as the shorter goes;
// a side of one repeats along the other. A call applied element by element still refuses
// sides of two lengths.
TEST(TypedReferences, OperatorsPairAreasAsFarAsTheShorterGoes) {
    const std::vector<std::pair<const char*, const char*>> cells = {
        {"A1", "3"}, {"A2", "1.5"}, {"A3", "-2"}, {"G1", "2"}, {"G2", "4.5"}, {"G3", "1"}};
    CheckTyped({
        {cells, "=SUMPRODUCT((A1:A3)*(G1:G2))", "12.75"},
        {cells, "=SUMPRODUCT((A1:A3)*(G1:G3))", "10.75"},
        {cells, "=SUMPRODUCT({1;2;3}*{4;5})", "14"},
        {cells, "=SUMPRODUCT({1;2;3}+{4;5})", "12"},
        {cells, "=SUMPRODUCT({1,2;3,4}*{1;2;3})", "17"},
        {cells, "=ROWS({1;2;3}*{4;5})", "2"},
        {cells, "=COLUMNS({1,2,3}-{4,5})", "2"},
        {cells, "=SUMPRODUCT({1;2;3}*2)", "12"},
        {cells, "=SUMPRODUCT(ATAN2({1;2;3},{4;5}))", "#VALUE!"},
    });
}

// SUM, COUNT and COUNTA of nothing are 0; SUMSQ still needs an argument.
TEST(TypedReferences, TotalsAndCountsOfNothingAreZero) {
    CheckTyped({
        {kNone, "=SUM()", "0"},
        {kNone, "=COUNT()", "0"},
        {kNone, "=COUNTA()", "0"},
        {kNone, "=SUM()+COUNT()+1", "1"},
        {kNone, "=SUMSQ()", "#SYNTAX!"},
    });
}

// A cell holding an error meets "<>" (it is not empty, and is no other value), unless the
// operand is that error; it meets no other criteria but the error itself. SUMIF then sums the
// error: the result is that error.
TEST(TypedReferences, AnErrorCellMeetsNotEqualCriteria) {
    const std::vector<std::pair<const char*, const char*>> cells = {
        {"A1", "x"}, {"A2", "7"}, {"A3", "=1/0"}, {"A4", "TRUE"}, {"A5", "4"},
        {"B1", "1"}, {"B2", "2"}, {"B3", "3"},    {"B4", "4"},    {"B5", "5"}};
    CheckTyped({
        {cells, "=COUNTIF(A1:A5,\"<>\")", "5"},
        {cells, "=COUNTIF(A1:A5,\"<>5\")", "5"},
        {cells, "=COUNTIF(A1:A5,\"<>x\")", "4"},
        {cells, "=COUNTIF(A1:A5,\"<>#DIV/0!\")", "4"},
        {cells, "=COUNTIF(A1:A5,\">0\")", "3"},
        {cells, "=COUNTIF(A1:A5,A3)", "1"},
        {cells, "=COUNTIF(A1:A6,\"<>\")", "5"},
        {cells, "=SUMIF(A1:A5,\"<>7\",B1:B5)", "13"},
        {cells, "=SUMIF(A1:A5,\"<>5\",A1:A5)", "#DIV/0!"},
        {cells, "=SUMIF(A1:A5,\"<>#DIV/0!\",B1:B5)", "12"},
        {cells, "=SUMIF(A1:A5,\">0\",B1:B5)", "11"},
    });
}

} // namespace vl::test
