/*
 * Tests the reference functions ADDRESS, AREAS, CHOOSE, COLUMN, COLUMNS, ROW, ROWS, INDEX,
 * INDIRECT and OFFSET in two ways: by their shown result through FunctionBook, and through
 * ReferenceOf, by the reference token a formula leaves before anything reads it. ReferenceOf
 * stores the formula in internal form at a given cell and points the evaluation context at the
 * book's worksheets and active cells. It then evaluates the formula and writes the resulting cell
 * or area as relative A1 text. Addressing changes the profile's notation only while an object of
 * it lives, so the R1C1 cases leave the setting as they found it.
 */
#include "formula/cellref.h"
#include "functiontestutil.h"

#include <string>

namespace vl::test {

namespace {

// Both parts are marked relative, so RefToA1Text writes plain text such as B3 rather than $B$3,
// matching the expected strings below.
std::string A1(uint16_t column, uint32_t row) {
    return RefToA1Text(CellRef{column, row, kRefCell | kRefRowRelative | kRefColumnRelative});
}

// The reference or range a formula leaves, before anything reads it: "B3", "B3:C4" (with
// "@other" when it lies on another store than the active worksheet's), or the error.
std::string ReferenceOf(FunctionBook& book, std::string_view formula, std::string_view at) {
    // The formula is stored relative to the place it is evaluated at, so relative parts and
    // argument-less ROW or COLUMN resolve from that cell.
    Place p = At(at);
    std::string stored = book.Internal(formula, p);
    CEvalContext& ctx = book.Ctx();
    // The context is aimed at this book's worksheet list and active sheet cells before evaluation,
    // so references in the formula resolve against them.
    ctx.worksheetList = book.Book().tree.first;
    ctx.currentCells = &book.Sheet().cells;
    // A formula that cannot be evaluated is reported as the text #SYNTAX!.
    if (!EvaluateFormula(ctx, stored, p.column, p.row)) return "#SYNTAX!";
    // The formula's result is read from slot 1 of the context's value list.
    const FormulaToken& v = ctx.values[1];
    // A token whose cells pointer differs from the active sheet's lies on another store and gets
    // the @other suffix. The suffix is only added to a reference, never to an error.
    std::string where = v.cells == &book.Sheet().cells ? "" : "@other";
    // An error takes precedence over any position the token also carries.
    if (v.error) return std::string(GetFormulaErrorText(v.error));
    if (v.type == kTokenReference) return A1(v.column, v.row) + where;
    if (v.type == kTokenArea)
        return A1(v.firstColumn, v.firstRow) + ":" + A1(v.lastColumn, v.lastRow) + where;
    // Any other result, such as a plain number or text, gives this marker, so a case that expects
    // a reference fails with readable output.
    return "<no reference>";
}

// One ReferenceCase holds a formula, the cell it is evaluated at, and the expected reference or
// error text.
struct ReferenceCase {
    const char* formula;
    const char* at;
    const char* reference;
};

// Each mismatch is reported together with its formula, so one failing row does not hide the
// others.
void CheckReferences(FunctionBook& book, std::initializer_list<ReferenceCase> cases) {
    for (const ReferenceCase& c : cases)
        EXPECT_EQ(ReferenceOf(book, c.formula, c.at), c.reference) << c.formula;
}

// A1 or R1C1 notation for the time of a test.
class Addressing {
public:
    // The current setting is saved before it is overwritten, and the destructor writes it back
    // when the object leaves scope, also when a failed ASSERT returns early from the test.
    explicit Addressing(uint8_t a1) : saved_(Profile().addressingA1) {
        Profile().addressingA1 = a1;
    }
    ~Addressing() { Profile().addressingA1 = saved_; }

private:
    uint8_t saved_;
};

} // namespace

// ADDRESS takes a row, a column, a mode, a style and a sheet. A blank row gives a whole column and
// a blank column gives a whole row. Modes 1 to 4 choose which parts get a dollar sign, and 5 to 8
// repeat them, so 5 acts as 1 and 8 as 4, while 0 and 9 give #NUM!. Column 2047 is the last one
// (BZS), so 2048 is #NUM!. A sheet name is quoted when it has a space, starts with a digit or
// contains a single quote, and a numeric sheet becomes quoted text.
TEST(ReferenceFunctions, AddressInBothNotations) {
    FunctionBook book;
    book.Check({
        {"=ADDRESS(2,,1,1,)", "$2:$2"},
        {"=ADDRESS(,2,,,)", "$B:$B"},
        {"=ADDRESS(1,2,,,)", "$B$1"},
        {"=ADDRESS(1,2,2,,)", "B$1"},
        {"=ADDRESS(1,2,3,,)", "$B1"},
        {"=ADDRESS(1,2,4,,)", "B1"},
        {"=ADDRESS(1,2047,1,1,)", "$BZS$1"},
        {"=ADDRESS(2097152,27,1,1,)", "$AA$2097152"},
        {"=ADDRESS(1,2048,1,1,)", "#NUM!"},
        {"=ADDRESS(0,1,1,1,)", "#NUM!"},
        {"=ADDRESS(1,1,0,1,)", "#NUM!"},
        {"=ADDRESS(1,2,5,1,)", "$B$1"},
        {"=ADDRESS(1,2,8,1,)", "B1"},
        {"=ADDRESS(1,1,9,1,)", "#NUM!"},
        {"=ADDRESS(,,,,)", "#VALUE!"},
        {"=ADDRESS(1,2,1,1,\"path\\x_y\")", "path\\x_y!$B$1"},
        {"=ADDRESS(1,2,1,1,\"my sheet\")", "'my sheet'!$B$1"},
        {"=ADDRESS(1,2,1,1,\"1a\")", "'1a'!$B$1"},
        {"=ADDRESS(1,2,1,1,\"a'b\")", "'a''b'!$B$1"},
        {"=ADDRESS(1,2,1,1,123)", "'123'!$B$1"},
        {"=ADDRESS({1,2},1,1,1,)", "{\"$A$1\", \"$A$2\"}"},
        {"=ADDRESS(1,2,1,1)", "$B$1"},
        // The style is a truth value: any number but 0 is A1.
        {"=ADDRESS(1,2,1,0.3,)", "$B$1"},
        {"=ADDRESS(1,2,1,-2,)", "$B$1"},
        {"=ADDRESS(1,2,1,\"x\",)", "#NUM!"},
    });
    // Mode 0, or R1C1 chosen in the settings, writes R1C1 text whose relative parts are the
    // numbers given, wherever the formula is.
    EXPECT_EQ(book.Eval("=ADDRESS(1,2,4,0,)", "D4"), "R[1]C[2]");
    // The relative offsets are the numbers themselves and do not depend on D4: row 4 and column 5
    // become R[4]C[5], not an offset from row 4 and column 4.
    EXPECT_EQ(book.Eval("=ADDRESS(4,5,4,0,)", "D4"), "R[4]C[5]");
    // Mode 7 acts as mode 3, a relative row with an absolute column, so only the row is bracketed.
    EXPECT_EQ(book.Eval("=ADDRESS(4,5,7,0,)", "D4"), "R[4]C5");
    EXPECT_EQ(book.Eval("=ADDRESS(1,2,1,0,)", "D4"), "R1C2");
    // With the column blank, only the row part R[2] is written.
    EXPECT_EQ(book.Eval("=ADDRESS(2,,3,0,)", "D4"), "R[2]");
    // A path of any length is written whole; a quote inside a quoted path is doubled.
    EXPECT_EQ(book.Eval("=ADDRESS(1,2,1,1,REPT(\"p\",251))", "D4"),
              std::string(251, 'p') + "!$B$1");
    // A double quote does not get doubled; in the expected text only single quotes are doubled.
    EXPECT_EQ(book.Eval("=ADDRESS(1,2,1,1,\"a\"&CHAR(34)&\"b\")", "D4"), "'a\"b'!$B$1");
    // Each of the 125 single quotes is doubled, giving 250, and the name is then enclosed in one
    // more pair of quotes.
    EXPECT_EQ(book.Eval("=ADDRESS(1,2,1,1,REPT(\"'\",125))", "D4"),
              "'" + std::string(250, '\'') + "'!$B$1");
    // From here to the end of the test the setting is R1C1, so even style 1 writes R1C1 text. The
    // cell in each case is the book's default.
    Addressing r1c1(0);
    book.Check({
        {"=ADDRESS(1,2,1,1,)", "R1C2"},
        {"=ADDRESS(,2,,,)", "C2"},
        {"=ADDRESS(20,10,4,1,)", "R[20]C[10]"},
        {"=ADDRESS(1,2,1,1,\"a b\")", "'a b'!R1C2"},
    });
}

// AREAS counts the areas of its references; any argument that is not a reference gives #VALUE!,
// and an error argument passes through. CHOOSE counts its index from 1 and converts text such as
// "2" to a number. Only the chosen argument is evaluated for errors, so an error among the other
// choices does not matter. An index of 0, a blank index or one past the last choice gives #NUM!. A
// chosen range stays a reference that SUM can read.
TEST(ReferenceFunctions, PositionsCountsAndChoices) {
    FunctionBook book;
    book.Number("A1", 1);
    book.Number("A2", 2);
    book.Number("B1", 10);
    book.Number("B2", 20);
    book.Check({
        {"=AREAS(A1:B2,C3)", "2"},
        {"=AREAS(1)", "#VALUE!"},
        {"=AREAS(A1,\"x\")", "#VALUE!"},
        {"=AREAS({1})", "#VALUE!"},
        {"=AREAS(A1,1/0)", "#DIV/0!"},
        {"=SUM(CHOOSE(2,A1:A2,B1:B2,C1:C2))", "30"},
        {"=CHOOSE(2,\"a\",\"b\",\"c\")", "b"},
        {"=CHOOSE(3,\"a\",{1,2},\"c\")", "c"},
        {"=CHOOSE(2,\"a\",{1,2},\"c\")", "{1, 2}"},
        {"=CHOOSE(\"2\",\"a\",\"b\")", "b"},
        {"=CHOOSE(1,1/0,2)", "#DIV/0!"},
        {"=CHOOSE(2,1/0,2)", "2"},
        {"=CHOOSE(4,1,2,3)", "#NUM!"},
        {"=CHOOSE(0,1)", "#NUM!"},
        {"=CHOOSE(,1)", "#NUM!"},
        {"=CHOOSE(1)", "#SYNTAX!"},
        {"=COLUMN(D2)+ROW(D2)", "6"},
        {"=COLUMN(A1:C5)", "{1, 2, 3}"},
        {"=ROW(A1:C5)", "{1; 2; 3; 4; 5}"},
        {"=COLUMN(B1:B9)", "2"},
        {"=ROW(B7:C7)", "7"},
        // An array or a value has no position.
        {"=COLUMN({1,2})", "#VALUE!"},
        {"=ROW({1,2})", "#VALUE!"},
        {"=COLUMN(\"abc\")", "#VALUE!"},
        {"=ROW(\"abc\")&COLUMN(\"d\")", "#VALUE!"},
        {"=COLUMN(5)", "#VALUE!"},
        {"=COLUMN(1/0)", "#DIV/0!"},
        {"=COLUMN(1,2)", "#SYNTAX!"},
        // A single cell is a range of one column and one row; a value is no range.
        {"=COLUMNS(A1)", "1"},
        {"=ROWS(D7)", "1"},
        {"=ROWS(1,D7)", "#VALUE!"},
        {"=COLUMNS(5)", "#VALUE!"},
        {"=COLUMNS({1,2,3;4,5,6})", "3"},
        {"=ROWS({1,2,3;4,5,6})", "2"},
        {"=COLUMNS(1,\"x\",A1:D2)", "#VALUE!"},
        // Several areas count together.
        {"=ROWS(A1:A3,B1:B2)", "5"},
        {"=ROWS(A1,A3,A5)", "3"},
        {"=ROWS(A1:A3,{1;2})", "5"},
        {"=COLUMNS(A1:B3,C1)", "3"},
        {"=ROWS(A:A)", "2097152"},
        {"=ROWS(A1:A2,1)", "#VALUE!"},
        // An error of an argument before the last wins as well.
        {"=ROWS(1/0,A1:B2)", "#DIV/0!"},
        {"=COLUMNS(A2:A1,B1:C2)", "3"},   // a range typed from its far corner
        {"=ROWS(B2:B1_A1,A1)", "#NULL!"}, // an empty intersection
        {"=ROWS(B2:A1_A1,A1)", "2"},      // an intersection of the corner
        {"=COLUMNS(1/0,A2:A1)", "#DIV/0!"},
    });
    // Without arguments, COLUMN and ROW give the formula's own cell: C7 is column 3 and row 7, so
    // 3*100+7 = 307.
    EXPECT_EQ(book.Eval("=COLUMN()*100+ROW()", "C7"), "307");
    // CHOOSE and IF hand on the chosen range as a reference rather than as its values.
    CheckReferences(book, {
                              {"=CHOOSE(2,A1:A10,B1:B10,C1:C10)", "J20", "B1:B10"},
                              {"=IF(1,A1:B2,0)", "J20", "A1:B2"},
                          });
}

// A blank or 0 row or column number in INDEX selects every row or column. An array of row numbers
// picks rows in that order, so {5;2;1;4;3} reorders the five rows. A number that names no row
// yields an empty row and still counts, which is why ROWS gives 3. Arrays for both row and column
// give #VALUE!, text gives #NUM!, a number past the edge gives #REF!, and a negative number gives
// #NUM!.
TEST(ReferenceFunctions, IndexPicksCellsLinesAndVectors) {
    FunctionBook book;
    book.Number("A1", 1);
    book.Number("B1", 2);
    book.Number("A2", 3);
    book.Number("B2", 4);
    book.Check({
        {"=index({1,3,5;2,4,6},2,2)", "4"},
        {"=index({1,3,5;2,4,6},,2)", "{3; 4}"},
        {"=index({1,3,5;2,4,6},2,)", "{2, 4, 6}"},
        {"=index({1,3,5;2,4,6},0,0)", "{1, 3, 5; 2, 4, 6}"},
        {"=index({1,3,5;2,4,6},{2,1},)", "{2, 4, 6; 1, 3, 5}"},
        {"=index({1,3,5;2,4,6},,{3;1})", "{5, 1; 6, 2}"},
        // A number that names no row gives an empty row.
        {"=ROWS(index({1,3;2,4},{2;7;1},))", "3"},
        {"=index(index({1,3;2,4},{2;7;1},),3,2)", "3"},
        {"=index({1,3;2,4},{2,1},{1,2})", "#VALUE!"},
        {"=index({1,3;2,4},{2,1},1)", "#VALUE!"},
        {"=index({1,3;2,4},{\"x\"},)", "#NUM!"},
        {"=index({\"a\",\"b\"},1,2)", "b"},
        {"=index({1,2},1,3)", "#REF!"},
        {"=index({1,2},2,1)", "#REF!"},
        {"=index({1,2},1,-1)", "#NUM!"},
        {"=index(5,1,1)", "#VALUE!"},
        {"=SUM(INDEX(A1:B2,,2))", "6"},
        {"=SUM(INDEX(A1:B2,2,))", "7"},
        {"=INDEX(A1:B2,2,2)*10", "40"},
        {"=INDEX(A1:D4,5,1)", "#REF!"},
        {"=index({2,\"b\";2,\"a\";3,\"d\";3,\"c\";1,\"e\"},{5;2;1;4;3},)",
         "{1, \"e\"; 2, \"a\"; 2, \"b\"; 3, \"c\"; 3, \"d\"}"},
    });
    // On a range, INDEX returns a reference: one cell, a row or column of the range, or the whole
    // range when both numbers are blank or 0. On a single-column range a row number alone gives
    // one cell.
    CheckReferences(book, {
                              {"=index(A1:D4,2,2)", "J20", "B2"},
                              {"=index(A1:D4,2,)", "J20", "A2:D2"},
                              {"=index(A1:D4,,3)", "J20", "C1:C4"},
                              {"=index(A1:D4,,)", "J20", "A1:D4"},
                              {"=index(A1:D4,0,0)", "J20", "A1:D4"},
                              {"=index(A1:A4,3,)", "J20", "A3"},
                          });
}

// A blank or omitted second argument to INDIRECT reads A1 text, 2 gives #NUM!, and a non-text
// argument gives #REF!. The fourth argument of OFFSET is the width and the fifth the height, and a
// blank one keeps the base's size. A base that is not a reference gives #VALUE!.
TEST(ReferenceFunctions, IndirectAndOffset) {
    FunctionBook book;
    book.Number("A1", 5);
    book.Number("A2", 6);
    book.Check({
        {"=INDIRECT(\"A1\",1)+1", "6"},
        {"=SUM(INDIRECT(\"A1:A3\",))", "11"},
        {"=SUM(INDIRECT({\"A1\",\"A2\"},1))", "11"},
        {"=INDIRECT(\"A\",1)", "#REF!"},
        {"=INDIRECT(5,1)", "#REF!"},
        {"=INDIRECT(\"A1\",2)", "#NUM!"},
        {"=INDIRECT(1/0,1)", "#DIV/0!"},
        {"=SUM(OFFSET(A1,1,0,,))", "6"},
        {"=OFFSET(1,0,0,,)", "#VALUE!"},
        {"=OFFSET(\"x\",0,0,,)", "#VALUE!"},
        {"=OFFSET(A1,0,0,1)", "5"},
    });
    EXPECT_EQ(book.Eval("=INDIRECT(\"A1\")", "J20"), "5");
    // In A1 mode a whole column or row becomes a full range, such as A1:A2097152, and spaces
    // around the text are ignored. Any other text after the reference is rejected, and reversed
    // corners are put in order. With R1C1 text, bracketed parts count from D4, and a result above
    // row 1 is #REF!. For OFFSET, a shift larger than the sheet allows, or one moving A1 up, is
    // #NUM!. A result that goes past the last row or column is #REF!, and a zero size is #NUM!.
    CheckReferences(book, {
                              {"=indirect(\"A:A\",1)", "J20", "A1:A2097152"},
                              {"=indirect(\"1:3\",1)", "J20", "A1:BZS3"},
                              {"=indirect(\"B2  \",1)", "J20", "B2"},
                              {"=indirect(\"  $C$3\",)", "J20", "C3"},
                              {"=indirect(\"B2:A1\",1)", "J20", "A1:B2"},
                              {"=indirect(\"B2 x\",1)", "J20", "#REF!"},
                              {"=indirect(\"B2x\",1)", "J20", "#REF!"},
                              {"=indirect(\"A1:B\",1)", "J20", "#REF!"},
                              {"=indirect(\"A0\",1)", "J20", "#REF!"},
                              {"=indirect(\"BZT1\",1)", "J20", "#REF!"},
                              {"=indirect(\"R1C1\",1)", "J20", "#REF!"},
                              // R1C1 text, relative parts measured from the formula's cell.
                              {"=indirect(\"R1C1\",0)", "D4", "A1"},
                              {"=indirect(\"R[-1]C\",0)", "D4", "D3"},
                              {"=indirect(\"RC[2]\",0)", "D4", "F4"},
                              {"=indirect(\"R3\",0)", "D4", "A3:BZS3"},
                              {"=indirect(\"C2\",0)", "D4", "B1:B2097152"},
                              {"=indirect(\"R1C1:R2C2\",0)", "D4", "A1:B2"},
                              {"=indirect(\"R1:R[-1]\",0)", "D4", "A1:BZS3"},
                              {"=indirect(\"R1C1:R2\",0)", "D4", "#REF!"},
                              {"=indirect(\"R[-4]C\",0)", "D4", "#REF!"},
                              {"=offset(A1:B5,2,1,2,2)", "J20", "B3:C4"},
                              {"=offset(A1,1,1,,)", "J20", "B2"},
                              {"=offset(A1:B5,0,0,,)", "J20", "A1:B5"},
                              // Width before height.
                              {"=offset(A1:B5,1,0,1,)", "J20", "A2:A6"},
                              {"=offset(B2,0,0,3,1)", "J20", "B2:D2"},
                              // Rows move as far as the worksheet's last row, columns to
                              // its last column.
                              {"=offset(A1,2047,0,,)", "J20", "A2048"},
                              {"=offset(A1,2097151,0,,)", "J20", "A2097152"},
                              {"=offset(A1,2097152,0,,)", "J20", "#NUM!"},
                              {"=offset(A2,2097151,0,,)", "J20", "#REF!"},
                              {"=offset(A1,0,2046,,)", "J20", "BZS1"},
                              {"=offset(A1,0,2047,,)", "J20", "#NUM!"},
                              {"=offset(A1,-1,0,,)", "J20", "#NUM!"},
                              {"=offset(A1,0,0,0,)", "J20", "#NUM!"},
                              {"=offset(BZR1,0,1,2,1)", "J20", "#REF!"},
                              {"=offset(BZR1,0,1,,)", "J20", "BZS1"},
                              {"=offset(A2097151,1,0,,)", "J20", "A2097152"},
                              {"=offset(A2097151,1,0,,2)", "J20", "#REF!"},
                          });
}

} // namespace vl::test
