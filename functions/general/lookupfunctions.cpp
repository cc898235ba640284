#include "functions/general/lookupfunctions.h"

#include "formula/approxnumber.h"
#include "formula/lookupindex.h"
#include "functions/general/argumentarea.h"
#include "functions/general/generalargs.h"
#include "functions/general/wildcard.h"
#include "model/cellrecord.h"

#include <cmath>
#include <string>
#include <vector>

namespace vl {

namespace {

// The value looked for: a number (an empty value counts as 0) or a text. A number equal to
// it to 15 significant digits lies within [low, high].
struct Sought {
    bool isText = false;
    LookupKey key;
    double low = 0, high = 0;
};

FormulaError ReadSought(CEvalContext& ctx, FormulaToken& slot, Sought& v) {
    ResolveReferenceValue(ctx, slot);
    v.isText = slot.type == kTokenText;
    if (v.isText) return GetTextArg(ctx, slot, v.key.text);
    const FormulaError error = GetNumberArg(ctx, slot, v.key.number);
    const double reach = std::fabs(v.key.number) * 0x1p-48;
    v.low = v.key.number - reach;
    v.high = v.key.number + reach;
    return error;
}

// Numbers equal to 15 significant digits are equal, as the comparison operators take them.
int CompareKeys(bool text, const LookupKey& a, const LookupKey& b) {
    if (text) return CompareNoCase(a.text.c_str(), b.text.c_str());
    return CompareApprox(a.number, b.number);
}

// Exact match: numbers by value, texts by the wildcard pattern that v is.
bool Equal(const Sought& v, const LookupKey& key) {
    if (!v.isText)
        return key.number >= v.low && key.number <= v.high && ApproxEqual(key.number, v.key.number);
    uint8_t full = 0;
    return MatchWildcard(v.key.text, key.text, &full) == 0 && full;
}

struct Found {
    bool any = false;
    uint16_t column = 0;
    uint32_t row = 0;
};

LookupKeys KeysOf(const Sought& v) {
    return v.isText ? LookupKeys::kTexts : LookupKeys::kNumbers;
}

// A range searched again in a recalculation is answered by its index, which finds the cell
// the walk or the halving would find; kWalk when there is none or it cannot answer.
LookupAnswer SearchIndex(CEvalContext& ctx, const CArgumentArea& area, const CellRange& part,
                         const Sought& v, int type, Found& found) {
    if (!area.Store() || !ctx.lookups.Active()) return LookupAnswer::kWalk;
    const CellRange& r = area.Rectangle();
    const CellRange rect{uint16_t(r.c1 + part.c1), r.r1 + part.r1, uint16_t(r.c1 + part.c2),
                         r.r1 + part.r2};
    const CLookupIndex* index = ctx.lookups.Find(ctx, *area.Store(), rect, KeysOf(v));
    if (!index) return LookupAnswer::kWalk;
    LookupCell cell;
    const LookupAnswer answer =
        type != 0  ? (v.isText ? LookupAnswer::kWalk : index->FindSorted(v.key.number, type, cell))
        : v.isText ? index->FindText(v.key.text, type, cell)
                   : index->FindNumber(v.key.number, type, cell);
    if (answer == LookupAnswer::kFound)
        found = Found{true, uint16_t(cell.column - r.c1), cell.row - r.r1};
    return answer;
}

// A stored cell of the searched vector: whether it holds a key of the sought kind, the key,
// and its place.
struct Entry {
    bool isKey = false;
    LookupKey key;
    uint16_t column = 0;
    uint32_t row = 0;
};

// Where a cell lies from the sought value as the halving sees it: a cell of the other kind
// lies above a number sought (texts sort after numbers) and below a text sought.
int Side(const Sought& v, const Entry& e) {
    if (!e.isKey) return v.isText ? -1 : 1;
    return CompareKeys(v.isText, e.key, v.key);
}

// The walk from `from` that ends a not-greater (type 1) or not-smaller (-1) search: over the
// cells on the sought side of v to the last of them before the first beyond v; an equal cell
// ends it at the last of its run. Cells of the other kind are passed over. -1 for none.
struct Walked {
    const std::vector<Entry>& entries;
    const Sought& v;
    int type;
    bool array;
};

int64_t WalkOn(const Walked& w, std::size_t from) {
    const std::vector<Entry>& entries = w.entries;
    const Sought& v = w.v;
    int64_t best = -1;
    for (std::size_t i = from; i < entries.size(); ++i) {
        if (!entries[i].isKey) continue;
        const int side = Side(v, entries[i]);
        if (side == 0) {
            while (i + 1 < entries.size() && entries[i + 1].isKey && Side(v, entries[i + 1]) == 0)
                ++i;
            return int64_t(i);
        }
        if (w.type == 1 ? side > 0 : side < 0) break;
        best = int64_t(i);
    }
    return best;
}

// The not-greater or not-smaller search as both peers make it over data they take as sorted:
// halving, given up for a walk from the start once the cells met are out of order, then a
// walk on from where it stopped. Unsorted data gives what the halving meets, not the largest
// value below v; of equal values the last of the run met is found.
int64_t Bisect(const Walked& w) {
    const std::vector<Entry>& entries = w.entries;
    const Sought& v = w.v;
    std::size_t start = 0;
    while (start < entries.size() && !entries[start].isKey) ++start;
    if (start == entries.size()) return -1;
    const bool below = w.type == 1;
    int64_t lo = int64_t(start), hi = int64_t(entries.size()) - 1;
    std::size_t last = start;
    const LookupKey* lastKey = &entries[start].key;
    while (lo <= hi) {
        const int64_t mid = (lo + hi) / 2;
        const Entry& e = entries[std::size_t(mid)];
        const int side = Side(v, e);
        if (side == 0) return WalkOn(w, std::size_t(mid));
        if (e.isKey && (side < 0) == below) {
            const int order = CompareKeys(v.isText, *lastKey, e.key);
            if (below ? order < 0 : order > 0) {
                lastKey = &e.key;
                last = std::size_t(mid);
            } else if (order != 0) {
                last = start;
                break;
            }
        } else if (!e.isKey && (side < 0) == below) {
            last = std::size_t(mid);
        }
        if ((side < 0) == below)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    if (int64_t(last) > hi && hi >= int64_t(start)) return -1;
    return WalkOn(w, last);
}

// An array is halved to the end, whatever order its elements are in: an equal element gives
// the last (type 1) or first (-1) of its run, else the one before where the halving ended.
int64_t BisectArray(const Walked& w) {
    const std::vector<Entry>& entries = w.entries;
    const int64_t n = int64_t(entries.size());
    if (n == 0) return -1;
    const bool up = w.type == 1;
    auto side = [&w](int64_t i) { return Side(w.v, w.entries[std::size_t(i)]); };
    int64_t first = 0, last = n - 1, hit = 0;
    for (int64_t length = last - first; length > 0; length = last - first) {
        int64_t mid = first + length / 2;
        const int c = side(mid);
        if (c == 0) {
            while (up && mid + 1 < n && side(mid + 1) == 0) ++mid;
            while (!up && mid > 0 && side(mid - 1) == 0) --mid;
            return mid;
        }
        if (length == 1) {
            hit = (c < 0) == up ? last : first;
            break;
        }
        ((c < 0) == up ? first : last) = mid;
    }
    if (hit == n - 1 && (up ? side(hit) <= 0 : side(hit) >= 0)) return hit;
    return hit - 1;
}

// The search shared by the four functions over a part of the area: an exact match finds the
// first equal cell, a number looked for passing over the cells that hold none (errors and
// texts that are no number).
Found SearchPart(CEvalContext& ctx, const CArgumentArea& area, const CellRange& part,
                 const Sought& v, int type) {
    Found found;
    if (SearchIndex(ctx, area, part, v, type, found) != LookupAnswer::kWalk) return found;
    const LookupKeys kind = KeysOf(v);
    std::vector<Entry> entries;
    // The exact search reads every cell into one key, whose text keeps its room.
    LookupKey key;
    CArgumentArea::CPartWalk walk(area, part);
    while (const uint8_t* record = walk.Next()) {
        FormulaToken value;
        area.ReadValue(record, value);
        if (type == 0) {
            if (ReadLookupKey(ctx, value, kind, key) && Equal(v, key))
                return Found{true, walk.ColumnOffset(), walk.RowOffset()};
            continue;
        }
        Entry e;
        e.isKey = ReadLookupKey(ctx, value, kind, e.key);
        e.column = walk.ColumnOffset();
        e.row = walk.RowOffset();
        entries.push_back(std::move(e));
    }
    if (type == 0) return found;
    const Walked w{entries, v, type, area.Store() == nullptr};
    const int64_t at = w.array ? BisectArray(w) : Bisect(w);
    if (at < 0) return found;
    const Entry& e = entries[std::size_t(at)];
    return Found{true, e.column, e.row};
}

// The value of the cell at the offsets in `from`; no cell gives an empty value.
void ReturnCellValue(CEvalContext& ctx, const CArgumentArea& from, uint64_t row, uint64_t column) {
    FormulaToken value;
    from.ReadValue(from.CellAt(row, column), value);
    ReturnValue(ctx, value);
}

// VLOOKUP (by rows) and HLOOKUP (by columns): v, the area, the column or row to fetch,
// the match type.
template <bool Vertical> void TableLookup(CEvalContext& ctx) {
    if (!CheckArgumentCount(ctx, 4, 4) || ApplyOverParameters(ctx, {0})) return;
    int32_t type = 1, n = 0;
    CArgumentArea area(ctx);
    Sought v;
    // Any flag but 0 (FALSE) asks for the sorted search, as both peers read it.
    FormulaError error = GetIntArg(ctx, Argument(ctx, 3), type, -1, 1);
    if (type != 0) type = 1;
    error = MergeError(error, GetIntArg(ctx, Argument(ctx, 2), n, 1,
                                        Vertical ? int32_t(kMaxColumns) : int32_t(kMaxRows)));
    error = MergeError(error, area.Take(Argument(ctx, 1)));
    error = MergeError(error, ReadSought(ctx, Argument(ctx, 0), v));
    // An n left empty is 0, outside its bounds.
    if (error == 0 && n == 0) error = kErrNum;
    if (error == 0 && uint32_t(n) > (Vertical ? area.Columns() : area.Rows())) error = kErrRef;
    if (error) return ReturnError(ctx, error);
    CellRange part = Vertical ? CellRange{0, 0, 0, area.Rows() - 1}
                              : CellRange{0, 0, uint16_t(area.Columns() - 1), 0};
    Found found = SearchPart(ctx, area, part, v, type);
    if (!found.any) return ReturnError(ctx, kErrNA);
    if (Vertical) return ReturnCellValue(ctx, area, found.row, uint64_t(n) - 1);
    ReturnCellValue(ctx, area, uint64_t(n) - 1, found.column);
}

// Two arguments: the longer side is searched and the opposite edge fetched, not-greater
// match. Three: an exact match in the first area, fetched from the second at the place.
void Lookup(CEvalContext& ctx) {
    if (!CheckArgumentCount(ctx, 2, 3) || ApplyOverParameters(ctx, {0})) return;
    const bool separate = ArgumentCount(ctx) == 3;
    CArgumentArea result(ctx), searched(ctx);
    Sought v;
    FormulaError error = separate ? result.Take(Argument(ctx, 2)) : 0;
    error = MergeError(error, searched.Take(Argument(ctx, 1)));
    error = MergeError(error, ReadSought(ctx, Argument(ctx, 0), v));
    if (error) return ReturnError(ctx, error);
    const uint16_t lastColumn = uint16_t(searched.Columns() - 1);
    const uint32_t lastRow = searched.Rows() - 1;
    if (separate) {
        Found found = SearchPart(ctx, searched, CellRange{0, 0, lastColumn, lastRow}, v, 0);
        if (!found.any) return ReturnError(ctx, kErrNA);
        // A vector's answer is at the same position along the result vector, whichever way
        // either runs (a single cell runs as the searched vector does); a result of rows and
        // columns is read at the found cell's offsets.
        const uint64_t position = uint64_t(found.row) * searched.Columns() + found.column;
        const bool across = result.Rows() == 1 && (result.Columns() > 1 || searched.Rows() == 1);
        if (across) return ReturnCellValue(ctx, result, 0, position);
        if (result.Columns() == 1) return ReturnCellValue(ctx, result, position, 0);
        return ReturnCellValue(ctx, result, found.row, found.column);
    }
    const bool byRows = lastColumn <= lastRow;
    CellRange part = byRows ? CellRange{0, 0, 0, lastRow} : CellRange{0, 0, lastColumn, 0};
    Found found = SearchPart(ctx, searched, part, v, 1);
    if (!found.any) return ReturnError(ctx, kErrNA);
    if (byRows) return ReturnCellValue(ctx, searched, found.row, lastColumn);
    ReturnCellValue(ctx, searched, lastRow, found.column);
}

// MATCH's type by its sign: any number above 0 is 1, any below -1.
FormulaError ReadMatchType(CEvalContext& ctx, FormulaToken& slot, int32_t& type) {
    double x = 1;
    const FormulaError error = GetNumberArg(ctx, slot, x);
    type = x > 0 ? 1 : x < 0 ? -1 : 0;
    return error;
}

// The position of the cell found along a row or a column; a rectangle of both is no list
// to count along.
void Match(CEvalContext& ctx) {
    if (!CheckArgumentCount(ctx, 3, 3) || ApplyOverParameters(ctx, {0, 2})) return;
    int32_t type = 1;
    CArgumentArea area(ctx);
    Sought v;
    FormulaError error = ReadMatchType(ctx, Argument(ctx, 2), type);
    error = MergeError(error, area.Take(Argument(ctx, 1)));
    error = MergeError(error, ReadSought(ctx, Argument(ctx, 0), v));
    if (error) return ReturnError(ctx, error);
    if (area.Columns() > 1 && area.Rows() > 1) return ReturnError(ctx, kErrNA);
    CellRange whole{0, 0, uint16_t(area.Columns() - 1), area.Rows() - 1};
    Found found = SearchPart(ctx, area, whole, v, type);
    if (!found.any) return ReturnError(ctx, kErrNA);
    ReturnNumber(ctx, double(area.Columns()) * found.row + found.column + 1);
}

} // namespace

void BindLookupFunctions() {
    BindBuiltinFunction("VLOOKUP", &TableLookup<true>);
    BindBuiltinFunction("HLOOKUP", &TableLookup<false>);
    BindBuiltinFunction("LOOKUP", &Lookup);
    BindBuiltinFunction("MATCH", &Match);
}

} // namespace vl
