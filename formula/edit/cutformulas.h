#pragma once
// The formulas a waiting Cut took read what they read when it took them: rows and columns
// inserted or removed and blocks moved before its Paste rewrite them as they rewrite the
// formulas on the worksheets, as though they still stood where the Cut's cells stand. Their
// texts go in the formula plan as stored places (kCutFormulaColumn, row: their index), so
// undo and redo exchange them with the rest.

#include "formula/edit/formulatexts.h"
#include "formula/edit/moveadjust.h"
#include "formula/edit/referenceplan.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vl {

class CWorkbook;
struct UndoHistory;

// Keeps the formulas of copy `index` (a range entry) for the Cut waiting at
// workbook.cutPlace; false, the Cut no longer waiting, when memory runs out.
bool KeepCutFormulas(CWorkbook& workbook, const UndoHistory& copies, int32_t index);

// The kept formulas' rewrites for rows (columns) of `edited` inserted or removed, with the
// Cut's new place, into `plan`; a formula that cannot follow (pushed off the sheet, too
// long) ends the Cut instead. May throw std::bad_alloc.
void PlanCutAfterEdit(CEvalContext& ctx, const CWorkbook& workbook, const CWorksheet& edited,
                      uint8_t mode, const RangeDescriptor& range, FormulaPlan& plan);

// The same for a block of `edited` moved or turned: the formulas keep reading the cells they
// read, and go with a block that carries the Cut's cells. May throw std::bad_alloc.
void PlanCutAfterMove(CEvalContext& ctx, const CWorkbook& workbook, const CWorksheet& edited,
                      const BlockMove& move, FormulaPlan& plan);

// The kept formulas rewritten by `rewrite(text, column, row, out)` where the Cut's cells
// stand (a worksheet renamed or moved in the tree), into `plan`; false from it ends the Cut.
using CutRewrite = std::function<bool(std::string_view, uint16_t, uint32_t, std::string&)>;
void PlanCutRewrite(const CWorkbook& workbook, const CutRewrite& rewrite, FormulaPlan& plan);

// The kept formulas at the cells of a block pasted with its first cell at `to`.
std::vector<FormulaText> CutFormulasAt(const CWorkbook& workbook, const CellRange& to);

} // namespace vl
