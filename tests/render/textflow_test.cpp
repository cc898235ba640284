// How far a cell's text reaches along its row, the one measurement painting and pagination
// share: each alignment, a neighbour that stops the flow, the row's bounds, the pinned column,
// and a centred text that does not fit on one side; the alignment a cell's text takes, a text
// shrunk to fit its cell, and the gap paper keeps beside a cell's sides.

#include "model/cellrecord.h"
#include "model/stylerecords.h"
#include "render/canvas.h"
#include "render/textflow.h"
#include "rendertest.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace vl {

namespace {

// Uneven columns 0 to 7; a cell's box runs inside its gridlines, one pixel between columns.
const std::vector<int32_t> kWidths{40, 60, 30, 50, 70, 20, 45, 55};

DcRect BoxOf(uint16_t column) {
    int32_t left = 1;
    for (uint16_t c = 0; c < column; ++c) left += kWidths[c] + 1;
    return {left, 1, left + kWidths[column] - 1, 19};
}

struct FlowCase {
    const char* what;
    uint16_t column;
    uint32_t align;
    int32_t textWidth;
    std::set<uint16_t> occupied;
    uint16_t leftBound;
    bool stays;
    // Expected:
    uint16_t first, last;
    uint32_t placedBy;
    int32_t x;
};

} // namespace

TEST(TextFlow, SpansByAlignmentNeighboursAndBounds) {
    constexpr int32_t kIndent = 2;
    const FlowCase cases[] = {
        {"left inside", 2, kAlignLeft, 20, {}, 0, false, 2, 2, kAlignLeft, 105},
        {"left filling its cell", 2, kAlignLeft, 26, {}, 0, false, 2, 2, kAlignLeft, 105},
        {"left a pixel wider", 2, kAlignLeft, 27, {}, 0, false, 2, 3, kAlignLeft, 105},
        {"left over two", 2, kAlignLeft, 100, {}, 0, false, 2, 4, kAlignLeft, 105},
        {"left stopped by a record", 2, kAlignLeft, 100, {4}, 0, false, 2, 3, kAlignLeft, 105},
        {"left beside a record", 2, kAlignLeft, 100, {3}, 0, false, 2, 2, kAlignLeft, 105},
        {"left to the row's end", 6, kAlignLeft, 200, {}, 0, false, 6, 7, kAlignLeft, 279},
        {"a file's unknown code as left", 2, 4, 27, {}, 0, false, 2, 3, kAlignLeft, 105},
        {"right filling its cell", 2, kAlignRight, 26, {}, 0, false, 2, 2, kAlignRight, 130},
        {"right a pixel wider", 2, kAlignRight, 27, {}, 0, false, 1, 2, kAlignRight, 130},
        {"right to column 0", 2, kAlignRight, 100, {}, 0, false, 0, 2, kAlignRight, 130},
        {"right stopped by a record", 2, kAlignRight, 100, {0}, 0, false, 1, 2, kAlignRight, 130},
        {"right stopped by the pinned column",
         2,
         kAlignRight,
         100,
         {},
         1,
         false,
         1,
         2,
         kAlignRight,
         130},
        {"centre inside", 3, kAlignCenter, 40, {}, 0, false, 3, 3, kAlignCenter, 158},
        {"centre both ways", 3, kAlignCenter, 60, {}, 0, false, 2, 4, kAlignCenter, 158},
        // Column 3 runs from 134 to 183 and centres at 158: the text's halves, each with its
        // indent, reach 134 at 47 wide and 183 at 49.
        {"centre at the last width its cell holds on the left",
         3,
         kAlignCenter,
         47,
         {},
         0,
         false,
         3,
         3,
         kAlignCenter,
         158},
        {"centre a pixel wider flows left",
         3,
         kAlignCenter,
         48,
         {},
         0,
         false,
         2,
         3,
         kAlignCenter,
         158},
        {"centre at the last width its cell holds on the right",
         3,
         kAlignCenter,
         49,
         {},
         0,
         false,
         2,
         3,
         kAlignCenter,
         158},
        {"centre a pixel wider flows right",
         3,
         kAlignCenter,
         50,
         {},
         0,
         false,
         2,
         4,
         kAlignCenter,
         158},
        {"centre in column 0 flows right as left text",
         0,
         kAlignCenter,
         150,
         {},
         0,
         false,
         0,
         3,
         kAlignLeft,
         3},
        {"centre in column 0 stopped by a record",
         0,
         kAlignCenter,
         150,
         {2},
         0,
         false,
         0,
         1,
         kAlignLeft,
         3},
        {"centre against the row's end",
         6,
         kAlignCenter,
         150,
         {},
         0,
         false,
         4,
         7,
         kAlignCenter,
         299},
        {"centre stopped on the right flows left as right text",
         6,
         kAlignCenter,
         150,
         {7},
         0,
         false,
         3,
         6,
         kAlignRight,
         319},
        {"the pinned column's text stays",
         0,
         kAlignCenter,
         150,
         {},
         0,
         true,
         0,
         0,
         kAlignCenter,
         20},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.what);
        TextRow row;
        row.occupied = [&c](uint16_t column) { return c.occupied.count(column) != 0; };
        row.width = [](uint16_t column) { return kWidths[column]; };
        row.leftBound = c.leftBound;
        row.rightBound = uint16_t(kWidths.size() - 1);
        const DcRect box = BoxOf(c.column);
        const TextSpan span =
            FlowCellText(box, c.column, kIndent, c.textWidth, c.align, c.stays, row);
        EXPECT_EQ(span.first, c.first);
        EXPECT_EQ(span.last, c.last);
        EXPECT_EQ(span.align, c.placedBy);
        EXPECT_EQ(span.x, c.x);
        // The box and the width the text may take are the covered columns'.
        EXPECT_EQ(span.box.left, BoxOf(c.first).left);
        EXPECT_EQ(span.box.right, BoxOf(c.last).right);
        EXPECT_EQ(span.box.top, box.top);
        EXPECT_EQ(span.available, span.box.right - span.box.left + 1 - 2 * kIndent);
    }
}

TEST(TextFlow, AlignmentByStyleElseByValue) {
    CellBuffer text, number, formula, shownText, both;
    ASSERT_TRUE(MakeTextCell(text, 0, 0, "a"));
    ASSERT_TRUE(MakeNumberCell(number, 0, 0, 1.5));
    FormulaHead head;
    ASSERT_TRUE(MakeFormulaCell(formula, 0, 0, head, "=1"));
    head.resultFlags = kResultText;
    ASSERT_TRUE(MakeFormulaCell(shownText, 0, 0, head, "=\"a\"", "a"));
    head.resultFlags = kResultText | kResultNumber;
    ASSERT_TRUE(MakeFormulaCell(both, 0, 0, head, "=1", "1"));
    StyleRecord plain, centred;
    centred.horizontalAlignment = kAlignCenter;
    struct Case {
        const char* what;
        const StyleRecord& style;
        const CellBuffer& cell;
        bool formulaShown;
        uint32_t align;
    };
    const Case cases[] = {
        {"a text", plain, text, false, kAlignLeft},
        {"a number", plain, number, false, kAlignRight},
        {"a number while formulas show", plain, number, true, kAlignRight},
        {"a formula's number", plain, formula, false, kAlignRight},
        {"a formula shown itself", plain, formula, true, kAlignLeft},
        {"a formula's text", plain, shownText, false, kAlignLeft},
        {"a result flagged text and number", plain, both, false, kAlignLeft},
        {"the style's over a number", centred, number, false, kAlignCenter},
        {"the style's over a text", centred, text, false, kAlignCenter},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextAlignment(c.style, c.cell.data(), c.formulaShown), c.align) << c.what;
}

namespace {

// Characters half as wide as the selected font is high: a smaller font measures narrower and
// lower, as real fonts do, at sizes the test can count.
class FontSizedDC : public rendertest::CFixedMetricsDC {
public:
    FontSizedDC() : CFixedMetricsDC(1, 1) {}
    bool GetTextExtent(std::string_view text, DcSize& size) override {
        const int32_t h = std::abs(CurrentFont().Log().height);
        size.cx = int32_t(text.size()) * h / 2;
        size.cy = h;
        return true;
    }
};

} // namespace

// At 100 % a font of s points is round(4s/3) pixels high: 10 is 13, 8 is 11, 7 is 9, 2 is 3,
// 1 is 1; "abcd" is twice that wide.
TEST(TextFlow, ShrinkToFitTakesTheLargestSizeThatFitsWidthAndHeight) {
    struct Case {
        const char* what;
        uint8_t fontSize;
        int32_t available, rowHeight;
        bool fit;
        int32_t width, height;
    };
    const Case cases[] = {
        {"fits as it is", 10, 26, 15, true, 26, 13},
        {"a pixel too wide: 9 points", 10, 25, 15, true, 24, 12},
        {"narrow: 7 points", 10, 20, 15, true, 18, 9},
        {"the row's height less the vertical indent", 10, 100, 13, true, 22, 11},
        {"one point at the least", 10, 2, 15, true, 2, 1},
        {"nothing fits: one point still", 10, 1, 15, true, 2, 1},
        {"the default size when none is given", 0, 20, 15, true, 18, 9},
        {"without shrinking", 10, 20, 15, false, 26, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FontSizedDC dc;
        CCanvas canvas;
        canvas.AttachDC(&dc);
        FontRecord font = DefaultFontRecord();
        font.size = c.fontSize;
        StyleRecord style;
        style.fitToCell = c.fit;
        style.verticalIndent = 2;
        RenderedList text;
        ASSERT_TRUE(text.AddText("abcd"));
        int32_t width = 0, height = 0;
        FitCellText(canvas, font, style, c.available, c.rowHeight, 100, text, width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        canvas.Release();
    }
}

// A printer pixel is far narrower than the screen's: from 200 % on, the gridline's width
// beyond one pixel is kept clear beside the text.
TEST(TextFlow, PrintedTextGapGrowsWithEachWholeHundredPercentAboveOne) {
    const std::pair<uint16_t, int32_t> cases[] = {{10, 0},  {100, 0}, {199, 0}, {200, 1},
                                                  {299, 1}, {300, 2}, {600, 5}, {1000, 9}};
    for (const auto& [zoom, gap] : cases) EXPECT_EQ(PrintedTextGap(zoom), gap) << zoom;
}

} // namespace vl
