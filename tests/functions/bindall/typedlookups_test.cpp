// Lookups and reference results as a user meets them: cells typed as the grid stores typed
// text, the formula typed into J20, the workbook recalculated. The answers are those both
// peer spreadsheets give; where they part, the one named beside the row.
#include "tests/functions/bindall/typedbook.h"

#include <string>
#include <utility>
#include <vector>

namespace vl::test {

namespace {

// A column of cells around the formula's row 20, a row of cells around its column J.
const std::vector<std::pair<const char*, const char*>> kAround = {
    {"A18", "5"}, {"A19", "6"}, {"A20", "7"}, {"A21", "8"}, {"A22", "9"}, {"B20", "70"},
    {"H1", "1"},  {"I1", "2"},  {"J1", "3"},  {"K1", "4"},  {"A1", "10"}, {"A2", "11"}};

// Sorted up (A), sorted down (B), out of order (C), a header and gaps among sorted numbers
// (D), numbers with a text and a blank (E).
const std::vector<std::pair<const char*, const char*>> kSearched = {
    {"A1", "1"},   {"A2", "2"},  {"A3", "2"},  {"A4", "3"},   {"A5", "3"},   {"A6", "3"},
    {"A7", "5"},   {"A8", "8"},  {"B1", "8"},  {"B2", "5"},   {"B3", "3"},   {"B4", "3"},
    {"B5", "3"},   {"B6", "2"},  {"B7", "2"},  {"B8", "1"},   {"C1", "1"},   {"C2", "2"},
    {"C3", "3"},   {"C4", "100"}, {"C5", "5"}, {"C6", "6"},   {"C7", "7"},   {"C8", "8"},
    {"C9", "9"},   {"D1", "Qty"}, {"D2", "2"}, {"D4", "4"},   {"D5", "n/a"}, {"D6", "6"},
    {"D7", "8"},   {"E1", "3"},  {"E2", "1.5"}, {"E3", "-2"}, {"E4", "7"},   {"E5", "abc"},
    {"E7", "10"},  {"F1", "4"},  {"G1", "1"},  {"H1", "0"},   {"F2", "2"},   {"G2", "5"},
    {"H2", "1"}};

} // namespace

// A range that a call or an intersection leaves as the formula's value is the cell in the
// formula's row (a column of cells) or column (a row of cells); #VALUE! where there is none.
// A range passed on to a function is still the whole range, and a range written out as the
// formula still spreads its values.
TEST(TypedLookups, ARangeResultIsTheCellInTheFormulasPlace) {
    CheckTyped({
        {kAround, "=IF(1,A18:A22)", "7"},
        {kAround, "=IF(0,1,A18:A22)", "7"},
        {kAround, "=CHOOSE(2,1,A18:A22)", "7"},
        {kAround, "=IF(1,A1:A2)", "#VALUE!"},
        {kAround, "=IF(1,A21:A22)", "#VALUE!"},
        {kAround, "=IF(1,H1:K1)", "3"},
        {kAround, "=IF(1,H1:I1)", "#VALUE!"},
        {kAround, "=IF(1,A18:B22)", "#VALUE!"},
        {kAround, "=IF(1,A20)", "7"},
        // Gnumeric refuses a whole column or row of INDEX here (#REF!).
        {kAround, "=INDEX(A18:B22,0,1)", "7"},
        {kAround, "=INDEX(A18:B22,3,0)", "#VALUE!"},
        // OFFSET takes the width before the height (the peers were asked with them swapped).
        {kAround, "=OFFSET(A18,0,0,1,5)", "7"},
        {kAround, "=OFFSET(A18,0,0,2,5)", "#VALUE!"},
        {kAround, "=OFFSET(A1,0,0,12,1)", "3"},
        {kAround, "=OFFSET(H1,0,0,4,1)", "3"},
        {kAround, "=A1:A30_A19:C21", "7"},
        {kAround, "=A18:A22_A18:B19", "#VALUE!"},
        {kAround, "=SUM(IF(1,A18:A22))", "35"},
        {kAround, "=SUM(OFFSET(A18,0,0,2,5))", "105"},
        {kAround, "=ROWS(IF(1,A18:A22))", "5"},
    });
}

// Not-greater (1) and not-smaller (-1) searches halve the data, which they take as sorted:
// of equal values the last of the run is found; unsorted data gives the cell the halving
// meets; texts among numbers sought are passed over.
TEST(TypedLookups, SortedSearchesHalveTheData) {
    CheckTyped({
        {kSearched, "=MATCH(3,A1:A8,1)", "6"},
        {kSearched, "=MATCH(3,A1:A8)", "6"},
        {kSearched, "=MATCH(2,A1:A8,1)", "3"},
        {kSearched, "=MATCH(2.5,A1:A8,1)", "3"},
        {kSearched, "=MATCH(0.5,A1:A8,1)", "#N/A!"},
        {kSearched, "=MATCH(9,A1:A8,1)", "8"},
        {kSearched, "=MATCH(0,A1:A8,-1)", "8"},
        {kSearched, "=MATCH(2.5,B1:B8,-1)", "5"},
        {kSearched, "=MATCH(3.5,B1:B8,-1)", "2"},
        {kSearched, "=MATCH(8,B1:B8,-1)", "1"},
        {kSearched, "=MATCH(9,B1:B8,-1)", "#N/A!"},
        {kSearched, "=MATCH(9,B1:B8,1)", "8"},
        {kSearched, "=MATCH(1,B1:B8,1)", "#N/A!"},
        {kSearched, "=MATCH(2.5,B1:B8,1)", "#N/A!"},
        // The halving meets 6 past the 100 that a walk would stop at.
        {kSearched, "=MATCH(6,C1:C9,1)", "6"},
        {kSearched, "=MATCH(8.5,C1:C9,1)", "8"},
        {kSearched, "=MATCH(1E+9,C1:C9,1)", "9"},
        {kSearched, "=MATCH(4,E1:E4,1)", "3"},
        {kSearched, "=MATCH(2147483647,A1:A8,20)", "8"},
        {kSearched, "=MATCH(0,B1:B8,-2147483648)", "8"},
        {kSearched, "=MATCH(5,D1:D7,1)", "4"},
        {kSearched, "=MATCH(9,D1:D7,1)", "7"},
        {kSearched, "=MATCH(100,E1:E7,1)", "7"},
        // In an array a text ends the walk (LibreOffice; Gnumeric 4).
        {kSearched, "=MATCH(1E+15,{1,2,\"a\",3},1)", "2"},
        {kSearched, "=LOOKUP(2.5,A1:A8)", "2"},
        {kSearched, "=LOOKUP(6,C1:C9)", "6"},
        {kSearched, "=VLOOKUP(6,C1:C9,1)", "6"},
        {kSearched, "=VLOOKUP(6,C1:C9,1,)", "6"},
        {kSearched, "=HLOOKUP(12.75,F1:H2,2,\"TRUE\")", "1"},
        // The halving meets the 1 first (Gnumeric; LibreOffice #N/A).
        {kSearched, "=HLOOKUP(1,F1:H2,2)", "5"},
        {kSearched, "=MATCH(3,A1:A8,0)", "4"},
        {kSearched, "=MATCH(3,B1:B8,0)", "3"},
    });
}

// A text looked for meets texts only, a number numbers only.
TEST(TypedLookups, ATextSoughtMeetsNoNumber) {
    CheckTyped({
        {kSearched, "=MATCH(\"3\",A1:A8)", "#N/A!"},
        {kSearched, "=MATCH(\"3\",A1:A8,-1)", "#N/A!"},
        // Gnumeric; LibreOffice 4.
        {kSearched, "=MATCH(\"3\",A1:A8,0)", "#N/A!"},
        {kSearched, "=VLOOKUP(\"3\",A1:B8,2)", "#N/A!"},
        {kSearched, "=MATCH(\"Qty\",D1:D7,0)", "1"},
        {kSearched, "=MATCH(\"n/a\",D1:D7,0)", "5"},
        {kSearched, "=MATCH(\"abc\",E1:E7,1)", "5"},
        {kSearched, "=MATCH(\"1E+2\",C1:C9,-1)", "#N/A!"},
    });
}

} // namespace vl::test
