// Running out of memory in the middle of a numeric or statistics built-in, in the block
// allocator or in operator new: every failure point ends with the full result or #MEMORY!,
// one result on the stack, no temporary left behind and every block given back.
#include "functions/numeric/statbuiltins.h"
#include "numericbook.h"
#include "platform/core/alloc.h"
#include "tests/model/newhook.h"

namespace vl::test {

namespace {

// The result as text, evaluated with the allocator failing after `at` successes.
std::string EvalFailing(NumericBook& book, const std::string& stored, long at, bool operatorNew) {
    // The context is bound to the book's worksheet list and the sheet's cells before each
    // evaluation, so every run reads the same sheet.
    book.Ctx().worksheetList = book.Book().tree.first;
    book.Ctx().currentCells = &book.Sheet().cells;
    // Only one allocator is set to fail per run: operator new through the test hook, or the block
    // allocator, as operatorNew chooses.
    if (operatorNew)
        modeltest::SetNewFailAfter(at);
    else
        SetAllocFailAfter(at);
    uint16_t kind = EvaluateFormulaText(book.Ctx(), stored, 9, 19);
    // Both hooks are reset to -1, meaning no failure, before any formatting, so formatting the
    // result can allocate and the next run starts clean.
    modeltest::SetNewFailAfter(-1);
    SetAllocFailAfter(-1);
    const FormulaToken& v = book.Ctx().values[1];
    std::string shown;
    if (kind == 0) return "<none>";
    // The result token is values[1]; an error on it is shown before its kind is looked at.
    if (v.error) return std::string(GetFormulaErrorText(v.error));
    if (kind == kTokenArray) {
        // An array result is read from the newest scratch array, at arrayCount − 1, bounded by the
        // token's last column and row.
        Page* chain = book.Ctx().scratch.arrays[book.Ctx().scratch.arrayCount - 1];
        FormatArrayConstant(shown, chain, v.lastColumn, v.lastRow, InternalSeparators());
        return shown;
    }
    return FormatDouble(v.number);
}

} // namespace

TEST(NumericOutOfMemory, EveryFailurePointEndsCleanly) {
    NumericBook book;
    ASSERT_TRUE(BindStatisticsBuiltins());
    // Column A holds (i·37) mod 101, so i = 2 gives 74; column B adds one to each, giving pairs
    // for the two-column functions.
    for (int i = 0; i < 300; ++i) {
        book.Number("A" + std::to_string(i + 1), double((i * 37) % 101));
        book.Number("B" + std::to_string(i + 1), double((i * 37) % 101 + 1));
    }
    const char* formulas[] = {
        "=MEDIAN(A1:A300, 5)",
        "=MODE(A1:A300)",
        "=SKEW(A1:A300)",
        "=DEVSQ(A1:A300)",
        "=LARGE(A1:A300, {1; 2; 3})",
        "=FREQUENCY(A1:A300, {10, 50})",
        "=SLOPE(A1:A300, B1:B300)",
        "=TREND(A1:A300, B1:B300, {1, 2},)",
        "=LINEST(A1:A300, B1:B300, 1)",
        "=COVAR(A1:A300, B1:B300)",
        "=CHITEST(A1:A300, B1:B300)",
        "=MTXSVD({1, 2; 2, 3; 7, 1}, {1; 2; 3},,1)",
        "=MTXSVD({1, 2; 2, 3; 7, 1},,,6)",
        "=MTXGAUSS({2, -1, 3; 1, 3, 1; 4, 1, 1},,,,5)",
        "=MTXCHL({4, 2; 2, 5}, {8; 9}, 2, 1)",
        "=MTXLSC({1, 2; 2, 3; 7, 1}, {1; 2; 3}, {1, 3}, {2},,1)",
        "=MTXMLT(MTXMLT({1; 2; 3}, {1, 2, 3}), {2; 2; 2})",
        "=MTXRAND(3, 1, 2)",
        "=MTXSERIES(3, \"2005-12-01\",)",
        "=LPROG({2, 1, 1; 1, 1, 3}, {1; 0}, {5; 10}, {4; 2; 2}, 2, , )",
        "=LPROGINT({2.5, 1.5, 1; 1, 1.5, 3}, {1; 0}, {15; 10}, {1; 1; 2}, {1; 0; 1}, 1, , )",
        "=QPROG({1, 2}, {1}, {30}, {15; 30}, {2, -2; -2, 4}, 1, )",
        "=POLYREG({1; 2; 3; 4}, {1; 3; 2; 5}, {1; 1; 1; 1}, 3, 2)",
        "=TIMESERIES({11; 8; 7; 2; 1; 3; 8; 4}, 2, 3, 0.8)",
    };
    for (const char* formula : formulas) {
        std::string stored = book.Internal(formula, At("J20"));
        // With at = -1 nothing fails. This baseline must hold no error at all, so a failed run can
        // always be told apart from the full result.
        std::string full = EvalFailing(book, stored, -1, false);
        ASSERT_EQ(full.find("#MEMORY!"), std::string::npos) << formula << " " << full;
        ASSERT_NE(full[0], '#') << formula << " " << full;
        bool failedSomewhere = false;
        for (bool operatorNew : {false, true}) {
            bool ranThrough = false;
            // at counts the successful allocations before the first failure. Runs continue until
            // one gives the full result, which shows that every failure point below at has been
            // tried.
            for (long at = 0; at < 400 && !ranThrough; ++at) {
                // Scratch arrays are released before live blocks are counted and again after the
                // run, so only blocks the evaluation left behind change the count.
                book.Ctx().ReleaseScratchArrays();
                long live = LiveBlockCount();
                std::string got = EvalFailing(book, stored, at, operatorNew);
                EXPECT_TRUE(got == full || got.find("#MEMORY!") != std::string::npos)
                    << formula << " at " << at << ": " << got;
                EXPECT_EQ(book.Ctx().stringPool.count, 0) << formula << " at " << at;
                // At most the result's own scratch array may remain.
                EXPECT_LE(book.Ctx().scratch.arrayCount, 1) << formula << " at " << at;
                book.Ctx().ReleaseScratchArrays();
                EXPECT_EQ(LiveBlockCount(), live) << formula << " at " << at;
                ranThrough = got == full;
                failedSomewhere = failedSomewhere || !ranThrough;
            }
            EXPECT_TRUE(ranThrough) << formula;
        }
        // Without at least one failed run, a formula that never allocates would pass without
        // testing anything.
        EXPECT_TRUE(failedSomewhere) << formula << " allocated nothing";
    }
}

} // namespace vl::test
