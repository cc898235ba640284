// MAX, MIN, MEDIAN, MODE and the ranked selections over a data argument.
#include "functions/numeric/orderstat.h"
#include "functions/numeric/statargs.h"
#include "functions/numeric/statbuiltins.h"

namespace vl {

namespace {

// The most numbers MEDIAN and MODE gather; one more makes the gathering #VALUE!.
constexpr uint32_t kMaxListValues = 2097152;

// MAX and MIN leave texts in ranges out, while MAXA and MINA pass RangeTexts::Zero so that such
// texts count as 0.
void Extremes(CEvalContext& ctx, bool largest, RangeTexts texts = RangeTexts::LeftOut) {
    if (!CheckArgumentCount(ctx, 1, kMaxArguments)) return;
    Extreme extreme(largest);
    FormulaError kept = 0;
    GatherValueList(
        ctx,
        [&](const ListValue& v) {
            // Error values never reach the extreme, so its count holds only numbers, and a list of
            // errors alone still counts none.
            if (!v.error)
                extreme.Add(v.number);
            else
                kept = MergeError(kept, v.error);
        },
        texts);
    // Any error in the list wins over the extreme, even after numbers were taken; with no numbers
    // and no error the result is 0.
    if (kept) return ReturnError(ctx, kept);
    StatResult r = ExtremeResult(extreme);
    ReturnNumber(ctx, r.value, r.error);
}

// The numbers of a value list; its largest error, or #VALUE! beyond the limit.
FormulaError GatherNumbers(CEvalContext& ctx, std::vector<double>& values) {
    FormulaError error = 0;
    GatherValueList(ctx, [&](const ListValue& v) {
        if (v.error) error = MergeError(error, v.error);
        // After the first error no further number is stored, but later errors still merge in, so
        // the highest error code is what returns.
        if (error) return;
        // Reaching the limit sets #VALUE!, and the check above then skips every later value.
        if (values.size() == kMaxListValues)
            error = kErrValue;
        else
            values.push_back(v.number);
    });
    return error;
}

void SortedListStatistic(CEvalContext& ctx, StatResult (*statistic)(std::vector<double>&)) {
    if (!CheckArgumentCount(ctx, 1, kMaxArguments)) return;
    GuardStatMemory(ctx, [&] {
        std::vector<double> values;
        FormulaError error = GatherNumbers(ctx, values);
        // Median and Mode sort the vector in place, so it must be the gathered copy and not shared
        // data.
        StatResult r = error ? StatError(error) : statistic(values);
        ReturnNumber(ctx, r.value, r.error);
    });
}

void ReturnResult(CEvalContext& ctx, StatResult r) {
    ReturnNumber(ctx, r.value, r.error);
}

// The common frame of the ranked functions: the parameters (read by `readParameters`
// from the last to the first) and the data argument at `dataIndex`, their errors joined,
// then the items sorted in the direction the parameters choose.
template <class ReadParameters, class Compute>
void RankedFunction(CEvalContext& ctx, uint16_t count, uint16_t dataIndex,
                    std::initializer_list<uint16_t> elementwise, ReadParameters readParameters,
                    Compute compute) {
    if (!CheckArgumentCount(ctx, count, count)) return;
    // When it returns true the call is answered, and neither the data nor any other parameter is
    // read.
    if (elementwise.size() && ApplyOverParameters(ctx, elementwise)) return;
    GuardStatMemory(ctx, [&] {
        AreaWalk area(ctx);
        FormulaError error = 0;
        bool ascending = true;
        // Counts down from count − 1 to 0, and every argument is read before an error returns. For
        // RANK (count 3, data at 1) the order comes first, then the area, then x, and their errors
        // are joined.
        for (uint16_t i = count; i-- > 0;) {
            if (i == dataIndex)
                error = JoinError(error, area.Take(Argument(ctx, i)));
            else
                error = JoinError(error, readParameters(i, ascending));
        }
        if (error) {
            ReturnError(ctx, error);
            return;
        }
        std::vector<DataItem> items;
        error = GatherDataItems(ctx, area, items);
        if (error) {
            ReturnError(ctx, error);
            return;
        }
        // Functions whose reader never sets `ascending` keep the default and sort ascending.
        SortDataItems(items, ascending);
        compute(items);
    });
}

void LargeSmall(CEvalContext& ctx, bool large) {
    int32_t k = 0;
    RankedFunction(
        ctx, 2, 0, {1},
        [&](uint16_t, bool& ascending) {
            // LARGE sorts descending and SMALL ascending, so in both the k-th item from the front
            // is the one picked.
            ascending = !large;
            // k below 1 is refused here; k beyond the item count comes back from LargeSmall as
            // #NUM!.
            return GetIntArg(ctx, Argument(ctx, 1), k, 1, INT32_MAX);
        },
        [&](const std::vector<DataItem>& items) {
            PickedItem picked = LargeSmall(items, k);
            // A text cell picked by rank returns its text and not a number.
            if (picked.isText)
                ReturnText(ctx, picked.text);
            else
                ReturnResult(ctx, picked.number);
        });
}

} // namespace

void MaxBuiltin(CEvalContext& ctx) {
    Extremes(ctx, true);
}
void MinBuiltin(CEvalContext& ctx) {
    Extremes(ctx, false);
}
void MaxABuiltin(CEvalContext& ctx) {
    Extremes(ctx, true, RangeTexts::Zero);
}
void MinABuiltin(CEvalContext& ctx) {
    Extremes(ctx, false, RangeTexts::Zero);
}
void MedianBuiltin(CEvalContext& ctx) {
    SortedListStatistic(ctx, Median);
}
void ModeBuiltin(CEvalContext& ctx) {
    SortedListStatistic(ctx, Mode);
}
void LargeBuiltin(CEvalContext& ctx) {
    LargeSmall(ctx, true);
}
void SmallBuiltin(CEvalContext& ctx) {
    LargeSmall(ctx, false);
}

// A range or array of fractions gives the percentile of each.
void PercentileBuiltin(CEvalContext& ctx) {
    double k = 0;
    RankedFunction(
        ctx, 2, 0, {1},
        [&](uint16_t, bool&) { return GetListNumber(ctx, Argument(ctx, 1), k, 0, 1); },
        [&](const std::vector<DataItem>& items) { ReturnResult(ctx, Percentile(items, k)); });
}

void QuartileBuiltin(CEvalContext& ctx) {
    int32_t quartile = 0;
    RankedFunction(
        ctx, 2, 0, {1},
        [&](uint16_t, bool&) { return GetIntArg(ctx, Argument(ctx, 1), quartile, 0, 4); },
        [&](const std::vector<DataItem>& items) {
            ReturnResult(ctx, Percentile(items, QuartileFraction(quartile)));
        });
}

void PercentRankBuiltin(CEvalContext& ctx) {
    double x = 0;
    int32_t significance = 3;
    RankedFunction(
        ctx, 3, 0, {1, 2},
        [&](uint16_t i, bool&) {
            // The data is at index 0, so only indexes 2 and 1 reach this reader: 2 is the
            // significance and 1 is x.
            if (i == 2) return GetIntArg(ctx, Argument(ctx, 2), significance, 1, INT32_MAX);
            return GetListNumber(ctx, Argument(ctx, 1), x);
        },
        [&](const std::vector<DataItem>& items) {
            ReturnResult(ctx, PercentRank(items, x, significance));
        });
}

// RANK's order: a number, or a text typed in the formula that reads as one; a text in the
// cell it names is #VALUE!.
FormulaError ReadOrder(CEvalContext& ctx, FormulaToken& slot, double& order) {
    // Taken before the reference is resolved, because resolving replaces the token's type.
    const bool named = slot.type == kTokenReference;
    ResolveReferenceValue(ctx, slot);
    // A text with no error fetched through a reference is refused and its operand released. A text
    // written in the formula goes on to GetNumberArg.
    if (named && slot.type == kTokenText && slot.error == 0) {
        ReleaseOperand(ctx, slot);
        return kErrValue;
    }
    return GetNumberArg(ctx, slot, order);
}

// Any order but 0 ranks ascending.
void RankBuiltin(CEvalContext& ctx) {
    double x = 0, order = 0;
    RankedFunction(
        ctx, 3, 1, {0, 2},
        [&](uint16_t i, bool& ascending) {
            if (i == 0) return GetListNumber(ctx, Argument(ctx, 0), x);
            FormulaError e = ReadOrder(ctx, Argument(ctx, 2), order);
            // The sort direction does not change the count, since Rank scans every item; for order
            // 5, values below x are counted.
            ascending = order != 0;
            return e;
        },
        [&](const std::vector<DataItem>& items) { ReturnResult(ctx, Rank(items, x, order != 0)); });
}

void TrimMeanBuiltin(CEvalContext& ctx) {
    double percent = 0;
    // GetListNumber admits 1, but TrimMean answers a percent of 1 with #NUM!.
    RankedFunction(
        ctx, 2, 0, {1},
        [&](uint16_t, bool&) { return GetListNumber(ctx, Argument(ctx, 1), percent, 0, 1); },
        [&](const std::vector<DataItem>& items) { ReturnResult(ctx, TrimMean(items, percent)); });
}

} // namespace vl
