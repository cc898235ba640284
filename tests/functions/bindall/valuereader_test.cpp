// How functions read their values: every shape an argument comes in (a range, a whole
// column, a cell named on its own, a constant, an array) against every content a value
// holds (a number, a blank, a text, a text of digits, a "" result, a truth value, an
// error), typed as the grid stores typed text and shown as a General cell shows it. Each
// row keeps both peer spreadsheets' answers (truth values as 1 and 0); where they agree
// ours is theirs unless the row names why not.
#include "formula/cellinput.h"
#include "formula/celltext.h"
#include "functions/bindall/bindall.h"
#include "tests/formula/evaltestutil.h"

#include <string>
#include <vector>

namespace vl::test {

namespace {

// One formula with the answer each peer spreadsheet gave and the text this engine must show.
// CheckReader always compares the shown result with ours; it checks ours against the two peers
// only when why is null, so a row with a why may differ from both.
struct ReaderRow {
    // A label such as "range", "cell", "constant", "array" or "column"; it is only printed when a
    // row fails and never changes what is checked.
    const char* shape;
    // Typed into the row's own K cell through Type, so it must parse to a stored cell, or the
    // assertion there stops that cell from being written.
    const char* formula;
    // Compared as exact text. LibreOffice's own error texts such as Err:504 never equal ours, so a
    // row where ours matches neither peer needs a why.
    const char* libreOffice;
    // Compared as exact text like the LibreOffice answer. When the peers differ, ours may equal
    // either one without a why.
    const char* gnumeric;
    // The text the cell must show after the one recalculation, matched character for character;
    // "5.33333333333333" passes only if the General display gives exactly those fifteen
    // significant digits.
    const char* ours;
    // When set, the text itself is neither printed nor compared; its presence alone turns off both
    // peer checks for the row.
    const char* why = nullptr; // why ours differs from peers that agree, or follows one
};

// A1:A3 2, 4, 10 | B1:B2 2, 4 over a blank B3 | C1:C3 2, 4, n/a | D1:D3 1, 2, 3 |
// H1:H12 three runs of =2, =4 over ="3", ="", =TRUE(), =1/0.
const std::vector<std::pair<const char*, const char*>>& Data() {
    // A function-local static, built on the first call and shared by every later CheckReader run.
    // B3 has no entry and stays blank, so B1:B3 ends in a blank cell. The H entries are formulas
    // whose values exist only after Recalc.
    static const std::vector<std::pair<const char*, const char*>> data = {
        {"A1", "2"},   {"A2", "4"},     {"A3", "10"},    {"B1", "2"},      {"B2", "4"},
        {"C1", "2"},   {"C2", "4"},     {"C3", "n/a"},   {"D1", "1"},      {"D2", "2"},
        {"D3", "3"},   {"H1", "=2"},    {"H2", "=4"},    {"H3", "=\"3\""}, {"H4", "=2"},
        {"H5", "=4"},  {"H6", "=\"\""}, {"H7", "=2"},    {"H8", "=4"},     {"H9", "=TRUE()"},
        {"H10", "=2"}, {"H11", "=4"},   {"H12", "=1/0"},
    };
    // The list is returned by const reference, so callers read the one static vector, which lasts
    // until the program ends.
    return data;
}

// A TestBook that binds the functions and sets up the sheet when constructed. Type writes a cell
// the way the grid's input parser would, and Shown reads a cell back as General text. Both helpers
// use At for "A1"-style names.
class TypedBook : public TestBook {
public:
    // Each CheckReader or CheckKept call builds its own book, so no test sees cells typed by
    // another.
    TypedBook() {
        // Functions are bound once per book, before any cell is typed or recalculated.
        BindAllFunctions();
        // Called only for its effect, with the result dropped, so that the sheet is in place
        // before Type and Shown reach it through Sheet().
        Sheet();
    }

    // The text as the grid stores what a user types into the cell.
    void Type(const std::string& a1, const std::string& text) {
        // At turns the "A1"-style name into the row and column that the parser and FindCell take.
        Place p = At(a1);
        // A default-constructed format, so typed text is read as it would be in an unformatted
        // cell: "10" becomes a number, "n/a" stays text and "=..." becomes a formula.
        StandardFormat format;
        // The parser fills this buffer with the encoded cell, and PutCell then takes it through
        // record.data().
        CellBuffer record;
        // Anything other than kStored fails the test with the typed text. Because this is an
        // ASSERT inside a void helper, it returns only from Type: the cell is not put, and the
        // caller goes on to the next cell.
        ASSERT_EQ(ParseCellInput(Ctx(), text, format, p.row, p.column, record), CellInput::kStored)
            << text;
        // A fresh cursor for each put, so no position is carried from one typed cell to the next.
        CellCursor cursor;
        // If PutCell fails, this ASSERT likewise leaves only Type, and the cell stays missing
        // until Shown reports it.
        ASSERT_TRUE(Sheet().cells.PutCell(record.data(), cursor));
    }

    // The cell's value as a General cell shows it.
    std::string Shown(const std::string& a1) {
        // Read with the same name-to-place conversion that Type used, so a formula typed into "K3"
        // is looked up at the same place.
        Place p = At(a1);
        // Left empty if the cell is missing or cannot be formatted, which then shows up as a
        // mismatch against the expected text.
        std::string text;
        // FindCell gives null when no record is at the place, for example when Type's assertion
        // stopped the put.
        const uint8_t* record = FindCell(Sheet().cells, p.row, p.column);
        // The && short-circuits, so FormatCellValue is never handed a null record. A failure is
        // reported with the cell's name, but the test goes on.
        EXPECT_TRUE(record && FormatCellValue(record, StandardFormat{}, text)) << a1;
        // The text is returned even after a failed expectation, so the caller's EXPECT_EQ also
        // names the formula.
        return text;
    }
};

// Each formula typed beside the data, then one recalculation.
void CheckReader(const std::vector<ReaderRow>& rows) {
    // A fresh book for each call, so each TEST starts from the Data() cells and its own formulas
    // only.
    TypedBook book;
    // The data is typed in list order. The H formulas are stored without values until Recalc,
    // which is why all typing comes before the single recalculation.
    for (const auto& [cell, text] : Data()) book.Type(cell, text);
    // Row k goes into K(k+1): the first row into K1, the 77th into K77. Column K is outside A to
    // H, so whole-column arguments such as A:A or B:B never take in the formulas themselves.
    for (std::size_t k = 0; k < rows.size(); ++k)
        book.Type("K" + std::to_string(k + 1), rows[k].formula);
    // One recalculation evaluates the data formulas and every row together. If it fails, ASSERT
    // leaves CheckReader before any result is read.
    ASSERT_TRUE(book.Recalc());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // Rows are read back in the order they were typed, so rows[k] pairs with cell K(k+1).
        const ReaderRow& r = rows[k];
        // Checked for every row, with or without a why. The shape and formula are printed so a
        // failure can be found among rows that share a formula.
        EXPECT_EQ(book.Shown("K" + std::to_string(k + 1)), r.ours) << r.shape << " " << r.formula;
        // Copying into a std::string makes the == below compare text. Comparing two const char*
        // with == would compare pointers.
        const std::string ours = r.ours;
        // A row with a why skips both peer checks and is held only to its own expected text.
        if (!r.why) {
            // Ours must be at least one peer's answer. In the IRR(A1:A3) row, LibreOffice gives
            // Err:523 and Gnumeric #NUM!, and ours "#NUM!" passes through Gnumeric.
            EXPECT_TRUE(ours == r.libreOffice || ours == r.gnumeric)
                << r.formula << ": neither peer's answer and no reason";
            // This is the rule "if the peers agree, ours is their answer", written as "peers
            // differ, or ours equals LibreOffice's". When they agree, LibreOffice's text stands
            // for both.
            EXPECT_TRUE(std::string(r.libreOffice) != r.gnumeric || ours == r.libreOffice)
                << r.formula << ": the peers agree on another answer";
        }
    }
}

} // namespace

TEST(ValueReader, NumbersTakePart) {
    // SLOPE against D1:D3 = 1, 2, 3: the x deviations -1, 0, 1 times the y deviations -3.333,
    // 0.667, 4.667 sum to 8, divided by 2 gives 4. IRR is the one split, and ours follows
    // Gnumeric's #NUM!.
    CheckReader({
        {"range", "=SUM(A1:A3)", "16", "16", "16"},
        {"cell", "=SUM(2,4,A3)", "16", "16", "16"},
        {"constant", "=SUM(2,4,10)", "16", "16", "16"},
        {"array", "=SUM({2,4,10})", "16", "16", "16"},
        {"range", "=AVERAGE(A1:A3)", "5.33333333333333", "5.33333333333333", "5.33333333333333"},
        {"cell", "=AVERAGE(2,4,A3)", "5.33333333333333", "5.33333333333333", "5.33333333333333"},
        {"constant", "=AVERAGE(2,4,10)", "5.33333333333333", "5.33333333333333",
         "5.33333333333333"},
        {"array", "=AVERAGE({2,4,10})", "5.33333333333333", "5.33333333333333", "5.33333333333333"},
        {"range", "=AVERAGEA(A1:A3)", "5.33333333333333", "5.33333333333333", "5.33333333333333"},
        {"cell", "=AVERAGEA(2,4,A3)", "5.33333333333333", "5.33333333333333", "5.33333333333333"},
        {"constant", "=AVERAGEA(2,4,10)", "5.33333333333333", "5.33333333333333",
         "5.33333333333333"},
        {"array", "=AVERAGEA({2,4,10})", "5.33333333333333", "5.33333333333333",
         "5.33333333333333"},
        {"range", "=MAX(A1:A3)", "10", "10", "10"},
        {"cell", "=MAX(2,4,A3)", "10", "10", "10"},
        {"constant", "=MAX(2,4,10)", "10", "10", "10"},
        {"array", "=MAX({2,4,10})", "10", "10", "10"},
        {"range", "=MIN(A1:A3)", "2", "2", "2"},
        {"cell", "=MIN(2,4,A3)", "2", "2", "2"},
        {"constant", "=MIN(2,4,10)", "2", "2", "2"},
        {"array", "=MIN({2,4,10})", "2", "2", "2"},
        {"range", "=MEDIAN(A1:A3)", "4", "4", "4"},
        {"cell", "=MEDIAN(2,4,A3)", "4", "4", "4"},
        {"constant", "=MEDIAN(2,4,10)", "4", "4", "4"},
        {"array", "=MEDIAN({2,4,10})", "4", "4", "4"},
        {"range", "=LARGE(A1:A3,3)", "2", "2", "2"},
        {"array", "=LARGE({2,4,10},3)", "2", "2", "2"},
        {"range", "=STDEV(A1:A3)", "4.16333199893227", "4.16333199893227", "4.16333199893227"},
        {"cell", "=STDEV(2,4,A3)", "4.16333199893227", "4.16333199893227", "4.16333199893227"},
        {"constant", "=STDEV(2,4,10)", "4.16333199893227", "4.16333199893227", "4.16333199893227"},
        {"array", "=STDEV({2,4,10})", "4.16333199893227", "4.16333199893227", "4.16333199893227"},
        {"range", "=PRODUCT(A1:A3)", "80", "80", "80"},
        {"cell", "=PRODUCT(2,4,A3)", "80", "80", "80"},
        {"constant", "=PRODUCT(2,4,10)", "80", "80", "80"},
        {"array", "=PRODUCT({2,4,10})", "80", "80", "80"},
        {"range", "=NPV(0.1,A1:A3)", "12.6371149511645", "12.6371149511645", "12.6371149511645"},
        {"cell", "=NPV(0.1,2,4,A3)", "12.6371149511645", "12.6371149511645", "12.6371149511645"},
        {"constant", "=NPV(0.1,2,4,10)", "12.6371149511645", "12.6371149511645",
         "12.6371149511645"},
        {"array", "=NPV(0.1,{2,4,10})", "12.6371149511645", "12.6371149511645", "12.6371149511645"},
        {"range", "=AND(A1:A3)", "1", "1", "1"},
        {"cell", "=AND(2,4,A3)", "1", "1", "1"},
        {"constant", "=AND(2,4,10)", "1", "1", "1"},
        {"array", "=AND({2,4,10})", "1", "1", "1"},
        {"range", "=OR(A1:A3)", "1", "1", "1"},
        {"cell", "=OR(2,4,A3)", "1", "1", "1"},
        {"constant", "=OR(2,4,10)", "1", "1", "1"},
        {"array", "=OR({2,4,10})", "1", "1", "1"},
        {"range", "=SUMSQ(A1:A3)", "120", "120", "120"},
        {"cell", "=SUMSQ(2,4,A3)", "120", "120", "120"},
        {"constant", "=SUMSQ(2,4,10)", "120", "120", "120"},
        {"array", "=SUMSQ({2,4,10})", "120", "120", "120"},
        {"column", "=SUM(A:A)", "16", "16", "16"},
        {"column", "=AVERAGE(A:A)", "5.33333333333333", "5.33333333333333", "5.33333333333333"},
        {"column", "=AVERAGEA(A:A)", "5.33333333333333", "5.33333333333333", "5.33333333333333"},
        {"column", "=MAX(A:A)", "10", "10", "10"},
        {"column", "=MIN(A:A)", "2", "2", "2"},
        {"column", "=MEDIAN(A:A)", "4", "4", "4"},
        {"column", "=LARGE(A:A,3)", "2", "2", "2"},
        {"column", "=STDEV(A:A)", "4.16333199893227", "4.16333199893227", "4.16333199893227"},
        {"column", "=PRODUCT(A:A)", "80", "80", "80"},
        {"column", "=NPV(0.1,A:A)", "12.6371149511645", "12.6371149511645", "12.6371149511645"},
        {"column", "=AND(A:A)", "1", "1", "1"},
        {"column", "=OR(A:A)", "1", "1", "1"},
        {"column", "=SUMSQ(A:A)", "120", "120", "120"},
        {"range", "=SLOPE(A1:A3,D1:D3)", "4", "4", "4"},
        {"range", "=CORREL(A1:A3,D1:D3)", "0.960768922830523", "0.960768922830523",
         "0.960768922830523"},
        {"range", "=PEARSON(A1:A3,D1:D3)", "0.960768922830523", "0.960768922830523",
         "0.960768922830523"},
        {"range", "=SUMPRODUCT(A1:A3,D1:D3)", "40", "40", "40"},
        {"range", "=SUMX2PY2(A1:A3,D1:D3)", "134", "134", "134"},
        {"range", "=SUMXMY2(A1:A3,D1:D3)", "54", "54", "54"},
        {"range", "=IRR(A1:A3)", "Err:523", "#NUM!", "#NUM!"},
        {"range", "=RANK(4,A1:A3)", "2", "2", "2"},
        {"range", "=PERCENTILE(A1:A3,0.5)", "4", "4", "4"},
        {"range", "=SMALL(A1:A3,1)", "2", "2", "2"},
    });
}

// B3 is blank, so the range, column and cell shapes all read just 2 and 4. The constant shape
// instead ends in an empty argument, where the peers split.
TEST(ValueReader, BlanksAreLeftOut) {
    // For an empty argument, ours follows LibreOffice for MIN, MEDIAN, STDEV and PRODUCT, which
    // count it as 0: MEDIAN(2,4,0) = 2, STDEV(2,4,0) = sqrt(8/2) = 2, PRODUCT = 0. It follows
    // Gnumeric for AVERAGE and AVERAGEA, which give 3. SUMXMY2 leaves out the blank pair: (2-1)² +
    // (4-2)² = 5, where LibreOffice adds (0-3)² = 9 to make 14.
    CheckReader({
        {"range", "=SUM(B1:B3)", "6", "6", "6"},
        {"cell", "=SUM(2,4,B3)", "6", "6", "6"},
        {"constant", "=SUM(2,4,)", "6", "6", "6"},
        {"range", "=AVERAGE(B1:B3)", "3", "3", "3"},
        {"cell", "=AVERAGE(2,4,B3)", "3", "3", "3"},
        {"constant", "=AVERAGE(2,4,)", "2", "3", "3"},
        {"range", "=AVERAGEA(B1:B3)", "3", "3", "3"},
        {"cell", "=AVERAGEA(2,4,B3)", "3", "3", "3"},
        {"constant", "=AVERAGEA(2,4,)", "2", "3", "3"},
        {"range", "=MAX(B1:B3)", "4", "4", "4"},
        {"cell", "=MAX(2,4,B3)", "4", "4", "4"},
        {"constant", "=MAX(2,4,)", "4", "4", "4"},
        {"range", "=MIN(B1:B3)", "2", "2", "2"},
        {"cell", "=MIN(2,4,B3)", "2", "2", "2"},
        {"constant", "=MIN(2,4,)", "0", "2", "0"},
        {"range", "=MEDIAN(B1:B3)", "3", "3", "3"},
        {"cell", "=MEDIAN(2,4,B3)", "3", "3", "3"},
        {"constant", "=MEDIAN(2,4,)", "2", "3", "2"},
        {"range", "=LARGE(B1:B3,3)", "#VALUE!", "#NUM!", "#NUM!"},
        {"range", "=STDEV(B1:B3)", "1.4142135623731", "1.4142135623731", "1.4142135623731"},
        {"cell", "=STDEV(2,4,B3)", "1.4142135623731", "1.4142135623731", "1.4142135623731"},
        {"constant", "=STDEV(2,4,)", "2", "1.4142135623731", "2"},
        {"range", "=PRODUCT(B1:B3)", "8", "8", "8"},
        {"cell", "=PRODUCT(2,4,B3)", "8", "8", "8"},
        {"constant", "=PRODUCT(2,4,)", "0", "8", "0"},
        {"range", "=NPV(0.1,B1:B3)", "5.12396694214876", "5.12396694214876", "5.12396694214876"},
        {"cell", "=NPV(0.1,2,4,B3)", "5.12396694214876", "5.12396694214876", "5.12396694214876"},
        {"constant", "=NPV(0.1,2,4,)", "5.12396694214876", "5.12396694214876", "5.12396694214876"},
        {"range", "=AND(B1:B3)", "1", "1", "1"},
        {"cell", "=AND(2,4,B3)", "1", "1", "1"},
        {"constant", "=AND(2,4,)", "0", "0", "0"},
        {"range", "=OR(B1:B3)", "1", "1", "1"},
        {"cell", "=OR(2,4,B3)", "1", "1", "1"},
        {"constant", "=OR(2,4,)", "1", "1", "1"},
        {"range", "=SUMSQ(B1:B3)", "20", "20", "20"},
        {"cell", "=SUMSQ(2,4,B3)", "20", "20", "20"},
        {"constant", "=SUMSQ(2,4,)", "20", "20", "20"},
        {"column", "=SUM(B:B)", "6", "6", "6"},
        {"column", "=AVERAGE(B:B)", "3", "3", "3"},
        {"column", "=AVERAGEA(B:B)", "3", "3", "3"},
        {"column", "=MAX(B:B)", "4", "4", "4"},
        {"column", "=MIN(B:B)", "2", "2", "2"},
        {"column", "=MEDIAN(B:B)", "3", "3", "3"},
        {"column", "=LARGE(B:B,3)", "#VALUE!", "#NUM!", "#NUM!"},
        {"column", "=STDEV(B:B)", "1.4142135623731", "1.4142135623731", "1.4142135623731"},
        {"column", "=PRODUCT(B:B)", "8", "8", "8"},
        {"column", "=NPV(0.1,B:B)", "5.12396694214876", "5.12396694214876", "5.12396694214876"},
        {"column", "=AND(B:B)", "1", "1", "1"},
        {"column", "=OR(B:B)", "1", "1", "1"},
        {"column", "=SUMSQ(B:B)", "20", "20", "20"},
        {"range", "=SLOPE(B1:B3,D1:D3)", "2", "2", "2"},
        {"range", "=CORREL(B1:B3,D1:D3)", "1", "1", "1"},
        {"range", "=PEARSON(B1:B3,D1:D3)", "1", "1", "1"},
        {"range", "=SUMPRODUCT(B1:B3,D1:D3)", "10", "10", "10"},
        {"range", "=SUMX2PY2(B1:B3,D1:D3)", "25", "25", "25"},
        {"range", "=SUMXMY2(B1:B3,D1:D3)", "14", "5", "5"},
        {"range", "=IRR(B1:B3)", "Err:523", "#NUM!", "#NUM!"},
        {"range", "=RANK(4,B1:B3)", "1", "1", "1"},
        {"range", "=PERCENTILE(B1:B3,0.5)", "3", "3", "3"},
        {"range", "=SMALL(B1:B3,1)", "2", "2", "2"},
    });
}

// C3 holds the typed text "n/a". In a range, a column, a cell named on its own or an array, it is
// left out. Written directly as an argument, it gives #VALUE! as LibreOffice does.
TEST(ValueReader, TextsAreLeftOut) {
    // AVERAGEA counts the text as 0 in every shape: (2 + 4 + 0)/3 = 2. The rows whose why notes
    // Err:504 are the ones where ours, #VALUE!, matches neither peer's text.
    CheckReader({
        {"range", "=SUM(C1:C3)", "6", "6", "6"},
        {"cell", "=SUM(2,4,C3)", "6", "6", "6"},
        {"constant", "=SUM(2,4,\"n/a\")", "#VALUE!", "6", "#VALUE!"},
        {"array", "=SUM({2,4,\"n/a\"})", "6", "6", "6"},
        {"range", "=AVERAGE(C1:C3)", "3", "3", "3"},
        {"cell", "=AVERAGE(2,4,C3)", "3", "3", "3"},
        {"constant", "=AVERAGE(2,4,\"n/a\")", "#VALUE!", "3", "#VALUE!"},
        {"array", "=AVERAGE({2,4,\"n/a\"})", "3", "3", "3"},
        {"range", "=AVERAGEA(C1:C3)", "2", "2", "2"},
        {"cell", "=AVERAGEA(2,4,C3)", "2", "2", "2"},
        {"constant", "=AVERAGEA(2,4,\"n/a\")", "2", "2", "2"},
        {"array", "=AVERAGEA({2,4,\"n/a\"})", "2", "2", "2"},
        {"range", "=MAX(C1:C3)", "4", "4", "4"},
        {"cell", "=MAX(2,4,C3)", "4", "4", "4"},
        {"constant", "=MAX(2,4,\"n/a\")", "Err:504", "4", "#VALUE!",
         "LibreOffice\'s Err:504 is its #VALUE!"},
        {"array", "=MAX({2,4,\"n/a\"})", "4", "4", "4"},
        {"range", "=MIN(C1:C3)", "2", "2", "2"},
        {"cell", "=MIN(2,4,C3)", "2", "2", "2"},
        {"constant", "=MIN(2,4,\"n/a\")", "Err:504", "2", "#VALUE!",
         "LibreOffice\'s Err:504 is its #VALUE!"},
        {"array", "=MIN({2,4,\"n/a\"})", "2", "2", "2"},
        {"range", "=MEDIAN(C1:C3)", "3", "3", "3"},
        {"cell", "=MEDIAN(2,4,C3)", "3", "3", "3"},
        {"constant", "=MEDIAN(2,4,\"n/a\")", "Err:504", "3", "#VALUE!",
         "LibreOffice\'s Err:504 is its #VALUE!"},
        {"array", "=MEDIAN({2,4,\"n/a\"})", "3", "3", "3"},
        {"range", "=LARGE(C1:C3,3)", "#VALUE!", "#NUM!", "#NUM!"},
        {"array", "=LARGE({2,4,\"n/a\"},3)", "#VALUE!", "#NUM!", "#NUM!"},
        {"range", "=STDEV(C1:C3)", "1.4142135623731", "1.4142135623731", "1.4142135623731"},
        {"cell", "=STDEV(2,4,C3)", "1.4142135623731", "1.4142135623731", "1.4142135623731"},
        {"constant", "=STDEV(2,4,\"n/a\")", "Err:504", "1.4142135623731", "#VALUE!",
         "LibreOffice\'s Err:504 is its #VALUE!"},
        {"array", "=STDEV({2,4,\"n/a\"})", "1.4142135623731", "1.4142135623731", "1.4142135623731"},
        {"range", "=PRODUCT(C1:C3)", "8", "8", "8"},
        {"cell", "=PRODUCT(2,4,C3)", "8", "8", "8"},
        {"constant", "=PRODUCT(2,4,\"n/a\")", "#VALUE!", "8", "#VALUE!"},
        {"array", "=PRODUCT({2,4,\"n/a\"})", "8", "8", "8"},
        {"range", "=NPV(0.1,C1:C3)", "5.12396694214876", "5.12396694214876", "5.12396694214876"},
        {"cell", "=NPV(0.1,2,4,C3)", "5.12396694214876", "5.12396694214876", "5.12396694214876"},
        {"constant", "=NPV(0.1,2,4,\"n/a\")", "Err:504", "5.12396694214876", "#VALUE!",
         "LibreOffice\'s Err:504 is its #VALUE!"},
        {"array", "=NPV(0.1,{2,4,\"n/a\"})", "Err:502", "5.12396694214876", "5.12396694214876"},
        {"range", "=AND(C1:C3)", "1", "1", "1"},
        {"cell", "=AND(2,4,C3)", "1", "1", "1"},
        {"constant", "=AND(2,4,\"n/a\")", "#VALUE!", "1", "#VALUE!"},
        {"array", "=AND({2,4,\"n/a\"})", "Err:502", "1", "1"},
        {"range", "=OR(C1:C3)", "1", "1", "1"},
        {"cell", "=OR(2,4,C3)", "1", "1", "1"},
        {"constant", "=OR(2,4,\"n/a\")", "#VALUE!", "1", "#VALUE!"},
        {"array", "=OR({2,4,\"n/a\"})", "Err:502", "1", "1"},
        {"range", "=SUMSQ(C1:C3)", "20", "20", "20"},
        {"cell", "=SUMSQ(2,4,C3)", "20", "20", "20"},
        {"constant", "=SUMSQ(2,4,\"n/a\")", "#VALUE!", "20", "#VALUE!"},
        {"array", "=SUMSQ({2,4,\"n/a\"})", "20", "20", "20"},
        {"column", "=SUM(C:C)", "6", "6", "6"},
        {"column", "=AVERAGE(C:C)", "3", "3", "3"},
        {"column", "=AVERAGEA(C:C)", "2", "2", "2"},
        {"column", "=MAX(C:C)", "4", "4", "4"},
        {"column", "=MIN(C:C)", "2", "2", "2"},
        {"column", "=MEDIAN(C:C)", "3", "3", "3"},
        {"column", "=LARGE(C:C,3)", "#VALUE!", "#NUM!", "#NUM!"},
        {"column", "=STDEV(C:C)", "1.4142135623731", "1.4142135623731", "1.4142135623731"},
        {"column", "=PRODUCT(C:C)", "8", "8", "8"},
        {"column", "=NPV(0.1,C:C)", "5.12396694214876", "5.12396694214876", "5.12396694214876"},
        {"column", "=AND(C:C)", "1", "1", "1"},
        {"column", "=OR(C:C)", "1", "1", "1"},
        {"column", "=SUMSQ(C:C)", "20", "20", "20"},
        {"range", "=SLOPE(C1:C3,D1:D3)", "2", "2", "2"},
        {"range", "=CORREL(C1:C3,D1:D3)", "1", "1", "1"},
        {"range", "=PEARSON(C1:C3,D1:D3)", "1", "1", "1"},
        {"range", "=SUMPRODUCT(C1:C3,D1:D3)", "10", "10", "10"},
        {"range", "=SUMX2PY2(C1:C3,D1:D3)", "25", "25", "25"},
        {"range", "=SUMXMY2(C1:C3,D1:D3)", "#VALUE!", "5", "5"},
        {"range", "=IRR(C1:C3)", "Err:523", "#NUM!", "#NUM!"},
        {"range", "=RANK(4,C1:C3)", "1", "1", "1"},
        {"range", "=PERCENTILE(C1:C3,0.5)", "3", "3", "3"},
        {"range", "=SMALL(C1:C3,1)", "2", "2", "2"},
    });
}

// H3 is the formula ="3", a text of digits. From cells and ranges it is left out like any text,
// and in an array ours also leaves it out where Gnumeric reads it as 3.
TEST(ValueReader, NumericTextsOfCellsAreLeftOut) {
    // The array rows show the split: SUM({2,4,"3"}) is 6 here against Gnumeric's 9, and
    // LARGE(...,3) finds only two numbers and so gives #NUM!.
    CheckReader({
        {"range", "=SUM(H1:H3)", "6", "6", "6"},
        {"cell", "=SUM(2,4,H3)", "6", "6", "6"},
        {"constant", "=SUM(2,4,\"3\")", "#VALUE!", "6", "#VALUE!"},
        {"array", "=SUM({2,4,\"3\"})", "6", "9", "6"},
        {"range", "=AVERAGE(H1:H3)", "3", "3", "3"},
        {"cell", "=AVERAGE(2,4,H3)", "3", "3", "3"},
        {"constant", "=AVERAGE(2,4,\"3\")", "#VALUE!", "3", "#VALUE!"},
        {"array", "=AVERAGE({2,4,\"3\"})", "3", "3", "3"},
        {"range", "=AVERAGEA(H1:H3)", "2", "2", "2"},
        {"cell", "=AVERAGEA(2,4,H3)", "2", "2", "2"},
        {"constant", "=AVERAGEA(2,4,\"3\")", "2", "2", "2"},
        {"array", "=AVERAGEA({2,4,\"3\"})", "2", "3", "2"},
        {"range", "=MAX(H1:H3)", "4", "4", "4"},
        {"cell", "=MAX(2,4,H3)", "4", "4", "4"},
        {"constant", "=MAX(2,4,\"3\")", "Err:504", "4", "#VALUE!",
         "LibreOffice\'s Err:504 is its #VALUE!"},
        {"array", "=MAX({2,4,\"3\"})", "4", "4", "4"},
        {"range", "=MIN(H1:H3)", "2", "2", "2"},
        {"cell", "=MIN(2,4,H3)", "2", "2", "2"},
        {"constant", "=MIN(2,4,\"3\")", "Err:504", "2", "#VALUE!",
         "LibreOffice\'s Err:504 is its #VALUE!"},
        {"array", "=MIN({2,4,\"3\"})", "2", "2", "2"},
        {"range", "=MEDIAN(H1:H3)", "3", "3", "3"},
        {"cell", "=MEDIAN(2,4,H3)", "3", "3", "3"},
        {"constant", "=MEDIAN(2,4,\"3\")", "Err:504", "3", "#VALUE!",
         "LibreOffice\'s Err:504 is its #VALUE!"},
        {"array", "=MEDIAN({2,4,\"3\"})", "3", "3", "3"},
        {"range", "=LARGE(H1:H3,3)", "#VALUE!", "#NUM!", "#NUM!"},
        {"array", "=LARGE({2,4,\"3\"},3)", "#VALUE!", "2", "#NUM!",
         "an array's text is left out as a range's is; k past the count is #NUM!"},
        {"range", "=STDEV(H1:H3)", "1.4142135623731", "1.4142135623731", "1.4142135623731"},
        {"cell", "=STDEV(2,4,H3)", "1.4142135623731", "1.4142135623731", "1.4142135623731"},
        {"constant", "=STDEV(2,4,\"3\")", "Err:504", "1.4142135623731", "#VALUE!",
         "LibreOffice\'s Err:504 is its #VALUE!"},
        {"array", "=STDEV({2,4,\"3\"})", "1.4142135623731", "1", "1.4142135623731"},
        {"range", "=PRODUCT(H1:H3)", "8", "8", "8"},
        {"cell", "=PRODUCT(2,4,H3)", "8", "8", "8"},
        {"constant", "=PRODUCT(2,4,\"3\")", "#VALUE!", "8", "#VALUE!"},
        {"array", "=PRODUCT({2,4,\"3\"})", "8", "24", "8"},
        {"range", "=NPV(0.1,H1:H3)", "5.12396694214876", "5.12396694214876", "5.12396694214876"},
        {"cell", "=NPV(0.1,2,4,H3)", "5.12396694214876", "5.12396694214876", "5.12396694214876"},
        {"constant", "=NPV(0.1,2,4,\"3\")", "Err:504", "5.12396694214876", "#VALUE!",
         "LibreOffice\'s Err:504 is its #VALUE!"},
        {"array", "=NPV(0.1,{2,4,\"3\"})", "Err:502", "7.37791134485349", "5.12396694214876",
         "an array's text is left out as a range's is"},
        {"range", "=AND(H1:H3)", "1", "1", "1"},
        {"cell", "=AND(2,4,H3)", "1", "1", "1"},
        {"constant", "=AND(2,4,\"3\")", "#VALUE!", "1", "#VALUE!"},
        {"array", "=AND({2,4,\"3\"})", "Err:502", "1", "1"},
        {"range", "=OR(H1:H3)", "1", "1", "1"},
        {"cell", "=OR(2,4,H3)", "1", "1", "1"},
        {"constant", "=OR(2,4,\"3\")", "#VALUE!", "1", "#VALUE!"},
        {"array", "=OR({2,4,\"3\"})", "Err:502", "1", "1"},
        {"range", "=SUMSQ(H1:H3)", "20", "20", "20"},
        {"cell", "=SUMSQ(2,4,H3)", "20", "20", "20"},
        {"constant", "=SUMSQ(2,4,\"3\")", "#VALUE!", "20", "#VALUE!"},
        {"array", "=SUMSQ({2,4,\"3\"})", "20", "29", "20"},
        {"range", "=SLOPE(H1:H3,D1:D3)", "2", "2", "2"},
        {"range", "=CORREL(H1:H3,D1:D3)", "1", "1", "1"},
        {"range", "=PEARSON(H1:H3,D1:D3)", "1", "1", "1"},
        {"range", "=SUMPRODUCT(H1:H3,D1:D3)", "10", "10", "10"},
        {"range", "=SUMX2PY2(H1:H3,D1:D3)", "25", "25", "25"},
        {"range", "=SUMXMY2(H1:H3,D1:D3)", "5", "5", "5"},
        {"range", "=IRR(H1:H3)", "Err:523", "#NUM!", "#NUM!"},
        {"range", "=RANK(4,H1:H3)", "1", "1", "1"},
        {"range", "=PERCENTILE(H1:H3,0.5)", "3", "3", "3"},
        {"range", "=SMALL(H1:H3,1)", "2", "2", "2"},
    });
}

// H6 is the formula ="", an empty text result. It behaves as "n/a" does: left out from ranges,
// cells and arrays, #VALUE! when written directly, and 0 for AVERAGEA, giving (2 + 4 + 0)/3 = 2.
TEST(ValueReader, EmptyTextResultsAreLeftOut) {
    CheckReader({
        {"range", "=SUM(H4:H6)", "6", "6", "6"},
        {"cell", "=SUM(2,4,H6)", "6", "6", "6"},
        {"constant", "=SUM(2,4,\"\")", "#VALUE!", "6", "#VALUE!"},
        {"array", "=SUM({2,4,\"\"})", "6", "6", "6"},
        {"range", "=AVERAGE(H4:H6)", "3", "3", "3"},
        {"cell", "=AVERAGE(2,4,H6)", "3", "3", "3"},
        {"constant", "=AVERAGE(2,4,\"\")", "#VALUE!", "3", "#VALUE!"},
        {"array", "=AVERAGE({2,4,\"\"})", "3", "3", "3"},
        {"range", "=AVERAGEA(H4:H6)", "2", "2", "2"},
        {"cell", "=AVERAGEA(2,4,H6)", "2", "2", "2"},
        {"constant", "=AVERAGEA(2,4,\"\")", "2", "2", "2"},
        {"array", "=AVERAGEA({2,4,\"\"})", "2", "2", "2"},
        {"range", "=MAX(H4:H6)", "4", "4", "4"},
        {"cell", "=MAX(2,4,H6)", "4", "4", "4"},
        {"constant", "=MAX(2,4,\"\")", "Err:504", "4", "#VALUE!",
         "LibreOffice\'s Err:504 is its #VALUE!"},
        {"array", "=MAX({2,4,\"\"})", "4", "4", "4"},
        {"range", "=MIN(H4:H6)", "2", "2", "2"},
        {"cell", "=MIN(2,4,H6)", "2", "2", "2"},
        {"constant", "=MIN(2,4,\"\")", "Err:504", "2", "#VALUE!",
         "LibreOffice\'s Err:504 is its #VALUE!"},
        {"array", "=MIN({2,4,\"\"})", "2", "2", "2"},
        {"range", "=MEDIAN(H4:H6)", "3", "3", "3"},
        {"cell", "=MEDIAN(2,4,H6)", "3", "3", "3"},
        {"constant", "=MEDIAN(2,4,\"\")", "Err:504", "3", "#VALUE!",
         "LibreOffice\'s Err:504 is its #VALUE!"},
        {"array", "=MEDIAN({2,4,\"\"})", "3", "3", "3"},
        {"range", "=LARGE(H4:H6,3)", "#VALUE!", "#NUM!", "#NUM!"},
        {"array", "=LARGE({2,4,\"\"},3)", "#VALUE!", "#NUM!", "#NUM!"},
        {"range", "=STDEV(H4:H6)", "1.4142135623731", "1.4142135623731", "1.4142135623731"},
        {"cell", "=STDEV(2,4,H6)", "1.4142135623731", "1.4142135623731", "1.4142135623731"},
        {"constant", "=STDEV(2,4,\"\")", "Err:504", "1.4142135623731", "#VALUE!",
         "LibreOffice\'s Err:504 is its #VALUE!"},
        {"array", "=STDEV({2,4,\"\"})", "1.4142135623731", "1.4142135623731", "1.4142135623731"},
        {"range", "=PRODUCT(H4:H6)", "8", "8", "8"},
        {"cell", "=PRODUCT(2,4,H6)", "8", "8", "8"},
        {"constant", "=PRODUCT(2,4,\"\")", "#VALUE!", "8", "#VALUE!"},
        {"array", "=PRODUCT({2,4,\"\"})", "8", "8", "8"},
        {"range", "=NPV(0.1,H4:H6)", "5.12396694214876", "5.12396694214876", "5.12396694214876"},
        {"cell", "=NPV(0.1,2,4,H6)", "5.12396694214876", "5.12396694214876", "5.12396694214876"},
        {"constant", "=NPV(0.1,2,4,\"\")", "Err:504", "5.12396694214876", "#VALUE!",
         "LibreOffice\'s Err:504 is its #VALUE!"},
        {"array", "=NPV(0.1,{2,4,\"\"})", "Err:502", "5.12396694214876", "5.12396694214876"},
        {"range", "=AND(H4:H6)", "1", "1", "1"},
        {"cell", "=AND(2,4,H6)", "1", "1", "1"},
        {"constant", "=AND(2,4,\"\")", "#VALUE!", "1", "#VALUE!"},
        {"array", "=AND({2,4,\"\"})", "Err:502", "1", "1"},
        {"range", "=OR(H4:H6)", "1", "1", "1"},
        {"cell", "=OR(2,4,H6)", "1", "1", "1"},
        {"constant", "=OR(2,4,\"\")", "#VALUE!", "1", "#VALUE!"},
        {"array", "=OR({2,4,\"\"})", "Err:502", "1", "1"},
        {"range", "=SUMSQ(H4:H6)", "20", "20", "20"},
        {"cell", "=SUMSQ(2,4,H6)", "20", "20", "20"},
        {"constant", "=SUMSQ(2,4,\"\")", "#VALUE!", "20", "#VALUE!"},
        {"array", "=SUMSQ({2,4,\"\"})", "20", "20", "20"},
        {"range", "=SLOPE(H4:H6,D1:D3)", "2", "2", "2"},
        {"range", "=CORREL(H4:H6,D1:D3)", "1", "1", "1"},
        {"range", "=PEARSON(H4:H6,D1:D3)", "1", "1", "1"},
        {"range", "=SUMPRODUCT(H4:H6,D1:D3)", "10", "10", "10"},
        {"range", "=SUMX2PY2(H4:H6,D1:D3)", "25", "25", "25"},
        {"range", "=SUMXMY2(H4:H6,D1:D3)", "#VALUE!", "5", "5"},
        {"range", "=IRR(H4:H6)", "Err:523", "#NUM!", "#NUM!"},
        {"range", "=RANK(4,H4:H6)", "1", "1", "1"},
        {"range", "=PERCENTILE(H4:H6,0.5)", "3", "3", "3"},
        {"range", "=SMALL(H4:H6,1)", "2", "2", "2"},
    });
}

// A truth value given directly, or held by a cell, is its number; written in an array it
// takes no part, as Gnumeric reads arrays (LibreOffice counts it as its number).
TEST(ValueReader, TruthValuesAreNumbers) {
    // H9 is =TRUE(), read from a range or a cell as 1: SUM 7, AVERAGE 7/3, MEDIAN of 1, 2, 4 = 2,
    // LARGE(...,3) = 1. From the array {2,4,TRUE} it is left out: SUM 6, MEDIAN 3, LARGE(...,3)
    // #NUM!. SLOPE(H7:H9,D1:D3), with y = 2, 4, 1 and mean 7/3, is ((-1)(-1/3) + (1)(-4/3))/2 =
    // -0.5.
    CheckReader({
        {"range", "=SUM(H7:H9)", "7", "6", "7"},
        {"cell", "=SUM(2,4,H9)", "7", "6", "7"},
        {"constant", "=SUM(2,4,TRUE)", "7", "6", "7"},
        {"array", "=SUM({2,4,TRUE})", "7", "6", "6"},
        {"range", "=AVERAGE(H7:H9)", "2.33333333333333", "3", "2.33333333333333"},
        {"cell", "=AVERAGE(2,4,H9)", "2.33333333333333", "3", "2.33333333333333"},
        {"constant", "=AVERAGE(2,4,TRUE)", "2.33333333333333", "3", "2.33333333333333"},
        {"array", "=AVERAGE({2,4,TRUE})", "2.33333333333333", "3", "3"},
        {"range", "=AVERAGEA(H7:H9)", "2.33333333333333", "2.33333333333333", "2.33333333333333"},
        {"cell", "=AVERAGEA(2,4,H9)", "2.33333333333333", "2.33333333333333", "2.33333333333333"},
        {"constant", "=AVERAGEA(2,4,TRUE)", "2.33333333333333", "2.33333333333333",
         "2.33333333333333"},
        {"array", "=AVERAGEA({2,4,TRUE})", "2.33333333333333", "2.33333333333333",
         "2.33333333333333"},
        {"range", "=MAX(H7:H9)", "4", "4", "4"},
        {"cell", "=MAX(2,4,H9)", "4", "4", "4"},
        {"constant", "=MAX(2,4,TRUE)", "4", "4", "4"},
        {"array", "=MAX({2,4,TRUE})", "4", "4", "4"},
        {"range", "=MIN(H7:H9)", "1", "2", "1"},
        {"cell", "=MIN(2,4,H9)", "1", "2", "1"},
        {"constant", "=MIN(2,4,TRUE)", "1", "2", "1"},
        {"array", "=MIN({2,4,TRUE})", "1", "2", "2"},
        {"range", "=MEDIAN(H7:H9)", "2", "3", "2"},
        {"cell", "=MEDIAN(2,4,H9)", "2", "3", "2"},
        {"constant", "=MEDIAN(2,4,TRUE)", "2", "3", "2"},
        {"array", "=MEDIAN({2,4,TRUE})", "2", "3", "3"},
        {"range", "=LARGE(H7:H9,3)", "1", "#NUM!", "1"},
        {"array", "=LARGE({2,4,TRUE},3)", "1", "#NUM!", "#NUM!"},
        {"range", "=STDEV(H7:H9)", "1.52752523165195", "1.4142135623731", "1.52752523165195"},
        {"cell", "=STDEV(2,4,H9)", "1.52752523165195", "1.4142135623731", "1.52752523165195"},
        {"constant", "=STDEV(2,4,TRUE)", "1.52752523165195", "1.4142135623731", "1.52752523165195"},
        {"array", "=STDEV({2,4,TRUE})", "1.52752523165195", "1.4142135623731", "1.4142135623731"},
        {"range", "=PRODUCT(H7:H9)", "8", "8", "8"},
        {"cell", "=PRODUCT(2,4,H9)", "8", "8", "8"},
        {"constant", "=PRODUCT(2,4,TRUE)", "8", "8", "8"},
        {"array", "=PRODUCT({2,4,TRUE})", "8", "8", "8"},
        {"range", "=NPV(0.1,H7:H9)", "5.87528174305034", "5.12396694214876", "5.87528174305034"},
        {"cell", "=NPV(0.1,2,4,H9)", "5.87528174305034", "5.12396694214876", "5.87528174305034"},
        {"constant", "=NPV(0.1,2,4,TRUE)", "5.87528174305034", "5.12396694214876",
         "5.87528174305034"},
        {"array", "=NPV(0.1,{2,4,TRUE})", "5.87528174305034", "5.12396694214876",
         "5.12396694214876"},
        {"range", "=AND(H7:H9)", "1", "1", "1"},
        {"cell", "=AND(2,4,H9)", "1", "1", "1"},
        {"constant", "=AND(2,4,TRUE)", "1", "1", "1"},
        {"array", "=AND({2,4,TRUE})", "1", "1", "1"},
        {"range", "=OR(H7:H9)", "1", "1", "1"},
        {"cell", "=OR(2,4,H9)", "1", "1", "1"},
        {"constant", "=OR(2,4,TRUE)", "1", "1", "1"},
        {"array", "=OR({2,4,TRUE})", "1", "1", "1"},
        {"range", "=SUMSQ(H7:H9)", "21", "20", "21"},
        {"cell", "=SUMSQ(2,4,H9)", "21", "20", "21"},
        {"constant", "=SUMSQ(2,4,TRUE)", "21", "20", "21"},
        {"array", "=SUMSQ({2,4,TRUE})", "21", "20", "20"},
        {"range", "=SLOPE(H7:H9,D1:D3)", "-0.5", "2", "-0.5"},
        {"range", "=CORREL(H7:H9,D1:D3)", "-0.327326835353989", "1", "-0.327326835353989"},
        {"range", "=PEARSON(H7:H9,D1:D3)", "-0.327326835353989", "1", "-0.327326835353989"},
        {"range", "=SUMPRODUCT(H7:H9,D1:D3)", "13", "10", "13"},
        {"range", "=SUMX2PY2(H7:H9,D1:D3)", "35", "25", "35"},
        {"range", "=SUMXMY2(H7:H9,D1:D3)", "9", "5", "9"},
        {"range", "=IRR(H7:H9)", "Err:523", "#VALUE!", "#NUM!",
         "error kinds: no rate found is #NUM! here"},
        {"range", "=RANK(4,H7:H9)", "1", "1", "1"},
        {"range", "=PERCENTILE(H7:H9,0.5)", "2", "3", "2"},
        {"range", "=SMALL(H7:H9,1)", "1", "2", "1"},
    });
}

// H12 is =1/0, and every shape and function gives #DIV/0!. There are no array rows, since an array
// constant here holds no computed error.
TEST(ValueReader, AnErrorIsTheResult) {
    // The peers agree on every row, so each row passes only if ours is #DIV/0! as well.
    CheckReader({
        {"range", "=SUM(H10:H12)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"cell", "=SUM(2,4,H12)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"constant", "=SUM(2,4,1/0)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"range", "=AVERAGE(H10:H12)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"cell", "=AVERAGE(2,4,H12)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"constant", "=AVERAGE(2,4,1/0)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"range", "=AVERAGEA(H10:H12)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"cell", "=AVERAGEA(2,4,H12)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"constant", "=AVERAGEA(2,4,1/0)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"range", "=MAX(H10:H12)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"cell", "=MAX(2,4,H12)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"constant", "=MAX(2,4,1/0)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"range", "=MIN(H10:H12)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"cell", "=MIN(2,4,H12)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"constant", "=MIN(2,4,1/0)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"range", "=MEDIAN(H10:H12)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"cell", "=MEDIAN(2,4,H12)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"constant", "=MEDIAN(2,4,1/0)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"range", "=LARGE(H10:H12,3)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"range", "=STDEV(H10:H12)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"cell", "=STDEV(2,4,H12)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"constant", "=STDEV(2,4,1/0)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"range", "=PRODUCT(H10:H12)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"cell", "=PRODUCT(2,4,H12)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"constant", "=PRODUCT(2,4,1/0)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"range", "=NPV(0.1,H10:H12)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"cell", "=NPV(0.1,2,4,H12)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"constant", "=NPV(0.1,2,4,1/0)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"range", "=AND(H10:H12)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"cell", "=AND(2,4,H12)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"constant", "=AND(2,4,1/0)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"range", "=OR(H10:H12)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"cell", "=OR(2,4,H12)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"constant", "=OR(2,4,1/0)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"range", "=SUMSQ(H10:H12)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"cell", "=SUMSQ(2,4,H12)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"constant", "=SUMSQ(2,4,1/0)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"range", "=SLOPE(H10:H12,D1:D3)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"range", "=CORREL(H10:H12,D1:D3)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"range", "=PEARSON(H10:H12,D1:D3)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"range", "=SUMPRODUCT(H10:H12,D1:D3)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"range", "=SUMX2PY2(H10:H12,D1:D3)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"range", "=SUMXMY2(H10:H12,D1:D3)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"range", "=IRR(H10:H12)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"range", "=RANK(4,H10:H12)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"range", "=PERCENTILE(H10:H12,0.5)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
        {"range", "=SMALL(H10:H12,1)", "#DIV/0!", "#DIV/0!", "#DIV/0!"},
    });
}

namespace {

// A sheet as people keep one: headers over the columns, a gap, an "n/a", a ="" result and
// rows in error.
//   A1:A5 Qty, 1..4 | B1:B6 Pay, 10, 65, (blank), 72, n/a | C1:C5 x: 1, 2, (blank), 4, 5 |
//   D1:D5 y = 2x: 2, n/a, 6, 8, 10 | E1:E6 Flow, -800, 300, 400, 500, n/a | F1:G2 1, 2; 3, 4 |
//   H1:H11 =1, =2, =3, =4, =1/0, ="", ="a"+1, =1, ="", =3, =1/0 | I1:J2 1, 2; 3, =1/0.
const std::vector<std::pair<const char*, const char*>>& Kept() {
    // A static built once, like Data(). B4 and C3 have no entries and stay blank; A1, B1 and E1
    // are header texts; B6, D2 and E6 are "n/a"; H5, H11 and J2 evaluate 1/0.
    static const std::vector<std::pair<const char*, const char*>> data = {
        {"A1", "Qty"},      {"A2", "1"},   {"A3", "2"},     {"A4", "3"},    {"A5", "4"},
        {"B1", "Pay"},      {"B2", "10"},  {"B3", "65"},    {"B5", "72"},   {"B6", "n/a"},
        {"C1", "1"},        {"C2", "2"},   {"C4", "4"},     {"C5", "5"},    {"D1", "2"},
        {"D2", "n/a"},      {"D3", "6"},   {"D4", "8"},     {"D5", "10"},   {"E1", "Flow"},
        {"E2", "-800"},     {"E3", "300"}, {"E4", "400"},   {"E5", "500"},  {"E6", "n/a"},
        {"F1", "1"},        {"F2", "3"},   {"G1", "2"},     {"G2", "4"},    {"H1", "=1"},
        {"H2", "=2"},       {"H3", "=3"},  {"H4", "=4"},    {"H5", "=1/0"}, {"H6", "=\"\""},
        {"H7", "=\"a\"+1"}, {"H8", "=1"},  {"H9", "=\"\""}, {"H10", "=3"},  {"H11", "=1/0"},
        {"I1", "1"},        {"J1", "2"},   {"I2", "3"},     {"J2", "=1/0"},
    };
    // The list is returned by const reference to the single static vector.
    return data;
}

// Both peers answer every row alike.
void CheckKept(const std::vector<std::pair<const char*, const char*>>& rows) {
    // Works like CheckReader but without peer answers: each pair is a formula and the one text
    // both peers showed.
    TypedBook book;
    // All data, including the H and J formulas, is typed before any row, so one recalculation
    // gives every value at once.
    for (const auto& [cell, text] : Kept()) book.Type(cell, text);
    // Row k goes into K(k+1). Column K is outside A to J, so J:J and the other whole columns used
    // here do not take in these formulas.
    for (std::size_t k = 0; k < rows.size(); ++k)
        book.Type("K" + std::to_string(k + 1), rows[k].first);
    // If recalculation fails, the ASSERT ends CheckKept before any cell is read.
    ASSERT_TRUE(book.Recalc());
    for (std::size_t k = 0; k < rows.size(); ++k)
        EXPECT_EQ(book.Shown("K" + std::to_string(k + 1)), rows[k].second) << rows[k].first;
}

} // namespace

// One row in error among the others makes every total and every ranked answer that error.
TEST(RangesAsPeopleKeepThem, AnErrorInsideARangeIsTheResult) {
    // The criterion decides whether the error is reached. SUMIF(A2:A5,"<3",H2:H5) keeps A2 and A3
    // (values 1 and 2) and sums H2 + H3 = 2 + 3 = 5, never touching H5. With ">0" all four are
    // kept, H5 is included, and the result is #DIV/0!. MDETERM(F1:G2) is 1·4 - 2·3 = -2.
    CheckKept({
        {"=SUM(B2:B6,H11)", "#DIV/0!"},
        {"=SUM(A1:A5,H5)", "#DIV/0!"},
        {"=SUM(H1:H5)", "#DIV/0!"},
        {"=SUM(J:J)", "#DIV/0!"},
        {"=MAX(H1:H5)", "#DIV/0!"},
        {"=MAX(J:J)", "#DIV/0!"},
        {"=MIN(H1:H5)", "#DIV/0!"},
        {"=LARGE(H1:H5,1)", "#DIV/0!"},
        {"=SMALL(H1:H5,2)", "#DIV/0!"},
        {"=MEDIAN(H1:H5)", "#DIV/0!"},
        {"=PERCENTILE(H1:H5,0.5)", "#DIV/0!"},
        {"=RANK(1,H1:H5,1)", "#DIV/0!"},
        {"=SUMPRODUCT(H1:H5,A1:A5)", "#DIV/0!"},
        {"=SUMPRODUCT((A2:A5>1)*H1:H4)", "9"},
        {"=SUMPRODUCT((H1:H5>1)*A2:A6)", "#DIV/0!"},
        {"=SUMIF(A2:A5,\">0\",H2:H5)", "#DIV/0!"},
        {"=SUMIF(A2:A5,\"<3\",H2:H5)", "5"},
        {"=MDETERM(F1:G2)", "-2"},
        {"=MDETERM(I1:J2)", "#DIV/0!"},
        {"=INDEX(MINVERSE(I1:J2),1,1)", "#DIV/0!"},
    });
}

// A blank, a text or a "" cell named on its own is left out, as it is inside a range.
TEST(RangesAsPeopleKeepThem, ACellNamedOnItsOwnThatHoldsNoNumberIsLeftOut) {
    // B3 = 65, B4 blank and B5 = 72, so only 65 and 72 count: the mean is 68.5, the product 4680,
    // VAR is 2·3.5²/1 = 24.5 and STDEV is its root, 4.9497. AVERAGE(B2:B3,H6) is (10 + 65)/2 =
    // 37.5, with the "" result left out.
    CheckKept({
        {"=AVERAGE(B3,B4,B5)", "68.5"},
        {"=MIN(B3,B4,B5)", "65"},
        {"=MAX(B3,B4,B5)", "72"},
        {"=STDEV(B3,B4,B5)", "4.94974746830583"},
        {"=VAR(B3,B4,B5)", "24.5"},
        {"=MEDIAN(B3,B4,B5)", "68.5"},
        {"=PRODUCT(B3,B4,B5)", "4680"},
        {"=SUM(B2,B6)", "10"},
        {"=AVERAGE(B2:B3,H6)", "37.5"},
        {"=AVERAGE(B2,B6,H6)", "10"},
    });
}

// y = 2x with a gap in each column: the pairs with a gap on either side are left out;
// LINEST and TREND refuse gaps, as both peers do.
TEST(RangesAsPeopleKeepThem, PairsWithAGapOnEitherSideAreLeftOut) {
    // The kept pairs are (1,2), (4,8) and (5,10); C3's blank drops pair three and D2's "n/a" drops
    // pair two. This gives slope 2, intercept 0 and FORECAST(6) = 12. COVAR is 2·(42 - 100/3)/3 =
    // 5.7778.
    CheckKept({
        {"=SLOPE(D1:D5,C1:C5)", "2"},
        {"=INTERCEPT(D1:D5,C1:C5)", "0"},
        {"=FORECAST(6,D1:D5,C1:C5)", "12"},
        {"=PEARSON(C1:C5,D1:D5)", "1"},
        {"=CORREL(C1:C5,D1:D5)", "1"},
        {"=RSQ(D1:D5,C1:C5)", "1"},
        {"=STEYX(D1:D5,C1:C5)", "0"},
        {"=COVAR(C1:C5,D1:D5)", "5.77777777777778"},
        {"=INDEX(LINEST(D1:D5,C1:C5),1,1)", "#VALUE!"},
        {"=INDEX(TREND(D1:D5,C1:C5,C1:C5,1),1,1)", "#VALUE!"},
    });
}

// Cash flows and truth values under a header and beside texts and "" results. MIRR takes
// one rate here, where the peers take two: they were asked MIRR(E1:E6,0.12,0.12).
TEST(RangesAsPeopleKeepThem, FlowsAndTruthsLeaveHeadersAndTextsOut) {
    // E1 is a header and E6 is "n/a", so E:E and E1:E6 both give the flows -800, 300, 400 and 500.
    // SUMX2PY2 pairs these with A2:A5 = 1..4: 1140000 + 30 = 1140030, and SUMX2MY2 gives 1140000 -
    // 30 = 1139970. OR and AND over a range holding only text or "" rest on their other arguments.
    CheckKept({
        {"=NPV(0.1,E:E)", "162.69380506796"},
        {"=NPV(0.1,E1:E6)", "162.69380506796"},
        {"=IRR(E1:E6)", "0.212498047582673"},
        {"=MIRR(E1:E6,0.12)", "0.182953436648508"},
        {"=SUMX2PY2(E1:E6,A1:A6)", "1140030"},
        {"=SUMX2MY2(E1:E6,A1:A6)", "1139970"},
        {"=OR(2,B6:B6)", "1"},
        {"=OR(0,A1:A1)", "0"},
        {"=AND(H8:H9)", "1"},
        {"=AND(1,H9)", "1"},
        {"=OR(0,H9)", "0"},
    });
}

// A range written from any corner to the opposite one is that range, as both peers read it.
TEST(RangesAsPeopleKeepThem, ARangeNamedFromItsFarCornerIsTheSameRange) {
    // A5:A1 counts A2:A5 = 1..4, with A1's header left out, giving 10. AVERAGE(B6:B2) is (10 + 65
    // + 72)/3 = 49. In A5:A1_A3:B3, the answer 2 is A3's value, the only cell in both ranges;
    // A5:A1 and F2:G1 share no cell, and that sum is #NULL!.
    CheckKept({
        {"=SUM(A5:A1)", "10"},
        {"=SUM(A1:A5)", "10"},
        {"=SUM(G2:F1)", "10"},
        {"=SUM(F2:G1)", "10"},
        {"=SUM(G1:F2)", "10"},
        {"=SUM($G$2:F1)", "10"},
        {"=SUM(A5:A5)", "4"},
        {"=AVERAGE(B6:B2)", "49"},
        {"=MAX(E6:E1)", "500"},
        {"=MEDIAN(A5:A2)", "2.5"},
        {"=COUNT(B6:B1)", "3"},
        // An argument in error counts nothing, a lost range (#REF!, #NULL!) beside ranges too.
        {"=COUNT(A2:A5,#REF!)", "4"},
        {"=COUNT(A2:A5,A1:A2_C4:C5)", "4"},
        {"=COUNT(#NULL!,C1:C5,1/0)", "4"},
        {"=ROWS(A5:A1)", "5"},
        {"=COLUMNS(G2:F1)", "2"},
        {"=SLOPE(D5:D1,C5:C1)", "2"},
        {"=SUM(H5:H1)", "#DIV/0!"},
        {"=SUM(J2:I1)", "#DIV/0!"},
        {"=SUM(A5:A1_F2:G1)", "#NULL!"},
        {"=SUM(A5:A1_A3:B3)", "2"},
    });
}

// A text written in the formula is no number of a value list, even one that spells a
// number: #VALUE! (LibreOffice's answer; Gnumeric passes over it), where no value holds an
// error of its own, which comes first as both peers give it.
TEST(RangesAsPeopleKeepThem, ATextWrittenInTheFormulaIsNoNumberOfAList) {
    // AVERAGEA reads "7" as 0: (1 + 2 + 3 + 4 + 0)/5 = 2. COUNT counts "7", " 2 " and 1, which
    // makes 3. "7"+1 and VALUE("7") are turned into numbers before SUM sees them, giving 9 and 8.
    CheckKept({
        {"=SUM(\"7\",1)", "#VALUE!"},
        {"=SUM(\" 2 \",A2:A5)", "#VALUE!"},
        {"=SUMSQ(1,\"1E+2\")", "#VALUE!"},
        {"=PRODUCT(\"3\",2)", "#VALUE!"},
        {"=AVERAGE(A2:A5,\"3\")", "#VALUE!"},
        {"=MAX(2,\"abc\")", "#VALUE!"},
        {"=MIN(\"\",3)", "#VALUE!"},
        {"=MEDIAN(\"7\",4)", "#VALUE!"},
        {"=VAR(\"1E+2\",3,4)", "#VALUE!"},
        {"=STDEV(A2:A5,\"7\")", "#VALUE!"},
        {"=HARMEAN(\"7\")", "#VALUE!"},
        {"=GEOMEAN(0.3,\"3\")", "#VALUE!"},
        {"=DEVSQ(\"7\",1)", "#VALUE!"},
        {"=SKEW(5,\"3\",1,2)", "#VALUE!"},
        {"=MODE(\"1\",\"1\",2)", "#VALUE!"},
        {"=NPV(0.1,\"7\",1)", "#VALUE!"},
        {"=AND(1,\"1\")", "#VALUE!"},
        {"=OR(\"0\",1)", "#VALUE!"},
        // A refusal of the function's own (GEOMEAN of 0) is no value's error.
        {"=GEOMEAN(\"7\",0)", "#VALUE!"},
        // An error a value holds comes first, wherever it stands.
        {"=SUM(\"7\",H5)", "#DIV/0!"},
        {"=SUM(H5,\"7\")", "#DIV/0!"},
        {"=AVEDEV(A2:A5,\"7\",H11)", "#DIV/0!"},
        {"=MAX(J:J,\"x\")", "#DIV/0!"},
        {"=AND(\"x\",H5)", "#DIV/0!"},
        // The A forms take it as 0; COUNT counts one that reads as a number.
        {"=AVERAGEA(A2:A5,\"7\")", "2"},
        {"=COUNT(\"7\",\" 2 \",\"x\",\"\",1)", "3"},
        // The same texts in cells, in ranges or in arrays are left out.
        {"=SUM(A1:A5,B6)", "10"},
        {"=SUM({\"7\",1})", "1"},
        {"=SUM(\"7\"+1,1)", "9"},
        {"=SUM(VALUE(\"7\"),1)", "8"},
    });
}

// A rank counts the values before x in the order, x among them or not; any order but 0
// ranks ascending. PERCENTRANK cuts its decimals and has no rank outside the data.
TEST(RangesAsPeopleKeepThem, RanksCountTheValuesBefore) {
    // With A2:A5 = 1..4, RANK(2.5) has 4 and 3 before it in descending order, giving 3, and 1 and
    // 2 before it in ascending order, also 3. The order argument B6 is text, giving #VALUE!, while
    // the blank C3 counts as 0 and gives descending order. 0.1+0.2 ranks as equal to 0.3, though
    // the two doubles differ. PERCENTRANK(A2:A5,2.2) is 1/3 + 0.2·1/3 = 0.4. TREND through (1,2)
    // and (3,4) gives 6 at x = 5; forced through the origin, the slope is 14/10 = 1.4, which gives
    // 7.
    CheckKept({
        {"=RANK(2.5,A2:A5)", "3"},
        {"=RANK(2.5,A2:A5,1)", "3"},
        {"=RANK(5,A2:A5,-1)", "5"},
        {"=RANK(0,A2:A5,0)", "5"},
        {"=RANK(4,A:A,0.5)", "4"},
        {"=RANK(65,B:B)", "2"},
        {"=RANK(65,B:B,\"1\")", "2"},
        {"=RANK(65,B:B,B6)", "#VALUE!"},
        {"=RANK(10,B:B,C1)", "1"},
        {"=RANK(10,B:B,C3)", "3"},
        {"=RANK(0.1+0.2,{0.3,1},1)", "1"},
        {"=RANK(0.3-0.1,{0.2,0},0)", "1"},
        {"=SLOPE(A2,A2)", "#DIV/0!"},
        {"=PERCENTRANK(A2:A5,2.5)", "0.5"},
        {"=PERCENTRANK(A2:A5,2.2)", "0.4"},
        {"=PERCENTRANK(B2:B5,30,2)", "0.18"},
        {"=PERCENTRANK(A2:A5,0.5)", "#VALUE!"},
        {"=PERCENTRANK(A2:A5,4.5)", "#VALUE!"},
        {"=HARMEAN(A2:A5)", "1.92"},
        {"=HARMEAN(E2:E5)", "#NUM!"},
        {"=HARMEAN(A2:A5,0)", "#NUM!"},
        {"=TREND(G1:G2,F1:F2,5,2)", "6"},
        {"=TREND(G1:G2,F1:F2,5,0)", "7"},
        {"=INDEX(TREND(G1:G2,F1:F2,A2:A3,TRUE),2,1)", "3"},
        {"=INDEX(TREND(G1:G2,F1:F2,A1:A2,1),1,1)", "#VALUE!"},
    });
}

} // namespace vl::test
