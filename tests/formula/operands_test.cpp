/*
 * Checks how the argument readers turn a formula's value slots into numbers, whole numbers, texts,
 * dates, ranges and complex numbers, and which error each gives on input it refuses. Slots come
 * from small helpers, and a text slot pushes its text on the context's string pool. The tests
 * check that the pool count falls back to zero, so the readers tested here take the text of the
 * slot they read, even when they refuse it. Cell references go through the test book's sheet,
 * recalculated where formula results matter. Where a reader refuses, the value out is checked to
 * show whether the caller's value stayed.
 */
#include "evaltestutil.h"
#include "formula/operands.h"
#include "platform/core/alloc.h"

#include <cfloat>
#include <cmath>
#include <string>
#include <tuple>

namespace vl {

using test::TestBook;

namespace {

// A value slot of the given kind: a number, a text pushed on the pool, a reference.
FormulaToken Number(double x, FormulaError error = 0) {
    FormulaToken t;
    t.type = kTokenNumber;
    t.number = x;
    t.error = error;
    return t;
}

// The token holds no text of its own. The reader takes the pool's top text, so slots made one
// after another must be read last-made first.
FormulaToken Text(CEvalContext& ctx, std::string_view text) {
    FormulaToken t;
    t.type = kTokenText;
    EXPECT_TRUE(ctx.stringPool.PushString(text));
    return t;
}

// test::At gives a zero-based column and row, as the range test shows: A1 reads back as column 0,
// row 0.
FormulaToken Ref(CWorksheet& sheet, std::string_view a1) {
    FormulaToken t;
    t.type = kTokenReference;
    test::Place p = test::At(a1);
    t.column = p.column;
    t.row = p.row;
    t.refFlags = kRefCell;
    t.cells = &sheet.cells;
    return t;
}

// Each test gets a fresh book. ctx is declared after book, so it binds to a context that already
// exists.
class OperandsTest : public ::testing::Test {
protected:
    TestBook book;
    CEvalContext& ctx = book.Ctx();
};

} // namespace

TEST_F(OperandsTest, GetNumberArgConvertsReferencesTextAndBounds) {
    CWorksheet& s = book.Sheet();
    // Blanks around a number or a logical word are allowed. Trailing characters, an empty text and
    // an all-blank text are not.
    book.Text("A1", " 12 ");
    book.Text("A2", "12abc");
    book.Text("A3", "");
    book.Formula("A4", "=1/0");
    book.Number("A5", 7);
    book.Text("A6", " true ");
    book.Text("A7", "FALSE");
    book.Text("A8", "TRUEX");
    book.Text("A9", "   ");
    ASSERT_TRUE(book.Recalc());

    // The slot, the error and the value out: 99 when the caller's value must stay.
    const std::tuple<FormulaToken, FormulaError, double> cases[] = {
        {Ref(s, "B9"), 0, 99},          {Ref(s, "A1"), 0, 12},          {Ref(s, "A2"), kErrNum, 99},
        {Ref(s, "A3"), kErrNum, 99},    {Ref(s, "A4"), kErrDivZero, 0}, {Ref(s, "A5"), 0, 7},
        {Number(5, kErrNA), kErrNA, 5}, {Ref(s, "A6"), 0, 1},           {Ref(s, "A7"), 0, 0},
        {Ref(s, "A8"), kErrNum, 99},    {Ref(s, "A9"), kErrNum, 99},
    };
    // B9 is empty, so it reads without error and leaves 99. An error cell returns its error with 0
    // out, while a refused text leaves 99. A number slot carrying #N/A returns the error but still
    // writes 5.
    for (auto [slot, error, expected] : cases) {
        double out = 99;
        EXPECT_EQ(GetNumberArg(ctx, slot, out), error) << slot.row;
        EXPECT_EQ(std::pair(out, int(ctx.stringPool.count)), std::pair(expected, 0)) << slot.row;
    }
    // With bounds 0 and 1, -1 is below the range: #NUM! is returned, yet -1 is still written out.
    FormulaToken below = Number(-1);
    double out = 0;
    EXPECT_EQ(GetNumberArg(ctx, below, out, 0, 1), kErrNum);
    EXPECT_EQ(out, -1);
    // NaN is refused. In a text, blanks may sit between the minus and the digits.
    FormulaToken nan = Number(NAN), minus = Text(ctx, " - 2.5 ");
    EXPECT_EQ(GetNumberArg(ctx, nan, out), kErrNum);
    EXPECT_EQ(std::pair(GetNumberArg(ctx, minus, out), out), std::pair(FormulaError(0), -2.5));
    // huge is pushed before tiny, so tiny is on top and must be read first. 1e-310 is subnormal
    // and kept, while 1e999 overflows and is refused.
    FormulaToken huge = Text(ctx, "1e999"), tiny = Text(ctx, "1e-310");
    EXPECT_EQ(std::pair(GetNumberArg(ctx, tiny, out), out), std::pair(FormulaError(0), 1e-310));
    EXPECT_EQ(GetNumberArg(ctx, huge, out), kErrNum);
    EXPECT_EQ(ctx.stringPool.count, 0);
}

TEST_F(OperandsTest, GetNumberArgATextCarryingAnErrorIsConsumed) {
    FormulaToken older = Text(ctx, "3");
    FormulaToken name = Text(ctx, "abc");
    name.error = kErrName;
    double out = 0;
    // name sits above older on the pool. Reading name returns its error and still pops its text,
    // which is why older then reads as 3.
    EXPECT_EQ(GetNumberArg(ctx, name, out), kErrName);
    EXPECT_EQ(std::pair(GetNumberArg(ctx, older, out), out), std::pair(FormulaError(0), 3.0));
}

TEST_F(OperandsTest, GetIntArgRoundsHalfAwayFromZeroWithinBounds) {
    const std::tuple<double, int32_t, int32_t, FormulaError, int32_t> cases[] = {
        {12.4, 1, 12, 0, 12},
        {12.5, 1, 12, kErrNum, 13},
        {-0.5, -10, 10, 0, -1},
        {0.49, -10, 10, 0, 0},
        {1, 1, 1, 0, 1},
        {0, 1, 1, kErrNum, 0},
        {2147483647.0, INT32_MIN, INT32_MAX, 0, INT32_MAX},
        {2147483648.0, INT32_MIN, INT32_MAX, kErrNum, 77},
        {-2147483648.0, INT32_MIN, INT32_MAX, kErrNum, 77},
    };
    // Rounding comes before the bounds check: 12.5 becomes 13, which is above 12, so #NUM! is
    // returned yet 13 is stored. Values outside int32, and -2147483648.0 too, are refused before
    // any store and leave 77.
    for (auto [x, lo, hi, error, expected] : cases) {
        FormulaToken slot = Number(x);
        int32_t out = 77;
        EXPECT_EQ(GetIntArg(ctx, slot, out, lo, hi), error) << x;
        EXPECT_EQ(out, expected) << x;
    }
    // The bounds are ±2^39, and 549755813887 is the top one. One more gives #NUM!, and 1e300 fails
    // even with the full int64 bounds.
    const int64_t lo = -(int64_t(1) << 39), hi = (int64_t(1) << 39) - 1;
    FormulaToken inside = Number(549755813887.0), outside = Number(549755813888.0);
    int64_t out = 0;
    EXPECT_EQ(std::pair(GetInt64Arg(ctx, inside, out, lo, hi), out),
              std::pair(FormulaError(0), int64_t(549755813887)));
    EXPECT_EQ(GetInt64Arg(ctx, outside, out, lo, hi), kErrNum);
    FormulaToken beyond = Number(1e300);
    EXPECT_EQ(GetInt64Arg(ctx, beyond, out, INT64_MIN, INT64_MAX), kErrNum);
}

TEST_F(OperandsTest, GetStringArgNumbersErrorsAndTexts) {
    std::string out = "kept";
    FormulaToken empty;
    empty.type = kTokenEmpty;
    const std::string long_(3000, 'z');
    // The slot, the error and the text out; an empty slot leaves the text as it was.
    const std::tuple<FormulaToken, FormulaError, std::string> cases[] = {
        {Number(0.1), 0, "0.1"},     {Number(-1e-300), 0, "-1E-300"},
        {Number(1e22), 0, "1E+022"}, {Number(0, kErrNum), kErrNum, "#NUM!"},
        {empty, 0, "kept"},          {Text(ctx, long_), 0, long_},
    };
    // A number is written with an upper-case E and an exponent of at least three digits, so 1e22
    // gives 1E+022. An error slot returns its error and writes its error text.
    for (auto [slot, error, expected] : cases) {
        out = "kept";
        EXPECT_EQ(GetStringArg(ctx, slot, out), error) << expected;
        EXPECT_EQ(out, expected);
    }
    EXPECT_EQ(ctx.stringPool.count, 0);

    // A full pool turns the number into #VALUE!.
    for (int i = 0; i < kPoolStrings; ++i) ctx.stringPool.PushString("x");
    // The count stays at kPoolStrings, so the refused conversion leaves no entry behind.
    FormulaToken full = Number(1);
    EXPECT_EQ(GetStringArg(ctx, full, out), kErrValue);
    EXPECT_EQ(ctx.stringPool.count, kPoolStrings);
}

TEST_F(OperandsTest, GetDateTimeArgTextOnly) {
    IsoDateTime when;
    FormulaToken good = Text(ctx, "2007-03-04T05:06:07");
    // Only a text in the full form with nothing after it is read. A number slot gives #VALUE!, and
    // the pool is empty afterwards.
    EXPECT_EQ(GetDateTimeArg(ctx, good, when), 0);
    EXPECT_EQ(FormatIsoDateTime(when), "2007-03-04T05:06:07");
    FormulaToken trailing = Text(ctx, "2007-03-04x");
    EXPECT_EQ(GetDateTimeArg(ctx, trailing, when), kErrValue);
    FormulaToken number = Number(3);
    EXPECT_EQ(GetDateTimeArg(ctx, number, when), kErrValue);
    EXPECT_EQ(ctx.stringPool.count, 0);
}

TEST_F(OperandsTest, GetRangeArgRangesArraysAndEverythingElse) {
    CWorksheet& s = book.Sheet();
    book.Number("A1", 1);
    Page* page = nullptr;
    // A single cell is the range of that cell.
    FormulaToken ref = Ref(s, "A1");
    // The one-cell reference is rewritten in place into an area whose corners are both that cell,
    // and page is set to the store's first page.
    EXPECT_EQ(GetRangeArg(ctx, ref, page), 0);
    EXPECT_EQ(page, s.cells.FirstPage());
    EXPECT_EQ(ref.type, kTokenArea);
    EXPECT_EQ(ref.firstColumn, 0);
    EXPECT_EQ(ref.lastColumn, 0);
    EXPECT_EQ(ref.firstRow, 0u);
    EXPECT_EQ(ref.lastRow, 0u);
    FormulaToken broken = Ref(s, "B2");
    broken.error = kErrRef;
    // A reference carrying #REF! returns that error and sets page to null.
    EXPECT_EQ(GetRangeArg(ctx, broken, page), kErrRef);
    EXPECT_EQ(page, nullptr);
    FormulaToken text = Text(ctx, "a");
    EXPECT_EQ(GetRangeArg(ctx, text, page), kErrValue);
    EXPECT_EQ(ctx.stringPool.count, 0);
    FormulaToken range = Ref(s, "A1");
    range.type = kTokenArea;
    EXPECT_EQ(GetRangeArg(ctx, range, page), 0);
    EXPECT_EQ(page, s.cells.FirstPage());

    // An array carrying an error still gives its chain back.
    Page* chain = ctx.scratch.cells.AllocPage(true);
    ASSERT_TRUE(ctx.scratch.PushPointer(chain));
    FormulaToken array;
    InitArrayEntry(array, 1, 1);
    array.error = kErrNum;
    uint32_t freeBefore = ctx.scratch.cells.FreePageCount();
    EXPECT_EQ(GetRangeArg(ctx, array, page), kErrNum);
    EXPECT_EQ(ctx.scratch.arrayCount, 0);
    EXPECT_EQ(ctx.scratch.cells.FreePageCount(), freeBefore + 1);
}

TEST_F(OperandsTest, ParseComplexTextForms) {
    const std::tuple<const char*, bool, double, double> cases[] = {
        {"3+4i", true, 3, 4},           {"-i", true, 0, -1},         {"2.5", true, 2.5, 99},
        {"3 - 4j", true, 3, -4},        {"i", true, 0, 1},           {"-2.5e1i", true, 0, -25},
        {"3+4k", false, 99, 99},        {"3+4", false, 99, 99},      {"1e999", false, 99, 99},
        {"3+i x", false, 99, 99},       {"3 + 4i ", false, 99, 99},  {" 4i ", true, 0, 4},
        {"1+1e-310i", true, 1, 1e-310}, {"1+1e999i", false, 99, 99},
    };
    // A lone real sets only re and leaves im at 99, while a refused text leaves both at 99. i and
    // j both serve as the unit, and blanks around the sign are allowed. Blanks around a lone
    // imaginary are allowed, but a trailing blank after a full complex is refused.
    for (auto [text, ok, real, imaginary] : cases) {
        double re = 99, im = 99;
        EXPECT_EQ(ParseComplexText(book.Ctx(), text, re, im), ok) << text;
        EXPECT_EQ(std::pair(re, im), std::pair(real, imaginary)) << text;
    }
}

TEST(ScanNumber, UserFormWithMinusAndBlanks) {
    double x = 0;
    std::size_t end = 0;
    // Reading stops at the first character that is not part of the number, so "-  1.5e2x" gives
    // -150 with end 8. A text with no number still succeeds, with 0 and end 0.
    for (auto [text, number, length] : {std::tuple("-  1.5e2x", -150.0, 8u), {"abc", 0.0, 0u}}) {
        EXPECT_TRUE(ScanNumber(text, x, end, false));
        EXPECT_EQ(std::pair(x, end), std::pair(number, std::size_t(length))) << text;
    }
    // In the user form, an exponent mark with no digits after it fails the whole scan.
    EXPECT_FALSE(ScanNumber("1e+", x, end, false));
    EXPECT_TRUE(ScanNumber("1e+", x, end, true)); // the stored form leaves the mark unread
    EXPECT_EQ(end, 1u);
    // Subnormals and zero are in range; infinity is not.
    EXPECT_FALSE(IsOutOfRange(1e-310));
    EXPECT_TRUE(IsOutOfRange(HUGE_VAL));
    EXPECT_FALSE(IsOutOfRange(0));
}

TEST_F(OperandsTest, CellToOperandFormulaCellsNotYetCalculatedArePendingPrecedents) {
    book.Formula("C3", "=5");
    const uint8_t* r = FindCell(book.Sheet().cells, 2, 2);
    FormulaToken slot;
    CellToOperand(ctx, slot, r);
    EXPECT_EQ(ctx.pendingPrecedent.refFlags, 0); // no store, no precedent
    // Without a cell store on the slot, nothing was recorded. With one, the uncalculated formula
    // at C3 (column 2, row 2) becomes the pending precedent, and the slot is a number.
    slot.cells = &book.Sheet().cells;
    CellToOperand(ctx, slot, r);
    const auto& p = ctx.pendingPrecedent;
    EXPECT_EQ(std::tuple(int(p.refFlags), int(p.column), p.row), std::tuple(int(kRefCell), 2, 2u));
    EXPECT_EQ(slot.type, kTokenNumber);
    // A null record gives an empty slot.
    CellToOperand(ctx, slot, nullptr);
    EXPECT_EQ(slot.type, kTokenEmpty);
}

} // namespace vl
