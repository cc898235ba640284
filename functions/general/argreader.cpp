/*
 * Defines the call gate that applies only chosen arguments element by element, and a date-time
 * reader that refuses overlong text and empty values with #VALUE!.
 */
#include "functions/general/argreader.h"

namespace vl {

bool BeginPartlyScalarCall(CEvalContext& ctx, uint16_t minimum, uint16_t maximum,
                           uint64_t elementwise) {
    return CheckArgumentCount(ctx, minimum, maximum) && !ApplyOverArrays(ctx, elementwise);
}

FormulaError ReadDateTimeArg(CEvalContext& ctx, FormulaToken& slot, IsoDateTime& out) {
    ResolveReferenceValue(ctx, slot);
    if (slot.type == kTokenText) {
        const StringPool& pool = ctx.stringPool;
        // The size of the newest text on the pool: the last two offsets' difference less one, or 0
        // for an empty pool.
        std::size_t length =
            pool.count ? std::size_t(pool.offsets[pool.count] - pool.offsets[pool.count - 1] - 1)
                       : 0;
        if (length > kMaxDateText) {
            ReleaseOperand(ctx, slot);
            if (slot.error == 0) slot.error = kErrValue;
        }
    }
    FormulaError error = GetDateTimeArg(ctx, slot, out);
    // Setting the slot's error too makes WasEmpty report false for this argument.
    if (error == 0 && slot.type == kTokenEmpty) error = slot.error = kErrValue;
    return error;
}

} // namespace vl
