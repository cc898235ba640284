/*
 * Helpers that statistical functions build on: they gather the numbers of a walked area together
 * with the records they came from, order those items by sort keys made from the records, copy an
 * area position by position into a matrix, read two areas only when their shapes match, and return
 * a column of numbers as the function's array result. Errors met while reading are merged and
 * returned, and the walks go on after one.
 */
#include "functions/numeric/statargs.h"

#include "formula/edit/permsort.h"
#include "formula/edit/sortkey.h"

#include <algorithm>

namespace vl {

bool ApplyOverParameters(CEvalContext& ctx, std::initializer_list<uint16_t> parameters) {
    uint64_t marked = 0;
    // Each index sets its own bit, so every index must be below 64; parameters {0, 2} give the
    // mask 0b101 = 5.
    for (uint16_t i : parameters) marked |= uint64_t(1) << i;
    return ApplyOverArrays(ctx, marked);
}

FormulaError GatherDataItems(CEvalContext& ctx, AreaWalk& area, std::vector<DataItem>& items) {
    FormulaError error = 0;
    while (const uint8_t* record = area.Next()) {
        ListValue v;
        ReadCell(ctx, area, record, RangeTexts::LeftOut, v);
        if (v.fate == ValueFate::Error) error = MergeError(error, v.error);
        // Once any error is met no further item is kept, but the walk goes on so later errors
        // still merge into the result; left-out cells and errors never become items.
        if (v.fate != ValueFate::Number || error) continue;
        DataItem item;
        item.number = v.number;
        item.record = record;
        items.push_back(item);
    }
    return error;
}

namespace {

// The items' cells compared one against the pivot by their keys, made once for each item.
class CItemKeys {
public:
    CItemKeys(const std::vector<SortKey>& keys, bool ascending)
        : keys_(keys), ascending_(ascending) {}
    bool HasKey(const DataItem& item) const { return item.record != nullptr; }
    // Keeps a pointer into keys_, so the keys vector must outlive every comparison made against
    // this pivot.
    void LoadPivot(const DataItem& item) { pivot_ = &keys_[item.position]; }
    int RowToPivot(const DataItem& item) const {
        // Keys are found by the item's position, not by its place in the array, so comparisons
        // stay right while the sorter moves items around.
        return CompareSortKeys(keys_[item.position], *pivot_, ascending_);
    }
    int PivotToRow(const DataItem& item) const {
        return CompareSortKeys(*pivot_, keys_[item.position], ascending_);
    }
    uint32_t Position(const DataItem& item) const { return item.position; }

private:
    const std::vector<SortKey>& keys_;
    bool ascending_;
    const SortKey* pivot_ = nullptr;
};

} // namespace

void SortDataItems(std::vector<DataItem>& items, bool ascending) {
    // Each key is made once, before sorting; position ties an item to its key, because items get
    // reordered while keys keeps the original order.
    std::vector<SortKey> keys(items.size());
    for (uint32_t i = 0; i < items.size(); ++i) {
        items[i].position = i;
        keys[i] = MakeSortKey(items[i].record);
    }
    CItemKeys order(keys, ascending);
    CPermutationSort<CItemKeys, DataItem>(order, items.data()).Sort(uint32_t(items.size()));
}

FormulaError ReadAreaPositions(CEvalContext& ctx, AreaWalk& area, Matrix& positions,
                               bool codesOnly) {
    PositionGrid grid;
    FormulaError error = ReadPositionGrid(ctx, area, grid, kMaxAreaPositions, codesOnly);
    // Only a memory failure stops here; a cell error still fills the matrix and is returned
    // afterwards.
    if (error == kErrMemory) return error;
    if (!MatrixResize(positions, grid.rows, grid.columns, 0)) return kErrMemory;
    // Positions without a number stay 0; the grid is row-major, so in a 3-column grid cell (1, 2)
    // is numbers[5] and lands at matrix element (2, 3).
    ZeroMatrix(positions);
    for (uint32_t r = 0; r < grid.rows; ++r)
        for (uint32_t c = 0; c < grid.columns; ++c)
            *MatrixAt(positions, r + 1, c + 1) = grid.numbers[std::size_t(r) * grid.columns + c];
    return error;
}

FormulaError ReadPairedAreas(CEvalContext& ctx, uint16_t firstIndex, uint16_t secondIndex,
                             Matrix& first, Matrix& second, bool& sameShape) {
    AreaWalk b(ctx), a(ctx);
    FormulaError error = b.Take(Argument(ctx, secondIndex));
    error = JoinError(error, a.Take(Argument(ctx, firstIndex)));
    sameShape = a.walk.Rows() == b.walk.Rows() && a.walk.Columns() == b.walk.Columns();
    // On a take error or a shape mismatch nothing is read and both matrices are untouched, so
    // callers must check sameShape as well as the error.
    if (error || !sameShape) return error;
    error = ReadAreaPositions(ctx, a, first);
    return JoinError(error, ReadAreaPositions(ctx, b, second));
}

void ReturnColumn(CEvalContext& ctx, const double* values, uint32_t count) {
    CArrayBuilder builder(ctx);
    for (uint32_t row = 0; row < count; ++row) {
        FormulaToken cell;
        cell.type = kTokenNumber;
        cell.number = values[row];
        // A number that IsOutOfRange rejects carries #NUM! in its own cell, so the rest of the
        // column stays numbers.
        if (IsOutOfRange(cell.number)) cell.error = kErrNum;
        if (!builder.Put(0, row, cell)) {
            ReleaseArguments(ctx);
            ReturnError(ctx, kErrMemory);
            return;
        }
    }
    // The result is one column wide and count rows tall.
    ReturnArray(ctx, builder.Detach(), 1, count);
}

} // namespace vl
