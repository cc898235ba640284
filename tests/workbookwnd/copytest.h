#pragma once
// A fixture for the window tests that copy, cut and paste: an empty copy history holding up to
// 16 blocks, an empty clipboard and a new window; cells made bold and read back as bold, the
// block most cut tests move, and the keys of Cut and Paste given to the grid.

#include "app/copyhistory.h"
#include "model/cellrecord.h"
#include "model/formatattribute.h"
#include "model/rangedescriptor.h"
#include "model/rangestyle.h"
#include "model/workbook.h"
#include "resources/commandids.h"
#include "wndtest.h"
#include "workbookwnd/environment.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vl::wndtest {

class CopyTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        CopyHistory().ReleaseAll();
        CopyHistory().ApplyCopyLevel(16);
        QGuiApplication::clipboard()->clear();
        ASSERT_NE(NewWindow(), nullptr);
    }
    void TearDown() override {
        SetWorkbookKeyState(nullptr);
        CopyHistory().ReleaseAll();
        CopyHistory().ApplyCopyLevel(1);
        WindowTest::TearDown();
    }
    void Bold(uint16_t column, uint32_t row) {
        FontRecord font = DefaultFontRecord();
        font.weight = 2;
        ASSERT_TRUE(ApplyStyleToRange(Book().styles, column, column, row, row,
                                      Book().tree.active->formats, kAttrFontWeight, StyleRecord{},
                                      font));
    }
    bool IsBold(uint16_t column, uint32_t row) const {
        const uint16_t style = CellStyleIndex(Book().tree.active->formats, row, column);
        return Book().styles.fonts[Book().styles.styles[style].fontRef.fontIndex].weight == 2;
    }
    // The keys go to the grid, wherever the focus was.
    void FocusGrid() {
        View()->setFocus();
        Settle();
    }
    // The block A1:A2 (5 and 7) and C1 reading A1 twice over, which the cut tests move.
    void EnterBlockAndReader() {
        Enter(0, 0, QStringLiteral("5"));
        Enter(0, 1, QStringLiteral("7"));
        Enter(2, 0, QStringLiteral("=A1*2"));
    }
    // Ctrl+X over the range, then a new worksheet, which it returns (active now).
    CWorksheet* CutToNewWorksheet(const CellRange& range) {
        View()->SetSelection(range);
        FocusGrid();
        Key(Qt::Key_X, Qt::ControlModifier);
        Active()->HandleCommand(ID_NEW_WORKSHEET);
        Settle();
        return Book().tree.active;
    }
    // Ctrl+V with the cell selected.
    void PasteAt(uint16_t column, uint32_t row) {
        Select(column, row);
        FocusGrid();
        Key(Qt::Key_V, Qt::ControlModifier);
    }
    static void PrintRange(CWorksheet& sheet, const CellRange& range) {
        sheet.pageSetup.printRangeKind = kPrintCellRange;
        MakeRangeDescriptor(range, &sheet.pageSetup.printRange);
    }
    // A formula cell's last result on the worksheet (the active one by default); -1 where the
    // cell is empty.
    double Cached(uint16_t column, uint32_t row, const CWorksheet* sheet = nullptr) const {
        const uint8_t* r = FindCell((sheet ? sheet : Book().tree.active)->cells, row, column);
        return r ? cell::CachedNumber(r) : -1.0;
    }
};

} // namespace vl::wndtest
