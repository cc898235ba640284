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

} // namespace vl::test
