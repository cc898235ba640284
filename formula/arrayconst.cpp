/*
 * Reads an array constant such as "{1, 2; 3, 4}" from formula text into cell records of a scratch
 * store, and writes those records back as text. ParseArrayConstant walks the text one position at
 * a time. ReadElement sorts each position into a number, error, truth value, quoted text, bare
 * word or nothing, and StoreElement turns it into a number or text record at the current column
 * and row. FormatArrayConstant scans the full rectangle while stepping through the record chain in
 * the same row-then-column order, and AppendElement prints each record it finds. Truth values keep
 * the kTruthElement bit on their number records so they print back as TRUE or FALSE, and
 * ForgetTruthElements strips that bit.
 */
#include "formula/arrayconst.h"

#include "formula/evalcontext.h"
#include "formula/formulanumber.h"
#include "formula/literals.h"
#include "formula/textscan.h"
#include "formula/translate.h"
#include "platform/core/cp1252.h"

#include <cmath>

namespace vl {

namespace {

// FormatArrayConstant fails on reaching this count, not only on passing it.
constexpr std::size_t kMaxArrayText = kMaxFormulaText; // with the "=" of its formula, no longer
// These end a bare word in ReadElement's fallback scan, and mark an empty position when one starts
// an element.
constexpr std::string_view kStopCharacters = ".,;()+-*:/!&=$#%{}";

// Characters that end a bare word: the fixed set and the active separators.
bool IsStop(char c, const SeparatorSet& set) {
    // '\0' is a stop, so the bare-word scan halts at the end of the text.
    return c == '\0' || kStopCharacters.find(c) != std::string_view::npos || c == set.list ||
           c == set.arrayRow;
}

// One element read from the text: nothing, a number (with an error code) or a text.
struct Element {
    // kNone is an empty position, such as the middle of "{1,,2}"; ParseArrayConstant stores
    // nothing for it.
    enum Kind { kNone, kNumber, kText } kind = kNone;
    double number = 0;
    // Kept in the formula form; records store it shifted right by 4, and AppendElement shifts it
    // back.
    FormulaError error = 0;
    // Set only for TRUE/FALSE, so StoreElement can add kTruthElement to the number record.
    bool truth = false;
    std::string_view text;
    // When set, text views these characters rather than the formula text.
    std::string unquoted; // a quoted text's characters when it doubled a quote
};

bool ReadNumberElement(std::string_view t, std::size_t& i, const SeparatorSet& set,
                       bool internalForm, Element& e) {
    // The sign is taken here, not by the number scanner. Outside the internal form, blanks after
    // it are skipped, so "- 3" reads as -3.
    bool negative = At(t, i) == '-';
    std::size_t j = negative ? i + 1 : i;
    if (negative && !internalForm) j = SkipBlanks(t, j);
    FormulaNumber n = ScanFormulaNumber(t.substr(j), set.decimal, internalForm);
    // On failure i is left unchanged, and the parse reports #SYNTAX!.
    if (!n.ok) return false;
    i = j + n.length;
    e.kind = Element::kNumber;
    if (std::isinf(n.value)) {
        // A number too large for a double reads as the error it would give anywhere else.
        e.error = kErrNum;
        // The number field holds the shifted error code, the same encoding error literals get
        // below.
        e.number = kErrNum >> 4;
    } else {
        e.number = negative ? -n.value : n.value;
    }
    return true;
}

// False when the element is malformed.
bool ReadElement(std::string_view t, std::size_t& i, const SeparatorSet& set, bool internalForm,
                 Element& e) {
    char c = At(t, i);
    if (IsAsciiDigit(c) || c == '-' || c == set.decimal)
        return ReadNumberElement(t, i, set, internalForm, e);
    if (c == '#') {
        std::size_t end = 0;
        FormulaError code = 0;
        if (!ScanErrorLiteral(t.substr(i), code, end)) return false;
        i += end;
        e.kind = Element::kNumber;
        e.error = code;
        e.number = code >> 4;
        return true;
    }
    if (c == '"' || c == '\'') {
        std::size_t next = 0;
        // close is the closing quote's index, and next is where reading resumes.
        std::size_t close = QuotedTextEnd(t, i, next);
        e.kind = Element::kText;
        e.text = t.substr(i + 1, close - i - 1);
        // A copy is made only when the quote character occurs inside, because its doubling must be
        // undone.
        if (e.text.find(c) != std::string_view::npos) {
            e.unquoted = UnquotedText(e.text, c);
            e.text = e.unquoted;
        }
        i = next;
        return true;
    }
    std::size_t wordEnd = 0;
    double truth = 0;
    // The word must not run on into another letter, so "TRUEX" is not a truth value and is read as
    // a bare word instead.
    if (IsCharAlpha1252(c) && ScanBooleanLiteral(t.substr(i), truth, wordEnd) &&
        !IsCharAlpha1252(At(t, i + wordEnd))) {
        i += wordEnd;
        e.kind = Element::kNumber;
        e.number = truth;
        e.truth = true;
        return true;
    }
    if (IsStop(c, set)) return true; // an empty position
    // Any other word becomes text carrying kErrName, so AppendElement writes back that error's
    // text, not the word itself.
    std::size_t end = i;
    while (!IsStop(At(t, end), set)) ++end;
    e.kind = Element::kText;
    e.error = kErrName;
    e.text = t.substr(i, end - i);
    i = end;
    return true;
}

bool StoreElement(CCellStore& store, CellCursor& cursor, const Element& e, uint16_t column,
                  uint32_t row) {
    CellBuffer record;
    if (e.kind == Element::kNumber) {
        // The record's error byte holds the code shifted right by 4.
        MakeNumberCell(record, column, row, e.number, uint8_t(e.error >> 4));
        if (e.truth) record.bytes[0] |= kTruthElement;
    } else {
        // A text the record cannot hold fails here, and the parser turns that into kErrMemory.
        if (!MakeTextCell(record, column, row, e.text)) return false;
        cell::SetError(record.bytes, uint8_t(e.error >> 4));
    }
    return store.PutCell(record.data(), cursor);
}

void AppendElement(std::string& out, const uint8_t* record, char decimal, bool exact) {
    uint8_t error = cell::Error(record);
    // Errors are tested first, so a bare word's text record prints as its error. Truth values come
    // before plain numbers so they print as TRUE or FALSE.
    if (error != 0)
        out += GetFormulaErrorText(uint8_t(error << 4));
    else if (cell::IsText(record))
        AppendQuotedText(out, cell::Text(record));
    else if (IsTruthElement(record))
        out += cell::Number(record) != 0 ? "TRUE" : "FALSE";
    else if (cell::IsNumber(record))
        AppendFormulaNumber(out, cell::Number(record), decimal, exact);
}

} // namespace

void ForgetTruthElements(Page* chain) {
    CellCursor cursor;
    cursor.flags = kAdvance;
    cursor.page = chain;
    // A null chain reads no record at all.
    while (uint8_t* record = chain ? NextCellRecord(cursor) : nullptr)
        if (IsTruthElement(record)) record[0] = uint8_t(record[0] & ~kTruthElement);
}

void AppendQuotedText(std::string& out, std::string_view text) {
    const bool doubleQuotes = text.find('"') == std::string_view::npos;
    // A text holding both quote characters doubles the one it is written in.
    const char quote = doubleQuotes || text.find('\'') != std::string_view::npos ? '"' : '\'';
    out += quote;
    for (const char c : text) {
        if (c == quote) out += quote;
        out += c;
    }
    out += quote;
}

bool ParseArrayConstant(CEvalContext& ctx, std::string_view text, std::size_t& end,
                        CCellStore& store, uint16_t& lastColumn, uint32_t& lastRow,
                        FormulaError& error, const SeparatorSet& set, bool internalForm) {
    lastColumn = 0;
    lastRow = 0;
    error = 0;
    // Text not starting with "{" returns false without setting ctx.status.
    if (At(text, 0) != '{') return false;
    std::size_t i = 1;
    uint32_t column = 0;
    uint32_t row = 0;
    CellCursor cursor;
    cursor.flags = kAdvance;
    for (;;) {
        // Here after the "{" or a separator, where the end of the text ends the constant.
        i = SkipBlanks(text, i);
        // Ending right after "{" or a separator accepts the constant, and end stays at the end of
        // the text.
        if (At(text, i) == '\0') {
            end = i;
            return true;
        }
        Element element;
        if (!ReadElement(text, i, set, internalForm, element)) break;
        // A refused cell only records kErrMemory; parsing goes on, so the extent is still
        // reported.
        if (element.kind != Element::kNone &&
            !StoreElement(store, cursor, element, uint16_t(column), row))
            error = kErrMemory;
        i = SkipBlanks(text, i);
        char c = At(text, i);
        if (c == '}') {
            end = i + 1;
            return true;
        }
        // The '\0' test keeps an unset separator from matching the end of the text.
        if (c == set.list && c != '\0') {
            // The count is kept in 32 bits so it can pass kLastColumn before being narrowed.
            // lastColumn follows the widest row: "{1,2;3}" gives lastColumn 1 and lastRow 1.
            if (++column > kLastColumn) break;
            if (column > lastColumn) lastColumn = uint16_t(column);
        } else if (c == set.arrayRow && c != '\0') {
            if (++row > kLastRow) break;
            column = 0;
            lastRow = row;
        } else {
            // Anything else after an element is malformed; "{1 2}", for example, stops at the "2".
            break;
        }
        ++i;
    }
    ctx.status = kErrSyntax;
    return false;
}

bool FormatArrayConstant(std::string& out, Page* chain, uint16_t lastColumn, uint32_t lastRow,
                         const SeparatorSet& set, bool exact) {
    // On failure out is cut back to this size, so the caller's text is left as it was.
    std::size_t start = out.size();
    auto tooLong = [&] { return out.size() - start >= kMaxArrayText; };
    CellCursor cursor;
    cursor.flags = kAdvance;
    cursor.page = chain;
    const uint8_t* record = chain ? NextCellRecord(cursor) : nullptr;
    out += '{';
    for (uint32_t row = 0; row <= lastRow; ++row) {
        for (uint32_t column = 0; column <= lastColumn; ++column) {
            // Records that sort before the current position, such as those beyond lastColumn, are
            // skipped.
            while (record &&
                   cell::Before(cell::Row(record), cell::Column(record), row, uint16_t(column)))
                record = NextCellRecord(cursor);
            // A position with no record writes nothing, so a gap prints as "1, , 3".
            if (record && cell::Row(record) == row && cell::Column(record) == column)
                AppendElement(out, record, set.decimal, exact);
            if (column < lastColumn) {
                out += set.list;
                out += ' ';
            }
            if (tooLong()) {
                out.resize(start);
                return false;
            }
        }
        if (row < lastRow) {
            out += set.arrayRow;
            out += ' ';
        }
    }
    out += '}';
    // Checked again so that the closing brace is counted too.
    if (tooLong()) {
        out.resize(start);
        return false;
    }
    return true;
}

bool FormatArrayConstant(std::string& out, const CCellStore& store, uint16_t lastColumn,
                         uint32_t lastRow, const SeparatorSet& set) {
    // Starts at the store's first page, and numbers are not written in exact form.
    return FormatArrayConstant(out, store.FirstPage(), lastColumn, lastRow, set);
}

} // namespace vl
