/*
 * Plans how positions kept outside cells follow an edit of a worksheet: chart series ranges,
 * container anchors, the print range, inspect entries, and the place and formulas of a Cut that
 * waits for its Paste. Each position is carried as the text of a FormulaText whose column is a
 * stored-place column, so it travels in a FormulaPlan next to the cell formulas. ReadStoredPlace
 * and WriteStoredPlace move such texts between a plan and the workbook. Row and column edits go
 * through Span and Follow, block moves through MovedCell, and tree path changes through
 * PlanInspectPaths. For each dimension, a waiting Cut keeps runs (CutPieces) that map offsets of
 * the block as cut to offsets of its place now, so rows inserted between cut rows widen the place
 * without ending the Cut.
 */
#include "formula/edit/storedplaces.h"

#include "model/container.h"
#include "model/inspectedcell.h"
#include "model/workbook.h"
#include "model/worksheettree.h"
#include "platform/core/cp1252.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vl {

namespace {

// The edit along one dimension, as the formulas' rules see it.
struct Span {
    // rows tells whether the edit is on rows rather than columns, and inserted whether they were
    // inserted rather than removed. first to last is the edited span and count its size; limit is
    // the sheet's size along that dimension.
    bool rows, inserted;
    int64_t first, last, count, limit;
};

// Example: removing rows 3 to 5 gives first 3, last 5, count 3 and limit kMaxRows.
Span MakeSpan(uint8_t mode, const RangeDescriptor& range) {
    const bool rows = mode == kAdjustRowsInserted || mode == kAdjustRowsRemoved;
    const int64_t first = rows ? range.r1 : range.c1, last = rows ? range.r2 : range.c2;
    return {rows,
            mode == kAdjustRowsInserted || mode == kAdjustColumnsInserted,
            first,
            last,
            last - first + 1,
            rows ? int64_t(kMaxRows) : int64_t(kMaxColumns)};
}

// Where position x stands after the edit; `gone` when it was removed (it then stands where
// the removed ones were).
int64_t Follow(const Span& s, int64_t x, bool& gone) {
    gone = false;
    // Example: after rows 3 to 5 are removed, 2 stays 2, 4 is gone and stands at 3, and 7 becomes
    // 4. Inserting 3 rows at 3 moves 7 to 10, clamped to the sheet's last row or column.
    if (x < s.first) return x;
    if (s.inserted) return std::min(x + s.count, s.limit - 1);
    if (x <= s.last) return gone = true, s.first;
    return x - s.count;
}

char* SeriesText(CWorksheet& ws, uint32_t place) {
    // Decodes the place that ForEachSeries packs: container id in the high 16 bits, slot in the
    // next 8, series in the low 8. Null when any part no longer names a chart.
    CContainer* c = FindContainer(ws, uint16_t(place >> 16));
    const uint32_t slot = (place >> 8) & 0xFF, series = place & 0xFF;
    if (!c || slot >= kMaxContainerObjects || series >= kChartSeries || !c->slots[slot].chart)
        return nullptr;
    return c->slots[slot].chart->series[series].settings.dataArray;
}

// Anchors, print ranges and inspect entries travel as their record bytes, so that a plan can hold
// them as texts; these strings may hold zero bytes, so their length is given explicitly.
std::string AnchorText(const CellRef& anchor) {
    uint8_t bytes[kCellRefSize];
    WriteCellRef(bytes, anchor);
    return std::string(reinterpret_cast<const char*>(bytes), kCellRefSize);
}

std::string PrintText(uint8_t kind, const RangeDescriptor& range) {
    uint8_t bytes[1 + kRangeDescriptorSize];
    bytes[0] = kind;
    WriteRangeDescriptor(bytes + 1, range);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

std::string InspectText(const InspectedCellRecord& r) {
    uint8_t bytes[kInspectedCellRecordSize];
    WriteInspectedCellRecord(bytes, r);
    return std::string(reinterpret_cast<const char*>(bytes), kInspectedCellRecordSize);
}

// The rows (columns) inserted between the cut ones: they all stand before the last run,
// which reaches the place's end (an insertion grows the place only strictly inside it).
uint32_t InsertedInside(const CutPieces& pieces) {
    // Each piece is (from, at): an offset in the block as cut and the offset where that run stands
    // in the place now. The first run starts at 0 in both, so the last run's at minus from counts
    // every row inserted between cut ones; for {0,0},{4,7} that is 3.
    return pieces.empty() ? 0 : pieces.back().at - pieces.back().from;
}

// Where the run of piece i ends now (one past its last), counted from the place's first.
uint32_t PieceEnd(const CutPieces& pieces, size_t i, uint32_t cutLength) {
    return pieces[i].at + CutRunLength(pieces, i, cutLength);
}

// `count` rows (columns) inserted at offset k of a place `length` long, strictly inside it:
// the runs from k on stand further, a run that spans k is split there.
void GrowPieces(CutPieces& pieces, uint32_t length, uint32_t k, uint32_t count) {
    // cutLength is the length of the block as cut, without the rows inserted between its runs.
    const uint32_t cutLength = length - InsertedInside(pieces);
    // An empty list stands for one run covering the whole block, so that run is made explicit
    // before it can be split.
    if (pieces.empty()) pieces.push_back({0, 0});
    for (size_t i = 0; i < pieces.size(); ++i) {
        const uint32_t end = PieceEnd(pieces, i, cutLength);
        // A run split at k gets a new run starting at k. That new run is visited next and, as its
        // at equals k, moves by count. Example: length 10 with no pieces and 3 inserted at 4 gives
        // {0,0},{4,7}.
        if (pieces[i].at < k && k < end) {
            pieces.insert(pieces.begin() + ptrdiff_t(i) + 1,
                          {pieces[i].from + (k - pieces[i].at), k});
            continue;
        }
        if (pieces[i].at >= k) pieces[i].at += count;
    }
}

// `count` rows (columns) removed from offset k of a place `length` long: false when any of
// them is a cut one. Removed from between the cut ones, they shrink the place as they shrink
// a stored range: the runs after them stand nearer, and runs brought together join.
bool ShrinkPieces(CutPieces& pieces, uint32_t length, uint32_t k, uint32_t count) {
    const uint32_t cutLength = length - InsertedInside(pieces);
    for (size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].at < k + count && k < PieceEnd(pieces, i, cutLength)) return false;
    // An empty list means the place has no gaps: every row is a cut one, so nothing can be removed
    // from inside it.
    if (pieces.empty()) return false;
    for (auto& p : pieces)
        if (p.at > k) p.at -= count;
    // Runs that now touch are joined. Example: for {0,0},{4,7} at length 13, removing 3 at 4 moves
    // the second run to 4, where the first ends, so it is dropped.
    for (size_t i = 0; i + 1 < pieces.size();) {
        if (PieceEnd(pieces, i, cutLength) == pieces[i + 1].at)
            pieces.erase(pieces.begin() + ptrdiff_t(i) + 1);
        else
            ++i;
    }
    if (pieces.size() == 1) pieces.clear(); // the block stands as it was cut
    return true;
}

// Where the waiting Cut's cells stand after the edit along one dimension: they move whole,
// grow by rows (columns) inserted between them and shrink back by those removed from between
// them, or the Cut ends (false) when the edit removes any of them or pushes them off the
// sheet, as its block could no longer move whole.
bool FollowCut(const Span& s, int64_t& lo, int64_t& hi, CutPieces& pieces) {
    // A place that lies wholly before the edited span is left alone.
    if (hi < s.first) return true;
    if (s.inserted) {
        // An insertion that would push the place's last row off the sheet ends the Cut.
        if (hi + s.count > s.limit - 1) return false;
        // As hi is at least first here, the insertion point lies strictly inside the place only
        // when lo precedes first; at or before lo the whole place shifts.
        if (lo < s.first)
            GrowPieces(pieces, uint32_t(hi - lo + 1), uint32_t(s.first - lo), uint32_t(s.count));
        else
            lo += s.count;
        hi += s.count;
        return true;
    }
    // As hi is at least first here, lo <= last means the removed span meets the place.
    if (lo <= s.last) {
        // A removal that starts at or before lo takes the place's first row, which is a cut one;
        // otherwise ShrinkPieces decides.
        if (lo >= s.first ||
            !ShrinkPieces(pieces, uint32_t(hi - lo + 1), uint32_t(s.first - lo), uint32_t(s.count)))
            return false;
        hi -= s.count;
        return true;
    }
    // The removed span lies wholly before the place, which moves nearer by count.
    lo -= s.count, hi -= s.count;
    return true;
}

// Writes a u32 count, then the from and at of each piece, each value as four little-endian bytes.
void AppendPieces(std::string& out, const CutPieces& pieces) {
    const auto put = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
    };
    put(uint32_t(pieces.size()));
    for (const auto& p : pieces) put(p.from), put(p.at);
}

// Reads what AppendPieces wrote from `at`; false when the text is short.
bool ReadPieces(const std::string& text, size_t& at, CutPieces& pieces) {
    const auto get = [&](uint32_t& v) {
        if (at + 4 > text.size()) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(text[at + i])) << (8 * i);
        at += 4;
        return true;
    };
    uint32_t n = 0;
    // The count is checked against the bytes left, 8 per piece, before resizing, so a short text
    // cannot ask for more pieces than it holds.
    if (!get(n) || n > (text.size() - at) / 8) return false;
    pieces.resize(n);
    for (auto& p : pieces)
        if (!get(p.from) || !get(p.at)) return false;
    return true;
}

CPagedList& InspectList(const CWorkbook& workbook) {
    // Reading an item needs the list's page index, which reading leaves as it was.
    return const_cast<CPagedList&>(workbook.inspectedCells);
}

// Returns the worksheet's entry in the plan, appending an empty one when it has none, so that
// texts for one worksheet stay in one entry.
SheetTexts& SheetPlan(FormulaPlan& plan, CWorksheet& ws) {
    for (SheetTexts& s : plan)
        if (s.sheet == &ws) return s;
    plan.push_back({&ws, {}});
    return plan.back();
}

// Compares the first n characters without case; callers check the lengths first.
bool SamePath(const char* a, std::string_view b, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (CharUpper1252(a[i]) != CharUpper1252(b[i])) return false;
    return true;
}

// Calls visit(index, record) for each inspect entry that names `ws`.
template <class Visit>
void ForEachInspectedOn(const CWorkbook& workbook, const CWorksheet& ws, Visit&& visit) {
    std::string path;
    BuildTreeItemPath(&ws, path, false);
    CPagedList& list = InspectList(workbook);
    for (uint32_t i = 0; i < list.ItemCount(); ++i) {
        // visit gets a copy of the record that it may change; the list itself is not written.
        InspectedCellRecord r;
        // An entry matches only when its path equals the worksheet's full path, up to case.
        if (GetInspectedCell(list, i, r) && std::strlen(r.worksheet) == path.size() &&
            SamePath(r.worksheet, path, path.size()))
            visit(i, r);
    }
}

} // namespace

// Byte 0 holds the waiting flag as 1 or 0, followed by the range descriptor bytes, then the row
// pieces and the column pieces as AppendPieces writes them. The kCutPlaceColumn case of
// WriteStoredPlace reads this layout back.
std::string CutPlaceText(bool waiting, const CellRange& r, const CutPieces& rows,
                         const CutPieces& columns) {
    uint8_t bytes[1 + kRangeDescriptorSize];
    bytes[0] = waiting ? 1 : 0;
    RangeDescriptor range;
    MakeRangeDescriptor(r, &range);
    WriteRangeDescriptor(bytes + 1, range);
    std::string out(reinterpret_cast<const char*>(bytes), sizeof bytes);
    AppendPieces(out, rows);
    AppendPieces(out, columns);
    return out;
}

// A run reaches to where the next run starts in the block as cut; the last run reaches the block's
// end.
uint32_t CutRunLength(const CutPieces& pieces, size_t i, uint32_t cutLength) {
    return (i + 1 < pieces.size() ? pieces[i + 1].from : cutLength) - pieces[i].from;
}

// Maps offset x of the block as cut to its offset in the place now, through the last run starting
// at or before x. With no runs the offset is unchanged; with {0,0},{4,7}, 5 maps to 8.
uint32_t CutOffset(const CutPieces& pieces, uint32_t x) {
    for (size_t i = pieces.size(); i-- > 0;)
        if (pieces[i].from <= x) return pieces[i].at + (x - pieces[i].from);
    return x;
}

bool CutPlaceAfterEdit(const CWorkbook& workbook, const CWorksheet& edited, uint8_t mode,
                       const RangeDescriptor& range, CellRange& place, CutPieces& rows,
                       CutPieces& columns) {
    // Only a Cut waiting on the edited worksheet follows the edit; any other keeps its place and
    // the call returns true.
    if (workbook.cutPlace.sheet != &edited) return true;
    const Span s = MakeSpan(mode, range);
    int64_t lo = s.rows ? place.r1 : place.c1, hi = s.rows ? place.r2 : place.c2;
    // place and the edited dimension's pieces change in place; on false the Cut ends, and neither
    // has been changed.
    if (!FollowCut(s, lo, hi, s.rows ? rows : columns)) return false;
    if (s.rows)
        place.r1 = uint32_t(lo), place.r2 = uint32_t(hi);
    else
        place.c1 = uint16_t(lo), place.c2 = uint16_t(hi);
    return true;
}

CutMove CutPlaceAfterMove(const CWorkbook& workbook, const CWorksheet& edited,
                          const BlockMove& move, CellRange& place) {
    // Its own Paste ends the Cut; another worksheet's move leaves its cells.
    if (workbook.cutPlace.sheet != &edited || move.pasted) return CutMove::kStays;
    const CellRange& s = move.source;
    const CellRange r = place;
    // all means the place lies wholly inside the moved block; some means it overlaps the block at
    // all.
    const bool all = r.c1 >= s.c1 && r.c2 <= s.c2 && r.r1 >= s.r1 && r.r2 <= s.r2;
    const bool some = r.c1 <= s.c2 && r.c2 >= s.c1 && r.r1 <= s.r2 && r.r2 >= s.r1;
    // A turn keeps a single cell whole but rearranges a larger place, which then no longer stands
    // as it was cut.
    const bool turned = move.turn && (r.c1 != r.c2 || r.r1 != r.r2);
    if (!some) return CutMove::kStays;
    // A place partly in the block, turned, or carried to another worksheet ends the Cut.
    if (!all || turned || move.into) return CutMove::kEnded;
    int64_t c1 = r.c1, r1 = r.r1, c2 = r.c2, r2 = r.r2;
    // Both corners follow the move.
    MovedCell(move, c1, r1);
    MovedCell(move, c2, r2);
    place = {uint16_t(c1), uint32_t(r1), uint16_t(c2), uint32_t(r2)};
    return CutMove::kCarried;
}

// Gives the text now held at a plan's stored place, in the form the planners write. False when the
// place no longer exists, such as a gone container, chart, inspect entry or Cut formula, or a Cut
// on another worksheet.
bool ReadStoredPlace(CWorkbook& workbook, CWorksheet& ws, const FormulaText& t, std::string& out) {
    switch (t.column) {
    case kSeriesColumn:
        if (const char* text = SeriesText(ws, t.row)) return out = text, true;
        return false;
    case kAnchorColumn:
        if (const CContainer* c = FindContainer(ws, uint16_t(t.row)))
            return out = AnchorText(c->settings.anchor), true;
        return false;
    case kPrintRangeColumn:
        // The print range is part of the page setup and can always be read.
        return out = PrintText(ws.pageSetup.printRangeKind, ws.pageSetup.printRange), true;
    case kInspectColumn: {
        InspectedCellRecord r;
        if (!GetInspectedCell(workbook.inspectedCells, t.row, r)) return false;
        return out = InspectText(r), true;
    }
    case kCutPlaceColumn:
        if (workbook.cutPlace.sheet != &ws) return false;
        return out = CutPlaceText(workbook.cutPlace.waiting, workbook.cutPlace.range,
                                  workbook.cutPlace.rows, workbook.cutPlace.columns),
               true;
    case kCutFormulaColumn:
        if (workbook.cutPlace.sheet != &ws || t.row >= workbook.cutPlace.formulas.size())
            return false;
        return out = workbook.cutPlace.formulas[t.row].text, true;
    default:
        return false;
    }
}

// Counterpart of ReadStoredPlace: a text whose size does not fit its field, or a place that is no
// longer found, is skipped without any change.
void WriteStoredPlace(CWorkbook& workbook, CWorksheet& ws, const FormulaText& t) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(t.text.data());
    switch (t.column) {
    case kSeriesColumn:
        // The text must leave room for its terminating zero, which memcpy copies along.
        if (char* text = SeriesText(ws, t.row); text && t.text.size() < kDataArraySize)
            std::memcpy(text, t.text.c_str(), t.text.size() + 1);
        break;
    case kAnchorColumn:
        if (CContainer* c = FindContainer(ws, uint16_t(t.row)); c && t.text.size() == kCellRefSize)
            ReadCellRef(bytes, c->settings.anchor);
        break;
    case kPrintRangeColumn:
        if (t.text.size() == 1 + kRangeDescriptorSize) {
            ws.pageSetup.printRangeKind = bytes[0];
            ReadRangeDescriptor(bytes + 1, ws.pageSetup.printRange);
        }
        break;
    case kInspectColumn:
        if (void* item = workbook.inspectedCells.GetItem(t.row, kInspectedCellRecordSize);
            item && t.text.size() == kInspectedCellRecordSize) {
            InspectedCellRecord r;
            ReadInspectedCellRecord(bytes, r);
            WriteInspectedCellRecord(static_cast<uint8_t*>(item), r);
        }
        break;
    case kCutPlaceColumn:
        if (workbook.cutPlace.sheet == &ws && t.text.size() >= 1 + kRangeDescriptorSize) {
            RangeDescriptor range;
            ReadRangeDescriptor(bytes + 1, range);
            auto& cut = workbook.cutPlace;
            size_t at = 1 + kRangeDescriptorSize;
            try {
                CutPieces rows, columns;
                // The Cut stays waiting only when both piece lists were read in full and the
                // stored flag is set; a short text ends it.
                const bool read = ReadPieces(t.text, at, rows) && ReadPieces(t.text, at, columns);
                cut.waiting = read && bytes[0] != 0;
                cut.rows = std::move(rows), cut.columns = std::move(columns);
            } catch (const std::bad_alloc&) {
                // Without its pieces the place cannot say where its cells stand.
                cut.waiting = false;
            }
            // The range is set whether or not the pieces were read.
            cut.range = range.Range();
        }
        break;
    case kCutFormulaColumn:
        if (workbook.cutPlace.sheet == &ws && t.row < workbook.cutPlace.formulas.size()) {
            try {
                workbook.cutPlace.formulas[t.row].text = t.text;
            } catch (const std::bad_alloc&) {
                // A formula that cannot follow leaves a Paste nothing sound to move.
                workbook.cutPlace.waiting = false;
            }
        }
        break;
    default:
        break;
    }
}

void PlanStoredPlacesAfterEdit(const CWorkbook& workbook, CWorksheet& edited, uint8_t mode,
                               const RangeDescriptor& range, FormulaPlan& plan) {
    const Span s = MakeSpan(mode, range);
    std::vector<FormulaText> texts;
    bool gone = false;
    for (const CContainer* c = edited.firstContainer; c; c = c->next) {
        // Anchors follow along the edited dimension; an anchor on a removed row goes where the
        // removed ones were. Only anchors that change get a text.
        CellRef anchor = c->settings.anchor;
        if (s.rows)
            anchor.row = uint32_t(Follow(s, anchor.row, gone));
        else
            anchor.column = uint16_t(Follow(s, anchor.column, gone));
        if (anchor.row != c->settings.anchor.row || anchor.column != c->settings.anchor.column)
            texts.push_back({kAnchorColumn, c->settings.id, AnchorText(anchor)});
    }
    const PageSetupRecord& page = edited.pageSetup;
    // Only a cell-range or selection print range has positions to follow.
    if (page.printRangeKind == kPrintCellRange || page.printRangeKind == kPrintSelection) {
        CellRange r = page.printRange.Range();
        const int64_t lo = s.rows ? r.r1 : r.c1, hi = s.rows ? r.r2 : r.c2;
        bool loGone = false, hiGone = false;
        int64_t newLo = Follow(s, lo, loGone), newHi = Follow(s, hi, hiGone);
        // When its last row is removed, the end pulls back to the row before the removed span.
        // Example: rows 2 to 6 printed and 5 to 8 removed gives 2 to 4.
        if (hiGone) newHi = s.first - 1;
        if (hi == s.limit - 1) newHi = hi; // a range to the end keeps reaching it
        uint8_t kind = page.printRangeKind;
        // When both ends fall in the removed span the whole range went, so printing falls back to
        // everything and the old range is kept.
        if (loGone && hiGone) kind = kPrintAll, newLo = lo, newHi = hi;
        if (s.rows)
            r.r1 = uint32_t(newLo), r.r2 = uint32_t(newHi);
        else
            r.c1 = uint16_t(newLo), r.c2 = uint16_t(newHi);
        RangeDescriptor moved;
        MakeRangeDescriptor(r, &moved);
        if (kind != page.printRangeKind || r.r1 != page.printRange.r1 ||
            r.r2 != page.printRange.r2 || r.c1 != page.printRange.c1 || r.c2 != page.printRange.c2)
            texts.push_back({kPrintRangeColumn, 0, PrintText(kind, moved)});
    }
    // Follow resets `gone` for each entry, so the shared flag reflects only the entry at hand.
    ForEachInspectedOn(workbook, edited, [&](uint32_t i, InspectedCellRecord& r) {
        CellRef cell = r.cell;
        if (s.rows)
            cell.row = uint32_t(Follow(s, cell.row, gone));
        else
            cell.column = uint16_t(Follow(s, cell.column, gone));
        if (gone) r.worksheet[0] = 0; // its cell went: the entry names nothing
        // An entry whose cell neither moved nor went needs no text.
        if (!gone && cell.row == r.cell.row && cell.column == r.cell.column) return;
        if (!gone) r.cell = cell;
        texts.push_back({kInspectColumn, i, InspectText(r)});
    });
    if (texts.empty()) return;
    std::vector<FormulaText>& into = SheetPlan(plan, edited).texts;
    into.insert(into.end(), texts.begin(), texts.end());
}

void PlanStoredPlacesAfterMove(const CWorkbook& workbook, CWorksheet& edited, const BlockMove& move,
                               FormulaPlan& plan) {
    const CellRange& source = move.source;
    const auto within = [&](uint16_t c, uint32_t r) {
        return c >= source.c1 && c <= source.c2 && r >= source.r1 && r <= source.r2;
    };
    const auto shifted = [&](CellRef cell) {
        int64_t column = cell.column, row = cell.row;
        MovedCell(move, column, row);
        cell.column = uint16_t(column);
        cell.row = uint32_t(row);
        return cell;
    };
    std::vector<FormulaText> texts;
    // A container stays on its worksheet.
    for (const CContainer* c = edited.firstContainer; c && !move.into; c = c->next)
        if (within(c->settings.anchor.column, c->settings.anchor.row))
            texts.push_back(
                {kAnchorColumn, c->settings.id, AnchorText(shifted(c->settings.anchor))});
    const PageSetupRecord& page = edited.pageSetup;
    const CellRange printed = page.printRange.Range();
    // Another worksheet keeps a print range of its own; one that printed everything takes the
    // moved one. A print range that cannot go stays on its cells' old place.
    const bool takes = !move.into || move.into->pageSetup.printRangeKind == kPrintAll;
    // Only a print range with both corners inside the moved block follows it.
    if ((page.printRangeKind == kPrintCellRange || page.printRangeKind == kPrintSelection) &&
        takes && within(printed.c1, printed.r1) && within(printed.c2, printed.r2)) {
        const CellRef first = shifted({printed.c1, printed.r1, 0});
        const CellRef last = shifted({printed.c2, printed.r2, 0});
        RangeDescriptor moved;
        MakeRangeDescriptor({first.column, first.row, last.column, last.row}, &moved);
        const FormulaText print{kPrintRangeColumn, 0, PrintText(page.printRangeKind, moved)};
        if (!move.into) {
            texts.push_back(print);
        } else {
            // The print range goes with its cells; what it leaves prints everything.
            texts.push_back({kPrintRangeColumn, 0, PrintText(kPrintAll, page.printRange)});
            // The moved range is filed under the destination worksheet, since it is written into
            // that worksheet's page setup.
            SheetPlan(plan, *move.into).texts.push_back(print);
        }
    }
    std::string intoPath;
    // A destination whose path cannot be built gets an empty path.
    if (move.into && !BuildTreeItemPath(move.into, intoPath, false)) intoPath.clear();
    ForEachInspectedOn(workbook, edited, [&](uint32_t i, InspectedCellRecord& r) {
        // Entries outside the moved block keep their cell.
        if (!within(r.cell.column, r.cell.row)) return;
        // An entry moving to another worksheet whose path would not fit the record's field,
        // terminator included, is left as it was.
        if (move.into && intoPath.size() >= sizeof r.worksheet) return;
        r.cell = shifted(r.cell);
        // The terminating zero is copied with the path.
        if (move.into) std::memcpy(r.worksheet, intoPath.c_str(), intoPath.size() + 1);
        texts.push_back({kInspectColumn, i, InspectText(r)});
    });
    if (texts.empty()) return;
    std::vector<FormulaText>& into = SheetPlan(plan, edited).texts;
    into.insert(into.end(), texts.begin(), texts.end());
}

void PlanInspectPaths(const CWorkbook& workbook, const CTreeItem& item, std::string_view newPath,
                      FormulaPlan& plan) {
    // Rewrites the inspect entries whose worksheet path lies under `item` so that they name it
    // through newPath; nothing happens when item's path cannot be built.
    std::string old;
    if (!BuildTreeItemPath(&item, old, false)) return;
    CTreeItem* end = SubtreeEnd(const_cast<CTreeItem*>(&item));
    CWorksheet* outside = nullptr;
    bool inside = false;
    // Finds the first worksheet outside item's subtree, which ends with SubtreeEnd inclusive, to
    // file the texts under; with no such worksheet nothing is planned.
    for (CTreeItem* p = workbook.tree.first; p; p = p->next) {
        if (p == &item) inside = true;
        if (!inside && (outside = AsWorksheet(p))) break;
        if (p == end) inside = false;
    }
    if (!outside) return;
    std::vector<FormulaText> texts;
    CPagedList& list = InspectList(workbook);
    for (uint32_t i = 0; i < list.ItemCount(); ++i) {
        InspectedCellRecord r;
        if (!GetInspectedCell(list, i, r)) continue;
        const size_t length = std::strlen(r.worksheet);
        // An entry matches when its path is the old one, or continues it past a backslash: "\F"
        // matches "\F" and "\F\S1" but not "\FX".
        if (length < old.size() || !SamePath(r.worksheet, old, old.size()) ||
            (length > old.size() && r.worksheet[old.size()] != '\\'))
            continue;
        const std::string path = std::string(newPath) + (r.worksheet + old.size());
        // A new path that leaves no room for the terminator keeps the old entry.
        if (path.size() >= size_t(kInspectedPathSize)) continue;
        // The field is cleared first, so no bytes of a longer old path remain after the new one.
        std::memset(r.worksheet, 0, sizeof r.worksheet);
        std::memcpy(r.worksheet, path.data(), path.size());
        texts.push_back({kInspectColumn, i, InspectText(r)});
    }
    if (texts.empty()) return;
    std::vector<FormulaText>& into = SheetPlan(plan, *outside).texts;
    into.insert(into.end(), texts.begin(), texts.end());
}

} // namespace vl
