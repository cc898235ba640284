#pragma once
// A workbook whose cells are typed as the grid stores typed text, and the rows of formulas
// checked in it, each shown as a General cell shows it.
#include "formula/cellinput.h"
#include "formula/celltext.h"
#include "functions/bindall/bindall.h"
#include "tests/formula/evaltestutil.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vl::test {

class TypedBook : public TestBook {
public:
    TypedBook() { BindAllFunctions(); }

    // The text typed into the cell of the worksheet.
    void Type(CWorksheet& s, std::string_view a1, std::string_view text) {
        Ctx().worksheetList = Book().tree.first;
        Ctx().currentCells = &s.cells;
        const Place p = At(a1);
        StandardFormat format;
        CellBuffer b;
        ASSERT_EQ(ParseCellInput(Ctx(), text, format, p.row, p.column, b), CellInput::kStored)
            << text;
        CellCursor cursor;
        ASSERT_TRUE(s.cells.PutCell(b.bytes, cursor)) << text;
    }
    void Type(std::string_view a1, std::string_view text) { Type(Sheet(), a1, text); }

    // The cell as a General cell shows it.
    std::string General(CWorksheet& s, std::string_view a1) {
        const Place p = At(a1);
        const uint8_t* r = FindCell(s.cells, p.row, p.column);
        if (!r) return "<none>";
        std::string text;
        FormatCellValue(r, StandardFormat{}, text);
        return text;
    }
};

struct TypedRow {
    std::vector<std::pair<const char*, const char*>> cells; // typed before the formula
    const char* formula;
    const char* shown;
};

// Each row in a workbook of its own: its cells and its formula in J20 typed, recalculated.
inline void CheckTyped(const std::vector<TypedRow>& rows) {
    for (const TypedRow& row : rows) {
        TypedBook book;
        for (const auto& [a1, text] : row.cells) book.Type(a1, text);
        book.Type("J20", row.formula);
        book.Recalc();
        EXPECT_EQ(book.General(book.Sheet(), "J20"), row.shown) << row.formula;
    }
}

} // namespace vl::test
