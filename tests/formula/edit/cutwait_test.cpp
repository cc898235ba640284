// A Cut that waits for its Paste while other edits come between: rows and columns inserted
// and removed move its cells as they move the formulas reading them, an edit that takes or
// splits them ends it, edits of their contents keep it, and a refused Paste leaves it waiting.
#include "formula/edit/cellcommands.h"
#include "formula/edit/cutpaste.h"
#include "formula/edit/datacommands.h"
#include "formula/edit/deletecommand.h"
#include "formula/edit/editcommands.h"
#include "formula/edit/rangecommands.h"
#include "formula/edit/treecommands.h"
#include "model/rangedescriptor.h"
#include "model/rangeops.h"
#include "model/undosnapshot.h"
#include "platform/core/editerrors.h"
#include "tests/model/newhook.h"
#include "undobook.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <random>
#include <tuple>

namespace vl {

using namespace edittest;

namespace {

// S3 of the undo book: A1 5, A2 7, C10 =A1*2 and D10 =A2+1, the Cut's copy history.
struct CutBook {
    CUndoBook b;
    CWorksheet& ws = b.S3();
    UndoHistory copies;
    PendingCut cut;

    CutBook() {
        copies.maximum = 10;
        b.Book().tree.active = &ws;
        b.Number(ws, 0, 0, 5);
        b.Number(ws, 0, 1, 7);
        b.Formula(ws, 2, 9, "=R[-9]C[-2]*2");
        b.Formula(ws, 3, 9, "=R[-8]C[-3]+1");
        RecalculateByUpdateMode(b.Book());
    }
    // A Cut as the window makes it: the copy, the Delete, the mark.
    void Cut(const CellRange& source) {
        RangeDescriptor range;
        MakeRangeDescriptor(source, &range);
        ASSERT_TRUE(SnapshotRangeToUndo(b.Book(), ws, range, copies, copies.current, true, true));
        ASSERT_EQ(DeleteRangeCommand(b.Book(), {source, source.c1, source.r1}, false),
                  CommandResult::kDone);
        cut = MarkCut(b.Book(), copies, source);
    }
    // The Paste at (column, row): the move while the Cut waits, else a plain paste.
    CommandResult Paste(uint16_t column, uint32_t row, bool* moved = nullptr) {
        const GridSelection at{{column, row, column, row}, column, row};
        const CommandResult result = PasteCutCommand(b.Book(), at, copies, copies.current, cut);
        if (moved) *moved = result != CommandResult::kNothing;
        if (result != CommandResult::kNothing) return result;
        return PasteEntryCommand(b.Book(), at, copies, copies.current, true);
    }
    std::string Shown(uint16_t c, uint32_t r) {
        RecalculateByUpdateMode(b.Book());
        return ValueAt(ws.cells, c, r);
    }
};

CommandResult RowsOrColumns(CWorkbook& w, const std::string& edit, uint32_t at, uint32_t n) {
    const GridSelection rows{{0, at, 0, at + n - 1}, 0, at};
    const GridSelection columns{{uint16_t(at), 0, uint16_t(at + n - 1), 0}, uint16_t(at), 0};
    if (edit == "insrows") return InsertRowsCommand(w, rows);
    if (edit == "delrows") return RemoveRowsCommand(w, rows);
    if (edit == "inscols") return InsertColumnsCommand(w, columns);
    return RemoveColumnsCommand(w, columns);
}

// The worksheet's cells as "column,row text" lines, for a failure's message.
std::string Cells(const CWorksheet& ws) {
    std::string out;
    CellCursor cursor{kAdvance, ws.cells.FirstPage(), 0};
    while (const uint8_t* r = NextCellRecord(cursor)) {
        out += std::to_string(cell::Column(r)) + "," + std::to_string(cell::Row(r)) + " ";
        if (cell::IsFormula(r)) out += std::string(cell::Formula(r)) + " ";
        out += ValueAt(ws.cells, cell::Column(r), cell::Row(r)) + "\n";
    }
    return out;
}

struct Place {
    uint16_t c;
    uint32_t r;
};

// "C11" as a place.
Place At(const char* a1) {
    return {uint16_t(a1[0] - 'A'), uint32_t(std::atoi(a1 + 1) - 1)};
}

} // namespace

// Rows and columns inserted or removed between the Cut of A2 and its Paste at E5: the cut
// cell's reader follows it to E5 and shows 8, the reader of A1 keeps reading A1's 5 (10); a
// removal that takes the cut cell ends the Cut, and the Paste is a plain paste whose cells no
// formula reads.
TEST(PasteCutCommand, AWaitingCutFollowsRowsAndColumnsInsertedAndRemoved) {
    struct Case {
        const char* name;
        bool twoRows; // A1:A2 cut, else A2
        const char* edit;
        uint32_t at, count;
        bool moves;
        const char *readerOfA1, *shownA1, *readerOfCut, *formula, *shown;
    };
    const Case cases[] = {
        {"a row inserted above", false, "insrows", 0, 1, true, "C11", "10", "D11", "=R[-6]C[1]+1",
         "8"},
        {"rows inserted at the cut row", false, "insrows", 1, 3, true, "C13", "10", "D13",
         "=R[-8]C[1]+1", "8"},
        {"a row inserted below", false, "insrows", 2, 1, true, "C11", "10", "D11", "=R[-6]C[1]+1",
         "8"},
        {"a row removed above", false, "delrows", 0, 1, true, "C9", "#REF!", "D9", "=R[-4]C[1]+1",
         "8"},
        {"a row removed below", false, "delrows", 2, 1, true, "C9", "10", "D9", "=R[-4]C[1]+1",
         "8"},
        {"the cut row removed", false, "delrows", 1, 1, false, "C9", "10", "D9", "", "#REF!"},
        {"a column inserted before", false, "inscols", 0, 1, true, "D10", "10", "E10", "=R[-5]C+1",
         "8"},
        {"columns inserted after", false, "inscols", 1, 2, true, "E10", "10", "F10",
         "=R[-5]C[-1]+1", "8"},
        {"a column removed after", false, "delcols", 1, 1, true, "B10", "10", "C10", "=R[-5]C[2]+1",
         "8"},
        {"the cut column removed", false, "delcols", 0, 1, false, "B10", "#REF!", "C10", "",
         "#REF!"},
        // A1:A2 cut: a row between them grows the block, which moves with the row (E5:E7).
        {"a row inserted between cut rows", true, "insrows", 1, 1, true, "C11", "10", "D11",
         "=R[-4]C[1]+1", "8"},
        {"one of the cut rows removed", true, "delrows", 0, 1, false, "C9", "#REF!", "D9", "", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CutBook k;
        k.Cut(c.twoRows ? CellRange{0, 0, 0, 1} : CellRange{0, 1, 0, 1});
        ASSERT_EQ(RowsOrColumns(k.b.Book(), c.edit, c.at, c.count), CommandResult::kDone);
        const WorkbookDump before = k.b.Dump();
        bool moved = false;
        ASSERT_EQ(k.Paste(4, 4, &moved), CommandResult::kDone);
        EXPECT_EQ(moved, c.moves);
        EXPECT_EQ(k.Shown(4, 4), c.twoRows ? "5" : "7");
        const Place a1 = At(c.readerOfA1), cut = At(c.readerOfCut);
        EXPECT_EQ(k.Shown(a1.c, a1.r), c.shownA1);
        EXPECT_EQ(k.Shown(cut.c, cut.r), c.shown);
        if (c.moves) {
            EXPECT_EQ(k.b.FormulaAt(k.ws, cut.c, cut.r), c.formula);
        }
        if (HasFailure()) std::cout << Cells(k.ws);
        const WorkbookDump after = k.b.Dump();
        // The Paste is one step: Undo gives the state before it, Redo the state after.
        ASSERT_EQ(UndoCommand(k.b.Book(), nullptr), CommandResult::kDone);
        EXPECT_TRUE(SameWorkbook(before, k.b.Dump()));
        ASSERT_EQ(RedoCommand(k.b.Book(), nullptr), CommandResult::kDone);
        EXPECT_TRUE(SameWorkbook(after, k.b.Dump()));
    }
}

// The place moves with the edit's Undo and Redo too: rows inserted and undone before the
// Paste leave the Cut on A2, redone on A3.
TEST(PasteCutCommand, AnUndoneInsertionTakesTheWaitingCutBack) {
    for (const bool redo : {false, true}) {
        SCOPED_TRACE(redo ? "undone and redone" : "undone");
        CutBook k;
        k.Cut({0, 1, 0, 1});
        ASSERT_EQ(RowsOrColumns(k.b.Book(), "insrows", 0, 1), CommandResult::kDone);
        ASSERT_EQ(UndoCommand(k.b.Book(), nullptr), CommandResult::kDone);
        if (redo) {
            ASSERT_EQ(RedoCommand(k.b.Book(), nullptr), CommandResult::kDone);
        }
        ASSERT_EQ(k.Paste(4, 4), CommandResult::kDone);
        const uint32_t row = redo ? 10 : 9;
        EXPECT_EQ(k.Shown(2, row), "10");
        EXPECT_EQ(k.Shown(3, row), "8");
        EXPECT_EQ(k.b.FormulaAt(k.ws, 3, row), redo ? "=R[-6]C[1]+1" : "=R[-5]C[1]+1");
    }
}

// A waiting Cut of the sheet's last row: a row inserted above would push it off the sheet, so
// the insertion ends the Cut and the Paste copies; one row higher it moves down to the last
// row, and the reader of its cell (a formula reading the last row could not let the row in)
// follows it from there to E5.
TEST(PasteCutCommand, ACutPushedOffTheSheetEnds) {
    for (const uint32_t row : {kLastRow, kLastRow - 1}) {
        SCOPED_TRACE(row);
        CutBook k;
        k.b.Number(k.ws, 0, row, 3);
        if (row < kLastRow) k.b.Formula(k.ws, 5, 0, "=R" + std::to_string(row + 1) + "C1+1");
        k.Cut({0, row, 0, row});
        ASSERT_EQ(RowsOrColumns(k.b.Book(), "insrows", 0, 1), CommandResult::kDone);
        bool moved = false;
        ASSERT_EQ(k.Paste(4, 4, &moved), CommandResult::kDone);
        EXPECT_EQ(moved, row < kLastRow);
        EXPECT_EQ(k.Shown(4, 4), "3");
        if (row < kLastRow) {
            EXPECT_EQ(k.b.FormulaAt(k.ws, 5, 1), "=R5C5+1");
            EXPECT_EQ(k.Shown(5, 1), "4");
        }
    }
}

namespace {

// E5:G8 by rows ("|" between rows, "," between cells).
std::string Drop(CutBook& k) {
    std::string out;
    for (uint32_t r = 4; r < 8; ++r) {
        if (r > 4) out += "|";
        for (uint16_t c = 4; c < 7; ++c) out += (c > 4 ? "," : "") + k.Shown(c, r);
    }
    return out;
}

} // namespace

// Rows and columns inserted strictly inside a waiting Cut of A1:B2 (5 9 / 7 4) grow it as
// they grow a stored range: the Paste at E5 moves the grown block, its cut cells apart by
// the inserted rows and columns, which land empty, and the readers of A1, A2, B1 and B2
// follow their cells. An insertion at the block's first row moves it, one under its last
// leaves it; Undo and Redo of the insertion take the block back and grow it again. Rows and
// columns removed from between the cut cells shrink the block back (Undo of the removal grows
// it again); one that takes a cut cell ends the Cut (a plain paste whose cells no formula
// reads).
TEST(PasteCutCommand, RowsAndColumnsInsertedInsideAWaitingCutGrowIt) {
    struct Edit {
        const char* edit;
        uint32_t at, count;
    };
    struct Case {
        const char* name;
        std::vector<Edit> edits;
        int undos, redos;
        bool moves;
        const char* drop;
        const char *readerOfA1, *readerOfB1; // A2's and B2's readers stand beside them
        const char* shown;                   // the four readers
    };
    const Case cases[] = {
        {"two rows inside",
         {{"insrows", 1, 2}},
         0,
         0,
         true,
         "5,9,|,,|,,|7,4,",
         "C12",
         "G12",
         "10 8 10 5"},
        {"a column inside",
         {{"inscols", 1, 1}},
         0,
         0,
         true,
         "5,,9|7,,4|,,|,,",
         "D10",
         "H10",
         "10 8 10 5"},
        {"a row and a column inside",
         {{"insrows", 1, 1}, {"inscols", 1, 1}},
         0,
         0,
         true,
         "5,,9|,,|7,,4|,,",
         "D11",
         "H11",
         "10 8 10 5"},
        {"rows at the block's first row",
         {{"insrows", 0, 2}},
         0,
         0,
         true,
         "5,9,|7,4,|,,|,,",
         "C12",
         "G12",
         "10 8 10 5"},
        {"a row under its last",
         {{"insrows", 2, 1}},
         0,
         0,
         true,
         "5,9,|7,4,|,,|,,",
         "C11",
         "G11",
         "10 8 10 5"},
        {"a row inside undone",
         {{"insrows", 1, 1}},
         1,
         0,
         true,
         "5,9,|7,4,|,,|,,",
         "C10",
         "G10",
         "10 8 10 5"},
        {"a row inside undone and redone",
         {{"insrows", 1, 1}},
         1,
         1,
         true,
         "5,9,|,,|7,4,|,,",
         "C11",
         "G11",
         "10 8 10 5"},
        // Removed again from between the cut cells, they shrink it back; a removal that
        // takes a cut cell ends the Cut.
        {"a row inside, then the inserted row removed",
         {{"insrows", 1, 1}, {"delrows", 1, 1}},
         0,
         0,
         true,
         "5,9,|7,4,|,,|,,",
         "C10",
         "G10",
         "10 8 10 5"},
        {"two rows inside, then the second removed",
         {{"insrows", 1, 2}, {"delrows", 2, 1}},
         0,
         0,
         true,
         "5,9,|,,|7,4,|,,",
         "C11",
         "G11",
         "10 8 10 5"},
        {"two rows inside, then the first removed",
         {{"insrows", 1, 2}, {"delrows", 1, 1}},
         0,
         0,
         true,
         "5,9,|,,|7,4,|,,",
         "C11",
         "G11",
         "10 8 10 5"},
        {"a column inside, then removed",
         {{"inscols", 1, 1}, {"delcols", 1, 1}},
         0,
         0,
         true,
         "5,9,|7,4,|,,|,,",
         "C10",
         "G10",
         "10 8 10 5"},
        {"a row and a column inside, then the column removed",
         {{"insrows", 1, 1}, {"inscols", 1, 1}, {"delcols", 1, 1}},
         0,
         0,
         true,
         "5,9,|,,|7,4,|,,",
         "C11",
         "G11",
         "10 8 10 5"},
        {"a row inside removed, the removal undone",
         {{"insrows", 1, 1}, {"delrows", 1, 1}},
         1,
         0,
         true,
         "5,9,|,,|7,4,|,,",
         "C11",
         "G11",
         "10 8 10 5"},
        {"a row inside removed, undone and redone",
         {{"insrows", 1, 1}, {"delrows", 1, 1}},
         1,
         1,
         true,
         "5,9,|7,4,|,,|,,",
         "C10",
         "G10",
         "10 8 10 5"},
        {"a row inside, then the first cut row removed",
         {{"insrows", 1, 1}, {"delrows", 0, 1}},
         0,
         0,
         false,
         "5,9,|7,4,|,,|,,",
         "C10",
         "G10",
         "#REF! 1 #REF! 1"},
        {"a row inside, then it and the last cut row removed",
         {{"insrows", 1, 1}, {"delrows", 1, 2}},
         0,
         0,
         false,
         "5,9,|7,4,|,,|,,",
         "C9",
         "G9",
         "0 #REF! 1 #REF!"},
        {"a column inside, then it and the first cut column removed",
         {{"inscols", 1, 1}, {"delcols", 0, 2}},
         0,
         0,
         false,
         "5,9,|7,4,|,,|,,",
         "B10",
         "F10",
         "#REF! #REF! 1 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CutBook k;
        k.b.Number(k.ws, 1, 0, 9);
        k.b.Number(k.ws, 1, 1, 4);
        k.b.Formula(k.ws, 6, 9, "=R[-9]C[-5]+1");
        k.b.Formula(k.ws, 7, 9, "=R[-8]C[-6]+1");
        k.Cut({0, 0, 1, 1});
        for (const Edit& e : c.edits)
            ASSERT_EQ(RowsOrColumns(k.b.Book(), e.edit, e.at, e.count), CommandResult::kDone);
        for (int i = 0; i < c.undos; ++i)
            ASSERT_EQ(UndoCommand(k.b.Book(), nullptr), CommandResult::kDone);
        for (int i = 0; i < c.redos; ++i)
            ASSERT_EQ(RedoCommand(k.b.Book(), nullptr), CommandResult::kDone);
        // A block that stands as it was cut again keeps no pieces.
        const auto& place = k.b.Book().cutPlace;
        if (c.moves && std::string(c.drop) == "5,9,|7,4,|,,|,,") {
            EXPECT_TRUE(place.rows.empty() && place.columns.empty());
        }
        const WorkbookDump before = k.b.Dump();
        bool moved = false;
        ASSERT_EQ(k.Paste(4, 4, &moved), CommandResult::kDone);
        EXPECT_EQ(moved, c.moves);
        EXPECT_EQ(Drop(k), c.drop);
        const Place a1 = At(c.readerOfA1), b1 = At(c.readerOfB1);
        EXPECT_EQ(k.Shown(a1.c, a1.r) + " " + k.Shown(a1.c + 1, a1.r) + " " + k.Shown(b1.c, b1.r) +
                      " " + k.Shown(b1.c + 1, b1.r),
                  c.shown);
        EXPECT_FALSE(k.b.Book().cutPlace.waiting);
        if (HasFailure()) std::cout << Cells(k.ws);
        // The Paste is one step.
        const WorkbookDump after = k.b.Dump();
        ASSERT_EQ(UndoCommand(k.b.Book(), nullptr), CommandResult::kDone);
        EXPECT_TRUE(SameWorkbook(before, k.b.Dump()));
        ASSERT_EQ(RedoCommand(k.b.Book(), nullptr), CommandResult::kDone);
        EXPECT_TRUE(SameWorkbook(after, k.b.Dump()));
    }
}

// A waiting Cut of two rows at the sheet's foot: a row inserted between them grows the block
// to the last row and it still moves, its first row's reader with it; one row lower the grown
// block would pass the sheet's edge, so the insertion ends the Cut and the Paste copies.
TEST(PasteCutCommand, ACutGrownPastTheSheetsEdgeEnds) {
    for (const uint32_t last : {kLastRow - 1, kLastRow}) {
        SCOPED_TRACE(last);
        CutBook k;
        k.b.Number(k.ws, 0, last - 1, 3);
        k.b.Number(k.ws, 0, last, 6);
        k.b.Formula(k.ws, 5, 0, "=R" + std::to_string(last) + "C1+1");
        k.Cut({0, last - 1, 0, last});
        ASSERT_EQ(RowsOrColumns(k.b.Book(), "insrows", last, 1), CommandResult::kDone);
        EXPECT_EQ(k.b.Book().cutPlace.waiting, last < kLastRow);
        bool moved = false;
        ASSERT_EQ(k.Paste(4, 4, &moved), CommandResult::kDone);
        EXPECT_EQ(moved, last < kLastRow);
        EXPECT_EQ(k.Shown(4, 4), "3");
        EXPECT_EQ(k.Shown(4, 5), last < kLastRow ? "" : "6");
        EXPECT_EQ(k.Shown(4, 6), last < kLastRow ? "6" : "");
        // The reader of the first cut row follows it to E5, or reads its empty cell.
        EXPECT_EQ(k.b.FormulaAt(k.ws, 5, 0),
                  last < kLastRow ? "=R5C5+1" : "=R" + std::to_string(last) + "C1+1");
        EXPECT_EQ(k.Shown(5, 0), last < kLastRow ? "4" : "1");
    }
}

// Edits of the cut cells' contents keep the Cut on its place: the Paste takes what was cut
// to E5, the cell's reader follows, and what the edit wrote stays where it wrote it (as a
// number typed there stays). A turn of a block that holds the cut cell takes the Cut along
// with its reader; a turn of part of a cut block ends it.
TEST(PasteCutCommand, EditsOverTheCutCellsKeepOrMoveTheCut) {
    struct Case {
        const char* name;
        CellRange cut;
        std::function<CommandResult(CutBook&)> edit;
        bool moves;
        Place left;
        std::string leftShown; // what the edit left on the cut place
    };
    const auto type = [](CutBook& k, const CellRange& r, const char* text) {
        return StoreTextInRangeCommand(k.b.Book(), *EditContext(k.b.Book()), {r, r.c1, r.r1}, text,
                                       false);
    };
    const Case cases[] = {
        {"typed over",
         {0, 1, 0, 1},
         [&](CutBook& k) {
             return type(k, {0, 1, 0, 1}, "9");
         },
         true,
         {0, 1},
         "9"},
        {"a series filled over",
         {0, 1, 0, 1},
         [&](CutBook& k) {
             return FillSeriesCommand(k.b.Book(), *EditContext(k.b.Book()), {{0, 0, 0, 3}, 0, 0});
         },
         true,
         {0, 1},
         "6"},
        {"sorted over",
         {0, 1, 0, 1},
         [&](CutBook& k) {
             const uint16_t key = 0;
             const uint8_t ascending = 1;
             EXPECT_EQ(type(k, {0, 2, 0, 2}, "9"), CommandResult::kDone);
             return SortSelection(k.b.Book(), {{0, 0, 0, 2}, 0, 0}, 1, &key, &ascending);
         },
         true,
         {0, 1},
         "9"},
        {"replaced over",
         {0, 1, 0, 1},
         [&](CutBook& k) {
             EXPECT_EQ(type(k, {0, 1, 0, 1}, "17"), CommandResult::kDone);
             return ReplaceCommand(k.b.Book(), {{0, 0, 0, 3}, 0, 0}, "7", "3", {}, false);
         },
         true,
         {0, 1},
         "13"},
        {"turned with its block",
         {0, 1, 0, 1},
         [](CutBook& k) {
             return TransposeCommand(k.b.Book(), {{0, 0, 1, 1}, 0, 0});
         },
         true,
         {1, 0},
         ""},
        {"half of a cut block turned",
         {0, 1, 1, 1},
         [](CutBook& k) {
             return TransposeCommand(k.b.Book(), {{1, 0, 1, 1}, 1, 0});
         },
         false,
         {0, 1},
         ""},
        {"dragged with its block",
         {0, 1, 0, 1},
         [](CutBook& k) {
             return MoveRangeCommand(k.b.Book(), {}, {0, 0, 0, 1}, {1, 5, 1, 6}, false);
         },
         true,
         {1, 6},
         ""},
        {"half of a cut block dragged",
         {0, 1, 1, 1},
         [](CutBook& k) {
             return MoveRangeCommand(k.b.Book(), {}, {1, 0, 1, 1}, {7, 0, 7, 1}, false);
         },
         false,
         {0, 1},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CutBook k;
        k.Cut(c.cut);
        ASSERT_EQ(c.edit(k), CommandResult::kDone);
        bool moved = false;
        ASSERT_EQ(k.Paste(4, 4, &moved), CommandResult::kDone);
        EXPECT_EQ(moved, c.moves);
        EXPECT_EQ(k.Shown(4, 4), "7");
        EXPECT_EQ(k.Shown(c.left.c, c.left.r), c.leftShown);
        EXPECT_EQ(k.Shown(2, 9), "10");
        if (c.moves) {
            EXPECT_EQ(k.Shown(3, 9), "8");
        }
    }
}

// A Paste refused where the block would cut through an array (N1:N3) changes nothing, right
// after the Cut and with an edit between: the cells stay as the Cut left them, the history
// keeps the Cut's step, and the next Paste elsewhere moves the block with its readers.
TEST(PasteCutCommand, ARefusedPasteLeavesTheCutWaiting) {
    for (const bool between : {false, true}) {
        SCOPED_TRACE(between ? "an edit between" : "right after the Cut");
        CutBook k;
        k.b.Formula(k.ws, 13, 0, "={1;2;3}");
        RecalculateByUpdateMode(k.b.Book());
        k.Cut({0, 0, 0, 1});
        if (between) {
            ASSERT_EQ(StoreTextInRangeCommand(k.b.Book(), *EditContext(k.b.Book()),
                                              {{5, 0, 5, 0}, 5, 0}, "1", false),
                      CommandResult::kDone);
        }
        const WorkbookDump waiting = k.b.Dump();
        const int32_t undo = k.b.Book().undo.current;
        ASSERT_EQ(k.Paste(13, 1), CommandResult::kFailed);
        EXPECT_EQ(k.b.Book().error, kErrorArrayCut);
        EXPECT_TRUE(SameWorkbook(waiting, k.b.Dump()));
        EXPECT_EQ(k.b.Book().undo.current, undo);
        EXPECT_EQ(k.Shown(2, 9), "0");
        EXPECT_TRUE(CutStillPending(k.b.Book(), k.copies, k.copies.current, k.cut));
        bool moved = false;
        ASSERT_EQ(k.Paste(4, 4, &moved), CommandResult::kDone);
        EXPECT_TRUE(moved);
        EXPECT_EQ(k.Shown(4, 5), "7");
        EXPECT_EQ(k.Shown(2, 9), "10");
        EXPECT_EQ(k.Shown(3, 9), "8");
        EXPECT_EQ(k.b.FormulaAt(k.ws, 3, 9), "=R[-4]C[1]+1");
        // Undo steps back over the Paste, the edit between and the Cut; right after the Cut
        // the move and the Cut are one step.
        ASSERT_EQ(UndoCommand(k.b.Book(), nullptr), CommandResult::kDone);
        if (between) {
            EXPECT_TRUE(SameWorkbook(waiting, k.b.Dump()));
            ASSERT_EQ(UndoCommand(k.b.Book(), nullptr), CommandResult::kDone);
            ASSERT_EQ(UndoCommand(k.b.Book(), nullptr), CommandResult::kDone);
        }
        EXPECT_EQ(k.Shown(0, 1), "7");
        EXPECT_EQ(k.Shown(3, 9), "8");
        EXPECT_EQ(k.b.FormulaAt(k.ws, 3, 9), "=R[-8]C[-3]+1");
        EXPECT_EQ(k.b.Book().undo.current, undo - (between ? 2 : 1));
    }
}

// Formulas inside a waiting Cut read what they read when it took them: rows and columns
// inserted and removed, blocks dragged and worksheets renamed before the Paste rewrite them as
// they rewrite the formulas on the worksheets (here A1 reading B5, which holds 42 as C5 does,
// pasted at C1). Undo and Redo of the edit take them back and forth; the Paste's Undo and Redo
// give the states around it.
TEST(PasteCutCommand, FormulasInsideAWaitingCutFollowTheEditsBeforeItsPaste) {
    struct Case {
        const char* name;
        const char* formula; // A1's, stored form
        std::function<void(CutBook&)> edit;
        const char* pasted;  // C1's, stored form
        const char* shown;   // null: no value (SUM is not bound here)
        uint16_t column = 0; // the formula's column in a cut of A1 to it, pasted from C1
    };
    const auto rows = [](const char* kind, uint32_t at, uint32_t n) {
        return [=](CutBook& k) {
            ASSERT_EQ(RowsOrColumns(k.b.Book(), kind, at, n), CommandResult::kDone);
        };
    };
    const auto undo = [](CutBook& k) {
        ASSERT_EQ(UndoCommand(k.b.Book(), nullptr), CommandResult::kDone);
    };
    const auto redo = [](CutBook& k) {
        ASSERT_EQ(RedoCommand(k.b.Book(), nullptr), CommandResult::kDone);
    };
    const auto onS1 = [&](std::function<void(CutBook&)> edit) {
        return [=](CutBook& k) {
            k.b.Book().tree.active = &k.b.S1();
            edit(k);
            k.b.Book().tree.active = &k.ws;
        };
    };
    const Case cases[] = {
        {"a row inserted above the read cell", "=R[4]C[1]", rows("insrows", 4, 1), "=R[5]C[-1]",
         "42"},
        {"a row inserted above the cut cell", "=R[4]C[1]", rows("insrows", 0, 1), "=R[5]C[-1]",
         "42"},
        {"a row inserted below the read cell", "=R[4]C[1]", rows("insrows", 5, 2), "=R[4]C[-1]",
         "42"},
        {"a row removed between", "=R[4]C[1]", rows("delrows", 2, 1), "=R[3]C[-1]", "42"},
        {"the read row removed", "=R[4]C[1]", rows("delrows", 4, 1), "=#REF!", "#REF!"},
        {"a column inserted before the read cell", "=R[4]C[1]", rows("inscols", 1, 1), "=R[4]C",
         "42"},
        {"a column removed before the read cell", "=R[4]C[2]", rows("delcols", 1, 1), "=R[4]C[-1]",
         "42"},
        {"an absolute reference", "=R5C2", rows("insrows", 4, 1), "=R6C2", "42"},
        {"a range the insertion widens", "=SUM(R[3]C[1]:R[5]C[1])", rows("insrows", 4, 1),
         "=SUM(R[3]C[-1]:R[6]C[-1])", nullptr},
        {"the insertion undone", "=R[4]C[1]",
         [&](CutBook& k) {
             rows("insrows", 4, 1)(k);
             undo(k);
         },
         "=R[4]C[-1]", "42"},
        {"the insertion undone and redone", "=R[4]C[1]",
         [&](CutBook& k) {
             rows("insrows", 4, 1)(k);
             undo(k);
             redo(k);
         },
         "=R[5]C[-1]", "42"},
        {"the read cell dragged", "=R[4]C[1]",
         [](CutBook& k) {
             ASSERT_EQ(MoveRangeCommand(k.b.Book(), {}, {1, 4, 1, 4}, {3, 8, 3, 8}, false),
                       CommandResult::kDone);
         },
         "=R[8]C[1]", "42"},
        {"another worksheet's rows, qualified", "=\\S1!R[4]C[1]", onS1(rows("insrows", 4, 1)),
         "=\\S1!R[5]C[-1]", "42"},
        {"another worksheet's rows, unqualified", "=R[4]C[1]", onS1(rows("insrows", 0, 3)),
         "=R[4]C[-1]", "42"},
        {"a block's second column, a column inserted before what it reads", "=R[4]C[1]",
         rows("inscols", 2, 1), "=R[4]C", "42", 1},
        {"the read worksheet renamed", "=\\S1!R[4]C[1]",
         [](CutBook& k) {
             ASSERT_EQ(RenameTreeItemCommand(k.b.Book(), {}, k.b.S1(), "T1"), CommandResult::kDone);
         },
         "=\\T1!R[4]C[-1]", "42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CutBook k;
        k.b.Number(k.ws, 1, 4, 42);
        k.b.Number(k.ws, 2, 4, 42);
        k.b.Number(k.b.S1(), 1, 4, 42);
        k.b.Formula(k.ws, c.column, 0, c.formula);
        RecalculateByUpdateMode(k.b.Book());
        k.Cut({0, 0, c.column, 0});
        c.edit(k);
        const WorkbookDump before = k.b.Dump();
        bool moved = false;
        ASSERT_EQ(k.Paste(2, 0, &moved), CommandResult::kDone);
        EXPECT_TRUE(moved);
        EXPECT_EQ(k.b.FormulaAt(k.ws, 2 + c.column, 0), c.pasted);
        if (c.shown) {
            EXPECT_EQ(k.Shown(2 + c.column, 0), c.shown);
        }
        if (HasFailure()) std::cout << Cells(k.ws);
        const WorkbookDump after = k.b.Dump();
        ASSERT_EQ(UndoCommand(k.b.Book(), nullptr), CommandResult::kDone);
        EXPECT_TRUE(SameWorkbook(before, k.b.Dump()));
        ASSERT_EQ(RedoCommand(k.b.Book(), nullptr), CommandResult::kDone);
        EXPECT_TRUE(SameWorkbook(after, k.b.Dump()));
    }
}

// A formula of a waiting Cut that an insertion would push off the sheet ends the Cut rather
// than refuse the insertion: the Paste is then a plain one of the formula as cut.
TEST(PasteCutCommand, AFormulaInsideAWaitingCutThatCannotFollowEndsIt) {
    for (const uint32_t row : {kLastRow - 1, kLastRow}) {
        SCOPED_TRACE(row);
        CutBook k;
        k.b.Formula(k.ws, 0, 0, "=R" + std::to_string(row + 1) + "C2");
        k.Cut({0, 0, 0, 0});
        ASSERT_EQ(RowsOrColumns(k.b.Book(), "insrows", 1, 1), CommandResult::kDone);
        bool moved = false;
        ASSERT_EQ(k.Paste(2, 0, &moved), CommandResult::kDone);
        EXPECT_EQ(moved, row < kLastRow);
        EXPECT_EQ(k.b.FormulaAt(k.ws, 2, 0),
                  "=R" + std::to_string(row + (row < kLastRow ? 2 : 1)) + "C2");
    }
}

// A kept formula follows an insertion up to the formula limit: "R[9]" becoming "R[10]" makes
// it one character longer, which it may be up to kMaxFormulaText characters; one more ends
// the Cut rather than refuse the insertion, and its Paste is then a plain one.
TEST(PasteCutCommand, AKeptFormulaFollowsUpToTheFormulaLimit) {
    for (const size_t after : {kMaxFormulaText, kMaxFormulaText + 1}) {
        SCOPED_TRACE(after);
        CutBook k;
        std::string formula = "=R[9]C[1]";
        if ((after - 1 - formula.size()) % 2) formula += "+11";
        while (formula.size() < after - 1) formula += "+1";
        ASSERT_EQ(formula.size(), after - 1);
        k.b.Formula(k.ws, 0, 0, formula);
        k.Cut({0, 0, 0, 0});
        ASSERT_EQ(RowsOrColumns(k.b.Book(), "insrows", 5, 1), CommandResult::kDone);
        const auto& place = k.b.Book().cutPlace;
        EXPECT_EQ(place.waiting, after == kMaxFormulaText);
        ASSERT_EQ(place.formulas.size(), 1u);
        EXPECT_EQ(place.formulas[0].text,
                  after == kMaxFormulaText ? "=R[10]C[1]" + formula.substr(9) : formula);
        bool moved = false;
        ASSERT_EQ(k.Paste(1, 0, &moved), CommandResult::kDone);
        EXPECT_EQ(moved, after == kMaxFormulaText);
        EXPECT_EQ(k.b.FormulaAt(k.ws, 1, 0).substr(0, 8), moved ? "=R[10]C+" : "=R[9]C[1");
    }
}

// A Cut whose formulas cannot be kept for want of memory does not wait: its Paste is a plain
// one, and nothing else changed.
TEST(PasteCutCommand, ACutThatCannotKeepItsFormulasDoesNotWait) {
    CutBook k;
    k.b.Formula(k.ws, 0, 0, "=R[4]C[1]");
    const CellRange source{0, 0, 0, 0};
    RangeDescriptor range;
    MakeRangeDescriptor(source, &range);
    ASSERT_TRUE(
        SnapshotRangeToUndo(k.b.Book(), k.ws, range, k.copies, k.copies.current, true, true));
    ASSERT_EQ(DeleteRangeCommand(k.b.Book(), {source, 0, 0}, false), CommandResult::kDone);
    const WorkbookDump taken = k.b.Dump();
    modeltest::SetNewFailAfter(0);
    k.cut = MarkCut(k.b.Book(), k.copies, source);
    modeltest::SetNewFailAfter(-1);
    EXPECT_FALSE(k.b.Book().cutPlace.waiting);
    EXPECT_TRUE(k.b.Book().cutPlace.formulas.empty());
    EXPECT_TRUE(SameWorkbook(taken, k.b.Dump()));
    ASSERT_EQ(RowsOrColumns(k.b.Book(), "insrows", 0, 1), CommandResult::kDone);
    bool moved = false;
    ASSERT_EQ(k.Paste(2, 0, &moved), CommandResult::kDone);
    EXPECT_FALSE(moved);
    EXPECT_EQ(k.b.FormulaAt(k.ws, 2, 0), "=R[4]C[1]");
}

// A block dragged beside the cut cells, past each of their four sides, takes none of them: the
// Cut of B3 still waits, and its Paste at E5 moves the cell and its reader.
TEST(PasteCutCommand, ABlockDraggedBesideTheCutCellsLeavesItWaiting) {
    struct Case {
        const char* name;
        CellRange block;
    };
    const Case cases[] = {
        {"to its left", {0, 0, 0, 3}},
        {"to its right", {2, 0, 2, 3}},
        {"above it", {1, 0, 1, 1}},
        {"below it", {1, 3, 1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CutBook k;
        k.b.Number(k.ws, 1, 2, 9);
        k.b.Formula(k.ws, 5, 0, "=R[2]C[-4]+1");
        k.Cut({1, 2, 1, 2});
        const CellRange drop{10, 20, uint16_t(10 + c.block.c2 - c.block.c1),
                             20 + c.block.r2 - c.block.r1};
        ASSERT_EQ(MoveRangeCommand(k.b.Book(), {}, c.block, drop, false), CommandResult::kDone);
        EXPECT_TRUE(k.b.Book().cutPlace.waiting);
        bool moved = false;
        ASSERT_EQ(k.Paste(4, 4, &moved), CommandResult::kDone);
        EXPECT_TRUE(moved);
        EXPECT_EQ(k.Shown(4, 4), "9");
        EXPECT_EQ(k.b.FormulaAt(k.ws, 5, 0), "=R[4]C[-1]+1");
        EXPECT_EQ(k.Shown(5, 0), "10");
    }
}

namespace {

// A cut block as the model follows it: its place, and along each dimension which of its rows
// (columns) are cut ones (false: inserted between them since).
struct Followed {
    CellRange place;
    std::vector<bool> rows, columns;
    int shrinks = 0; // removals from between the cut rows (columns)

    explicit Followed(const CellRange& r)
        : place(r), rows(r.r2 - r.r1 + 1, true), columns(r.c2 - r.c1 + 1, true) {}
    bool Grown() const {
        return std::count(rows.begin(), rows.end(), false) +
                   std::count(columns.begin(), columns.end(), false) >
               0;
    }
    // Rows (columns) `at`..`at + count - 1` inserted or removed: false when the edit took any
    // cut cell. Those inserted between the cut ones grow the block, removed they shrink it.
    bool Edit(const std::string& edit, uint32_t at, uint32_t count) {
        const bool byRows = edit == "insrows" || edit == "delrows";
        const bool insert = edit == "insrows" || edit == "inscols";
        std::vector<bool>& cut = byRows ? rows : columns;
        int64_t lo = byRows ? place.r1 : place.c1, hi = byRows ? place.r2 : place.c2;
        if (hi >= at) {
            const int64_t k = int64_t(at) - lo;
            if (insert && k > 0) {
                cut.insert(cut.begin() + k, count, false);
            } else if (!insert && k + int64_t(count) > 0) {
                for (int64_t i = std::max<int64_t>(k, 0); i < k + count && i < int64_t(cut.size());
                     ++i)
                    if (cut[size_t(i)] || k < 0) return false;
                cut.erase(cut.begin() + k, cut.begin() + k + count);
                ++shrinks;
            } else {
                lo += insert ? count : -int64_t(count);
            }
            hi += insert ? count : -int64_t(count);
        }
        if (byRows)
            place.r1 = uint32_t(lo), place.r2 = uint32_t(hi);
        else
            place.c1 = uint16_t(lo), place.c2 = uint16_t(hi);
        return true;
    }
};

// The formulas of the worksheet outside `skip`, by place.
std::map<std::pair<uint32_t, uint16_t>, std::string> FormulasOutside(const CWorksheet& ws,
                                                                     const CellRange& skip) {
    std::map<std::pair<uint32_t, uint16_t>, std::string> out;
    CellCursor cursor{kAdvance, ws.cells.FirstPage(), 0};
    while (const uint8_t* r = NextCellRecord(cursor))
        if (cell::IsFormula(r) && !RangeContains(skip, cell::Column(r), cell::Row(r)))
            out[{cell::Row(r), cell::Column(r)}] = std::string(cell::Formula(r));
    return out;
}

} // namespace

// Rows and columns inserted and removed at random over and around a waiting Cut of a block
// that formulas inside and outside it read (cells and ranges): the Paste leaves the workbook
// that the same edits made first, then a Cut of the block where the edits moved, grew or
// shrank it, leaves (a move as a drag makes it); when an edit took cut cells, the Paste is a
// plain one that no formula outside it reads. The second edit is often a removal from the
// rows or columns the first inserted. A Paste refused on an array before or after the edit
// changes nothing; Undo and Redo of the Paste give back the states before and after it.
TEST(PasteCutCommand, RandomEditsWhileACutWaitsLeaveWhatTheEditMadeFirstLeaves) {
    std::mt19937 rng(118);
    const auto draw = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    const char* const kinds[] = {"insrows", "delrows", "inscols", "delcols"};
    int moved = 0, grown = 0, shrunk = 0, ended = 0, refused = 0;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A1:F8 holds numbers and formulas reading cells and ranges of it; N1:N3 an array.
        const CellRange source{uint16_t(draw(0, 4)), uint32_t(draw(0, 6)), 0, 0};
        const CellRange cut{source.c1, source.r1, uint16_t(source.c1 + draw(0, 2)),
                            source.r1 + draw(0, 2)};
        std::vector<std::tuple<uint16_t, uint32_t, std::string>> typed;
        for (uint16_t c = 0; c < 6; ++c)
            for (uint32_t r = 0; r < 8; ++r) {
                const int kind = draw(0, 9);
                const int tc = draw(0, 5), tr = draw(0, 7), tc2 = draw(tc, 5), tr2 = draw(tr, 7);
                const auto rel = [&](int to, int from, char axis) {
                    return to == from
                               ? std::string(1, axis)
                               : std::string(1, axis) + "[" + std::to_string(to - from) + "]";
                };
                if (kind < 4)
                    typed.emplace_back(c, r, std::to_string(draw(1, 99)));
                else if (kind < 7)
                    typed.emplace_back(c, r, "=" + rel(tr, r, 'R') + rel(tc, c, 'C') + "+1");
                else if (kind < 8)
                    typed.emplace_back(c, r,
                                       "=SUM(" + rel(tr, r, 'R') + rel(tc, c, 'C') + ":" +
                                           rel(tr2, r, 'R') + rel(tc2, c, 'C') + ")");
            }
        // One edit, or two: often an insertion between the cut rows (columns), then a removal
        // from what it inserted, or from there on.
        struct Edit {
            std::string kind;
            uint32_t at, count;
        };
        const auto any = [&]() -> Edit {
            return {kinds[draw(0, 3)], uint32_t(draw(0, 8)), uint32_t(draw(1, 2))};
        };
        std::vector<Edit> edits{any()};
        const bool byRows = draw(0, 1), inside = byRows ? cut.r2 > cut.r1 : cut.c2 > cut.c1;
        switch (draw(0, 2)) {
        case 0:
            break;
        case 1:
            edits.push_back(any());
            break;
        default:
            if (!inside) break;
            const uint32_t lo = byRows ? cut.r1 : cut.c1, hi = byRows ? cut.r2 : cut.c2;
            const Edit grow{byRows ? "insrows" : "inscols", uint32_t(draw(int(lo) + 1, int(hi))),
                            uint32_t(draw(1, 2))};
            edits = {grow,
                     {byRows ? "delrows" : "delcols", grow.at + uint32_t(draw(0, 2)),
                      uint32_t(draw(1, 2))}};
        }
        std::string edit;
        for (const Edit& e : edits)
            edit += e.kind + " " + std::to_string(e.at) + "+" + std::to_string(e.count) + " ";
        const int refuse = draw(0, 2); // 0 none, 1 before the edits, 2 after one edit
        const uint16_t dc = uint16_t(draw(8, 9));
        const uint32_t dr = uint32_t(draw(12, 14));
        CutBook first, made;
        for (CutBook* k : {&first, &made}) {
            ClearRect(k->ws.cells, {0, 0, 10, 12}, nullptr, true);
            for (const auto& [c, r, text] : typed)
                if (text[0] == '=')
                    k->b.Formula(k->ws, c, r, text);
                else
                    k->b.Number(k->ws, c, r, std::stod(text));
            k->b.Formula(k->ws, 13, 0, "={1;2;3}");
            RecalculateByUpdateMode(k->b.Book());
        }
        const auto refusedPaste = [&](CutBook& k, uint16_t arrayColumn, uint32_t arrayRow) {
            const WorkbookDump before = k.b.Dump();
            EXPECT_EQ(k.Paste(arrayColumn, arrayRow + 1), CommandResult::kFailed)
                << edit << " refused " << refuse << "\n"
                << Cells(k.ws);
            EXPECT_TRUE(SameWorkbook(before, k.b.Dump()));
            ++refused;
        };
        // The Cut waits while the edits are made.
        first.Cut(cut);
        if (refuse == 1) refusedPaste(first, 13, 0);
        bool done = true;
        for (const Edit& e : edits)
            done = done &&
                   RowsOrColumns(first.b.Book(), e.kind, e.at, e.count) == CommandResult::kDone;
        if (!done) continue;
        Followed followed(cut);
        bool follows = true;
        for (const Edit& e : edits) follows = follows && followed.Edit(e.kind, e.at, e.count);
        // The array stands in N1, or where the rows and columns inserted or removed moved it.
        if (refuse == 2 && edits.size() == 1 && follows) {
            const Edit& e = edits[0];
            const int shift = e.kind == "inscols"   ? int(e.count)
                              : e.kind == "delcols" ? -int(e.count)
                                                    : 0;
            const uint32_t down = e.kind == "insrows" && e.at == 0 ? e.count : 0;
            // Rows removed from the first take the array with them.
            if (!(e.kind == "delrows" && e.at == 0))
                refusedPaste(first, uint16_t(13 + shift), down);
        }
        const WorkbookDump before = first.b.Dump();
        const auto readers = FormulasOutside(first.ws, {dc, dr, uint16_t(dc + 2), dr + 2});
        bool wasMove = false;
        ASSERT_EQ(first.Paste(dc, dr, &wasMove), CommandResult::kDone);
        RecalculateByUpdateMode(first.b.Book());
        const WorkbookDump after = first.b.Dump();
        // The edits first, then the Cut of the block where they put it and its Paste.
        for (const Edit& e : edits)
            ASSERT_EQ(RowsOrColumns(made.b.Book(), e.kind, e.at, e.count), CommandResult::kDone);
        EXPECT_EQ(wasMove, follows) << edit;
        if (follows) {
            ++moved;
            if (followed.Grown()) ++grown;
            if (followed.shrinks) ++shrunk;
            made.Cut(followed.place);
            ASSERT_EQ(made.Paste(dc, dr), CommandResult::kDone);
            RecalculateByUpdateMode(made.b.Book());
            EXPECT_TRUE(SameWorkbook(made.b.Dump(), after)) << edit << "\nmade first:\n"
                                                            << Cells(made.ws) << "cut first:\n"
                                                            << Cells(first.ws);
        } else {
            ++ended;
            EXPECT_EQ(FormulasOutside(first.ws, {dc, dr, uint16_t(dc + 2), dr + 2}), readers);
        }
        ASSERT_EQ(UndoCommand(first.b.Book(), nullptr), CommandResult::kDone);
        RecalculateByUpdateMode(first.b.Book());
        EXPECT_TRUE(SameWorkbook(before, first.b.Dump()));
        ASSERT_EQ(RedoCommand(first.b.Book(), nullptr), CommandResult::kDone);
        RecalculateByUpdateMode(first.b.Book());
        EXPECT_TRUE(SameWorkbook(after, first.b.Dump()));
        if (HasFailure()) break;
    }
    std::cout << "[cut waits] moved " << moved << " (grown " << grown << ", shrunk " << shrunk
              << "), ended " << ended << ", refused Pastes " << refused << "\n";
    EXPECT_GT(moved, 100);
    EXPECT_GT(grown, 10);
    EXPECT_GT(shrunk, 10);
    EXPECT_GT(ended, 30);
}

namespace {

// The style of the format run over (column, row), 0 for none.
uint16_t StyleAt(const CWorksheet& ws, uint16_t column, uint32_t row) {
    for (const FormatRun& run : RunsInRect(ws.formats, {column, row, column, row}))
        if (run.firstColumn <= column && column <= run.lastColumn) return run.style;
    return 0;
}

uint16_t HeightAt(const CWorksheet& ws, uint32_t row) {
    CPagedList& list = const_cast<CPagedList&>(ws.formats.rowHeights);
    return row < list.ItemCount() ? *list.GetItem2(row) : 0;
}

} // namespace

// A waiting Cut of whole columns B:C (or whole rows 2:3) grown by a column (row) inserted
// between them, the cut ones formatted (cell runs, a column's width and style, a row's
// height): the Paste at F1 (A6) puts each cut column's (row's) formats on the column (row)
// where it lands, the inserted one between them as the insertion left it, as the same
// insertion made first and a Cut of the grown block would. Shrunk back, the block lands as
// it was cut.
TEST(PasteCutCommand, AGrownWholeColumnOrRowBlockTakesItsFormatsWhereItsCellsLand) {
    struct Case {
        const char* name;
        bool columns;
        std::vector<std::pair<const char*, uint32_t>> edits; // each inserts or removes one
        uint32_t gap;                                        // the inserted one's offset, 0 none
    };
    const Case cases[] = {
        {"whole columns, a column between", true, {{"inscols", 2}}, 1},
        {"whole rows, a row between", false, {{"insrows", 2}}, 1},
        {"whole columns, a column between removed again",
         true,
         {{"inscols", 2}, {"delcols", 2}},
         0},
        {"whole rows, two rows between, one removed",
         false,
         {{"insrows", 2}, {"insrows", 2}, {"delrows", 3}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CutBook first, made;
        uint16_t style[3] = {};
        for (CutBook* k : {&first, &made}) {
            StyleTables& t = k->b.Book().styles;
            for (uint16_t& s : style) {
                s = t.styleCount++;
                t.styles[s] = StyleRecord{};
                t.styles[s].fill = {1, 1, uint16_t(s + 3), 0, 0};
            }
            CellCursor cursor;
            CWorksheet& ws = k->ws;
            if (c.columns) {
                k->b.Number(ws, 1, 3, 11);
                k->b.Number(ws, 2, 3, 12);
                ASSERT_TRUE(PutFormatRun(ws.formats, {1, 1, 0, style[0]}, cursor));
                ASSERT_TRUE(PutFormatRun(ws.formats, {1, 2, 3, style[1]}, cursor));
                ASSERT_TRUE(PutFormatRun(ws.formats, {2, 2, 9, style[2]}, cursor));
                ws.formats.columns[1] = {300, style[2], 0};
                ws.formats.columns[2] = {500, style[0], 0};
            } else {
                k->b.Number(ws, 0, 1, 11);
                k->b.Number(ws, 0, 2, 12);
                ASSERT_TRUE(PutFormatRun(ws.formats, {0, 3, 1, style[0]}, cursor));
                ASSERT_TRUE(PutFormatRun(ws.formats, {2, 2, 2, style[1]}, cursor));
                ASSERT_TRUE(ws.formats.rowHeights.GrowTo2(3, 0, true));
                *ws.formats.rowHeights.GetItem2(1) = 400;
                *ws.formats.rowHeights.GetItem2(2) = 600;
            }
        }
        const CellRange cut =
            c.columns ? CellRange{1, 0, 2, kLastRow} : CellRange{0, 1, kLastColumn, 2};
        first.Cut(cut);
        Followed followed(cut);
        for (const auto& [edit, at] : c.edits) {
            ASSERT_EQ(RowsOrColumns(first.b.Book(), edit, at, 1), CommandResult::kDone);
            ASSERT_EQ(RowsOrColumns(made.b.Book(), edit, at, 1), CommandResult::kDone);
            ASSERT_TRUE(followed.Edit(edit, at, 1));
        }
        ASSERT_TRUE(first.b.Book().cutPlace.waiting);
        const uint16_t dc = c.columns ? 5 : 0;
        const uint32_t dr = c.columns ? 0 : 5;
        // A number typed far away before each Paste: both move as a Paste after other edits
        // does (right after its Cut a Paste is a drag, which takes the formats along).
        const auto typeFar = [](CutBook& k) {
            const CellRange far{25, 39, 25, 39};
            ASSERT_EQ(StoreTextInRangeCommand(k.b.Book(), *EditContext(k.b.Book()),
                                              {far, far.c1, far.r1}, "1", false),
                      CommandResult::kDone);
        };
        typeFar(first);
        bool moved = false;
        ASSERT_EQ(first.Paste(dc, dr, &moved), CommandResult::kDone);
        EXPECT_TRUE(moved);
        made.Cut(followed.place);
        typeFar(made);
        ASSERT_EQ(made.Paste(dc, dr), CommandResult::kDone);
        EXPECT_TRUE(SameWorkbook(made.b.Dump(), first.b.Dump()));
        // The second cut column (row) lands past the inserted one.
        const CWorksheet& ws = first.ws;
        const uint32_t second = 1 + c.gap;
        if (c.columns) {
            EXPECT_EQ(first.Shown(5, 3) + " " + first.Shown(uint16_t(5 + second), 3), "11 12");
            EXPECT_EQ(StyleAt(ws, 5, 0), style[0]);
            EXPECT_EQ(StyleAt(ws, 5, 3), style[1]);
            EXPECT_EQ(StyleAt(ws, uint16_t(5 + second), 3), style[1]);
            EXPECT_EQ(StyleAt(ws, uint16_t(5 + second), 9), style[2]);
            EXPECT_EQ(ws.formats.columns[5].width, 300);
            EXPECT_EQ(ws.formats.columns[5].style, style[2]);
            EXPECT_EQ(ws.formats.columns[5 + second].width, 500);
            EXPECT_EQ(ws.formats.columns[5 + second].style, style[0]);
            if (c.gap) {
                // The inserted column took the format of the run it split, and keeps it.
                EXPECT_EQ(StyleAt(ws, 6, 3), style[1]);
                EXPECT_EQ(StyleAt(ws, 6, 9), 0);
                EXPECT_EQ(first.Shown(6, 3), "");
            }
        } else {
            EXPECT_EQ(first.Shown(0, 5) + " " + first.Shown(0, 5 + second), "11 12");
            EXPECT_EQ(StyleAt(ws, 3, 5), style[0]);
            EXPECT_EQ(StyleAt(ws, 2, 5 + second), style[1]);
            EXPECT_EQ(HeightAt(ws, 5), 400);
            EXPECT_EQ(HeightAt(ws, 5 + second), 600);
            if (c.gap) {
                EXPECT_EQ(StyleAt(ws, 2, 6), 0);
                EXPECT_EQ(first.Shown(0, 6), "");
            }
        }
        if (HasFailure()) std::cout << Cells(first.ws);
    }
}

} // namespace vl

namespace vl {
namespace {

// A Paste right after its Cut that runs out of memory at one allocation: refused, it leaves
// the cells as the Cut left them (and the edit before it) and the Cut waiting, so that the
// next Paste moves; done, it moved. Each of the Paste's allocations (fewer than 300) is made to
// fail in turn.
TEST(PasteCutCommand, APasteRightAfterItsCutOutOfMemoryChangesNothingOrMoves) {
    int refused = 0, done = 0;
    for (long fail = 0; fail < 300; ++fail) {
        SCOPED_TRACE("allocation " + std::to_string(fail) + " fails");
        CutBook k;
        // An edit before the Cut, which a refused Paste must not take back.
        ASSERT_EQ(StoreTextInRangeCommand(k.b.Book(), *EditContext(k.b.Book()),
                                          {{5, 0, 5, 0}, 5, 0}, "4", false),
                  CommandResult::kDone);
        k.Cut({0, 0, 0, 1});
        const WorkbookDump taken = k.b.Dump();
        const GridSelection at{{4, 4, 4, 4}, 4, 4};
        CommandResult result = CommandResult::kNothing;
        {
            modeltest::NewFailGuard guard(fail);
            modeltest::SetNewFailOnce(fail);
            result = PasteCutCommand(k.b.Book(), at, k.copies, k.copies.current, k.cut);
        }
        if (result == CommandResult::kDone) {
            ++done;
        } else {
            ASSERT_EQ(result, CommandResult::kFailed);
            ++refused;
            EXPECT_TRUE(SameWorkbook(taken, k.b.Dump())) << Cells(k.ws);
            EXPECT_TRUE(k.b.Book().cutPlace.waiting);
            ASSERT_EQ(PasteCutCommand(k.b.Book(), at, k.copies, k.copies.current, k.cut),
                      CommandResult::kDone);
        }
        // The readers of A1 and A2 follow them to E5:E6.
        EXPECT_EQ(k.b.FormulaAt(k.ws, 2, 9), "=R[-5]C[2]*2");
        EXPECT_EQ(k.Shown(2, 9), "10");
        EXPECT_EQ(k.Shown(3, 9), "8");
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(done, 0);
}

// The Paste of a Cut of A1:B2 grown by a row inserted between its rows, run out of memory at
// each of its allocations in turn: refused, it leaves the workbook as before it and the Cut
// waiting, and the next Paste moves; done, it leaves what a Paste with memory to spare leaves
// (failed in the recalculation after the move, once recalculated).
TEST(PasteCutCommand, AGrownCutsPasteOutOfMemoryChangesNothingOrMovesWhole) {
    const auto grown = [](CutBook& k) {
        k.b.Number(k.ws, 1, 0, 9);
        k.b.Number(k.ws, 1, 1, 4);
        k.Cut({0, 0, 1, 1});
        ASSERT_EQ(RowsOrColumns(k.b.Book(), "insrows", 1, 1), CommandResult::kDone);
    };
    const GridSelection at{{4, 4, 4, 4}, 4, 4};
    CutBook spare;
    grown(spare);
    ASSERT_EQ(PasteCutCommand(spare.b.Book(), at, spare.copies, spare.copies.current, spare.cut),
              CommandResult::kDone);
    const WorkbookDump moved = spare.b.Dump();
    int refused = 0, done = 0, unsettled = 0;
    for (long fail = 0; fail < 400; ++fail) {
        SCOPED_TRACE("allocation " + std::to_string(fail) + " fails");
        CutBook k;
        grown(k);
        const WorkbookDump waiting = k.b.Dump();
        CommandResult result = CommandResult::kNothing;
        {
            modeltest::NewFailGuard guard(fail);
            modeltest::SetNewFailOnce(fail);
            result = PasteCutCommand(k.b.Book(), at, k.copies, k.copies.current, k.cut);
        }
        EXPECT_NE(result, CommandResult::kNothing);
        if (result == CommandResult::kDone) {
            ++done;
        } else if (SameWorkbook(waiting, k.b.Dump())) {
            ++refused;
            EXPECT_TRUE(k.b.Book().cutPlace.waiting);
            ASSERT_EQ(PasteCutCommand(k.b.Book(), at, k.copies, k.copies.current, k.cut),
                      CommandResult::kDone);
        } else {
            // The move was made and the recalculation after it ran out: the next one settles.
            ++unsettled;
            RecalculateByUpdateMode(k.b.Book());
        }
        EXPECT_TRUE(SameWorkbook(moved, k.b.Dump())) << Cells(k.ws);
        if (HasFailure()) break;
    }
    std::cout << "[grown cut paste out of memory] refused " << refused << ", done " << done
              << ", recalculation ran out " << unsettled << "\n";
    EXPECT_GT(refused, 0);
    EXPECT_GT(done, 0);
}

// A turn of a block that holds all of a cut block of several cells would turn the block's
// shape: the Cut ends, and its Paste is a plain one whose cells no formula follows.
TEST(PasteCutCommand, AWholeCutBlockOfSeveralCellsTurnedEndsTheCut) {
    CutBook k;
    k.Cut({0, 0, 0, 1});
    ASSERT_EQ(StoreTextInRangeCommand(k.b.Book(), *EditContext(k.b.Book()), {{1, 0, 1, 0}, 1, 0},
                                      "3", false),
              CommandResult::kDone);
    ASSERT_EQ(TransposeCommand(k.b.Book(), {{0, 0, 1, 1}, 0, 0}), CommandResult::kDone);
    EXPECT_FALSE(k.b.Book().cutPlace.waiting);
    bool moved = true;
    ASSERT_EQ(k.Paste(4, 4, &moved), CommandResult::kDone);
    EXPECT_FALSE(moved);
    EXPECT_EQ(k.Shown(4, 4), "5");
    EXPECT_EQ(k.Shown(4, 5), "7");
    EXPECT_EQ(k.Shown(0, 1), "3");
    EXPECT_EQ(k.b.FormulaAt(k.ws, 2, 9), "=R[-9]C[-2]*2");
    EXPECT_EQ(k.Shown(2, 9), "0");
}

} // namespace
} // namespace vl
