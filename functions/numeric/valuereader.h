#pragma once
// The one place that decides how a function's argument values take part. A value arrives
// in one of four shapes: a cell of a range (a whole column too), a cell named on its own,
// a constant written in the formula (or computed there), an element of an array. From a
// range, a named cell or an array only numbers take part: blanks, truth values, texts (those
// that read as numbers too) and "" results are left out, or count as 0 for the functions that take
// texts as 0; an error there is the function's result. A text written in the formula is
// #VALUE!, even one that reads as a number, where no value holds an error (the A forms take
// it as 0, COUNT counts one that reads as a number). Functions that count or test what the
// others leave out (COUNTA, COUNTBLANK, COUNTIF, the IS functions) read their cells themselves.

#include "formula/arrayconst.h"
#include "formula/operands.h"

#include <cstdint>
#include <vector>

namespace vl {

enum class ValueShape : uint8_t { Range, Cell, Constant, Array };

// The shape of an argument of this type (a cell walked out of an area has the area's).
inline ValueShape ShapeOf(uint16_t argumentType) {
    if (argumentType == kTokenArea) return ValueShape::Range;
    if (argumentType == kTokenArray) return ValueShape::Array;
    if (argumentType == kTokenReference) return ValueShape::Cell;
    return ValueShape::Constant;
}

// What a text (and "") of a range, named cell or array is: no value for the plain
// functions, the value 0 for their A forms. A truth value there takes no part in the plain
// functions either; the A forms take it as its number, AND and OR as the truth it is
// (LeftOutTruthsTaken: texts left out, truth values taken).
enum class RangeTexts { LeftOut, Zero, LeftOutTruthsTaken };

enum class ValueFate : uint8_t { Number, LeftOut, Error };

// One value after the reader decided it.
struct ListValue {
    double number = 0;         // the number taking part (0 for an omitted constant)
    FormulaError error = 0;    // of an Error value
    uint16_t argumentType = 0; // the argument's type before reading (area or array for cells)
    uint16_t type = 0;         // number, or empty for an omitted constant
    ValueFate fate = ValueFate::Number;
    bool leftOut = false;     // fate == LeftOut, kept for the callers that only ask this
    bool writtenText = false; // a text written in the formula: its #VALUE! gives way
    bool FromArea() const { return argumentType & kAreaOrArray; }
};

// A text written in a value list is #VALUE! only where no value holds an error of its own:
// the list's own errors are what the user must see first.
struct WrittenTexts {
    bool written = false, errors = false;
    // True for a written text's value, which is held back; notes any other error.
    bool Held(const ListValue& v) {
        if (v.writtenText) return written = true;
        if (v.fate == ValueFate::Error) errors = true;
        return false;
    }
    bool Refused() const { return written && !errors; }
};

// Decides one value: a walked cell's operand (shape Range or Array) or the argument slot
// itself (Cell or Constant). A text the value holds is taken off the pool.
void ReadValue(CEvalContext& ctx, ValueShape shape, FormulaToken& value, RangeTexts texts,
               ListValue& out);

// A truth value given as an argument (a cumulative flag): any number but 0 is true, a text
// "TRUE" or "FALSE" (any case) is that truth value, a text that reads as a number is that
// number; "" and other texts are #NUM!, an empty cell or argument false.
FormulaError ReadTruthArgument(CEvalContext& ctx, FormulaToken& slot, bool& truth);

// A range or array argument being walked, with the worksheet whose formula cells report
// themselves when read before they were calculated.
struct AreaWalk {
    explicit AreaWalk(CEvalContext& ctx) : walk(ctx) {}

    // Takes the argument; the slot of an array is marked as taken so that nothing releases
    // its pages twice.
    FormulaError Take(FormulaToken& slot);
    const uint8_t* Next() { return walk.Next(); }
    // The cell's value as an operand, its text pushed on the pool.
    void Load(CEvalContext& ctx, const uint8_t* record, FormulaToken& slot) const;
    ValueShape Shape() const { return cells ? ValueShape::Range : ValueShape::Array; }

    CRangeWalk walk;
    CCellStore* cells = nullptr; // null for an array
};

// A walked cell decided by the reader.
void ReadCell(CEvalContext& ctx, const AreaWalk& area, const uint8_t* record, RangeTexts texts,
              ListValue& value);

// The next stored cell of a walk, decided; numbers are read straight from their records.
// False at the end.
inline bool NextAreaValue(CEvalContext& ctx, AreaWalk& area, ListValue& value,
                          RangeTexts texts = RangeTexts::LeftOut) {
    const uint8_t* record = area.Next();
    if (!record) return false;
    if (cell::IsNumber(record) && cell::Error(record) == 0 && !IsTruthElement(record)) {
        value.number = cell::Number(record);
        value.error = 0;
        value.type = kTokenNumber;
        value.fate = ValueFate::Number;
        value.leftOut = false;
    } else {
        ReadCell(ctx, area, record, texts, value);
    }
    return true;
}

// Reads argument `i` whatever its shape, visiting every value that takes part (numbers
// and errors; left-out values are not visited) in storage order.
template <class Visit>
void ReadArgumentValues(CEvalContext& ctx, uint16_t i, Visit&& visit,
                        RangeTexts texts = RangeTexts::LeftOut) {
    FormulaToken& slot = Argument(ctx, i);
    ListValue value;
    value.argumentType = slot.type;
    if (slot.type & kAreaOrArray) {
        AreaWalk area(ctx);
        value.error = area.Take(slot);
        if (value.error) {
            value.fate = ValueFate::Error;
            visit(value);
            return;
        }
        while (NextAreaValue(ctx, area, value, texts))
            if (value.fate != ValueFate::LeftOut) visit(value);
        return;
    }
    ReadValue(ctx, ShapeOf(slot.type), slot, texts, value);
    if (value.fate != ValueFate::LeftOut) visit(value);
}

// Visits the values of every argument, the last argument first; a written text's #VALUE!
// last, where no other error came.
template <class Visit>
void GatherValueList(CEvalContext& ctx, Visit&& visit, RangeTexts texts = RangeTexts::LeftOut) {
    WrittenTexts written;
    for (uint16_t i = ArgumentCount(ctx); i-- > 0;)
        ReadArgumentValues(
            ctx, i,
            [&](const ListValue& v) {
                if (!written.Held(v)) visit(v);
            },
            texts);
    if (!written.Refused()) return;
    ListValue refused;
    refused.fate = ValueFate::Error;
    refused.error = kErrValue;
    refused.argumentType = kTokenText;
    visit(refused);
}

// The numbers of arguments first to last - 1 in argument order (an omitted one as 0),
// read the last first; the largest error met, else 0.
FormulaError ReadNumbersInOrder(CEvalContext& ctx, uint16_t first, uint16_t last,
                                std::vector<double>& numbers);

// Positions of an area read into a rows x columns grid: the number at each position that
// has one, and whether it has one.
struct PositionGrid {
    uint32_t rows = 0, columns = 0;
    std::vector<double> numbers;
    std::vector<uint8_t> present;
};

// Reads a taken area position by position; an error cell is the result. With `codesOnly`
// (numbers that are codes, which a text written in their place must not silently become)
// a text is the number it writes, or #VALUE!. #MEMORY! past `maxPositions`.
FormulaError ReadPositionGrid(CEvalContext& ctx, AreaWalk& area, PositionGrid& grid,
                              uint64_t maxPositions, bool codesOnly = false);

// The place of the cell a walk last returned, in the walk's order of places.
uint64_t LinearPlace(const CRangeWalk& walk);

// Two area arguments (the later one read first) as pairs of numbers: a pair with a value
// that is no number on either side is left out; an error on either side is the result.
// Shapes that differ in rows or columns set `sameShape` false and read nothing.
FormulaError ReadPairs(CEvalContext& ctx, uint16_t firstIndex, uint16_t secondIndex,
                       std::vector<double>& first, std::vector<double>& second, bool& sameShape);

} // namespace vl
