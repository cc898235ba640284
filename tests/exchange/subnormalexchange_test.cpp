// Numbers below the smallest normal double through the exchange forms: written and read back
// as the same doubles, formulas with such constants kept as written, never an error.

#include "excelxmltestutil.h"
#include "exchange/textfile.h"
#include "formula/evalcontext.h"
#include "model/cellrecord.h"
#include "tests/exchange/exchangetestutil.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

namespace vl {
namespace {

// kLeast is the smallest positive subnormal double, so a writer or reader that rounds it, or
// flushes it to zero, fails the checks below.
constexpr double kLeast = std::numeric_limits<double>::denorm_min();

// Both signs of the least subnormal, two values inside the subnormal range, and the largest
// subnormal, which sits one step below DBL_MIN.
const double kValues[] = {kLeast, -kLeast, 1e-310, 1.8479956785822315e-308,
                          std::nextafter(DBL_MIN, 0.0)};

TEST(SubnormalExchange, ExcelXmlWritesAndReadsTheNumbers) {
    auto book = CreateWorkbook();
    CWorksheet& sheet = *AsWorksheet(book->AppendTreeItem(TREE_TYPE_WORKSHEET, "Tiny", 1));
    book->tree.active = &sheet;
    // PutNumber takes the column before the row, so each value lands in column 0 of its own row,
    // rows 0 to 4.
    for (uint32_t row = 0; row < std::size(kValues); ++row)
        exchangetest::PutNumber(sheet, 0, row, kValues[row]);
    // The formula's cached result is set to a subnormal as though it had been calculated, so the
    // cached value must survive the export as well.
    FormulaHead head;
    head.resultFlags = kResultNumber;
    head.cachedNumber = 1e-310;
    CellBuffer b;
    // MakeFormulaCell receives column 1 and row 0, so the formula sits in B1, which is read back
    // below as row 0, column 1.
    ASSERT_TRUE(MakeFormulaCell(b, 1, 0, head, "=1E-310*1", ""));
    CellCursor cursor;
    ASSERT_TRUE(sheet.cells.PutCell(b.bytes, cursor));

    // The book is exported and the result imported at once; on failure the message carries the
    // error code and the line it stopped at.
    const excelxmltest::Imported back = excelxmltest::Import(excelxmltest::Export(*book));
    ASSERT_TRUE(back.ok) << int(back.error) << " line " << back.line;
    const CWorksheet& r = back.First();
    for (uint32_t row = 0; row < std::size(kValues); ++row) {
        const uint8_t* c = FindCell(r.cells, row, 0);
        ASSERT_NE(c, nullptr) << row;
        EXPECT_EQ(cell::Error(c), 0) << row;
        // The comparison is exact, so any digit lost in writing or parsing fails it.
        EXPECT_EQ(cell::Number(c), kValues[row]) << row;
    }
    const uint8_t* formula = FindCell(r.cells, 0, 1);
    ASSERT_NE(formula, nullptr);
    // The formula text must come back as written, with its constant unchanged in spelling.
    EXPECT_EQ(std::string(cell::Formula(formula)), "=1E-310*1");
    EXPECT_EQ(cell::Error(formula), 0);
    EXPECT_EQ(cell::CachedNumber(formula), 1e-310);
}

// Another program's document: its formula's constant is read into our internal form.
TEST(SubnormalExchange, ExcelXmlFormulaConstantsAreRead) {
    const excelxmltest::Imported im = excelxmltest::Import(
        excelxmltest::Sheet("<Row><Cell ss:Formula=\"=4.9406564584124654E-324*2\"><Data "
                            "ss:Type=\"Number\">9.8813129168249309E-324</Data></Cell>"
                            "<Cell><Data ss:Type=\"Number\">1E-310</Data></Cell></Row>"));
    ASSERT_TRUE(im.ok) << int(im.error) << " line " << im.line;
    const uint8_t* formula = FindCell(im.First().cells, 0, 0);
    const uint8_t* number = FindCell(im.First().cells, 0, 1);
    ASSERT_TRUE(formula && number);
    EXPECT_EQ(std::string(cell::Formula(formula)), "=4.9406564584124654E-324*2");
    // The cached value is read from the Data element, 9.88e-324, which equals exactly twice the
    // least subnormal.
    EXPECT_EQ(cell::CachedNumber(formula), 2 * kLeast);
    EXPECT_EQ(cell::Number(number), 1e-310);
}

// The text form writes 15 significant digits, which read back as the value where they are
// enough (a subnormal value has at most 16 digits of its own).
TEST(SubnormalExchange, TextFileWritesShownDigitsThatReadBack) {
    exchangetest::TempFolder dir;
    auto book = CreateWorkbook();
    ASSERT_TRUE(NewWorkbook(*book));
    // Each value has at most 15 significant digits; the third has 14, so the 15 digits written
    // reproduce it exactly.
    const double values[] = {1e-310, -1e-310, 1.8479956785822e-308};
    for (uint32_t row = 0; row < std::size(values); ++row)
        exchangetest::PutNumber(*book->tree.active, 0, row, values[row]);
    CWorksheet& sheet = *book->tree.active;
    const std::string bytes = exchangetest::SaveBytes(
        *book, dir.Path("out.csv"), [&](CWorkbook& b) { return ExportTextFile(b, sheet); });
    // Numbers are written with an uppercase E and rows are joined by CRLF, with no line end after
    // the last row.
    EXPECT_EQ(bytes, "1E-310\r\n-1E-310\r\n1.8479956785822E-308");
    auto back = exchangetest::OpenForImport(dir.Path("out.csv"));
    // The import reads with the same text settings the export used.
    back->textFile = book->textFile;
    CEvalContext ctx;
    ASSERT_TRUE(ImportTextFile(*back, ctx));
    for (uint32_t row = 0; row < std::size(values); ++row) {
        const uint8_t* c = FindCell(back->tree.active->cells, row, 0);
        ASSERT_NE(c, nullptr) << row;
        EXPECT_EQ(cell::Number(c), values[row]) << row;
    }
}

} // namespace
} // namespace vl
