/*
 * Keeps the formulas of a pending Cut and rewrites them as the sheet changes before the Paste.
 * KeepCutFormulas copies each formula cell of the cut block from an undo entry's scratch sheet
 * into workbook.cutPlace.formulas, with offsets from the block's corner. The planning functions
 * find where the Cut's place now stands and rewrite each kept formula as if it stood there,
 * through RewriteKept. PlanCut then adds either the new place and changed texts, or the Cut's end,
 * to the plan entry for the cut sheet. CutFormulasAt gives where the kept formulas land at a paste
 * target.
 */
#include "formula/edit/cutformulas.h"

#include "formula/edit/formulaadjust.h"
#include "formula/edit/storedplaces.h"
#include "formula/translate.h"
#include "model/cellstore.h"
#include "model/undoentry.h"
#include "model/workbook.h"

#include <algorithm>
#include <new>
#include <string>

namespace vl {

namespace {

// The Cut's sheet plan, where its place and formulas are exchanged.
std::vector<FormulaText>& CutTexts(FormulaPlan& plan, const CWorkbook& workbook) {
    CWorksheet* sheet = const_cast<CWorksheet*>(workbook.cutPlace.sheet);
    // At most one plan entry is made per sheet; an existing one is reused.
    for (SheetTexts& s : plan)
        if (s.sheet == sheet) return s.texts;
    plan.push_back({sheet, {}});
    return plan.back().texts;
}

// Rewrites every kept formula standing at `place` by `rewrite(text, column, row, out)`; the
// changed ones go in `texts`. False when one cannot follow.
template <class Rewrite>
bool RewriteKept(const CWorkbook& workbook, const CellRange& place, const CutPieces& rows,
                 const CutPieces& columns, std::vector<FormulaText>& texts, Rewrite&& rewrite) {
    const auto& formulas = workbook.cutPlace.formulas;
    std::string out;
    for (uint32_t i = 0; i < formulas.size(); ++i) {
        const auto& f = formulas[i];
        // Each formula is rewritten at the cell it would land on: the place's corner plus its
        // offset mapped through CutOffset.
        const uint16_t column = uint16_t(place.c1 + CutOffset(columns, f.column));
        if (!rewrite(f.text, column, uint32_t(place.r1 + CutOffset(rows, f.row)), out) ||
            out.size() > kMaxFormulaText)
            return false;
        // Only changed texts are planned, addressed by their index in cutPlace.formulas.
        if (out != f.text) texts.push_back({kCutFormulaColumn, i, out});
    }
    return true;
}

// The plan's texts for the Cut: its place and formulas, or its end.
bool SamePieces(const CutPieces& a, const CutPieces& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](auto& x, auto& y) {
               // Pieces match on from and at only.
               return x.from == y.from && x.at == y.at;
           });
}

void PlanCut(const CWorkbook& workbook, bool follows, const CellRange& place, const CutPieces& rows,
             const CutPieces& columns, std::vector<FormulaText>& formulas, FormulaPlan& plan) {
    const auto& cut = workbook.cutPlace;
    const bool moved = place.c1 != cut.range.c1 || place.r1 != cut.range.r1 ||
                       place.c2 != cut.range.c2 || place.r2 != cut.range.r2 ||
                       !SamePieces(rows, cut.rows) || !SamePieces(columns, cut.columns);
    // With the same place, same pieces and no changed text, nothing is planned.
    if (follows && !moved && formulas.empty()) return;
    std::vector<FormulaText>& into = CutTexts(plan, workbook);
    if (!follows) {
        // When the Cut cannot follow, only its end is planned from the old range, and any
        // rewritten texts are dropped.
        into.push_back({kCutPlaceColumn, 0, CutPlaceText(false, cut.range, cut.rows, cut.columns)});
        return;
    }
    // The new place is planned only if it changed, followed by the changed formulas.
    if (moved) into.push_back({kCutPlaceColumn, 0, CutPlaceText(true, place, rows, columns)});
    into.insert(into.end(), formulas.begin(), formulas.end());
}

} // namespace

bool KeepCutFormulas(CWorkbook& workbook, const UndoHistory& copies, int32_t index) {
    auto& cut = workbook.cutPlace;
    // Cleared first, so a missing entry, or one that holds no cells, leaves no formulas and still
    // returns true.
    cut.formulas.clear();
    const UndoEntry* entry =
        index >= 0 && index <= kUndoSpareSlot ? &copies.entries[index] : nullptr;
    const CWorksheet* scratch = entry ? entry->Scratch() : nullptr;
    if (!scratch || !(entry->holds & kHoldsCells)) return true;
    const CellRange kept = entry->blockDescriptor.Range();
    try {
        CellCursor cursor{kAdvance, scratch->cells.StartPageForRow(kept.r1), 0};
        while (const uint8_t* r = GetNextCellInRange(cursor, kept)) {
            if (!cell::IsFormula(r)) continue;
            cut.formulas.push_back({uint16_t(cell::Column(r) - kept.c1),
                                    uint32_t(cell::Row(r) - kept.r1),
                                    std::string(cell::Formula(r))});
        }
    } catch (const std::bad_alloc&) {
        // On allocation failure the Cut stops waiting, so the planning functions return early from
        // then on.
        cut.formulas.clear();
        cut.waiting = false;
        return false;
    }
    return true;
}

void PlanCutAfterEdit(CEvalContext& ctx, const CWorkbook& workbook, const CWorksheet& edited,
                      uint8_t mode, const RangeDescriptor& range, FormulaPlan& plan) {
    const auto& cut = workbook.cutPlace;
    if (!cut.waiting || !cut.sheet) return;
    CellRange place = cut.range;
    CutPieces rows = cut.rows, columns = cut.columns;
    std::vector<FormulaText> texts;
    ctx.qualifiers.Begin();
    // The && skips the rewrites when the edit ends the Cut.
    const bool follows =
        CutPlaceAfterEdit(workbook, edited, mode, range, place, rows, columns) &&
        RewriteKept(workbook, place, rows, columns, texts,
                    [&](std::string_view text, uint16_t column, uint32_t row, std::string& out) {
                        return AdjustFormulaText(ctx, text, column, row, mode, range, out, nullptr,
                                                 &cut.sheet->cells, &edited.cells);
                    });
    ctx.qualifiers.End();
    PlanCut(workbook, follows, place, rows, columns, texts, plan);
}

void PlanCutAfterMove(CEvalContext& ctx, const CWorkbook& workbook, const CWorksheet& edited,
                      const BlockMove& move, FormulaPlan& plan) {
    const auto& cut = workbook.cutPlace;
    // A pasted move leaves the Cut unplanned.
    if (!cut.waiting || !cut.sheet || move.pasted) return;
    CellRange place = cut.range;
    const CutMove taken = CutPlaceAfterMove(workbook, edited, move, place);
    std::vector<FormulaText> texts;
    ctx.qualifiers.Begin();
    const bool follows =
        taken != CutMove::kEnded &&
        RewriteKept(workbook, place, cut.rows, cut.columns, texts,
                    [&](std::string_view text, uint16_t column, uint32_t row, std::string& out) {
                        // kCarried tells the adjustment that the block moved with the Cut.
                        return AdjustFormulaTextForMove(ctx, text, column, row, move,
                                                        taken == CutMove::kCarried,
                                                        &cut.sheet->cells, &edited.cells, out);
                    });
    ctx.qualifiers.End();
    PlanCut(workbook, follows, place, cut.rows, cut.columns, texts, plan);
}

void PlanCutRewrite(const CWorkbook& workbook, const CutRewrite& rewrite, FormulaPlan& plan) {
    const auto& cut = workbook.cutPlace;
    if (!cut.waiting || !cut.sheet) return;
    std::vector<FormulaText> texts;
    // The place stays, so moved is false and only changed texts, or the end, are planned.
    const bool follows = RewriteKept(workbook, cut.range, cut.rows, cut.columns, texts, rewrite);
    PlanCut(workbook, follows, cut.range, cut.rows, cut.columns, texts, plan);
}

std::vector<FormulaText> CutFormulasAt(const CWorkbook& workbook, const CellRange& to) {
    std::vector<FormulaText> texts;
    const auto& cut = workbook.cutPlace;
    // Texts are given as kept, without rewriting; only their positions are mapped from to's
    // corner.
    for (const auto& f : cut.formulas)
        texts.push_back({uint16_t(to.c1 + CutOffset(cut.columns, f.column)),
                         uint32_t(to.r1 + CutOffset(cut.rows, f.row)), f.text});
    return texts;
}

} // namespace vl
