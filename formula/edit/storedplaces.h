#pragma once
// The cell positions kept outside formulas (a container's anchor, the page setup's print
// range, the inspect pane's entries) as texts of the formula plan, so that a structural edit
// moves them with the formulas and undo and redo exchange them the same way.

#include "formula/edit/moveadjust.h"
#include "formula/edit/referenceplan.h"
#include "model/workbook.h"

#include <string>
#include <string_view>
#include <vector>

namespace vl {

class CTreeItem;

inline bool IsStoredPlace(const FormulaText& t) {
    return t.column >= kFirstStoredColumn;
}

// The place's present value as a plan text; false when it names nothing (a container gone,
// an entry past the list's end).
bool ReadStoredPlace(CWorkbook& workbook, CWorksheet& ws, const FormulaText& t, std::string& out);
// Puts a text read by ReadStoredPlace back; a place that names nothing is passed over.
void WriteStoredPlace(CWorkbook& workbook, CWorksheet& ws, const FormulaText& t);

using CutPieces = std::vector<CWorkbook::CutPiece>;

// The waiting Cut's place as a plan text: a byte 1 while it waits, 0 once an edit ended it,
// the range, then the row and column pieces (a count, then each piece's two numbers).
std::string CutPlaceText(bool waiting, const CellRange& range, const CutPieces& rows = {},
                         const CutPieces& columns = {});

// How many cut rows (columns) the run of piece i holds: up to the next piece's first, the
// last up to the end of the block as cut, `cutLength` long.
uint32_t CutRunLength(const CutPieces& pieces, size_t i, uint32_t cutLength);

// Where cut row (column) `x`, counted from the cut block's first, stands now, counted from
// the place's first.
uint32_t CutOffset(const CutPieces& pieces, uint32_t x);

// Where the waiting Cut's cells stand once rows (columns) of `range` of `edited` are inserted
// or removed: they move whole, rows (columns) inserted between them grow the place and those
// removed from between them shrink it back (`rows`, `columns` take the new pieces), or the
// Cut ends (false) when the edit removes any of them or pushes them off the sheet. Another
// worksheet's edit leaves them.
bool CutPlaceAfterEdit(const CWorkbook& workbook, const CWorksheet& edited, uint8_t mode,
                       const RangeDescriptor& range, CellRange& place, CutPieces& rows,
                       CutPieces& columns);

// What a move of a block of `edited` does to the waiting Cut's cells: a block that holds them
// all carries them (`place` takes where they go); one that holds part of them, turns more
// than one or takes them to another worksheet ends the Cut; its own Paste leaves them.
enum class CutMove : uint8_t { kStays, kCarried, kEnded };
CutMove CutPlaceAfterMove(const CWorkbook& workbook, const CWorksheet& edited,
                          const BlockMove& move, CellRange& place);

// The new places for rows (columns) of `edited` inserted or removed: anchors and print range
// follow their cells; a print range wholly removed prints everything, an inspect entry whose
// cell is removed names no worksheet.
void PlanStoredPlacesAfterEdit(const CWorkbook& workbook, CWorksheet& edited, uint8_t mode,
                               const RangeDescriptor& range, FormulaPlan& plan);

// The new places for a block of `edited` moved (or turned): an anchor or an inspect entry
// in the block goes with its cell, a print range wholly in it with the block.
void PlanStoredPlacesAfterMove(const CWorkbook& workbook, CWorksheet& edited, const BlockMove& move,
                               FormulaPlan& plan);

// Inspect entries naming `item` (or anything below it) by its path take `newPath`; they go
// with the plan of a worksheet outside `item`'s subtree (none: they stay).
void PlanInspectPaths(const CWorkbook& workbook, const CTreeItem& item, std::string_view newPath,
                      FormulaPlan& plan);

} // namespace vl
