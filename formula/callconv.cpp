// The calling convention of built-in functions: where a call finds its arguments and
// where its one result goes.
#include "formula/formulanumber.h"
#include "formula/functable.h"
#include "formula/operands.h"

#include <cmath>

namespace vl {

namespace {

// The result overwrites the first argument's slot, so a call leaves exactly one value.
FormulaToken& ResultSlot(CEvalContext& ctx) {
    return ctx.values[FirstArgument(ctx)];
}

void Finish(CEvalContext& ctx) {
    // Must run after ResultSlot, because FirstArgument reads the entry at the old top. Afterwards
    // the result stands where the call entry stood.
    ctx.valueCount = FirstArgument(ctx);
}

} // namespace

uint16_t FirstArgument(const CEvalContext& ctx) {
    uint16_t top = ctx.valueCount;
    // The call entry sits at values[valueCount], above its arguments. An empty or full stack, or a
    // firstArgument of zero or above top, means no arguments.
    if (top == 0 || top >= kStackSlots) return top;
    uint16_t first = ctx.values[top].firstArgument;
    // With valueCount 7 and firstArgument 5, the arguments are slots 5 and 6, and ArgumentCount
    // gives 2.
    return first == 0 || first > top ? top : first;
}

uint16_t ArgumentCount(const CEvalContext& ctx) {
    return uint16_t(ctx.valueCount - FirstArgument(ctx));
}

FormulaToken& Argument(CEvalContext& ctx, uint16_t i) {
    return ctx.values[FirstArgument(ctx) + i];
}

namespace {

// Trailing arguments left out of a call whose function gives them defaults: empty
// arguments are put in their place, the call entry moving up above them.
void PadOmittedArguments(CEvalContext& ctx, uint16_t count, uint16_t minimum) {
    const uint16_t top = ctx.valueCount;
    if (top == 0 || top >= kStackSlots) return;
    // Copied by value, because clearing the slots below overwrites values[top].
    const FormulaToken call = ctx.values[top];
    if (call.type != kTokenFunction) return;
    // A call short of its required arguments is not padded, and the count check then fails.
    if (count < RequiredArguments(call.functionIndex)) return;
    // With count 1 and minimum 3, the call entry moves from top to top+2, and top and top+1 become
    // empty arguments.
    const uint16_t added = uint16_t(minimum - count);
    if (top + added >= kStackSlots) return;
    ctx.values[top + added] = call;
    for (uint16_t i = 0; i < added; ++i) ClearOperand(ctx.values[top + i]).type = kTokenEmpty;
    ctx.valueCount = uint16_t(top + added);
}

} // namespace

bool CheckArgumentCount(CEvalContext& ctx, uint16_t minimum, uint16_t maximum) {
    uint16_t count = ArgumentCount(ctx);
    if (count < minimum) {
        PadOmittedArguments(ctx, count, minimum);
        count = ArgumentCount(ctx);
    }
    if (count >= minimum && count <= maximum) return true;
    // Too many arguments, or padding that did not fit, gives #SYNTAX!.
    ctx.status = kErrSyntax;
    return false;
}

void ReleaseArguments(CEvalContext& ctx) {
    uint16_t first = FirstArgument(ctx);
    // Released from the top down, leaving out the call entry at valueCount.
    for (uint16_t i = ctx.valueCount; i-- > first;) ReleaseOperand(ctx, ctx.values[i]);
}

void ReturnNumber(CEvalContext& ctx, double value, FormulaError error) {
    FormulaToken& slot = ClearOperand(ResultSlot(ctx));
    slot.type = kTokenNumber;
    slot.number = value;
    // An error passed in wins; otherwise an out-of-range value becomes #NUM!.
    slot.error = error == 0 && IsOutOfRange(value) ? kErrNum : error;
    Finish(ctx);
}

void ReturnText(CEvalContext& ctx, std::string_view text) {
    FormulaToken& slot = ClearOperand(ResultSlot(ctx));
    if (ctx.stringPool.PushString(text)) {
        slot.type = kTokenText;
    } else {
        // When the pool cannot take the text, the result is an empty entry carrying #VALUE!.
        slot.type = kTokenEmpty;
        slot.error = kErrValue;
    }
    Finish(ctx);
}

void ReturnError(CEvalContext& ctx, FormulaError error) {
    FormulaToken& slot = ClearOperand(ResultSlot(ctx));
    slot.type = kTokenNumber;
    slot.error = error;
    Finish(ctx);
}

void ReturnErrorEntry(CEvalContext& ctx, FormulaError error) {
    FormulaToken& slot = ClearOperand(ResultSlot(ctx));
    // Unlike ReturnError, the error travels in an empty entry, not a number.
    slot.type = kTokenEmpty;
    slot.error = error;
    Finish(ctx);
}

void ReturnArray(CEvalContext& ctx, Page* chain, uint16_t columns, uint32_t rows,
                 FormulaError error) {
    FormulaToken& slot = ClearOperand(ResultSlot(ctx));
    slot.error = error;
    PushArrayValue(ctx, slot, chain, columns, rows);
    Finish(ctx);
}

bool PushArrayValue(CEvalContext& ctx, FormulaToken& slot, Page* chain, uint16_t columns,
                    uint32_t rows) {
    // A zero dimension gives #REF! and a failed pointer push gives #MEMORY!, merged into any error
    // already set. In both cases the chain is freed here.
    if (columns == 0 || rows == 0 || !ctx.scratch.PushPointer(chain)) {
        if (chain) ctx.scratch.cells.FreePageChain(chain);
        slot.type = kTokenEmpty;
        slot.number = 0;
        slot.cells = nullptr;
        slot.error = MergeError(slot.error, columns == 0 || rows == 0 ? kErrRef : kErrMemory);
        return false;
    }
    InitArrayEntry(slot, columns, rows);
    return true;
}

} // namespace vl
