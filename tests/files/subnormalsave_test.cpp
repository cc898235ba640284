// Numbers below the smallest normal double, in number cells and as formulas' results, come back
// from the binary file and from the XML form as the same doubles, with no error.

#include "filestestutil.h"
#include "reloadcheck.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace vl {

using namespace filestest;

namespace {

constexpr double kLeast = std::numeric_limits<double>::denorm_min();

const double kValues[] = {kLeast, -kLeast, 1e-310, 1.8479956785822315e-308,
                          std::nextafter(DBL_MIN, 0.0)};

std::unique_ptr<CWorkbook> SubnormalBook() {
    auto book = CreateWorkbook();
    CWorksheet& sheet = *AsWorksheet(book->AppendTreeItem(TREE_TYPE_WORKSHEET, "Tiny", 1));
    for (uint32_t row = 0; row < std::size(kValues); ++row) {
        PutNumber(sheet, 0, row, kValues[row]);
        PutFormula(sheet, 1, row, "=A" + std::to_string(row + 1) + "*1", kValues[row]);
    }
    PutFormula(sheet, 2, 0, "=1E-310*1", 1e-310);
    return book;
}

// The cells of the first worksheet as they were put: the number, the formula's cached number.
void ExpectSubnormalCells(const CWorkbook& book) {
    ASSERT_NE(book.tree.first, nullptr);
    const CWorksheet* sheet = AsWorksheet(book.tree.first);
    ASSERT_NE(sheet, nullptr);
    for (uint32_t row = 0; row < std::size(kValues); ++row) {
        const uint8_t* number = FindCell(sheet->cells, row, 0);
        const uint8_t* formula = FindCell(sheet->cells, row, 1);
        ASSERT_TRUE(number && formula) << row;
        EXPECT_EQ(cell::Error(number), 0) << row;
        EXPECT_EQ(cell::Number(number), kValues[row]) << row;
        EXPECT_EQ(cell::Error(formula), 0) << row;
        EXPECT_EQ(cell::CachedNumber(formula), kValues[row]) << row;
    }
    const uint8_t* constant = FindCell(sheet->cells, 0, 2);
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(std::string(cell::Formula(constant)), "=1E-310*1");
    EXPECT_EQ(cell::CachedNumber(constant), 1e-310);
}

} // namespace

TEST(SubnormalSave, BinaryFileKeepsTheNumbers) {
    TempFolder dir;
    auto book = SubnormalBook();
    for (bool gzip : {false, true}) {
        const std::string path = dir.Path(gzip ? "tiny.z" : "tiny");
        ASSERT_TRUE(SaveToPath(*book, path, gzip)) << int(book->error);
        bool ok = false;
        auto loaded = LoadFromPath(path, nullptr, ok);
        ASSERT_TRUE(ok) << gzip;
        ExpectSubnormalCells(*loaded);
        ExpectSameWorkbook(*book, *loaded);
    }
}

TEST(SubnormalSave, XmlAndBinaryReloadKeepEveryRecord) {
    TempFolder dir;
    auto book = SubnormalBook();
    EXPECT_EQ(reloadcheck::RecordFault(*book, dir.Path("body")), "");
    ExpectSubnormalCells(*book);
}

} // namespace vl
