// FTEST, TTEST, TTEST2, ZTEST, ZTEST2, CHITEST and CHITEST2.
#include "functions/numeric/hyptests.h"
#include "functions/numeric/statargs.h"
#include "functions/numeric/statbuiltins.h"

#include <algorithm>
#include <cmath>

namespace vl {

namespace {

// The values of one sample as the value reader takes them: what is no number is passed
// over, an error cell joins its error to the sums.
void GatherSample(CEvalContext& ctx, AreaWalk& area, ShiftedSums& sums) {
    ListValue v;
    while (NextAreaValue(ctx, area, v)) {
        if (v.leftOut) continue;
        if (!v.error)
            sums.Add(v.number);
        else
            sums.AddError(v.error);
    }
}

// Two samples at arguments 0 and 1; their argument errors win over everything.
FormulaError GatherTwoSamples(CEvalContext& ctx, ShiftedSums& first, ShiftedSums& second,
                              FormulaError error) {
    AreaWalk b(ctx), a(ctx);
    error = JoinError(error, b.Take(Argument(ctx, 1)));
    error = JoinError(error, a.Take(Argument(ctx, 0)));
    if (error) return error;
    GatherSample(ctx, a, first);
    GatherSample(ctx, b, second);
    return 0;
}

// The tails, 1 or 2: an argument written empty takes the default, 2; an empty cell named
// is 0, no count of tails (#NUM!).
FormulaError ReadTails(CEvalContext& ctx, FormulaToken& slot, int32_t& tails) {
    const bool written = slot.type == kTokenEmpty;
    const FormulaError error = GetIntArg(ctx, slot, tails, 1, 2);
    return error || written || slot.type != kTokenEmpty ? error : kErrNum;
}

void TwoSampleTest(CEvalContext& ctx, uint16_t count,
                   StatResult (*test)(const ShiftedSums&, const ShiftedSums&, int32_t)) {
    if (!CheckArgumentCount(ctx, count, count)) return;
    int32_t tails = 2;
    FormulaError error = count == 3 ? ReadTails(ctx, Argument(ctx, 2), tails) : 0;
    ShiftedSums first, second;
    error = GatherTwoSamples(ctx, first, second, error);
    StatResult r = error ? StatError(error) : test(first, second, tails);
    ReturnNumber(ctx, r.value, r.error);
}

StatResult FTestOf(const ShiftedSums& a, const ShiftedSums& b, int32_t) {
    return FTest(a, b);
}
StatResult TStatisticOf(const ShiftedSums& a, const ShiftedSums& b, int32_t) {
    return TStatistic(a, b);
}

void ZTestFunction(CEvalContext& ctx, bool probability) {
    if (!CheckArgumentCount(ctx, 3, 3)) return;
    if (ApplyOverParameters(ctx, {1, 2})) return;
    double deviation = NAN, x = 0;
    FormulaError error = GetListNumber(ctx, Argument(ctx, 2), deviation);
    error = JoinError(error, GetListNumber(ctx, Argument(ctx, 1), x));
    AreaWalk area(ctx);
    error = JoinError(error, area.Take(Argument(ctx, 0)));
    ShiftedSums sample;
    if (!error) GatherSample(ctx, area, sample);
    const double* sigma = std::isnan(deviation) ? nullptr : &deviation;
    StatResult r = error         ? StatError(error)
                   : probability ? ZTest(sample, x, sigma)
                                 : ZStatistic(sample, x, sigma);
    ReturnNumber(ctx, r.value, r.error);
}

void ChiTestFunction(CEvalContext& ctx) {
    if (!CheckArgumentCount(ctx, 2, 2)) return;
    Matrix observed, expected;
    bool sameShape = true;
    FormulaError error = ReadPairedAreas(ctx, 0, 1, observed, expected, sameShape);
    if (!error && !sameShape) error = kErrValue;
    StatResult r =
        error ? StatError(error)
              : ChiTest(observed.data.get(), expected.data.get(), observed.rows, observed.cols);
    ReturnNumber(ctx, r.value, r.error);
}

Grid GridOf(const Matrix& m) {
    return {m.data.get(), m.rows, m.cols};
}

// CHITEST2 pairs its areas as the arithmetic of the two would: a text that writes a number
// is that number, any other text an error, an empty cell 0.
void ChiSquareStatisticFunction(CEvalContext& ctx) {
    if (!CheckArgumentCount(ctx, 2, 2)) return;
    AreaWalk e(ctx), o(ctx);
    FormulaError error = e.Take(Argument(ctx, 1));
    error = JoinError(error, o.Take(Argument(ctx, 0)));
    Matrix observed, expected;
    if (!error) {
        error = ReadAreaPositions(ctx, o, observed, true);
        error = JoinError(error, ReadAreaPositions(ctx, e, expected, true));
    }
    // A row against a column pairs every value of each: no more pairs than an array holds.
    if (!error &&
        uint64_t(std::max(observed.rows, expected.rows)) * std::max(observed.cols, expected.cols) >
            kMaxAreaPositions)
        error = kErrMemory;
    StatResult r = error ? StatError(error) : ChiSquarePaired(GridOf(observed), GridOf(expected));
    ReturnNumber(ctx, r.value, r.error);
}

} // namespace

void FTestBuiltin(CEvalContext& ctx) {
    TwoSampleTest(ctx, 2, FTestOf);
}
void TTestBuiltin(CEvalContext& ctx) {
    TwoSampleTest(ctx, 3, TTest);
}
void TTest2Builtin(CEvalContext& ctx) {
    TwoSampleTest(ctx, 2, TStatisticOf);
}
void ZTestBuiltin(CEvalContext& ctx) {
    ZTestFunction(ctx, true);
}
void ZTest2Builtin(CEvalContext& ctx) {
    ZTestFunction(ctx, false);
}
void ChiTestBuiltin(CEvalContext& ctx) {
    ChiTestFunction(ctx);
}
void ChiTest2Builtin(CEvalContext& ctx) {
    ChiSquareStatisticFunction(ctx);
}

} // namespace vl
