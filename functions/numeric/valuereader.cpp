/*
 * Decides how each argument value takes part in a numeric function: as a number, left out, or an
 * error. ReadValue makes that decision; ReadCell loads a walked cell through AreaWalk and hands it
 * to ReadValue, and the list readers drive walks and merge the errors they meet. An AreaWalk must
 * Take its argument before Next and Load are used, since Take sets whether cells come from a cell
 * store or an array.
 */
#include "functions/numeric/valuereader.h"

#include <new>

namespace vl {

namespace {

// Sets every field a caller reads from the fate, so type is number only for a Number fate and
// leftOut mirrors the LeftOut fate; the constant path of ReadValue then overrides type.
void Decided(ListValue& out, ValueFate fate, double number, FormulaError error) {
    out.fate = fate;
    out.number = number;
    out.error = error;
    out.type = fate == ValueFate::Number ? kTokenNumber : kTokenEmpty;
    out.leftOut = fate == ValueFate::LeftOut;
}

} // namespace

uint64_t LinearPlace(const CRangeWalk& walk) {
    // The width is the sheet's fixed column count, not the walk's, so two walks of the same shape
    // give equal places for the same offset; row 2, column 3 gives 2 * kMaxColumns + 3.
    return uint64_t(walk.RowOffset()) * kMaxColumns + walk.ColumnOffset();
}

void ReadValue(CEvalContext& ctx, ValueShape shape, FormulaToken& value, RangeTexts texts,
               ListValue& out) {
    if (shape == ValueShape::Constant) {
        // The A forms count a text they are given as 0, whatever it writes.
        if (texts == RangeTexts::Zero && value.type == kTokenText && value.error == 0) {
            ReleaseOperand(ctx, value);
            Decided(out, ValueFate::Number, 0, 0);
            return;
        }
        // A text written or computed in the formula is no number, whatever it spells.
        if (value.type == kTokenText && value.error == 0) {
            ReleaseOperand(ctx, value);
            Decided(out, ValueFate::Error, 0, kErrValue);
            // Marks the value so WrittenTexts can hold this #VALUE! back behind any other error of
            // the list.
            out.writtenText = true;
            return;
        }
        double x = 0;
        const FormulaError error = GetListNumber(ctx, value, x);
        Decided(out, error ? ValueFate::Error : ValueFate::Number, x, error);
        // On success the constant keeps its token type rather than being forced to number.
        out.type = error ? kTokenEmpty : value.type;
        return;
    }
    ResolveReferenceValue(ctx, value);
    if (value.error) {
        const FormulaError error = value.error;
        ReleaseOperand(ctx, value);
        Decided(out, ValueFate::Error, 0, error);
        return;
    }
    if (value.type == kTokenNumber) {
        // truth marks a truth value stored as a number: it is left out under LeftOut, but under
        // Zero or LeftOutTruthsTaken it counts as its number.
        const bool leftOut = value.truth && texts == RangeTexts::LeftOut;
        Decided(out, leftOut ? ValueFate::LeftOut : ValueFate::Number, value.number, 0);
        return;
    }
    const bool text = value.type == kTokenText;
    ReleaseOperand(ctx, value);
    // Text counts as 0 only under Zero; under LeftOutTruthsTaken a text is left out, as are blanks
    // and any other type.
    if (text && texts == RangeTexts::Zero)
        Decided(out, ValueFate::Number, 0, 0);
    else
        Decided(out, ValueFate::LeftOut, 0, 0);
}

FormulaError ReadTruthArgument(CEvalContext& ctx, FormulaToken& slot, bool& truth) {
    // The number reader already takes the words TRUE and FALSE as 1 and 0.
    double x = 0;
    const FormulaError error = GetListNumber(ctx, slot, x);
    // A failed read gives false along with the error; 0 is false, any other number true.
    truth = error == 0 && x != 0;
    return error;
}

FormulaError AreaWalk::Take(FormulaToken& slot) {
    FormulaError error = walk.Take(slot);
    // cells stays null for an array, which is what makes Shape report Array.
    cells = slot.type == kTokenArea ? slot.cells : nullptr;
    if (slot.type == kTokenArray) slot.type = kTokenEmpty;
    return error;
}

void AreaWalk::Load(CEvalContext& ctx, const uint8_t* record, FormulaToken& slot) const {
    // The slot is cleared and given the walk's cell store before the record becomes an operand, so
    // nothing carries over from an earlier cell.
    ClearOperand(slot);
    slot.cells = cells;
    CellToOperand(ctx, slot, record);
}

void ReadCell(CEvalContext& ctx, const AreaWalk& area, const uint8_t* record, RangeTexts texts,
              ListValue& value) {
    FormulaToken slot;
    area.Load(ctx, record, slot);
    ReadValue(ctx, area.Shape(), slot, texts, value);
}

FormulaError ReadNumbersInOrder(CEvalContext& ctx, uint16_t first, uint16_t last,
                                std::vector<double>& numbers) {
    // Out of memory, every argument is still read, so that none is left on the stacks.
    FormulaError error = 0;
    bool memory = false;
    // One run per argument, filled while arguments are read last to first, then joined in argument
    // order so the numbers come out first to last.
    std::vector<std::vector<double>> runs;
    try {
        // If this fails, memory is set and values are still visited but none are stored.
        runs.resize(last - first);
    } catch (const std::bad_alloc&) {
        memory = true;
    }
    WrittenTexts written;
    for (uint16_t i = last; i-- > first;) {
        ReadArgumentValues(ctx, i, [&](const ListValue& v) {
            if (written.Held(v)) return;
            if (v.fate == ValueFate::Error) error = MergeError(error, v.error);
            // After the first error or a memory failure values are still read, only no longer
            // stored, so every argument is consumed.
            if (error || memory) return;
            try {
                runs[i - first].push_back(v.number);
            } catch (const std::bad_alloc&) {
                memory = true;
            }
        });
    }
    // Arguments (1, "x", 2) give #VALUE!; arguments (1, "x", #DIV/0!) keep the merged list error
    // without it.
    if (written.Refused()) error = kErrValue;
    try {
        for (const std::vector<double>& run : runs)
            numbers.insert(numbers.end(), run.begin(), run.end());
    } catch (const std::bad_alloc&) {
        memory = true;
    }
    return memory ? MergeError(error, kErrMemory) : error;
}

namespace {

// A cell of an argument whose numbers are codes: a text is read as the number it writes,
// any other text is #VALUE!.
void ReadCode(CEvalContext& ctx, const AreaWalk& area, const uint8_t* record, ListValue& v) {
    FormulaToken slot;
    area.Load(ctx, record, slot);
    // Anything but an error-free text goes through the ordinary reader, so numbers, blanks and
    // errors behave as they do in other areas.
    if (slot.type != kTokenText || slot.error) {
        ReadValue(ctx, area.Shape(), slot, RangeTexts::LeftOut, v);
        return;
    }
    // The conversion leaves a number type only when the text reads as a number.
    TextToNumberOperand(ctx, slot);
    if (slot.type == kTokenNumber)
        Decided(v, ValueFate::Number, slot.number, 0);
    else
        Decided(v, ValueFate::Error, 0, kErrValue);
}

} // namespace

FormulaError ReadPositionGrid(CEvalContext& ctx, AreaWalk& area, PositionGrid& grid,
                              uint64_t maxPositions, bool codesOnly) {
    const CRangeWalk& walk = area.walk;
    grid.rows = walk.Rows();
    grid.columns = walk.Columns();
    const uint64_t count = uint64_t(grid.rows) * grid.columns;
    // The size is checked before allocating, so an area of 1000 by 1000 positions is refused as
    // #MEMORY! without any allocation when maxPositions is below 1,000,000.
    if (count > maxPositions) return kErrMemory;
    try {
        grid.numbers.assign(count, 0);
        grid.present.assign(count, 0);
    } catch (const std::bad_alloc&) {
        return kErrMemory;
    }
    FormulaError error = 0;
    while (const uint8_t* record = area.Next()) {
        ListValue v;
        if (codesOnly)
            ReadCode(ctx, area, record, v);
        else
            ReadCell(ctx, area, record, RangeTexts::LeftOut, v);
        // The place uses the area's own column count, unlike LinearPlace: row offset 1, column
        // offset 2 of a 3-column area gives 1 * 3 + 2 = 5.
        const uint64_t place = uint64_t(walk.RowOffset()) * grid.columns + walk.ColumnOffset();
        if (v.fate == ValueFate::Error) {
            // An error cell leaves its position absent, and reading goes on so every error merges.
            error = MergeError(error, v.error);
        } else if (v.fate == ValueFate::Number) {
            grid.numbers[place] = v.number;
            grid.present[place] = 1;
        }
    }
    return error;
}

FormulaError ReadPairs(CEvalContext& ctx, uint16_t firstIndex, uint16_t secondIndex,
                       std::vector<double>& first, std::vector<double>& second, bool& sameShape) {
    AreaWalk b(ctx), a(ctx);
    FormulaError error = b.Take(Argument(ctx, secondIndex));
    error = MergeError(error, a.Take(Argument(ctx, firstIndex)));
    sameShape = a.walk.Rows() == b.walk.Rows() && a.walk.Columns() == b.walk.Columns();
    if (error || !sameShape) return error;
    // Both walks visit their stored cells in the same order of places; a place stored on
    // one side only is blank on the other, which leaves the pair out.
    const uint8_t* ra = a.Next();
    const uint8_t* rb = b.Next();
    while (ra || rb) {
        // An exhausted walk's place is UINT64_MAX, so the other side keeps advancing alone.
        const uint64_t pa = ra ? LinearPlace(a.walk) : UINT64_MAX;
        const uint64_t pb = rb ? LinearPlace(b.walk) : UINT64_MAX;
        ListValue va, vb;
        va.fate = vb.fate = ValueFate::LeftOut;
        // Equal places read both sides; otherwise only the side that is behind is read and the
        // other stays LeftOut. With a at place 5 and b at 7, only a's cell is read and the pair is
        // dropped.
        if (pa <= pb) {
            ReadCell(ctx, a, ra, RangeTexts::LeftOut, va);
            ra = a.Next();
        }
        if (pb <= pa) {
            ReadCell(ctx, b, rb, RangeTexts::LeftOut, vb);
            rb = b.Next();
        }
        if (va.fate == ValueFate::Error) error = MergeError(error, va.error);
        if (vb.fate == ValueFate::Error) error = MergeError(error, vb.error);
        // After an error no pair is stored, but both walks still run to their end so later errors
        // merge.
        if (error || va.fate != ValueFate::Number || vb.fate != ValueFate::Number) continue;
        try {
            first.push_back(va.number);
            second.push_back(vb.number);
        } catch (const std::bad_alloc&) {
            // Once memory fails the error stays set, so no later pair is stored.
            error = kErrMemory;
        }
    }
    return error;
}

} // namespace vl
