/*
 * Exercises the evaluation context's per-formula scratch state. The string pool and the scratch
 * store are bounded stacks: the pool of texts, the store of pointer-sized heads of array page
 * chains. BeginFormula and ReleaseTemporaries pop from them, and the scratch cell store keeps the
 * popped pages on its free list for reuse. Live-block and allocation counters confirm that nothing
 * leaks and that reuse allocates nothing.
 */
#include "formula/evalcontext.h"
#include "platform/core/alloc.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>

namespace vl {

namespace {

// Writes one number record at the given column and row through a fresh cursor, returning whether
// the store took it.
bool PutNumber(CCellStore& store, uint16_t column, uint32_t row, double value) {
    CellBuffer record;
    MakeNumberCell(record, column, row, value);
    CellCursor cursor;
    return store.PutCell(record.data(), cursor);
}

} // namespace

TEST(StringPool, HoldsAStringForEverySlotAndGivesThemNewestFirst) {
    auto pool = std::make_unique<StringPool>();
    // Far longer than a cell's: the longest a value may be, and no character more.
    const std::string longest(kMaxTextValue + 1, 'a');
    // The longest text is exactly kMaxTextValue: one character more is refused and pushes nothing,
    // one fewer is accepted.
    EXPECT_FALSE(pool->PushString(longest));
    EXPECT_EQ(pool->count, 0);
    EXPECT_TRUE(pool->PushString(std::string_view(longest).substr(1)));
    EXPECT_EQ(pool->PopTempString().size(), kMaxTextValue);
    // The pool holds texts past a cell's own limit.
    EXPECT_TRUE(pool->PushString(std::string(kMaxCellText + 1, 'a')));
    EXPECT_EQ(pool->PopTempString().size(), kMaxCellText + 1);
    // Filling every slot succeeds, so the next push is the first to fail.
    for (int i = 0; i < kPoolStrings; ++i) ASSERT_TRUE(pool->PushString("x")) << i;
    EXPECT_FALSE(pool->PushString("y")); // one string more than the stack has slots
    EXPECT_EQ(pool->count, kPoolStrings);
    pool->ResetStringStack();
    EXPECT_EQ(pool->count, 0);
    for (const char* text : {"first", "", "third"}) EXPECT_TRUE(pool->PushString(text));
    EXPECT_EQ(pool->PopTempString(), "third");
    EXPECT_EQ(pool->PopTempString(), "");
    std::string_view first = pool->PopTempString();
    EXPECT_EQ(first, "first");
    // A popped view is NUL-terminated in the pool's storage.
    EXPECT_EQ(first.data()[first.size()], '\0');
    EXPECT_EQ(pool->PopTempString(), ""); // none left: the empty text
    EXPECT_EQ(pool->count, 0);
}

TEST(ScratchStore, KeepsPointerSizedChainHeadsAndOneForEverySlot) {
    auto store = std::make_unique<ScratchStore>();
    // A head above 4 GiB must come back whole.
    auto* high = reinterpret_cast<Page*>(uintptr_t(0x7ABCDEF012340ull));
    // Slots must be pointer-sized, or a head above 4 GiB would lose its high bits.
    static_assert(sizeof(store->arrays[0]) == sizeof(void*));
    ASSERT_TRUE(store->PushPointer(high));
    EXPECT_EQ(store->PopPointer(), high);
    EXPECT_EQ(store->PopPointer(), nullptr);
    // A null head fills a slot like any other, up to kMaxTempArrays.
    for (int i = 0; i < kMaxTempArrays; ++i) ASSERT_TRUE(store->PushPointer(nullptr));
    EXPECT_FALSE(store->PushPointer(nullptr));
    store->ReleaseArrays();
    EXPECT_EQ(store->arrayCount, 0);
}

TEST(ScratchStore, ReturnsArrayPagesToTheFreeListAndFreesThemAll) {
    // Baseline of live blocks; the context's scratch pages must all be back to it at the end.
    long before = LiveBlockCount();
    {
        auto ctx = std::make_unique<CEvalContext>();
        CCellStore& cells = ctx->scratch.cells;
        for (int a = 0; a < 3; ++a) {
            ASSERT_TRUE(PutNumber(cells, 0, 0, a));
            // Each round detaches the single page holding the number, so three arrays hold one
            // page each.
            ASSERT_TRUE(ctx->scratch.PushPointer(cells.DetachPages(true)));
        }
        EXPECT_EQ(cells.PageCount(), 0u);
        ctx->BeginFormula(3, 4); // pops the arrays, keeping their pages for reuse
        EXPECT_EQ(ctx->scratch.arrayCount, 0);
        EXPECT_EQ(cells.FreePageCount(), 3u);
        long allocations = AllocationCount();
        ASSERT_TRUE(PutNumber(cells, 0, 0, 1));
        // The cell written after BeginFormula takes a freed page, so no new allocation happens.
        EXPECT_EQ(AllocationCount(), allocations);

        ASSERT_TRUE(ctx->scratch.PushPointer(cells.DetachPages(true)));
        // Releasing arrays outside BeginFormula frees their pages instead of keeping them, so the
        // free list stays empty and live blocks return to the baseline.
        ctx->ReleaseScratchArrays();
        EXPECT_EQ(cells.FreePageCount(), 0u);
        EXPECT_EQ(LiveBlockCount(), before);
        ASSERT_TRUE(PutNumber(cells, 0, 0, 1));
        ASSERT_TRUE(ctx->scratch.PushPointer(cells.DetachPages(true)));
    } // a context destroyed with an array still held frees it too
    EXPECT_EQ(LiveBlockCount(), before);
}

TEST(CEvalContext, BeginFormulaClearsTheStacksStatusAndPool) {
    auto ctx = std::make_unique<CEvalContext>();
    ctx->valueCount = 5;
    ctx->operatorCount = 2;
    ctx->status = kErrSyntax;
    ASSERT_TRUE(ctx->stringPool.PushString("left over"));
    ctx->BeginFormula(7, 11);
    EXPECT_EQ(std::tuple(int(ctx->baseColumn), ctx->baseRow, int(ctx->valueCount),
                         int(ctx->operatorCount), int(ctx->status), int(ctx->stringPool.count)),
              std::tuple(7, 11u, 0, 0, 0, 0));
}

TEST(ReleaseTemporaries, PopsStringsAndArraysOfTheGivenEntriesOnly) {
    auto ctx = std::make_unique<CEvalContext>();
    CCellStore& cells = ctx->scratch.cells;
    ASSERT_TRUE(ctx->stringPool.PushString("kept"));
    ctx->values[1].type = kTokenText;
    ASSERT_TRUE(PutNumber(cells, 0, 0, 1));
    ASSERT_TRUE(ctx->scratch.PushPointer(cells.DetachPages(true)));
    ctx->values[2].type = kTokenArray;
    ctx->values[3].type = kTokenNumber;
    ASSERT_TRUE(ctx->stringPool.PushString("dropped"));
    ctx->values[4].type = kTokenText;
    ctx->valueCount = 4;
    // Here the release covers entries 4, 3 and 2: "dropped" is popped and the array's page goes to
    // the free list. Entry 1's "kept" stays.
    ReleaseTemporaries(*ctx, 4, 3);
    EXPECT_EQ(
        std::tuple(int(ctx->stringPool.count), int(ctx->scratch.arrayCount), cells.FreePageCount()),
        std::tuple(1, 0, 1u));
    EXPECT_EQ(ctx->stringPool.PopTempString(), "kept");
    EXPECT_EQ(ctx->values[4].type, kTokenText); // the entries themselves stay
}

} // namespace vl
