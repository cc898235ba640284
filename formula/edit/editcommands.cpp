/*
 * Carries out the edit commands on the active worksheet: find and replace text, sort a selection's
 * rows, convert contents, insert or remove whole rows or columns, and paste a copied worksheet. A
 * command that changes cells records its undo entry before the change, drops that entry again when
 * the change fails, and ends with FinishCommand. Row and column edits plan every formula's new
 * text first: the edited worksheet, the others, the stored places, the waiting Cut and other
 * workbooks. So a refusal or a lack of memory there leaves the workbook as it was. Search and
 * replacement texts are cut to the search box's size before use.
 */
#include "formula/edit/editcommands.h"

#include "formula/edit/convert.h"
#include "formula/edit/cutformulas.h"
#include "formula/edit/formulaadjust.h"
#include "formula/edit/otherbooks.h"
#include "formula/edit/referenceplan.h"
#include "formula/edit/rowsort.h"
#include "formula/edit/storedplaces.h"
#include "formula/edit/undocases.h"
#include "model/formatstore.h"
#include "model/memoryguard.h"
#include "model/rowcolumnedit.h"
#include "model/rowpermute.h"
#include "model/workbook.h"
#include "model/worksheetpaste.h"

#include <algorithm>
#include <cstring>

namespace vl {

namespace {

// Keeps at most kSearchTextSize - 1 characters; a shorter text comes back whole.
std::string_view BoxText(std::string_view text) {
    return text.substr(0, std::min(text.size(), kSearchTextSize - 1));
}

} // namespace

// The newest text goes first; the list is never trimmed here.
void RememberSearchText(std::vector<std::string>& list, std::string_view text) {
    text = BoxText(text);
    // The test uses the cut text, so a long text whose first characters match an entry counts as a
    // duplicate and is not added.
    if (text.empty() || std::find(list.begin(), list.end(), text) != list.end()) return;
    list.insert(list.begin(), std::string(text));
}

bool FindCommand(CWorkbook& workbook, GridSelection& selection, std::string_view findText,
                 const SearchOptions& options) {
    CWorksheet* ws = workbook.tree.active;
    if (!ws) return workbook.error = kErrorNoWorksheet, false;
    CellRange range = selection.range;
    // A single selected cell gives no range to search within; the search then covers every column
    // of the rows from the selection's row to the sheet's end.
    if (range.c1 == range.c2 && range.r1 == range.r2) range = {0, range.r1, kLastColumn, kLastRow};
    uint16_t column = selection.range.c1;
    uint32_t row = selection.range.r1;
    // The search starts one cell after the selection's first cell. From the last column of row 4
    // it goes on at column 0 of row 5; at the sheet's last cell there is nothing after it, and
    // false comes back without a search.
    if (column >= kLastColumn) {
        if (row >= kLastRow) return false;
        column = 0;
        ++row;
    } else {
        ++column;
    }
    if (!FindNextCell(workbook, *ws, range, column, row, BoxText(findText), options)) return false;
    // A found cell becomes the whole selection and the cursor.
    selection.range = {column, row, column, row};
    selection.cursorColumn = column;
    selection.cursorRow = row;
    return true;
}

CommandResult ReplaceCommand(CWorkbook& workbook, const GridSelection& selection,
                             std::string_view findText, std::string_view replacement,
                             const SearchOptions& options, bool wholeWorksheet,
                             ReplaceCounts* counts) {
    CWorksheet* ws = workbook.tree.active;
    if (!ws) return workbook.error = kErrorNoWorksheet, CommandResult::kFailed;
    // The undo entry keeps what the replacement may change: the whole worksheet for Replace
    // All, so that its undo puts every cell back.
    const CellRange range =
        wholeWorksheet ? CellRange{0, 0, kLastColumn, kLastRow} : selection.range;
    // For Replace All, the entry keeps the whole worksheet rather than the selection.
    if (!workbook.RecordUndoRange(range, selection.cursorColumn, selection.cursorRow, true, false))
        return CommandResult::kFailed;
    // The entry keeps the user's selection, so its Undo shows the selection as it was.
    workbook.undo.entries[workbook.undo.current].selection = selection.range;
    if (!ReplaceInRange(workbook, *ws, options, BoxText(findText), BoxText(replacement), range,
                        counts)) {
        // A failed replacement leaves no undo step.
        workbook.DiscardLastUndo(true);
        return CommandResult::kFailed;
    }
    return FinishCommand(workbook, true);
}

CommandResult SortSelection(CWorkbook& workbook, const GridSelection& selection, uint32_t keyCount,
                            const uint16_t* keyColumns, const uint8_t* ascending) {
    CWorksheet* ws = workbook.tree.active;
    if (!ws) return workbook.error = kErrorNoWorksheet, CommandResult::kFailed;
    uint16_t lastColumn = 0;
    uint32_t lastRow = 0;
    // No used cells, or more keys than kMaxSortKeys, means there is nothing to do. It is not an
    // error.
    if (!ws->cells.GetUsedRange(nullptr, &lastColumn, nullptr, &lastRow) || keyCount > kMaxSortKeys)
        return CommandResult::kNothing;
    const CellRange& s = selection.range;
    // A selection wholly past the used cells has nothing to sort (clamped, it would sort
    // cells outside it).
    if (s.c1 > lastColumn || s.r1 > lastRow) return CommandResult::kNothing;
    // The selection is clamped to the used cells. Whole columns selected over used rows 0..9 sort
    // only those ten rows.
    const CellRange rect{s.c1, s.r1, std::min(s.c2, lastColumn), std::min(s.r2, lastRow)};
    // At least two rows are needed; a single row sorts to itself.
    if (rect.r1 >= rect.r2 || rect.c1 > rect.c2) return CommandResult::kNothing;
    CEvalContext* ctx = EditContext(workbook);
    const uint32_t count = rect.r2 - rect.r1 + 1;
    // The block holds one row number per row of the rectangle.
    BlockPtr block(static_cast<uint8_t*>(AllocBlock(count * sizeof(uint32_t))));
    if (!ctx || !block) return workbook.error = kErrorWorksheetMemory, CommandResult::kFailed;
    auto* perm = reinterpret_cast<uint32_t*>(block.get());
    // SortRows fills perm with the new row order, and PermuteRangeRows then applies it to the
    // rectangle.
    SortRows(*ctx, ws->cells, rect.r1, rect.r2, keyCount, keyColumns, ascending, perm);
    if (!PermuteRangeRows(workbook, *ws, rect, perm)) return CommandResult::kFailed;
    // The entry keeps the permutation: carried out, it sends every row back.
    workbook.RecordUndoSort(rect, selection.cursorColumn, selection.cursorRow, std::move(block));
    workbook.undo.entries[workbook.undo.current].selection = selection.range;
    return FinishCommand(workbook, true);
}

CommandResult ConvertContentsCommand(CWorkbook& workbook, const GridSelection& selection,
                                     uint16_t command) {
    // An unknown command gives kNothing, even with no active worksheet.
    const int mode = ConvertModeOfCommand(command);
    CWorksheet* ws = workbook.tree.active;
    if (mode < 0) return CommandResult::kNothing;
    if (!ws) return workbook.error = kErrorNoWorksheet, CommandResult::kFailed;
    if (!workbook.RecordUndoRange(selection.range, selection.cursorColumn, selection.cursorRow,
                                  true, false))
        return CommandResult::kFailed;
    if (!ConvertContents(workbook, *ws, selection.range, uint8_t(mode))) {
        workbook.DiscardLastUndo(true);
        return CommandResult::kFailed;
    }
    return FinishCommand(workbook, true);
}

namespace {

// The last rows (columns) of the sheet, which an insertion of `count` pushes off it.
CellRange EdgePushedOff(bool rows, uint32_t count) {
    if (rows) {
        // Inserting 3 rows pushes off rows kLastRow - 2 through kLastRow across all columns.
        // Because n is capped at kLastRow, the first row is at least 1; FormatsIn relies on that.
        const uint32_t n = std::min(count, kLastRow);
        return {0, kLastRow - n + 1, kLastColumn, kLastRow};
    }
    // For columns, the edge spans rows 0 to kLastRow and starts at column 1 or later.
    const uint16_t n = uint16_t(std::min<uint32_t>(count, kLastColumn));
    return {uint16_t(kLastColumn - n + 1), 0, kLastColumn, kLastRow};
}

// Whether any run or column entry gives the edge a format. Runs stand in row order: for the
// last rows only the last run can tell.
bool FormatsIn(const CFormatStore& formats, const CellRange& rect) {
    // Rows-edge ranges start past row 0 and columns-edge ranges start at row 0 (see
    // EdgePushedOff), so r1 alone tells the two kinds apart.
    const bool lastRows = rect.r1 > 0;
    const Page* last = nullptr;
    // Finds the last page that holds at least one whole run; that page's final run is the last in
    // row order.
    for (const Page* page = formats.runs.FirstPage(); page; page = page->next)
        if (page->used >= kFormatRunSize) last = page;
    if (lastRows)
        return last && LoadFormatRun(last->payload + last->used - kFormatRunSize).row >= rect.r1;
    for (const Page* page = formats.runs.FirstPage(); page; page = page->next)
        for (uint32_t at = 0; at + kFormatRunSize <= page->used; at += kFormatRunSize) {
            const FormatRun run = LoadFormatRun(page->payload + at);
            if (run.row >= rect.r1 && run.row <= rect.r2 && run.lastColumn >= rect.c1 &&
                run.firstColumn <= rect.c2)
                return true;
        }
    static const ColumnEntry kDefault{};
    for (uint32_t c = rect.c1; c <= rect.c2; ++c)
        if (std::memcmp(&formats.columns[c], &kDefault, sizeof kDefault) != 0) return true;
    return false;
}

// One insertion or removal of whole rows or columns, with its undo entry. The formulas'
// new texts are planned first, so that a refusal or a lack of memory changes nothing.
CommandResult RowsOrColumns(CWorkbook& workbook, const GridSelection& selection, bool rows,
                            bool insert) {
    CWorksheet* ws = workbook.tree.active;
    CEvalContext* ctx = EditContext(workbook);
    if (!ws) return workbook.error = kErrorNoWorksheet, CommandResult::kFailed;
    if (!ctx) return CommandResult::kFailed;
    const CellRange& s = selection.range;
    RangeDescriptor span;
    // The span covers whole rows s.r1..s.r2 or whole columns s.c1..s.c2, and is the range every
    // formula is rewritten against.
    MakeRangeDescriptor(
        rows ? CellRange{0, s.r1, kLastColumn, s.r2} : CellRange{s.c1, 0, s.c2, kLastRow}, &span);
    const uint8_t mode = rows ? (insert ? kAdjustRowsInserted : kAdjustRowsRemoved)
                              : (insert ? kAdjustColumnsInserted : kAdjustColumnsRemoved);
    const ErrorCode full = rows ? kErrorNoEmptyRows : kErrorNoEmptyColumns;
    // A removal always fits; an insertion needs the pushed-off rows or columns to be free of
    // cells.
    const bool fit =
        !insert || (rows ? RowsInsertFit(ws->cells, s.r1, s.r2 - s.r1 + 1)
                         : ColumnsInsertFit(ws->cells, s.c1, uint16_t(s.c2 - s.c1 + 1)));
    if (!fit) return workbook.error = full, CommandResult::kFailed;
    // One plan over every worksheet: the edited one's formulas move with its cells, the
    // others' keep reaching the cells they named there.
    std::vector<FormulaText> texts, lost;
    FormulaPlan others;
    const bool planned = GuardWorksheetMemory(workbook, [&] {
        // Formulas lost with removed cells are collected only for a removal. Any planning failure
        // here is reported as the no-room error of this edit.
        if (PlanFormulasAfterEdit(*ctx, ws->cells, mode, span, texts, insert ? nullptr : &lost) &&
            PlanOtherWorksheets(*ctx, workbook, *ws, mode, span, others)) {
            PlanStoredPlacesAfterEdit(workbook, *ws, mode, span, others);
            PlanCutAfterEdit(*ctx, workbook, *ws, mode, span, others);
            return true;
        }
        return workbook.error = full, false;
    });
    if (!planned) return CommandResult::kFailed;
    // Every planned text must still fit its field before anything is recorded.
    if (!TextsFitFields(workbook, *ctx, *ws, texts) || !PlanFitsFields(workbook, *ctx, others))
        return CommandResult::kFailed;
    std::vector<OtherBookPlan> otherBooks;
    const auto rewrite = [&](CEvalContext& c, std::string_view text, uint16_t column, uint32_t row,
                             const CWorksheet& own, std::string& out) {
        // Formulas of other workbooks are rewritten against their own sheet's cells and those of
        // the edited sheet.
        return AdjustFormulaText(c, text, column, row, mode, span, out, nullptr, &own.cells,
                                 &ws->cells);
    };
    if (!GuardWorksheetMemory(
            workbook, [&] { return PlanOtherWorkbooks(workbook, rewrite, full, otherBooks); }))
        return CommandResult::kFailed;
    // Packed now, so that keeping them after the edit cannot fail.
    uint32_t lostSize = 0;
    BlockPtr lostBlock;
    // Packed before the edit, so that keeping the lost texts afterwards needs no memory.
    if (!lost.empty() && !(lostBlock = PackFormulaTexts(lost, lostSize)))
        return Fail(workbook, kErrorWorksheetMemory), CommandResult::kFailed;
    const uint16_t cc = selection.cursorColumn;
    const uint32_t cr = selection.cursorRow;
    // Formats that an insertion pushes off the sheet's edge are kept in an entry of their
    // own, undone and redone with the insertion's, so that its Undo brings them back.
    const CellRange edge = EdgePushedOff(rows, rows ? s.r2 - s.r1 + 1 : uint32_t(s.c2 - s.c1 + 1));
    const bool edgeKept = insert && FormatsIn(ws->formats, edge);
    if (edgeKept && !workbook.RecordUndoRange(edge, cc, cr, false, true)) {
        workbook.DiscardLastUndo(true);
        return Fail(workbook, kErrorWorksheetMemory), CommandResult::kFailed;
    }
    // Undone last, this entry gives the view its selection: the user's, not the edge.
    if (edgeKept) workbook.undo.entries[workbook.undo.current].selection = s;
    // Drops the insertion's or removal's entry, then the edge's entry when there is one.
    const auto discard = [&] {
        workbook.DiscardLastUndo(true);
        if (edgeKept) workbook.DiscardLastUndo(true);
    };
    // The edge's entry and the insertion's are one edit, kept or dropped whole.
    workbook.undo.joinNext = edgeKept;
    if (insert && rows) workbook.RecordUndoInsertRows(s, cc, cr, s.r1, s.r2);
    if (insert && !rows) workbook.RecordUndoInsertColumns(s, cc, cr, s.c1, s.c2);
    // A removal's entry keeps a copy of the removed rows or columns, and that copy can fail. The
    // insertion entries' results are not checked.
    if (!insert && !(rows ? workbook.RecordUndoRowsCopy(s, cc, cr, s.r1, s.r2)
                          : workbook.RecordUndoColumnsCopy(s, cc, cr, s.c1, s.c2)))
        return CommandResult::kFailed;
    workbook.undo.joinNext = false;
    UndoEntry& entry = workbook.undo.entries[workbook.undo.current];
    PreparedExchange ex;
    // The planned rewrites of other worksheets, stored places and the Cut go into the entry before
    // the cells move. If they cannot be committed, both entries are dropped.
    if (!PrepareKeep(workbook, std::move(others), ex) || !CommitExchange(workbook, entry, ex)) {
        discard();
        return CommandResult::kFailed;
    }
    // The worksheet edit sets workbook.error itself when it fails.
    const bool done = rows ? (insert ? InsertWorksheetRows(*ws, s.r1, s.r2, workbook.error)
                                     : RemoveWorksheetRows(*ws, s.r1, s.r2, workbook.error))
                           : (insert ? InsertWorksheetColumns(*ws, s.c1, s.c2, workbook.error)
                                     : RemoveWorksheetColumns(*ws, s.c1, s.c2, workbook.error));
    if (!done) {
        // The committed rewrites are taken back before the entries are dropped, so a failed edit
        // leaves every formula as it was.
        RevertExchange(entry, ex);
        discard();
        return CommandResult::kFailed;
    }
    // The lost formulas go into the entry only once the edit has succeeded, so its Undo can put
    // them back.
    undocase::KeepLostBlock(entry, std::move(lostBlock), lostSize);
    // Only memory can fail from here; the edit then stays, with its undo entry.
    if (!ApplyOtherWorkbooks(otherBooks, &entry) || !ReplaceFormulaTexts(ws->cells, texts)) {
        workbook.error = kErrorWorksheetMemory;
        return FinishCommand(workbook, false);
    }
    return FinishCommand(workbook, true);
}

} // namespace

CommandResult InsertRowsCommand(CWorkbook& workbook, const GridSelection& selection) {
    return RowsOrColumns(workbook, selection, true, true);
}

CommandResult RemoveRowsCommand(CWorkbook& workbook, const GridSelection& selection) {
    return RowsOrColumns(workbook, selection, true, false);
}

CommandResult InsertColumnsCommand(CWorkbook& workbook, const GridSelection& selection) {
    return RowsOrColumns(workbook, selection, false, true);
}

CommandResult RemoveColumnsCommand(CWorkbook& workbook, const GridSelection& selection) {
    return RowsOrColumns(workbook, selection, false, false);
}

CTreeItem* PasteWorksheetCommand(CWorkbook& workbook, const GridSelection& selection,
                                 CTreeItem* target, UndoHistory& history, int32_t index) {
    // Copies the worksheet kept in the history entry into the tree at the target. On failure no
    // undo entry is recorded.
    CTreeItem* first = CopyWorksheetUnique(workbook, target, history, index);
    if (!first) return nullptr;
    // The undo entry records where the first new item stands in the tree.
    workbook.RecordUndoTreeChange(selection.range, selection.cursorColumn, selection.cursorRow,
                                  GetTreeItemIndex(first, workbook.tree.first));
    FinishCommand(workbook, true);
    return first;
}

} // namespace vl
