/*
 * Turns value-stack slots into the values built-in functions ask for: numbers within bounds,
 * rounded integers, texts, ISO date-times and ranges. A reference is first resolved by loading its
 * cell record, which may push a text on the string pool and may note an uncalculated formula cell
 * as pending. Text is converted to a number where one is wanted. Every reader pops the text or
 * array chain it meets, even when it rejects the slot, so that the pool and the scratch array
 * stack stay paired with the value stack. Errors only ever grow: MergeError and SetErrorIfNone
 * keep the larger or the earlier error.
 */
#include "formula/operands.h"

#include "formula/arrayconst.h"
#include "formula/literals.h"
#include "formula/spreadreach.h"
#include "values/formatdouble.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace vl {

namespace {

// Keeps an error already present, so the first failure found is the one reported.
void SetErrorIfNone(FormulaToken& slot, FormulaError error) {
    if (slot.error == 0) slot.error = error;
}

void MakeEmpty(FormulaToken& slot) {
    slot.type = kTokenEmpty;
    slot.number = 0;
}

// The cell's value into the slot, the cell's error merged into the slot's.
void LoadCell(CEvalContext& ctx, FormulaToken& slot, const uint8_t* record) {
    // A null record is an absent cell, read as an empty value.
    if (!record) {
        MakeEmpty(slot);
        return;
    }
    slot.number = 0;
    slot.truth = false;
    std::string_view text;
    bool isText = false;
    if (cell::IsText(record)) {
        text = cell::Text(record);
        isText = true;
    } else if (cell::IsNumber(record)) {
        slot.type = kTokenNumber;
        slot.number = cell::Number(record);
        slot.truth = (record[0] & kTruthElement) != 0; // as IsTruthElement, the number known
    } else {
        // A formula cell: its cached result is read, text or number as the result flags say.
        uint8_t result = cell::ResultFlags(record);
        if (result & kResultText) {
            text = cell::CachedText(record);
            isText = true;
        } else {
            slot.type = kTokenNumber;
            slot.number = cell::CachedNumber(record);
        }
        // The cached value is still loaded; the cell is only noted so that the pass knows this
        // formula waits on it.
        if (!(result & kResultCalculated) && slot.cells) NotePending(ctx, slot.cells, record);
    }
    if (isText) {
        // A full pool leaves the slot empty with #VALUE! rather than a text with no string behind
        // it.
        if (ctx.stringPool.PushString(text)) {
            slot.type = kTokenText;
        } else {
            slot.type = kTokenEmpty;
            slot.error = MergeError(slot.error, kErrValue);
        }
    }
    // The record's high four bits carry the cell's error, merged so that an error already in the
    // slot is not lowered.
    slot.error = MergeError(slot.error, FormulaError(record[0] & 0xF0));
}

std::size_t SkipSpaces(std::string_view text, std::size_t i) {
    while (i < text.size() && text[i] == ' ') ++i;
    return i;
}

// The rounding of whole-number arguments: halves away from zero.
double RoundHalfAway(double value) {
    // Adding or subtracting one half before truncating rounds halves outward: 2.5 gives trunc(3.0)
    // = 3, -2.5 gives -3, and 2.4 gives trunc(2.9) = 2.
    return std::trunc(value < 0 ? value - 0.5 : value + 0.5);
}

// Reference resolution, then text converted to a number; the slot is then a number,
// an empty value or something else that no conversion applies to.
void ToNumberSlot(CEvalContext& ctx, FormulaToken& slot) {
    ResolveReferenceValue(ctx, slot);
    TextToNumberOperand(ctx, slot);
}

FormulaError RejectOther(CEvalContext& ctx, FormulaToken& slot) {
    // The slot's text or array is popped before it is refused, so the stacks stay paired.
    ReleaseOperand(ctx, slot);
    SetErrorIfNone(slot, kErrValue);
    return slot.error;
}

} // namespace

// Every path that takes a text or an array value pops it, so that the pool and the array
// stack stay paired with the value stack; a slot given up for an error is consumed too.
void ReleaseOperand(CEvalContext& ctx, FormulaToken& slot) {
    if (slot.type == kTokenText) {
        ctx.stringPool.PopTempString();
    } else if (slot.type == kTokenArray) {
        // The chain pointer is popped even when it is null, keeping the array stack in step.
        Page* chain = ctx.scratch.PopPointer();
        if (chain) ctx.scratch.cells.FreePageChain(chain);
    } else {
        return;
    }
    MakeEmpty(slot);
}

void NotePending(CEvalContext& ctx, CCellStore* cells, const uint8_t* record) {
    // The context holds a single pending precedent, overwritten by each note, while pendingCells
    // collects all of them.
    FormulaToken& pending = ClearOperand(ctx.pendingPrecedent);
    pending.column = cell::Column(record);
    pending.row = cell::Row(record);
    pending.refFlags = kRefCell;
    pending.cells = cells;
    ctx.pendingCells.Add({cells, pending.row, pending.column});
}

void CellToOperand(CEvalContext& ctx, FormulaToken& slot, const uint8_t* record) {
    // LoadCell merges errors, so the slot's error is cleared first for a fresh read.
    slot.error = 0;
    LoadCell(ctx, slot, record);
}

void ResolveReferenceValue(CEvalContext& ctx, FormulaToken& slot) {
    if (slot.type != kTokenReference) return;
    // MakeEmpty leaves the error, so a failed reference becomes an empty value still carrying it.
    if (slot.error) {
        MakeEmpty(slot);
        return;
    }
    // The read is recorded as a one-cell rectangle, given as column, row, column, row.
    if (slot.cells) NoteRead(ctx, slot.cells, {slot.column, slot.row, slot.column, slot.row});
    const uint8_t* record = slot.cells ? FindCell(*slot.cells, slot.row, slot.column) : nullptr;
    LoadCell(ctx, slot, record);
}

FormulaError GetNumberArg(CEvalContext& ctx, FormulaToken& slot, double& out, double minimum,
                          double maximum) {
    ToNumberSlot(ctx, slot);
    if (slot.type == kTokenNumber) {
        out = slot.number;
        // The negated test also sends NaN to #NUM!; `out` is written even then.
        if (!(slot.number >= minimum && slot.number <= maximum)) SetErrorIfNone(slot, kErrNum);
        return slot.error;
    }
    // An empty value leaves `out` untouched, so the caller's preset value stands.
    if (slot.type == kTokenEmpty) return slot.error;
    return RejectOther(ctx, slot);
}

FormulaError GetListNumber(CEvalContext& ctx, FormulaToken& slot, double& out, double minimum,
                           double maximum) {
    // Behaves exactly as GetNumberArg.
    return GetNumberArg(ctx, slot, out, minimum, maximum);
}

FormulaError GetIntArg(CEvalContext& ctx, FormulaToken& slot, int32_t& out, int32_t minimum,
                       int32_t maximum) {
    ToNumberSlot(ctx, slot);
    if (slot.type == kTokenNumber) {
        double x = slot.number;
        // Checked before rounding, with NaN failing too; -2147483648 is refused. -2147483647.4
        // passes and rounds to trunc(-2147483647.9) = -2147483647.
        if (!(x <= 2147483647.0 && x >= -2147483647.0)) {
            SetErrorIfNone(slot, kErrNum);
            return slot.error;
        }
        double rounded = RoundHalfAway(x);
        if (rounded > 2147483647.0) rounded = 2147483647.0;
        out = int32_t(rounded);
        if (out < minimum || out > maximum) SetErrorIfNone(slot, kErrNum);
        return slot.error;
    }
    if (slot.type == kTokenEmpty) return slot.error;
    return RejectOther(ctx, slot);
}

FormulaError GetInt64Arg(CEvalContext& ctx, FormulaToken& slot, int64_t& out, int64_t minimum,
                         int64_t maximum) {
    ToNumberSlot(ctx, slot);
    if (slot.type == kTokenNumber) {
        // Beyond 2^63 no conversion is defined; such values lie outside every bound.
        constexpr double kLimit = 9223372036854775807.0;
        double rounded = RoundHalfAway(slot.number);
        // The strict tests also refuse NaN, and they keep the int64_t conversion within range.
        if (!(rounded < kLimit && rounded > -kLimit)) {
            SetErrorIfNone(slot, kErrNum);
            return slot.error;
        }
        out = int64_t(rounded);
        if (out < minimum || out > maximum) SetErrorIfNone(slot, kErrNum);
        return slot.error;
    }
    if (slot.type == kTokenEmpty) return slot.error;
    return RejectOther(ctx, slot);
}

std::string NumberAsText(double value) {
    return FormatFormulaNumber(value);
}

FormulaError GetStringArg(CEvalContext& ctx, FormulaToken& slot, std::string& out) {
    ResolveReferenceValue(ctx, slot);
    if (slot.type == kTokenNumber) {
        // A number carrying an error becomes that error's text, not its numeric value.
        std::string text =
            slot.error ? std::string(GetFormulaErrorText(slot.error)) : NumberAsText(slot.number);
        if (!ctx.stringPool.PushString(text)) {
            MakeEmpty(slot);
            SetErrorIfNone(slot, kErrValue);
            return slot.error;
        }
        // The new text goes through the text branch and is popped at once, so the pool ends as it
        // was before this reader.
        slot.type = kTokenText;
    }
    if (slot.type == kTokenText) {
        // The string is copied into `out` before anything else can push onto the pool.
        out.assign(ctx.stringPool.PopTempString());
        return slot.error;
    }
    if (slot.type == kTokenEmpty) return slot.error;
    return RejectOther(ctx, slot);
}

FormulaError GetDateTimeArg(CEvalContext& ctx, FormulaToken& slot, IsoDateTime& out) {
    ResolveReferenceValue(ctx, slot);
    if (slot.type == kTokenText) {
        // The text is popped before parsing, so a failed parse still leaves the pool paired.
        std::string_view text = ctx.stringPool.PopTempString();
        if (!ParseIsoDateTime(out, text)) SetErrorIfNone(slot, kErrValue);
        return slot.error;
    }
    if (slot.type == kTokenEmpty) return slot.error;
    return RejectOther(ctx, slot);
}

FormulaError GetRangeArg(CEvalContext& ctx, FormulaToken& slot, Page*& firstPage) {
    firstPage = nullptr;
    // A lone reference is read as a one-cell area.
    if (slot.type == kTokenReference) MakeOneCellArea(slot);
    if (slot.type == kTokenArea) {
        // An area with an error or with no store yields a null first page.
        if (slot.error == 0 && slot.cells) {
            firstPage = slot.cells->FirstPage();
            NoteRead(ctx, slot.cells,
                     {slot.firstColumn, slot.firstRow, slot.lastColumn, slot.lastRow});
        }
        return slot.error;
    }
    if (slot.type == kTokenArray) {
        // The pointer is popped in every case so the array stack stays paired; only an error-free
        // array hands its chain to the caller.
        Page* chain = ctx.scratch.PopPointer();
        // An array carrying an error still owns its chain, which nobody will walk.
        if (slot.error == 0)
            firstPage = chain;
        else if (chain)
            ctx.scratch.cells.FreePageChain(chain);
        return slot.error;
    }
    if (slot.type == kTokenEmpty) return slot.error;
    return RejectOther(ctx, slot);
}

void MakeOneCellArea(FormulaToken& slot) {
    if (slot.type != kTokenReference) return;
    slot.type = kTokenArea;
    slot.firstColumn = slot.lastColumn = slot.column;
    slot.firstRow = slot.lastRow = slot.row;
    slot.firstFlags = slot.lastFlags = slot.refFlags;
}

// A text of blanks, the empty one too, holds no number.
bool TextAsNumber(std::string_view text, double& value) {
    std::size_t start = SkipSpaces(text, 0);
    std::size_t end = 0;
    // The scan reads the user form (last argument false); end 0 means no digits were found.
    if (!ScanNumber(text.substr(start), value, end, false) || end == 0) return false;
    // Only blanks may follow the number: for "  12 ", start is 2, end is 2, and SkipSpaces(text,
    // 4) reaches 5, the size.
    return SkipSpaces(text, start + end) == text.size() && !IsOutOfRange(value);
}

bool TruthWordAsNumber(std::string_view text, double& value) {
    // For a text of blanks only, find_last_not_of gives npos and npos + 1 wraps to 0, so the word
    // is empty.
    std::size_t start = SkipSpaces(text, 0), end = text.find_last_not_of(' ') + 1;
    std::string_view word = start < end ? text.substr(start, end - start) : std::string_view();
    auto is = [word](std::string_view name) {
        return std::equal(word.begin(), word.end(), name.begin(), name.end(),
                          [](char a, char b) { return std::toupper((unsigned char)a) == b; });
    };
    if (!is("TRUE") && !is("FALSE")) return false;
    // Of the two accepted words, only TRUE has four letters.
    value = word.size() == 4 ? 1 : 0;
    return true;
}

void TextToNumberOperand(CEvalContext& ctx, FormulaToken& slot) {
    if (slot.type != kTokenText) return;
    std::string_view text = ctx.stringPool.PopTempString();
    double value = 0;
    // A text already carrying an error never converts; it ends empty with its own error kept.
    if (slot.error == 0 && (TextAsNumber(text, value) || TruthWordAsNumber(text, value))) {
        slot.type = kTokenNumber;
        slot.number = value;
        return;
    }
    MakeEmpty(slot);
    // A text such as "abc" becomes empty with #NUM!.
    SetErrorIfNone(slot, kErrNum);
}

bool IsAcceptableResult(double value) {
    return !IsOutOfRange(value);
}

} // namespace vl
