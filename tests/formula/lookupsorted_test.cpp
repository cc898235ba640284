// The halving searches of a lookup index over sorted numbers: the last key not above the
// sought number (type 1, keys ascending) or the first not below it (type -1, descending),
// keys equal to it as the walk compares them counting as equal, and nothing past either end.
#include "formula/evalcontext.h"
#include "formula/lookupindex.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace vl {

namespace {

// Whole numbers this large are kept exactly: one apart is a difference, though it lies
// within the relative reach of equal keys.
constexpr double kLarge = 0x1p50;

// The keys in A1:A<n>, indexed as numbers. Find gives the row found, -1 for none and -2
// when the index leaves the search to the walk.
struct SortedColumn {
    CCellStore cells;
    CEvalContext ctx;
    CLookupIndex index;
    CLookupIndex::Build built = CLookupIndex::Build::kRefused;

    explicit SortedColumn(const std::vector<double>& keys) {
        CellCursor cursor;
        for (uint32_t row = 0; row < keys.size(); ++row) {
            CellBuffer b;
            MakeNumberCell(b, 0, row, keys[row]);
            cells.PutCell(b.data(), cursor);
        }
        LookupCell blocker;
        built = index.BuildFrom(ctx, cells, {0, 0, 0, uint32_t(keys.size() - 1)},
                                LookupKeys::kNumbers, blocker);
    }
    int64_t Find(double v, int type) const {
        LookupCell found;
        switch (index.FindSorted(v, type, found)) {
        case LookupAnswer::kFound:
            return found.row;
        case LookupAnswer::kNotFound:
            return -1;
        case LookupAnswer::kWalk:
            return -2;
        }
        return -3;
    }
};

} // namespace

TEST(LookupIndexSorted, TheLastKeyNotAboveOrTheFirstNotBelow) {
    struct Case {
        std::vector<double> keys;
        double sought;
        int type;
        int64_t row;
    };
    const Case cases[] = {
        // Ascending, type 1: between keys, on one, before the first, past the last.
        {{1, 2, 3}, 2.5, 1, 1},
        {{1, 2, 3}, 3, 1, 2},
        {{1, 2, 3}, 0.5, 1, -1},
        {{1, 2, 3}, 9, 1, 2},
        // The first key just above, within the reach of equal keys but not equal: none.
        {{kLarge + 1, kLarge + 2}, kLarge, 1, -1},
        {{kLarge - 1, kLarge + 1}, kLarge, 1, 0},
        // A key equal to 15 significant digits is found as the key itself.
        {{1, 2.000000000000001, 3}, 2, 1, 1},
        // Descending, type -1: the mirror.
        {{3, 2, 1}, 1.5, -1, 1},
        {{3, 2, 1}, 3, -1, 0},
        {{3, 2, 1}, 4, -1, -1},
        {{kLarge - 1, kLarge - 2}, kLarge, -1, -1},
        {{kLarge + 1, kLarge - 1}, kLarge, -1, 0},
        // Keys not sorted the type's way are left to the walk.
        {{3, 2, 1}, 2, 1, -2},
        {{1, 2, 3}, 2, -1, -2},
    };
    for (const Case& c : cases) {
        const SortedColumn column(c.keys);
        ASSERT_EQ(column.built, CLookupIndex::Build::kReady);
        EXPECT_EQ(column.Find(c.sought, c.type), c.row)
            << c.sought << " type " << c.type << " first key " << c.keys[0];
    }
}

} // namespace vl
