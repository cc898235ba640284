// Everyday formulas as a user meets them: the cells typed as the grid stores typed text,
// the workbook recalculated, the result shown as a General cell shows it. The answers are
// those of the peer spreadsheet.
#include "formula/celltext.h"
#include "tests/functions/bindall/typedbook.h"

#include <string>
#include <utility>
#include <vector>

namespace vl::test {

namespace {

const std::vector<std::pair<const char*, const char*>> kFlows = {
    {"A1", "-1000"}, {"A2", "300"}, {"A3", "300"}, {"A4", "300"}};

// Decimals that a computation leaves a unit of the last binary place off the typed value.
const std::vector<std::pair<const char*, const char*>> kComputed = {
    {"L1", "=0.1*3"},    {"L2", "=0.7+0.1"}, {"L3", "=1-0.9"},   {"K1", "5"},   {"K2", "7"},
    {"M1", "=0.29*100"}, {"M2", "30"},       {"N1", "=0.1+0.2"}, {"N2", "0.3"}, {"N3", "x"},
    {"O1", "=0.1*3"},    {"P1", "=0.1*3"},   {"Q1", "0.1"},      {"Q2", "0.2"}, {"Q3", "0.3"}};

} // namespace

// The peer's answers, but for RATE's last digits, where ours are the exact roots' (LibreOffice
// -0.0169640848788367 and 0.019629979784267). CUMIPMT is refused at a negative rate, as
// both peers refuse it.
TEST(TypedFormulas, NegativeRatesAreTakenAndFound) {
    CheckTyped({
        {{}, "=RATE(10,-100,1100)", "-0.016964084878837"},
        {{}, "=RATE(10,-100,1100,0,0,-0.05)", "-0.016964084878837"},
        {{}, "=RATE(10,-100,900)", "0.0196299797842627"},
        {{}, "=PV(-0.01,12,-100)", "1281.7809950197"},
        {{}, "=FV(-0.01,12,-100)", "1136.15128283871"},
        {{}, "=PMT(-0.02,10,1000)", "-89.3331158681539"},
        {{}, "=NPER(-0.01,-100,1000)", "9.4832830657216"},
        {{}, "=IPMT(-0.01,2,12,1000)", "9.11983552269424"},
        // The discounts of a rate near -1 grow past the doubles; the balance does not.
        {{}, "=ROUND(IPMT(-0.99,30,171,1000)*1E+56,10)", "9.9"},
        {{}, "=PPMT(-0.01,2,12,1000)", "-87.1362832532703"},
        {{}, "=CUMIPMT(-0.01,12,1000,1,3)", "#NUM!"},
        {{}, "=PV(-1,12,-100)", "#NUM!"},
        // One period: the rate that balances it, however far it lies; none at or below -1.
        {{}, "=RATE(1,-19.99,1E-300,1,,0.5)", "1.899E+301"},
        {{}, "=RATE(1,-110,100)", "0.1"},
        {{}, "=RATE(1,-50,100,-60,1)", "0.2"},
        {{}, "=RATE(1,100,100)", "#NUM!"},
        {{}, "=RATE(1,-50,100,50)", "#NUM!"},
        {{}, "=RATE(1,-100,100,1,1)", "#NUM!"},
        {kFlows, "=IRR(A1:A4)", "-0.0508854413726206"},
        {kFlows, "=IRR(A1:A4,)", "-0.0508854413726206"},
        {kFlows, "=IRR(-1000,300,300,300,)", "-0.0508854413726206"},
    });
}

TEST(TypedFormulas, LookupsAndCriteriaTakeNumbersEqualTo15Digits) {
    CheckTyped({
        {kComputed, "=COUNTIF(L1:L3,0.3)", "1"},
        {kComputed, "=COUNTIF(L1:L3,\"<>0.3\")", "2"},
        {kComputed, "=COUNTIF(L1:L3,\"<0.3\")", "1"},
        {kComputed, "=COUNTIF(L1:L3,\">=0.8\")", "1"},
        {kComputed, "=COUNTIF(L1:L3,1/3)", "0"},
        {kComputed, "=SUMIF(M1:M2,\">=29\",K1:K2)", "12"},
        {kComputed, "=SUMIF(M1:M2,\"<29\",K1:K2)", "0"},
        {kComputed, "=MATCH(0.3,L1:L3,0)", "1"},
        {kComputed, "=MATCH(0.8,L1:L3,0)", "2"},
        {kComputed, "=MATCH(0.1,L1:L3,0)", "3"},
        {kComputed, "=MATCH(0.30000000000001,L1:L3,0)", "#N/A!"},
        {kComputed, "=MATCH(1-0.9,{0.1,0.2},1)", "1"},
        {kComputed, "=MATCH(1-0.9,Q1:Q3,0)", "1"},
        {kComputed, "=MATCH(0.1*3,{0.3,0.2,0.1},-1)", "1"},
        {kComputed, "=MATCH(0.3,P1:P1,1)", "1"},
        {kComputed, "=VLOOKUP(0.3,L1:M3,2,0)", "29"},
        {kComputed, "=VLOOKUP(0.3,P1:Q1,2,1)", "0.1"},
        {kComputed, "=HLOOKUP(0.3,N1:O2,2,0)", "0.3"},
        {kComputed, "=LOOKUP(0.3,P1:P1)", "0.3"},
        {kComputed, "=LOOKUP(0.8,L1:L3,K1:K3)", "7"},
        {kComputed, "=GETSTEP(1-0.9,0.1)", "1"},
        {kComputed, "=GETSTEP(0.1,1-0.9)", "1"},
        {kComputed, "=GETSTEP(0.0999999999999,0.1)", "0"},
        {kComputed, "=ROWS(UNIQUE(N1:N2,1))", "1"},
        {kComputed, "=INDEX(UNIQUE(N1:N2,2),1,2)", "2"},
        {kComputed, "=ROWS(UNIQUE(N1:N3,1))", "2"},
    });
}

TEST(TypedFormulas, LookupVectorFormTakesItsAnswerFromTheResultVector) {
    const std::vector<std::pair<const char*, const char*>> cells = {
        {"A1", "1"}, {"B1", "2"},     {"C1", "3"}, {"D1", "x"},    {"D2", "y"},
        {"D3", "z"}, {"E1", "WRONG"}, {"A5", "1"}, {"A6", "2"},    {"A7", "3"},
        {"B5", "p"}, {"C5", "q"},     {"D5", "r"}, {"B6", "WRONG"}};
    CheckTyped({
        {cells, "=LOOKUP(2,A1:C1,D1:D3)", "y"},
        {cells, "=LOOKUP(3,A1:C1,D1:D3)", "z"},
        {cells, "=LOOKUP(2,A5:A7,B5:D5)", "q"},
        {cells, "=LOOKUP(2,A1:C1,D1:F1)", "WRONG"},
        {cells, "=LOOKUP(4,A1:C1,D1:D3)", "#N/A!"},
    });
}

TEST(TypedFormulas, NumbersBecomeTextsOf15SignificantDigits) {
    CheckTyped({
        {{}, "=1/7*1E-13&\"\"", "0.00000000000001428571"},
        {{}, "=1/700&\"\"", "0.00142857142857143"},
        {{}, "=1/700", "0.00142857142857143"},
        {{}, "=-1/700", "-0.00142857142857143"},
        {{}, "=1/3", "0.333333333333333"},
        {{}, "=5.444511618E-13", "5.444511618E-13"},
        {{}, "=3E+23", "3E+23"},
        {{}, "=-1.5E+300", "-1.5E+300"},
        {{}, "=1E-300/3", "3.33333333333333E-301"},
        {{}, "=123456789012345678", "1.23456789012346E+17"},
        {{}, "=999999999999999", "999999999999999"},
        {{}, "=1E15", "1E+15"},
        {{}, "=0.0001", "0.0001"},
        {{}, "=1.5E-7", "0.00000015"},
        {{}, "=1E-14", "0.00000000000001"},
        {{}, "=1E-15", "1E-15"},
        {{}, "=0.1+0.2", "0.3"},
        {{}, "=LEN(1/700)", "19"},
        {{}, "=LEFT(2/3,20)", "0.666666666666667"},
    });
}

TEST(TypedFormulas, ADoubledQuoteInsideAStringIsAQuote) {
    CheckTyped({
        {{}, "=LEN(\"a\"\"b\")", "3"},
        {{}, "=\"say \"\"hi\"\"\"", "say \"hi\""},
        {{}, "=\"\"\"\"", "\""},
        {{}, "=LEN(\"\"\"\"\"\")", "2"},
        {{}, "=TEXT(5,\"0 \"\"kg\"\"\")", "5 kg"},
        {{}, "=LEN({\"a\"\"b\"})", "3"},
        {{}, "=\"a\"&\"\"", "a"},
    });
}

// MIN and MAX skip errors but those of a range that is none; COUNT counts no error; a range
// typed from its far corner is the range between them; the averages pass over no worksheet
// that is not there.
TEST(TypedFormulas, RemovedReferencesAndEmptyIntersectionsStayErrors) {
    const std::vector<std::pair<const char*, const char*>> cells = {
        {"A1", "1"}, {"B2", "2"}, {"G1", "3"}, {"B1", "4"}, {"B3", "5"}};
    CheckTyped({
        {cells, "=MAX(#REF!)+10", "#REF!"},
        {cells, "=MIN(#REF!)", "#REF!"},
        {cells, "=MAX(1,#REF!,3)", "#REF!"},
        {cells, "=SUM(#REF!)", "#REF!"},
        {cells, "=COUNT(#REF!)", "0"},
        {cells, "=MAX(A1:B2_G1:G12)", "#NULL!"},
        {cells, "=COUNT(C5:A3_B1:B12)", "1"},
        {cells, "=MIN(C5:A3_B1:B12)", "5"},
        {cells, "=COUNT(C5:C3_B1:B12)", "0"},
        {cells, "=MIN(C5:C3_B1:B12)", "#NULL!"},
        {cells, "=COUNT(1,#NULL!,A1:B3)", "5"},
        {cells, "=MAX(1/0,2)", "#DIV/0!"},
        {cells, "=SUM({1,2}_A1:A3)", "#NULL!"},
        {cells, "=SUM(A1:A3_{1,2})", "#NULL!"},
        {cells, "=SUM(A1:A3_B1:B3)", "#NULL!"},
        {cells, "=SUM(B1:B3_B2)", "2"},
        {cells, "=SUM(A1:B3_B1:B12)", "11"},
        // A worksheet that is not there is an error to the averages as to SUM.
        {cells, "=AVERAGE(Nowhere!A1,4)", "#NAME?"},
        {cells, "=AVERAGE(B1:B3,Nowhere!A1:A3)", "#NAME?"},
        {cells, "=AVERAGEA(Nowhere!A1,4)", "#NAME?"},
        {cells, "=AVEDEV(B1:B3,Nowhere!A1)", "#NAME?"},
        {cells, "=AVERAGE(B3:B1,4)", "3.75"},
        {cells, "=COUNT(Nowhere!A1,4)", "1"},
    });
}

// Worksheets Q1 and Other beside Sales, where the formulas are typed; Sales!Q1 and Q2 hold
// the text "Other".
struct SheetNamedAsAddress {
    TypedBook book;
    CWorksheet& q1 = book.AddSheet("Q1");
    CWorksheet& other = book.AddSheet("Other");
    CWorksheet& sales = book.AddSheet("Sales");

    SheetNamedAsAddress() {
        book.Book().tree.active = &sales;
        book.Type(q1, "A1", "5");
        book.Type(q1, "A2", "6");
        book.Type(other, "A1", "70");
        book.Type(other, "A2", "80");
        book.Type(sales, "Q1", "Other");
        book.Type(sales, "Q2", "Other");
    }
    // The formula typed into Sales!J20: its value shown and its text as the editor shows it.
    std::pair<std::string, std::string> Typed(const char* formula) {
        book.Type(sales, "J20", formula);
        book.Recalc();
        const Place p = At("J20");
        const uint8_t* r = FindCell(sales.cells, p.row, p.column);
        return {book.General(sales, "J20"), r ? GetFormulaUserText(book.Ctx(), r) : "<none>"};
    }
};

TEST(TypedFormulas, AWorksheetNamedAsAnAddressIsNamedBare) {
    SheetNamedAsAddress f;
    using Shown = std::pair<std::string, std::string>;
    EXPECT_EQ(f.Typed("=Q1!A1"), Shown("5", "=Q1!A1"));
    EXPECT_EQ(f.Typed("=q1!A2"), Shown("6", "=q1!A2"));
    EXPECT_EQ(f.Typed("=SUM(Q1!A1:A2)"), Shown("11", "=SUM(Q1!A1:A2)"));
    EXPECT_EQ(f.Typed("=\"Q1\"!A1+1"), Shown("6", "=\"Q1\"!A1+1"));
    // No worksheet Q2: the cell's text names one. "$" spells a cell, never a name.
    EXPECT_EQ(f.Typed("=Q2!A1"), Shown("70", "=Q2!A1"));
    EXPECT_EQ(f.Typed("=$Q$1!A2"), Shown("80", "=$Q$1!A2"));
    EXPECT_EQ(f.Typed("=Q3!A1"), Shown("#VALUE!", "=Q3!A1"));
    // Without a "!" after it the address is the cell, beside a worksheet of that name too.
    EXPECT_EQ(f.Typed("=Q1&\"\""), Shown("Other", "=Q1&\"\""));
    EXPECT_EQ(f.Typed("=COUNTA(Q1,q1)"), Shown("2", "=COUNTA(Q1,Q1)"));
}

TEST(TypedFormulas, AStoredCellQualifierStillReadsTheCellsText) {
    SheetNamedAsAddress f;
    // Sales!J20 as a file stores "=Q1!A1" written before names were read bare: the
    // qualifier is the cell Q1 of the same worksheet, relative to J20.
    CellBuffer b;
    FormulaHead head;
    const Place p = At("J20");
    ASSERT_TRUE(MakeFormulaCell(b, p.column, p.row, head, "=R[-19]C[7]!R1C1"));
    CellCursor cursor;
    ASSERT_TRUE(f.sales.cells.PutCell(b.bytes, cursor));
    f.book.Recalc();
    EXPECT_EQ(f.book.General(f.sales, "J20"), "70");
}

// A column as people keep one: a header, numbers, a text for a missing number, an empty cell
// (A7), an empty text result and another text; B1:B9 1, 2, 4, ..., 256 beside it. The answers
// are those of both peers.
const std::vector<std::pair<const char*, const char*>> kCriteriaColumn = {
    {"A1", "Qty"},   {"A2", "5"},   {"A3", "n/a"},   {"A4", "20"},  {"A5", "0"},     {"A6", "-3"},
    {"A8", "=\"\""}, {"A9", "abc"}, {"B1", "1"},     {"B2", "2"},   {"B3", "4"},     {"B4", "8"},
    {"B5", "16"},    {"B6", "32"},  {"B7", "64"},    {"B8", "128"}, {"B9", "256"},   {"C1", "0.1"},
    {"C2", "0.05"},  {"C3", "0.2"}, {"D1", "Fruit"}, {"D2", "Veg"}, {"D4", "fruit"}, {"E1", "1"},
    {"E2", "2"},     {"E3", "3"},   {"E4", "4"},     {"E5", "5"}};

TEST(TypedFormulas, CriteriaReadCellsAsBothPeers) {
    CheckTyped({
        // A number criterion never meets a text.
        {kCriteriaColumn, "=COUNTIF(A1:A9,\">0\")", "2"},
        {kCriteriaColumn, "=COUNTIF(A:A,\">0\")", "2"},
        {kCriteriaColumn, "=COUNTIF(A1:A9,\">=\"&20)", "1"},
        {kCriteriaColumn, "=COUNTIF(A1:A9,\"<5\")", "2"},
        {kCriteriaColumn, "=COUNTIF(A1:A9,\">=-3\")", "4"},
        {kCriteriaColumn, "=SUMIF(A1:A9,\">0\",B1:B9)", "10"},
        {kCriteriaColumn, "=SUMIF(A1:A4,\">10\",B1:B4)", "8"},
        // A text criterion orders only texts; the empty text is below every other.
        {kCriteriaColumn, "=COUNTIF(A1:A9,\"<z\")", "4"},
        {kCriteriaColumn, "=COUNTIF(A1:A9,\">a\")", "3"},
        {kCriteriaColumn, "=COUNTIF(A1:A9,\">\"&A7)", "3"},
        // "" takes the empty cell and the empty text, "=" the empty cell alone, "<>" every
        // other cell.
        {kCriteriaColumn, "=COUNTIF(A1:A9,\"\")", "2"},
        {kCriteriaColumn, "=COUNTIF(A1:A9,A8)", "2"},
        {kCriteriaColumn, "=SUMIF(A1:A9,\"\",B1:B9)", "192"},
        {kCriteriaColumn, "=COUNTIF(A1:A9,\"=\")", "1"},
        {kCriteriaColumn, "=SUMIF(A1:A9,\"=\",B1:B9)", "64"},
        {kCriteriaColumn, "=COUNTIF(A1:A9,\"<>\")", "8"},
        {kCriteriaColumn, "=SUMIF(A1:A9,\"<>\",B1:B9)", "447"},
        // "<>x" takes the empty cells in SUMIF as in COUNTIF.
        {kCriteriaColumn, "=COUNTIF(A1:A9,\"<>abc\")", "8"},
        {kCriteriaColumn, "=SUMIF(A1:A9,\"<>abc\",B1:B9)", "255"},
        {kCriteriaColumn, "=COUNTIF(A1:A9,\"<>5\")", "8"},
        {kCriteriaColumn, "=SUMIF(A1:A9,\"<>5\",B1:B9)", "509"},
        {kCriteriaColumn, "=SUMIF(D1:D5,\"<>Fruit\",E1:E5)", "10"},
        {kCriteriaColumn, "=COUNTIF(D1:D5,\"<>Fruit\")", "3"},
        // A percentage is its number.
        {kCriteriaColumn, "=COUNTIF(C1:C3,\">=10%\")", "2"},
        {kCriteriaColumn, "=COUNTIF(C1:C3,\"<10%\")", "1"},
        {kCriteriaColumn, "=COUNTIF(C1:C3,\"10%\")", "1"},
        {kCriteriaColumn, "=SUMIF(C1:C3,\">=10 %\",E1:E3)", "4"},
    });
}

const std::vector<std::pair<const char*, const char*>> kQuarters = {
    {"A1", "10"}, {"A2", "20"}, {"A3", "30"}, {"A4", "40"}, {"B1", "0.2"}, {"C1", "=\"\""}};

TEST(TypedFormulas, SingleFunctionsInEverydayShapes) {
    CheckTyped({
        {kQuarters, "=ISBLANK(C1)", "0"},
        {kQuarters, "=ISBLANK(C2)", "1"},
        {kQuarters, "=ISBLANK(\"\")", "0"},
        {kQuarters, "=COUNTBLANK(C1:C2)", "2"},
        {kQuarters, "=INDEX(QUARTILE(A1:A4,{1,2,3}),1,1)", "17.5"},
        {kQuarters, "=INDEX(QUARTILE(A1:A4,{1,2,3}),1,2)", "25"},
        {kQuarters, "=INDEX(QUARTILE(A1:A4,{1,2,3}),1,3)", "32.5"},
        {kQuarters, "=INDEX(PERCENTILE(A1:A4,{0.1;0.5}),1,1)", "13"},
        {kQuarters, "=INDEX(PERCENTILE(A1:A4,{0.1;0.5}),2,1)", "25"},
        {kQuarters, "=QUARTILE(A1:A4,5)", "#NUM!"},
        // The even count at or below n × percent is dropped.
        {{}, "=TRIMMEAN({1,2,3,4,5,6,7,8,9,100},0.15)", "14.5"},
        {{}, "=TRIMMEAN({1,2,3,4,5,6,7,8,9,100},0.2)", "5.5"},
        {{}, "=TRIMMEAN({1,2,3,4,5,6,7,8,9,100},0.39)", "5.5"},
        {{}, "=TRIMMEAN({1,2,3,4,5,6,7,8,9,10},0.3)", "5.5"},
        // Bins in any order count into their own rows.
        {{}, "=INDEX(FREQUENCY({1,2,3},{2,1}),1,1)", "1"},
        {{}, "=INDEX(FREQUENCY({1,2,3},{2,1}),2,1)", "1"},
        {{}, "=INDEX(FREQUENCY({1,2,3},{2,1}),3,1)", "1"},
        {{}, "=INDEX(FREQUENCY({1,2,3},{2,2}),2,1)", "0"},
        {kQuarters, "=TREND({2;4;6},{1;2;3},4)", "8"},
        {kQuarters, "=TREND({2;4;6},{1;2;3},B1)", "0.4"},
        {kQuarters, "=INDEX(TREND({2;4;6},{1;2;3}),1,1)", "2"},
        {kQuarters, "=INDEX(TREND({2;4;6},{5;2;3}),1,1)", "2.57142857142857"},
        {kQuarters, "=INDEX(TREND({2;4;6},{1;2;3}),3,1)", "6"},
        {{}, "=CUMIPMT(0.01,12,1000,1,3,0)", "-27.6266514607819"},
        {{}, "=CUMPRINC(0.01,12,1000,1,3,0)", "-238.919714574243"},
        {{}, "=CUMIPMT(0.01,12,1000,1,3,1)", "-17.45213015919"},
        {{}, "=CUMPRINC(0.01,12,1000,1,3,1)", "-246.455162944795"},
        {{}, "=CUMIPMT(0.01,12,1000,1,1,1)", "0"},
        {{}, "=CUMPRINC(0.01,12,1000,1,1,1)", "-87.9690977013284"},
        {{}, "=CUMIPMT(0.01,12,1000,1,3,2)", "#NUM!"},
        {{}, "=FIXED(1234567.891)", "1,234,567.89"},
        {{}, "=FIXED(1234.5,1)", "1,234.5"},
        {{}, "=FIXED(1234.5,1,TRUE)", "1234.5"},
        {{}, "=FIXED(-1234.5,-2)", "-1,200"},
        {{}, "=ROUND(0.1*3,15)=0.3", "1"},
        {{}, "=ROUNDDOWN(-2/3,15)", "-0.666666666666666"},
        {{}, "=ROUND(2/3,20)=2/3", "1"},
        {{}, "=ROUND(1.5,400)", "1.5"},
        {{}, "=ROUND(123456,-20)", "0"},
        {{}, "=ROUNDUP(5,-400)", "0"},
        {{}, "=LOG(8,0.5)", "-3"},
        {{}, "=LOG(8,1)", "#NUM!"},
        {{}, "=LOG(8,0)", "#NUM!"},
        {{}, "=NETWORKDAYS(\"2005-01-31\",\"2005-01-01\",)", "-21"},
        {{}, "=NETWORKDAYS(\"2005-01-02\",\"2005-01-01\",)", "0"},
        {{}, "=GCD(4294967296,6442450944)", "2147483648"},
        {{}, "=GCD(2^53,2^52)=2^52", "1"},
        {{}, "=LCM(4294967296,3)", "12884901888"},
        {{}, "=LCM(2^40,3^20)", "3.83375999244748E+21"},
        {{}, "=IMPOWER(\"2+3i\",3)", "-46 + 9i"},
        {{}, "=IMPOWER(\"2+3i\",2)", "-5 + 12i"},
        {{}, "=IMPOWER(\"i\",2)", "-1"},
        {{}, "=RANDBETWEEN(3,3)", "3"},
        {{}, "=RANDBETWEEN(2,1.5)", "2"},
        {{}, "=RANDBETWEEN(-1.5,-1.2)", "-2"},
        {{}, "=RANDBETWEEN(6,1)", "#NUM!"},
    });
}

// A draw is a whole number between its bounds, each of them drawn in time.
TEST(TypedFormulas, RandbetweenDrawsWholeNumbers) {
    TypedBook book;
    for (int k = 1; k <= 60; ++k) book.Type("A" + std::to_string(k), "=RANDBETWEEN(1,6)");
    book.Type("B1", "=SUMPRODUCT((A1:A60=INT(A1:A60))*(A1:A60>=1)*(A1:A60<=6))");
    book.Type("B2", "=COUNTIF(A1:A60,1)*COUNTIF(A1:A60,6)>0");
    book.Recalc();
    EXPECT_EQ(book.General(book.Sheet(), "B1"), "60");
    EXPECT_EQ(book.General(book.Sheet(), "B2"), "1");
}

// Refinement ends when it no longer gains, whatever count of passes is asked; a guess is
// one value, read in the formula's own row from a range.
TEST(TypedFormulas, NoCountOrRangeMakesAFunctionRunWithoutEnd) {
    const std::vector<std::pair<const char*, const char*>> flows = {
        {"A1", "-1000"}, {"A2", "300"}, {"A3", "300"}, {"A4", "500"}, {"B20", "0.1"}};
    const std::vector<std::pair<const char*, const char*>> guessJ5 = {
        {"A1", "-1000"}, {"A2", "300"}, {"A3", "300"}, {"A4", "500"}, {"J5", "0.1"}};
    CheckTyped({
        {{},
         "=ROUND(INDEX(MTXGAUSS({3,1,2;1,5,7;2,7,4.1},{0.1;0.2;0.3},2147483647,,1),1,1),15)",
         "0.021691176470588"},
        {{},
         "=ROUND(INDEX(MTXGAUSS({3,1,2;1,5,7;2,7,4.1},{0.1;0.2;0.3},2147483647,0,1),3,1),15)",
         "-0.001225490196078"},
        {{},
         "=ROUND(INDEX(MTXCHL({4,2,0.6;2,5,1;0.6,1,3},{0.1;0.2;0.3},2147483647,1),2,1),15)",
         "0.021255605381166"},
        {flows, "=ROUND(IRR(A1:A4,B:B),12)", "0.044975042616"},
        {flows, "=ROUND(IRR(A1:A4,B19:B21),12)", "0.044975042616"},
        {flows, "=IRR(A1:A4,B1:B2)", "#VALUE!"},
        // The formula's row at the range's last row, and the first range below it.
        {flows, "=ROUND(IRR(A1:A4,B18:B20),12)", "0.044975042616"},
        {flows, "=IRR(A1:A4,B21:B23)", "#VALUE!"},
        {flows, "=ROUND(IRR(A1:A4,B20),12)", "0.044975042616"},
        {flows, "=ROUND(IRR(A1:A4,{0.1,0.2}),12)", "0.044975042616"},
        // Across columns alike: the formula's column J at the range's last column, and the
        // first range to its right.
        {guessJ5, "=ROUND(IRR(A1:A4,I5:J5),12)", "0.044975042616"},
        {guessJ5, "=IRR(A1:A4,K5:L5)", "#VALUE!"},
    });
}

// An intersection needs two ranges: an array, from arithmetic or written, shares no cells.
TEST(TypedFormulas, AnIntersectionWithAnArrayIsNull) {
    const std::vector<std::pair<const char*, const char*>> cells = {
        {"A1", "1"}, {"A2", "2"}, {"A3", "3"}, {"A4", "4"}};
    CheckTyped({
        {cells, "=SUM((A1:A4+0)_A1:A2)", "#NULL!"},
        {cells, "=SUM(A1:A2_(A1:A4*2))", "#NULL!"},
        {cells, "=SUM({1,2}_A1:A2)", "#NULL!"},
        {cells, "=SUM(A1:A4_A2:A3)", "5"},
    });
}

// A text without digits, "" or blanks, is no number where one is asked: an error, as any other
// text that holds none; a blank cell is still 0 and a list still leaves the text out.
TEST(TypedFormulas, AnEmptyTextIsNoNumber) {
    const std::vector<std::pair<const char*, const char*>> cells = {
        {"B1", "=\"\""}, {"B2", "=\"  \""}, {"B3", "=\" 2 \""}, {"B4", "3"}};
    CheckTyped({
        {cells, "=ABS(B1)", "#NUM!"},
        {cells, "=SQRT(B2)", "#NUM!"},
        {cells, "=ABS(B3)", "2"},
        {cells, "=ABS(B9)", "0"},
        {cells, "=MOD(\"\",3)", "#NUM!"},
        {cells, "=B4+B1", "#NUM!"},
        {cells, "=B4+B9", "3"},
        {cells, "=ROUND(B4,B1)", "#NUM!"},
        {cells, "=SUM(B1,B4)", "3"},
        {cells, "=ERFC(B1)", "#NUM!"},
        {cells, "=FIXED(\"\",1)", "#NUM!"},
        {cells, "=ISLOGICAL(B1)", "0"},
        {cells, "=ISLOGICAL(\"1\")", "0"},
    });
}

// REPLACE past the end of the text appends; its first position counts from 1.
TEST(TypedFormulas, ReplacePastTheEndAppends) {
    CheckTyped({
        {{}, "=REPLACE(\"abc\",3,1,\"X\")", "abX"},
        {{}, "=REPLACE(\"abc\",4,0,\"X\")", "abcX"},
        {{}, "=REPLACE(\"abc\",100,2,\"X\")", "abcX"},
        {{}, "=REPLACE(\"\",5,1,\"x\")", "x"},
        {{}, "=REPLACE(12.5,100,0,\"a\")", "12.5a"},
        {{}, "=REPLACE(\"abc\",1,1,\"X\")", "Xbc"},
        {{}, "=REPLACE(\"abc\",0,1,\"X\")", "#NUM!"},
    });
}

// SUBSTITUTE's instance counts from 1; left out it is every match.
TEST(TypedFormulas, SubstituteCountsItsInstanceFromOne) {
    CheckTyped({
        {{}, "=SUBSTITUTE(\"a1b1\",\"1\",\"-\",1)", "a-b1"},
        {{}, "=SUBSTITUTE(\"a1b1\",\"1\",\"-\",2)", "a1b-"},
        {{}, "=SUBSTITUTE(\"a1b1\",\"1\",\"-\",3)", "a1b1"},
        {{}, "=SUBSTITUTE(\"a1b1\",\"1\",\"-\",)", "a-b-"},
        {{}, "=SUBSTITUTE(\"a1b1\",\"1\",\"-\",0)", "#NUM!"},
        {{}, "=SUBSTITUTE(\"a1b1\",\"1\",\"-\",-1)", "#NUM!"},
    });
}

// CHAR names the code page's characters 1 to 255.
TEST(TypedFormulas, CharNamesCodesFromOne) {
    CheckTyped({
        {{}, "=CHAR(65)", "A"},
        {{}, "=CODE(CHAR(1))", "1"},
        {{}, "=CODE(CHAR(255))", "255"},
        {{}, "=CHAR(0)", "#VALUE!"},
        {{}, "=CHAR(0.4)", "#VALUE!"},
        {{}, "=CHAR(-0.29)", "#VALUE!"},
        {{}, "=CHAR(256)", "#NUM!"},
        {{}, "=CHAR(0)+2", "#VALUE!"},
    });
}

// Written places hold every digit of a non-negative value, at least one; a negative value
// takes its 10 digits whatever the places; left out or empty they pad to 10.
TEST(TypedFormulas, BasePlacesHoldEveryDigit) {
    CheckTyped({
        {{}, "=DEC2BIN(5,3)", "101"},
        {{}, "=DEC2BIN(5,2)", "#NUM!"},
        {{}, "=DEC2BIN(0,1)", "0"},
        {{}, "=DEC2BIN(0,0)", "#NUM!"},
        {{}, "=DEC2BIN(5,10)", "0000000101"},
        {{}, "=DEC2BIN(5,11)", "#NUM!"},
        {{}, "=DEC2BIN(-1,1)", "1111111111"},
        {{}, "=DEC2BIN(-1,0)", "#NUM!"},
        {{}, "=DEC2BIN(5,)", "0000000101"},
        {{}, "=DEC2OCT(8)", "0000000010"},
        {{}, "=DEC2HEX(255,2)", "FF"},
        {{}, "=DEC2HEX(256,2)", "#NUM!"},
        {{}, "=HEX2OCT(\"A5\",3)", "245"},
        {{}, "=HEX2OCT(\"A5\",2)", "#NUM!"},
        {{}, "=OCT2BIN(\"17\",4)", "1111"},
        {{}, "=OCT2BIN(\"17\",3)", "#NUM!"},
        {{}, "=BIN2HEX(\"1111111111\",1)", "FFFFFFFFFF"},
        {{}, "=BIN2OCT(\"101\",0)", "#NUM!"},
    });
}

// A whole number that a double holds exactly keeps every digit as text; others keep 15
// significant digits. A General cell still shows the exponent form.
TEST(TypedFormulas, WholeNumbersBecomeTextWithEveryDigit) {
    const std::vector<std::pair<const char*, const char*>> cells = {{"C1", "1000000000000003"},
                                                                    {"C2", "1E+15"}};
    CheckTyped({
        {cells, "=1E+15&\"\"", "1000000000000000"},
        {cells, "=LEN(1E+15)", "16"},
        {cells, "=LEN(999999999999999)", "15"},
        {cells, "=C1&\"\"", "1000000000000003"},
        {cells, "=-9007199254740991&\"\"", "-9007199254740991"},
        {cells, "=2^53&\"\"", "9.00719925474099E+015"},
        {cells, "=(1E+15+0.5)&\"\"", "1E+015"},
        {cells, "=1E+22&\"\"", "1E+022"},
        {cells, "=UPPER(C1)", "1000000000000003"},
        {cells, "=C2", "1E+15"},
        {cells, "=2^53", "9.00719925474099E+15"},
    });
}

// Complex texts: one with neither a number nor the unit is none; a result whose imaginary
// part is 0 is written as its real number, which arithmetic reads.
TEST(TypedFormulas, ComplexTextsHoldANumberAndRealResultsAreNumbers) {
    CheckTyped({
        {{}, "=IMABS(\"\")", "#VALUE!"},
        {{}, "=IMABS(B9)", "#VALUE!"},
        {{}, "=IMREAL(\"-\")", "#VALUE!"},
        {{}, "=IMAGINARY(\"-i\")", "-1"},
        {{}, "=IMABS(\"i\")", "1"},
        {{}, "=IMCONJUGATE(\"5\")+1", "6"},
        {{}, "=IMEXP(0)*2", "2"},
        {{}, "=COMPLEX(3,0)", "3"},
        {{}, "=COMPLEX(3,-0)", "3"},
        {{}, "=COMPLEX(0,1)", "0 + 1i"},
        {{}, "=IMSUB(\"1+i\",\"i\")", "1"},
        {{}, "=IMSUM(B9,3,\"1.5-0.5i\")", "4.5 - 0.5i"},
        {{}, "=IMPRODUCT(B9,\"2i\")", "0 + 2i"},
        {{}, "=IMPRODUCT(\"\",\"2i\")", "#VALUE!"},
        {{}, "=IMCONJUGATE(\"3+4i\")", "3 - 4i"},
    });
}

// Years below 1000 count from 1900; 1000 on are as written; an empty year is none.
TEST(TypedFormulas, DateCountsShortYearsFrom1900) {
    CheckTyped({
        {{}, "=DATE(0,1,1)", "1900-01-01"},
        {{}, "=DATE(30,1,1)", "1930-01-01"},
        {{}, "=DATE(99,12,31)", "1999-12-31"},
        {{}, "=DATE(999,1,1)", "2899-01-01"},
        {{}, "=DATE(1000,1,1)", "1000-01-01"},
        {{}, "=DATE(2024,2,29)", "2024-02-29"},
        {{}, "=DATE(-1,1,1)", "#NUM!"},
        {{}, "=DATE(-0.29,1,1)", "#NUM!"},
        {{}, "=DATE(0.4,1,1)", "1900-01-01"},
        {{}, "=DATE(999.5,1,1)", "1000-01-01"},
        {{}, "=DATE(,1,1)", "#NUM!"},
        {{}, "=DATE(50000,12,31)", "50000-12-31"},
        {{}, "=DATE(50001,1,1)", "#NUM!"},
    });
}

// TIME's fields are numbers, fractions too, carried to the thousandth of a second.
TEST(TypedFormulas, TimeTakesFractionsOfItsFields) {
    CheckTyped({
        {{}, "=TIME(0.5,0,0)", "00:30:00"},
        {{}, "=TIME(12.5,0,0)", "12:30:00"},
        {{}, "=TIME(0,0,0.5)", "00:00:00.500"},
        {{}, "=TIME(0,0,0.0004)", "00:00:00"},
        {{}, "=TIME(0,0,0.0005)", "00:00:00.001"},
        {{}, "=TIME(0,0,86399.9996)", "00:00:00"},
        {{}, "=TIME(24,0,0)", "00:00:00"},
        {{}, "=TIME(0.5,-1,100)", "00:30:40"},
        {{}, "=TIME(0,-0.5,30)", "00:00:00"},
        {{}, "=TIME(0,0,-0.001)", "#NUM!"},
        {{}, "=TIME(16,20,15)", "16:20:15"},
    });
}

// FIXED's third argument is a truth value: any number but 0 leaves the separators out. FIXED
// and DOLLAR show up to 15 decimals.
TEST(TypedFormulas, FixedReadsItsThirdArgumentAsATruth) {
    CheckTyped({
        {{}, "=FIXED(1234.5,1,2)", "1234.5"},
        {{}, "=FIXED(1234.5,1,-1)", "1234.5"},
        {{}, "=FIXED(1234.5,1,1)", "1234.5"},
        {{}, "=FIXED(1234.5,1,0)", "1,234.5"},
        {{}, "=FIXED(1234.5,1,)", "1,234.5"},
        {{}, "=FIXED(-3,,2)", "-3.00"},
        {{}, "=FIXED(0.5,0,2)", "1"},
        {{}, "=FIXED(0.1+0.2,15,1)", "0.300000000000000"},
        {{}, "=FIXED(1E+8+0.25,15)", "100,000,000.250000000000000"},
        {{}, "=FIXED(1,16)", "#NUM!"},
        {{}, "=DOLLAR(2.5,15)", "$2.500000000000000"},
        {{}, "=DOLLAR(2.5,16)", "#NUM!"},
        {{}, "=FIXED(1234.5,-14)", "0"},
        {{}, "=FIXED(1234.5,-15)", "#NUM!"},
    });
}

// MROUND to a multiple of 0, or of a blank cell, is 0; signs must still agree.
TEST(TypedFormulas, MroundToZeroIsZero) {
    CheckTyped({
        {{}, "=MROUND(5,0)", "0"},
        {{}, "=MROUND(-1E+8,0)", "0"},
        {{}, "=MROUND(2,B9)", "0"},
        {{}, "=MROUND(10,3)", "9"},
        {{}, "=MROUND(-10,-3)", "-9"},
        {{}, "=MROUND(-10,3)", "#NUM!"},
    });
}

} // namespace vl::test

namespace vl::test {

namespace {

// A column of three numbers, one beside it, a text and a gap (B9 is never typed).
const std::vector<std::pair<const char*, const char*>> kColumn = {
    {"A1", "1"}, {"A2", "2"}, {"A3", "3"}, {"B1", "10"}, {"B2", "20"}, {"B3", "30"}, {"C1", "x"}};

} // namespace

// A range typed from any corner is the range between them, as both peers read it.
TEST(TypedFormulas, ARangeTypedFromItsFarCornerIsTheSameRange) {
    CheckTyped({
        {kColumn, "=SUM(A3:A1)", "6"},
        {kColumn, "=SUM($A3:A$1)", "6"},
        {kColumn, "=SUM(B3:A1)", "66"},
        {kColumn, "=SUM(A1:B3)", "66"},
        {kColumn, "=SUM(B1:A3)", "66"},
        {kColumn, "=ROWS(A3:A1)", "3"},
        {kColumn, "=COLUMNS(C1:A1)", "3"},
        {kColumn, "=ROW(A3:A2)", "2"},
        {kColumn, "=COUNTIF(A3:A1,\">1\")", "2"},
        {kColumn, "=COUNTA(C3:A1)", "7"},
        {kColumn, "=MATCH(3,A3:A1,0)", "3"},
        {kColumn, "=LOOKUP(2,A3:A1,B3:B1)", "20"},
        {kColumn, "=A3:A1_B2:A2", "2"},
        {kColumn, "=COUNT(B3:A1_A2:A9)", "2"},
    });
}

// The timing of a payment is yes for any number but 0; the term and the rate run past the
// ends the closed forms allow, as both peers let them.
TEST(TypedFormulas, AnnuitiesTakeAnyTimingTermAndRate) {
    CheckTyped({
        {{}, "=ROUND(FV(0.05,7,4,3.3,1),10)", "-38.8398668979"},
        {{}, "=ROUND(FV(0.05,7,4,3.3,2),10)", "-38.8398668979"},
        {{}, "=ROUND(FV(0.05,7,4,3.3,\"TRUE\"),10)", "-38.8398668979"},
        {{}, "=ROUND(FV(0.05,7,4,3.3,-0.5),10)", "-38.8398668979"},
        {{}, "=ROUND(FV(0.05,7,4,3.3,0),10)", "-37.2114652073"},
        {{}, "=ROUND(FV(0.05,7,4,3.3,\"FALSE\"),10)", "-37.2114652073"},
        {{}, "=FV(0.05,7,4,3.3,\"YES\")", "#NUM!"},
        {{}, "=PMT(0,5,0.1,-3,-2.5)", "0.58"},
        {{}, "=PV(-0.99,-1,19.99,)", "19.99"},
        {{}, "=FV(-1,3,1,0,0)", "-1"},
        {{}, "=FV(-1.5,2,-3,1.5,1)", "-1.125"},
        // 1 + r at 0 or below has no power for a fractional term.
        {{}, "=PV(-3,1,0.3,0.3,)", "0.3"},
        {{}, "=PV(-3,0.5,0.3,0.3,)", "#NUM!"},
        {{}, "=FV(-1,-0.29,1E-17,0.3,)", "#NUM!"},
        {{}, "=FV(-0.99,2.9,0,1)", "-0.000001"},
        {{}, "=PMT(0.1,-2,19.99,1,)", "10.0952380952381"},
        {{}, "=ROUND(NPER(0.0725,1,-1.5,,7),12)", "1.527533974696"},
        // A period is one of the term's: 1 to the last.
        {{}, "=IPMT(0.1,0,3,100)", "#NUM!"},
        {{}, "=IPMT(0.1,1,3,100)", "-10"},
        {{}, "=IPMT(0.1,3,3,100)", "-3.65558912386707"},
        {{}, "=IPMT(0.1,4,3,100)", "#NUM!"},
        {{}, "=PPMT(0.1,4,3,100)", "#NUM!"},
        {{}, "=PPMT(0.1,3,3,100)", "-36.5558912386707"},
        {{}, "=PPMT(0.1,0,3,100)", "#NUM!"},
        // The cumulative parts ask for a rate of 0 or more.
        {{}, "=CUMPRINC(-0.05,10,100,1,2,0)", "#NUM!"},
        {{}, "=CUMIPMT(-1E-300,10,100,1,2,0)", "#NUM!"},
        {{}, "=CUMPRINC(0,10,100,1,2,0)", "-20"},
        // Straight-line and years' digits: a life past 32 bits, periods outside the life.
        {{}, "=SLN(1,0.1,9007199254740992)", "9.99200722162641E-17"},
        {{}, "=SLN(1,0.1,1)", "0.9"},
        {{}, "=SLN(1,0.1,0)", "#NUM!"},
        {{}, "=SYD(0.25,3,5,0)", "-1.1"},
        {{}, "=SYD(7.5,1E-200,1,-1)", "22.5"},
        {{}, "=SYD(0.25,3,0,1)", "#NUM!"},
    });
}

// A text is a number where it writes one or names a truth value; the empty text writes none.
TEST(TypedFormulas, TextsOfTruthAreNumbersAndTheEmptyTextIsNone) {
    CheckTyped({
        {{}, "=\"TRUE\"+1", "2"},
        {{}, "=\" false \"*3+1", "1"},
        {{}, "=\"True\"*5", "5"},
        {{}, "=\"TRUEX\"+1", "#NUM!"},
        {{}, "=\"\"+1", "#NUM!"},
        {{}, "=\"   \"+1", "#NUM!"},
        {{}, "=TRUE()+\"\"", "#NUM!"},
        {{}, "=NOT(\"\")", "#NUM!"},
        {kQuarters, "=NOT(C1)", "#NUM!"},
        {kQuarters, "=ISEVEN(C1)", "#NUM!"},
        {{}, "=\"3\"+1", "4"},
    });
}

// The reference and information functions as both peers answer them.
TEST(TypedFormulas, ReferencesAndTheirKindsAsBothPeersTellThem) {
    CheckTyped({
        {kColumn, "=ROW({1,2,3})", "#VALUE!"},
        {kColumn, "=COLUMN(A1:A3*2)", "#VALUE!"},
        {kColumn, "=ROW(5)", "#VALUE!"},
        {kColumn, "=ROW(1/0)", "#DIV/0!"},
        {kColumn, "=ROW(B5:B7)", "5"},
        {kColumn, "=COLUMN(C2)", "3"},
        {kColumn, "=ISREF(1/0)", "0"},
        {kColumn, "=ISREF(NA())", "0"},
        {kColumn, "=ISREF(#REF!)", "0"},
        {kColumn, "=ISREF(BZT1)",
         "0"}, // a reference past the last column is an error       {kColumn, "=ISREF(B9)", "1"},
        {kColumn, "=TYPE(B9)", "1"},
        {kColumn, "=TYPE(C1)", "2"},
        {kColumn, "=COUNTA(B9,1)", "1"},
        {kColumn, "=COUNTA(B9)", "0"},
        {kColumn, "=COUNTA(A1,C1,1/0)", "3"},
        {kColumn, "=COUNTA(A1:A2_B1:B2)", "1"},
        {kColumn, "=COUNTA(A1:B2_B2)", "1"},
        {kColumn, "=COUNTA(A1:B9_B9)", "0"},
        {kColumn, "=OR(C1)", "#N/A!"},
        {kColumn, "=OR(C1,A1)", "1"},
        {kColumn, "=OR(B9,0)", "0"},
    });
}

// MATCH counts along a row or a column; its type is the sign of the number given.
TEST(TypedFormulas, MatchSearchesAListByTheSignOfItsType) {
    CheckTyped({
        {kColumn, "=MATCH(2,A1:A3,0)", "2"},
        {kColumn, "=MATCH(2.5,A1:A3,5)", "2"},
        {kColumn, "=MATCH(2.5,A1:A3,0.01)", "2"},
        {kColumn, "=MATCH(2.5,A1:A3,1)", "2"},
        {kColumn, "=MATCH(2.5,A1:A3,0)", "#N/A!"},
        {kColumn, "=MATCH(2.5,{3,2,1},-0.01)", "1"},
        {kColumn, "=MATCH(2.5,{3,2,1},-7)", "1"},
        {kColumn, "=MATCH(10,B1:D1,0)", "1"},
        {kColumn, "=MATCH(10,A1:B3,0)", "#N/A!"},
        {kColumn, "=MATCH(1,A1:B1,0)", "1"},
    });
}

// SUMIF reads its sums from the sum range's top-left cell in the search range's shape.
TEST(TypedFormulas, SumifTakesTheSearchRangesShapeFromTheSumRangesCorner) {
    CheckTyped({
        {kColumn, "=SUMIF(A1:A3,\">1\",B1:B3)", "50"},
        {kColumn, "=SUMIF(A1:A3,\">1\",B1)", "50"},
        {kColumn, "=SUMIF(A1:A3,\">1\",B1:B1)", "50"},
        {kColumn, "=SUMIF(A1:A3,\">1\",B2:C2)", "30"},
        {kColumn, "=SUMIF(A1:A2,\">0\",B1:B3)", "30"},
        {kColumn, "=SUMIF(A1:A3,\">0\",B3)", "30"},
        // An array beside a range has no corner to pair from.
        {kColumn, "=SUMIF(A1:A3,\">0\",{1;2;3})", "#VALUE!"},
        // The shape's columns as its rows.
        {{{"A1", "1"}, {"B1", "2"}, {"C1", "10"}, {"D1", "20"}}, "=SUMIF(A1:B1,\">0\",C1)", "30"},
        {{{"A1", "1"}, {"B1", "2"}, {"C1", "10"}, {"D1", "20"}}, "=SUMIF(A1:B1,\">1\",C1)", "20"},
    });
}

// An array searched or summed pairs only with an array of its own shape, position by
// position, as arrays in arithmetic do; beside a range, or beside an array of another shape,
// it is refused, as the second peer refuses it (the first fits one to the other in ways of
// its own). A sum range written empty is refused, as both peers refuse it; one left out sums
// the searched cells.
TEST(TypedFormulas, SumifPairsAnArrayOnlyWithAnArrayOfItsShapeAndRefusesAnEmptySumRange) {
    const std::vector<std::pair<const char*, const char*>> row = {
        {"A1", "3"}, {"B1", "1.5"}, {"C1", "-2"}, {"D1", "0.1"}, {"A2", "7"}, {"A3", "5"}};
    CheckTyped({
        {row, "=SUMIF({1,2,3,4},\">3\",{1,2,3,40})", "40"},
        {row, "=SUMIF({1;2;3;4},\">=3\",{1;2;3;40})", "43"},
        {row, "=SUMIF({1,2,3,4},\">3\",A1)", "#VALUE!"},
        {row, "=SUMIF({1,2,3,4},\"<>0\",A1:A3)", "#VALUE!"},
        {row, "=SUMIF({1;2;3;4},\">1\",A1:D1)", "#VALUE!"},
        {row, "=SUMIF(A1:D1,\">1\",{1,2,3,4})", "#VALUE!"},
        {row, "=SUMIF({1;2;3;4},\"<>0\",{0.1,0.2,0.3})", "#VALUE!"},
        {row, "=SUMIF({1,2,3,4},\"<>0\",{0.1;0.2;0.3;0.4})", "#VALUE!"},
        // An argument's own error comes before the refusal.
        {row, "=SUMIF({1,2,3,4},\">3\",NA())", "#N/A!"},
        {row, "=SUMIF(A1:A3,\">3\")", "12"},
        {row, "=SUMIF({1,2,3,4},\">2\")", "7"},
        {row, "=SUMIF(A1:A3,\">3\",)", "#VALUE!"},
        {row, "=SUMIF({1,2,3,4},\">3\",)", "#VALUE!"},
        {row, "=SUMIF(A1:A3,\"\",)", "#VALUE!"},
        {row, "=SUMIF(A1:A3,3,)", "#VALUE!"},
        // An error given as the criteria is the result, as before.
        {row, "=SUMIF(A1:A3,NA(),)", "#VALUE!"},
        {row, "=SUMIF(A1:A3,NA())", "#N/A!"},
    });
}

// The words TRUE and FALSE in a criterion are the truth values, which cells hold as 1 and 0:
// a cell holding TRUE, or 1, meets "=TRUE"; a text TRUE still meets it as a text.
TEST(TypedFormulas, CriteriaTakeTheWordsTrueAndFalseAsTruthValues) {
    const std::vector<std::pair<const char*, const char*>> cells = {
        {"A1", "2"},         {"A2", "TRUE"}, {"A3", "=1>0"}, {"A4", "FALSE"}, {"A5", "0.5"},
        {"A6", "=\"TRUE\""}, {"B1", "10"},   {"B2", "20"},   {"B3", "30"},    {"B4", "40"}};
    CheckTyped({
        {cells, "=COUNTIF(A1:A6,\"=TRUE\")", "3"},
        {cells, "=COUNTIF(A1:A5,\"=TRUE\")", "2"},
        {cells, "=COUNTIF(A1:A5,\"true\")", "2"},
        {cells, "=COUNTIF(A1:A5,\"=FALSE\")", "1"},
        {cells, "=COUNTIF(A1:A5,\"<>TRUE\")", "3"},
        {cells, "=SUMIF(A1:A4,\"=TRUE\",B1:B4)", "50"},
        {cells, "=SUMIF({1,2,3,4},\"=TRUE\",{10,20,30,40})", "10"},
        {cells, "=COUNTIF(A1:A5,\"=TRUEX\")", "0"},
    });
}

// A criterion in an empty cell asks for zeros, as the first peer and the help of the
// spreadsheets say; "" and a cell holding ="" ask for empty cells.
TEST(TypedFormulas, AnEmptyCriterionCellIsZero) {
    const std::vector<std::pair<const char*, const char*>> cells = {
        {"A1", "0"},  {"A3", "5"},  {"A4", "0"},  {"B1", "10"},
        {"B2", "20"}, {"B3", "30"}, {"B4", "40"}, {"C2", "=\"\""}};
    CheckTyped({
        {cells, "=COUNTIF(A1:A4,C1)", "2"},
        {cells, "=SUMIF(A1:A4,C1,B1:B4)", "50"},
        {cells, "=COUNTIF(A1:A4,C1+5)", "1"},
        {cells, "=COUNTIF(A1:A4,\"\")", "1"},
        {cells, "=COUNTIF(A1:A4,C2)", "1"},
        {cells, "=SUMIF(A1:A4,C2,B1:B4)", "20"},
    });
}

// UPPER writes the sharp s, which has no capital in the code page, as "SS".
TEST(TypedFormulas, UpperWritesTheSharpSAsTwoLetters) {
    CheckTyped({
        {{{"A1", "Stra\xDF"
                 "e"}},
         "=UPPER(A1)",
         "STRASSE"},
        {{{"A1", "\xDF\xDF"}}, "=UPPER(A1)", "SSSS"},
        {{{"A1", "Stra\xDF"
                 "e"}},
         "=LEN(UPPER(A1))",
         "7"},
        {{{"A1", "Stra\xDF"
                 "e"}},
         "=LOWER(A1)",
         "stra\xDF"
         "e"},
        {{{"A1", "Stra\xDF"
                 "e"}},
         "=PROPER(A1)",
         "Stra\xDF"
         "e"},
        {{{"A1", "\xFF"}}, "=UPPER(A1)", "\x9F"},
    });
}

// FIXED rounds the number as it is held: 1.005 is a little below 1.005 and shows 1.00, 8.325
// shows 8.32; an exact half (0.125, 2.5) goes away from zero.
TEST(TypedFormulas, FixedRoundsTheNumberAsItIsHeld) {
    CheckTyped({
        {{}, "=FIXED(1.005,,0)", "1.00"},
        {{}, "=FIXED(1.005,2)", "1.00"},
        {{}, "=FIXED(8.325,,-1E+300)", "8.32"},
        {{}, "=FIXED(-8.325,2,1)", "-8.32"},
        {{}, "=FIXED(0.125,2)", "0.13"},
        {{}, "=FIXED(-0.125,2)", "-0.13"},
        {{}, "=FIXED(2.5,0)", "3"},
        {{}, "=FIXED(1.0051,2)", "1.01"},
        {{}, "=FIXED(1234.5678,2)", "1,234.57"},
        {{}, "=FIXED(9007199254740993,2)", "9,007,199,254,740,990.00"},
        {{}, "=FIXED(1.7E+308,0,1)", ("17" + std::string(307, '0')).c_str()},
    });
}

// A formula works on texts far longer than a cell holds (as both peers do, up to 2^28 - 1
// characters) and keeps a short result; a text result that its cell cannot hold is #VALUE!.
TEST(TypedFormulas, TextsLongerThanACellHoldsAreWorkedOn) {
    const std::vector<std::pair<const char*, const char*>> cells = {{"A1", "long "}};
    CheckTyped({
        {cells, "=LEN(REPT(A1,1700))", "8500"},
        {cells, "=LEN(REPT(\"z\",1000)&REPT(\"w\",8000))", "9000"},
        {cells, "=LEN(CONCATENATE(REPT(A1,1700),\"x\"))", "8501"},
        {cells, "=LEFT(REPT(A1,1700),6)", "long l"},
        {cells, "=RIGHT(REPT(A1,1700)&\"end\",3)", "end"},
        {cells, "=MID(REPT(A1,1700),1001,4)", "long"},
        {cells, "=MID(REPT(A1,1700),1000,4)", " lon"},
        {cells, "=EXACT(REPT(A1,1700),REPT(\"long \",1700))", "1"},
        {cells, "=EXACT(REPT(A1,1700),REPT(\"long \",1700)&\" \")", "0"},
        {cells, "=LEN(SUBSTITUTE(REPT(A1,1700),\" \",\"\"))", "6800"},
        {cells, "=LEN(UPPER(REPT(A1,1700)))", "8500"},
        {cells, "=LEN(TRIM(REPT(A1,1700)))", "8499"},
        {cells, "=LEN(REPLACE(REPT(A1,1700),2,1000,\"x\"))", "7501"},
        {cells, "=LEN(REPT(\"a\",268435456))", "#VALUE!"},
        {cells, "=LEN(REPT(\"ab\",134217728))", "#VALUE!"},
        {cells, "=REPT(\"a\",8000)=REPT(\"a\",8000)", "1"},
        {cells, "=REPT(A1,1700)", "#VALUE!"},
        {cells, "=REPT(\"a\",8000)", std::string(8000, 'a').c_str()},
    });
}

} // namespace vl::test
