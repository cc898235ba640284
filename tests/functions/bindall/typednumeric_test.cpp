// The numeric functions in the shapes users type them, each row failing before its mend: the
// cells typed as the grid stores typed text, the result shown as a General cell shows it.
// The answers are those both peer spreadsheets give.
#include "tests/functions/bindall/typedbook.h"

#include <string>
#include <utility>
#include <vector>

namespace vl::test {

namespace {

// A shop list's quantities under a header, with an "n/a", a "" result and a gap.
const std::vector<std::pair<const char*, const char*>> kCounts = {
    {"A1", "Qty"}, {"A2", "2"}, {"A3", "n/a"}, {"A4", "=\"\""}, {"A6", "3"}, {"B1", "=1/0"}};

// Two matrices side by side: A1:B2 {1,2;3,4} and D1:E2 {5,6;7,8}.
const std::vector<std::pair<const char*, const char*>> kMatrices = {
    {"A1", "1"}, {"B1", "2"}, {"A2", "3"}, {"B2", "4"},
    {"D1", "5"}, {"E1", "6"}, {"D2", "7"}, {"E2", "8"}};

} // namespace

// MMULT and MTXMLT multiply two matrices; a lone matrix or a third factor is a call of the
// wrong size, as both peers refuse it (a product of three is written nested).
TEST(TypedNumeric, MatrixProductsTakeTwoFactors) {
    CheckTyped({
        {kMatrices, "=INDEX(MMULT(A1:B2,D1:E2),2,2)", "50"},
        {kMatrices, "=INDEX(MTXMLT(A1:B2,D1:E2),1,2)", "22"},
        {kMatrices, "=MMULT(A1:B2)", "#SYNTAX!"},
        {kMatrices, "=MTXMLT(A1:B2)", "#SYNTAX!"},
        {kMatrices, "=MMULT({5})", "#SYNTAX!"},
        {kMatrices, "=MMULT(A1:B2,D1:E2,A1:B2)", "#SYNTAX!"},
        {kMatrices, "=MTXMLT(A1:B2,D1:E2,A1:B2,D1:E2)", "#SYNTAX!"},
        {kMatrices, "=INDEX(MMULT(MMULT(A1:B2,D1:E2),A1:B2),1,1)", "85"},
    });
}

// MULTINOMIAL reads its values as every value list does: a blank, text or "" cell is left
// out, an error cell is the result; a negative value is refused however near 0 it lies.
TEST(TypedNumeric, MultinomialReadsItsListAsEveryListIsRead) {
    CheckTyped({
        {kCounts, "=MULTINOMIAL(A1:A6)", "10"},
        {kCounts, "=MULTINOMIAL(A2,A3,A4,A5,A6)", "10"},
        {kCounts, "=MULTINOMIAL(A4,2,3)", "10"},
        {kCounts, "=MULTINOMIAL(A1:A6,B1)", "#DIV/0!"},
        {kCounts, "=MULTINOMIAL(2,3,-1E-300)", "#NUM!"},
        {kCounts, "=MULTINOMIAL(2,3,-0.4)", "#NUM!"},
        {kCounts, "=MULTINOMIAL(2,3,0.4)", "10"},
        {kCounts, "=MULTINOMIAL(2,3,\" 1 \")", "60"},
        {kCounts, "=MULTINOMIAL(2,3,\"one\")", "#NUM!"},
        // A sum past the factorials the doubles hold, with a finite value.
        {kCounts, "=MULTINOMIAL(1000,30,30,2,2,2)", "1.54600402152087E+133"},
        {kCounts, "=MULTINOMIAL(1000,1000)", "#NUM!"},
    });
}

// PRODUCT of cells that hold no number (a header, an "n/a", a "" result, a gap) is 0, as
// both peers give it: no factor is no product of 1.
TEST(TypedNumeric, ProductOfNoNumbersIsZero) {
    CheckTyped({
        {kCounts, "=PRODUCT(A3:A5)", "0"},
        {kCounts, "=PRODUCT(A1,A3,A4,A5)", "0"},
        {kCounts, "=PRODUCT(A1:A6)", "6"},
        {kCounts, "=PRODUCT(A3:A5,4)", "4"},
        {kCounts, "=PRODUCT(A5,0.5)", "0.5"},
        {kCounts, "=PRODUCT(A3:A5,B1)", "#DIV/0!"},
    });
}

// PMT at a rate of -1 pays what builds the future value, as both peers give it; paid at the
// start of each period there is no such payment.
TEST(TypedNumeric, PaymentAtARateOfMinusOne) {
    const std::vector<std::pair<const char*, const char*>> rate = {{"A1", "-1"}, {"A2", "1"}};
    CheckTyped({
        {rate, "=PMT(A1,10,A2,\"1E+2\")", "-100"},
        {rate, "=PMT(A1,10,A2,100)", "-100"},
        {rate, "=PMT(A1,1,A2,0)", "0"},
        {rate, "=PMT(A1,10,A2,100,1)", "#NUM!"},
        {rate, "=PMT(A1,0,A2,100)", "#NUM!"},
        {rate, "=PMT(-1.5,2,A2,100)", "-200.5"},
    });
}

// PPMT at a rate of -1: the first payment repays the loan, the later ones are interest only,
// as both peers give it.
TEST(TypedNumeric, PrincipalAtARateOfMinusOne) {
    const std::vector<std::pair<const char*, const char*>> loan = {{"A1", "-1"}, {"A2", "0.3"}};
    CheckTyped({
        {loan, "=PPMT(A1,1,1,A2,44197)", "-44197.3"},
        {loan, "=PPMT(A1,1,3,A2,100)", "-100.3"},
        {loan, "=PPMT(A1,2,3,A2,100)", "0"},
        {loan, "=PPMT(A1,1,3,A2,100,1)", "#NUM!"},
        {loan, "=PPMT(-1.5,1,3,A2,100)", "#NUM!"},
        {loan, "=PPMT(A1,4,3,A2,100)", "#NUM!"},
    });
}

// A typed date without a time is its midnight: its hour, minute and second are 0, as both
// peers give them; a time has no date for YEAR to read.
TEST(TypedNumeric, ATypedDateIsItsMidnight) {
    const std::vector<std::pair<const char*, const char*>> dates = {{"A1", "2024-02-29"},
                                                                    {"A2", "10:48"}};
    CheckTyped({
        {dates, "=HOUR(A1)", "0"},
        {dates, "=MINUTE(A1)", "0"},
        {dates, "=SECOND(A1)", "0"},
        {dates, "=MONTH(A1)", "2"},
        {dates, "=MINUTE(A2)", "48"},
        {dates, "=HOUR(A2)", "10"},
        {dates, "=YEAR(A2)", "#VALUE!"},
    });
}

// RATE reads its timing as the other annuities do: any number but 0 pays at the start of the
// period, and the rate found may lie below 0, as both peers give it.
TEST(TypedNumeric, RateTakesAnyTimingButZeroAsTheStart) {
    const std::vector<std::pair<const char*, const char*>> loan = {
        {"A1", "5"}, {"A2", "0.29"}, {"A3", "-2.5"}, {"A4", "-2.5"}, {"A5", "yes"}};
    CheckTyped({
        {loan, "=RATE(A1,A2,A3,1E-300,A4)", "-0.215860466199166"},
        {loan, "=RATE(A1,A2,A3,1E-300,1)", "-0.215860466199166"},
        {loan, "=RATE(A1,A2,A3,1E-300,0.4)", "-0.215860466199166"},
        {loan, "=RATE(A1,A2,A3,1E-300,TRUE)", "-0.215860466199166"},
        {loan, "=RATE(A1,A2,A3,1E-300,0)", "-0.157852036005087"},
        {loan, "=RATE(A1,A2,A3,1E-300,A6)", "-0.157852036005087"},
        {loan, "=RATE(A1,A2,A3,1E-300,A5)", "#NUM!"},
    });
}

// TTEST's tails are 1 or 2; an empty cell named is 0 tails, refused as both peers refuse it,
// where a tails argument written empty takes 2.
TEST(TypedNumeric, TTestRefusesTailsOfAnEmptyCell) {
    const std::vector<std::pair<const char*, const char*>> samples = {
        {"A1", "1"}, {"A2", "2"}, {"A3", "3"}, {"A4", "4"}, {"B1", "2"},
        {"B2", "4"}, {"B3", "5"}, {"B4", "9"}, {"D1", "2"}};
    CheckTyped({
        {samples, "=TTEST(A1:A4,B1:B4,C1)", "#NUM!"},
        {samples, "=TTEST(A1:A4,B1:B4,D1)", "0.170844398096612"},
        {samples, "=TTEST(A1:A4,B1:B4,)", "0.170844398096612"},
        {samples, "=TTEST(A1:A4,B1:B4,1)", "0.0854221990483062"},
        {samples, "=TTEST(A1:A4,B1:B4,0)", "#NUM!"},
        {samples, "=TTEST(A1:A4,B1:B4,2.4)", "0.170844398096612"},
        {samples, "=TTEST(A1:A4,B1:B4,2.5)", "#NUM!"},
    });
}

// COMBIN2 chooses with repetition from at least one kind: none is #NUM!, a k of 0 too (as
// the second peer gives it; the first gives 0); from one kind or more choosing none is 1.
TEST(TypedNumeric, CombinationsWithRepetitionNeedAKind) {
    const std::vector<std::pair<const char*, const char*>> counts = {{"A1", "0"}, {"A2", "3"}};
    CheckTyped({
        {counts, "=COMBIN2(A1,0)", "#NUM!"},
        {counts, "=COMBIN2(A1,B1)", "#NUM!"},
        {counts, "=COMBIN2(0,1E-10)", "#NUM!"},
        {counts, "=COMBIN2(1,0)", "1"},
        {counts, "=COMBIN2(A2,0)", "1"},
        {counts, "=COMBIN2(A2,2)", "6"},
        {counts, "=COMBIN(A1,0)", "1"},
    });
}

// KURT near 0 is the difference of two terms near 3.6: the sums keep the digits the
// difference needs, to both peers' answer (0.02543169973946084).
TEST(TypedNumeric, KurtosisNearZeroKeepsItsDigits) {
    const std::vector<std::pair<const char*, const char*>> scores = {
        {"A1", "3"},    {"A2", "5"},     {"A3", "7"},     {"A4", "2"},  {"A5", "4"},
        {"A6", "6"},    {"A7", "1"},     {"A8", "5"},     {"A9", "6"},  {"A10", "-1"},
        {"A11", "15"},  {"A12", "3.25"}, {"A13", "17.5"}, {"A14", "9"}, {"A15", "8.5"},
        {"A16", "6.5"}, {"A17", "17"},   {"A18", "3.5"},  {"A19", "20"}};
    CheckTyped({
        {scores, "=KURT(A1:A19)", "0.0254316997394608"},
        {scores, "=KURT(A1:A3,A4)", "-1.69951163458776"},
        {scores, "=KURT(A1:A3)", "#DIV/0!"},
        {scores, "=SKEW(A1:A19)", "0.976959487001867"},
    });
}

} // namespace vl::test
