// Dispatch of the token on top of the value stack: a built-in function call or an operator.
#include "formula/functable.h"
#include "formula/operands.h"
#include "formula/operators.h"

#include <cmath>

namespace vl {

bool EvalToken(CEvalContext& ctx) {
    uint16_t top = ctx.valueCount;
    if (top == 0 || top >= kStackSlots) {
        ctx.status = kErrSyntax;
        return false;
    }
    const FormulaToken& token = ctx.values[top];
    if (token.type == kTokenFunction) {
        const BuiltinFunction* row = GetBuiltinFunction(token.functionIndex);
        BuiltinImpl implementation = row ? row->implementation : nullptr;
        if (!implementation) {
            ctx.status = kErrSyntax;
            return false;
        }
        const uint16_t function = token.functionIndex;
        ctx.rangeComputed = true;
        implementation(ctx);
        // Whatever a function computed, a number that is not finite is #NUM!.
        FormulaToken& result = ctx.values[ctx.valueCount];
        if (ctx.status == 0 && result.type == kTokenNumber && result.error == 0 &&
            IsOutOfRange(result.number))
            result.error = kErrNum;
        // A function that passes an argument on (IF, CHOOSE) passes its truth with it.
        if (GivesTruth(function)) result.truth = result.type == kTokenNumber;
        return ctx.status == 0;
    }
    if (token.type >= kTokenEqual && token.type <= kLastOperator) {
        const uint16_t op = token.type;
        if (op == kTokenIntersect) ctx.rangeComputed = true;
        RunOperator(ctx, op);
        // A comparison gives a truth value; arithmetic on one gives a plain number.
        FormulaToken& result = ctx.values[ctx.valueCount];
        result.truth = op >= kTokenEqual && op <= kTokenNotEqual && result.type == kTokenNumber;
        return ctx.status == 0;
    }
    ctx.status = kErrSyntax;
    return false;
}

} // namespace vl
