#include "tests/automation/textpeermodels.h"

#include "exchange/textfile.h"
#include "model/cellrecord.h"
#include "platform/core/cp1252.h"
#include "platform/core/cp850.h"
#include "values/dateinput.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace vl::textpeer {

namespace {

using Model = std::function<bool(const Answer&, const Answer&, const CaseFacts&)>;

struct Reason {
    const char* name;
    Model holds;
};

double Number(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

bool Is(const Answer& a, char kind) {
    return a.kind == kind;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
        text.replace(at, from.size(), to), at += to.size();
    return text;
}

bool HoldsControl(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 32; });
}

bool OutsideCodePage(const std::string& utf8) {
    std::string ansi;
    return !FieldToAnsiExact(utf8, 1, ansi);
}

// The cell's field when it begins with '=' (a formula to typed input), else "".
std::string FormulaField(const CaseFacts& f) {
    if (!f.fields || !f.typed) return {};
    const auto found = f.fields->find(f.a1);
    if (found == f.fields->end() || !Is(found->second, 't')) return {};
    const std::string& field = found->second.value;
    return !field.empty() && field[0] == '=' ? field : std::string();
}

// A text of ours without its trailing blanks.
std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The characters of line `row` of a file of the case's encoding (lines end at CR, LF or
// CR LF; a UTF-8 byte-order mark is no character).
std::u32string LineOf(const CaseFacts& f, uint32_t row) {
    std::string_view bytes = *f.bytes;
    if (f.settings.encoding == 1 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    for (; row > 0 && !bytes.empty(); --row) {
        const std::size_t end = bytes.find_first_of("\r\n");
        if (end == std::string_view::npos) return {};
        const bool pair = bytes.substr(end, 2) == "\r\n";
        bytes.remove_prefix(end + (pair ? 2 : 1));
    }
    bytes = bytes.substr(0, bytes.find_first_of("\r\n"));
    std::u32string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (f.settings.encoding == 2) {
            line += Cp1252ToCodePoint(b);
        } else if (f.settings.encoding == 3) {
            line += Cp850ToCodePoint(b);
        } else {
            const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
            char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
            for (int k = 1; k <= extra && i + 1 < bytes.size(); ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(bytes[++i]) & 0x3F);
            line += cp;
        }
    }
    return line;
}

// The row of an A1 name, from 0.
uint32_t RowOf(const std::string& a1) {
    const std::size_t digits = a1.find_first_of("0123456789");
    return digits == std::string::npos ? 0 : uint32_t(std::atoi(a1.c_str() + digits) - 1);
}

// The first fixed width of 0 (a width past the last one given is 0), or -1.
int ZeroWidthBetween(const TextFileSettings& s) {
    if (!s.useFixedColWidths) return -1;
    for (int c = 0; c < kMaxColumns; ++c)
        if (s.columnWidths[c] == 0) return c;
    return -1;
}

const std::vector<Reason>& Reasons() {
    static const std::vector<Reason> reasons = {
        // Texts with a character Windows-1252 lacks are left out and counted, never stored
        // with '?'; the peer keeps them.
        {"refused-code-page",
         [](const Answer& o, const Answer& p, const CaseFacts&) {
             return Is(o, 'b') && Is(p, 't') && OutsideCodePage(p.value);
         }},
        // Outside quotes a control character is a blank, as the form defines it.
        {"control-blank",
         [](const Answer& o, const Answer& p, const CaseFacts&) {
             if (!Is(o, 't') || !Is(p, 't') || !HoldsControl(p.value)) return false;
             std::string blanked = p.value;
             for (char& c : blanked)
                 if (static_cast<unsigned char>(c) < 32) c = ' ';
             return blanked == o.value;
         }},
        // A line break inside quotes is kept as written (CR LF, CR); the peer makes it LF (and
        // drops the blanks before a text that begins with a digit).
        {"line-break-as-written",
         [](const Answer& o, const Answer& p, const CaseFacts&) {
             if (!Is(o, 't') || !Is(p, 't') || o.value.find('\r') == std::string::npos)
                 return false;
             const std::string lf = Replace(Replace(o.value, "\r\n", "\n"), "\r", "\n");
             const std::size_t text = lf.find_first_not_of(' ');
             return lf == p.value || (text != std::string::npos && text > 0 &&
                                      std::isdigit(static_cast<unsigned char>(lf[text])) &&
                                      lf.substr(text) == p.value);
         }},
        // A field beginning with a blank is a text, as the form defines numbers.
        {"leading-blank",
         [](const Answer& o, const Answer& p, const CaseFacts&) {
             return Is(o, 't') && Is(p, 'n') && !o.value.empty() && o.value[0] == ' ';
         }},
        // The peer reads a number below the smallest normal one as 0.
        {"peer-subnormal",
         [](const Answer& o, const Answer& p, const CaseFacts&) {
             const double ours = Number(o.value);
             return Is(o, 'n') && Is(p, 'n') && Number(p.value) == 0 && ours != 0 &&
                    std::abs(ours) < DBL_MIN;
         }},
        // A field beginning with '=' goes through typed input, which refuses what is no
        // formula ("=" alone, an unclosed quote); the peer keeps such a field as its text.
        {"equals-text",
         [](const Answer& o, const Answer& p, const CaseFacts& f) {
             const std::string field = FormulaField(f);
             // The peer makes a quoted line break LF.
             return Is(o, 'e') && Is(p, 't') && !field.empty() &&
                    p.value == Replace(Replace(field, "\r\n", "\n"), "\r", "\n") &&
                    SameAnswer(o, f.typed(field));
         }},
        // A formula the peer cannot read (its parse errors): ours is what typed input makes
        // of the field.
        {"peer-formula-error",
         [](const Answer& o, const Answer& p, const CaseFacts& f) {
             const std::string field = FormulaField(f);
             return (Is(o, 'e') || Is(o, 't')) && Is(p, 'e') &&
                    (p.value == "#NAME?" || p.value.rfind("Err:", 0) == 0) && !field.empty() &&
                    SameAnswer(o, f.typed(field));
         }},
        // A number past the double range is kept as the field's text (as typing keeps it); the
        // peer takes the largest number (of either sign: it drops the minus of -1e400).
        {"kept-past-double-range",
         [](const Answer& o, const Answer& p, const CaseFacts& f) {
             const double ours = Number(o.value);
             const auto field = f.fields ? f.fields->find(f.a1) : Cells::const_iterator();
             return Is(o, 't') && Is(p, 'n') && std::isinf(ours) &&
                    std::abs(Number(p.value)) == DBL_MAX && f.fields && field != f.fields->end() &&
                    field->second.value == o.value;
         }},
        // A formula field broken by a quoted line break is computed as typed input reads it
        // (the break is a blank); the peer keeps such a field as its text, the break made LF.
        {"formula-across-lines",
         [](const Answer& o, const Answer& p, const CaseFacts& f) {
             const std::string field = FormulaField(f);
             return !field.empty() && field.find('\r') != std::string::npos && Is(p, 't') &&
                    p.value == Replace(Replace(field, "\r\n", "\n"), "\r", "\n") && f.typedAmong &&
                    SameAnswer(o, f.typedAmong(field));
         }},
        // A fixed column of width 0 takes the rest of its line (as the export writes such a
        // column whole, and as a column past the widths given does) and the widths past it
        // take nothing; the peer leaves a column of width 0 empty and reads the later widths,
        // and the rest of the line, from where it stands.
        {"zero-width-to-line-end",
         [](const Answer& o, const Answer& p, const CaseFacts& f) {
             const int zero = ZeroWidthBetween(f.settings);
             if (zero < 0 || !f.bytes || f.column < zero || SameAnswer(o, p)) return false;
             if (f.column > zero) return Is(o, 'b');
             uint32_t start = 0;
             for (int c = 0; c < zero; ++c) start += f.settings.columnWidths[c];
             const std::u32string line = LineOf(f, RowOf(f.a1));
             std::string rest;
             for (std::size_t i = start; i < line.size(); ++i) AppendUtf8(rest, line[i]);
             rest = Trimmed(rest);
             if (rest.empty()) return Is(o, 'b');
             return (Is(o, 't') && o.value == rest) ||
                    (f.settings.conversion && f.typed && SameAnswer(o, f.typed(rest)));
         }},
        // A formula's result is what typed input computes over our reading of the other cells:
        // it differs where the peer reads those cells otherwise (a date kept as a text, a text
        // left out for its code page), gives another error kind (#NUM! for a text in
        // arithmetic) or repairs a formula typed input refuses (a bracket left open, a blank
        // before a function's bracket).
        {"formula-over-our-cells",
         [](const Answer& o, const Answer& p, const CaseFacts& f) {
             const std::string field = FormulaField(f);
             return !field.empty() && f.typedAmong && !SameAnswer(o, p) &&
                    SameAnswer(o, f.typedAmong(field));
         }},
        // A field typed input reads as a fraction ("31/12" is 31 twelfths); the peer keeps a
        // day and month it cannot read as a date as its text.
        {"typed-fraction",
         [](const Answer& o, const Answer& p, const CaseFacts& f) {
             const auto field = f.fields ? f.fields->find(f.a1) : Cells::const_iterator();
             if (!f.fields || field == f.fields->end() || !f.typed || !Is(o, 'n') || !Is(p, 't'))
                 return false;
             const std::string& text = field->second.value;
             return text.find('/') != std::string::npos && Trimmed(p.value) == Trimmed(text) &&
                    SameAnswer(o, f.typed(text));
         }},
        // A UTF-16 file (its byte-order mark first) of UTF-8 settings is read here as the
        // text it holds; the peer reads its bytes as UTF-8 and drops the zero bytes: the mark
        // and each character past ASCII become U+FFFD (or a control character, where a high
        // byte is below 0x80), and a separator past ASCII separates nothing, which leaves the
        // peer's cells after it blank. Ours is the field, or nothing where it was refused.
        {"peer-reads-utf16-as-bytes",
         [](const Answer& o, const Answer& p, const CaseFacts& f) {
             if (!f.bytes || f.settings.encoding != 1 || f.bytes->size() < 2 ||
                 !((f.bytes->substr(0, 2) == "\xFF\xFE") ||
                   (f.bytes->substr(0, 2) == "\xFE\xFF")) ||
                 SameAnswer(o, p) || !f.fields)
                 return false;
             bool unread = false;
             for (const char c : p.value)
                 unread = unread || (uint8_t(c) < 32 && c != '\t' && c != '\r' && c != '\n');
             unread = Is(p, 't') && (unread || p.value.find("\xEF\xBF\xBD") != std::string::npos);
             const auto field = f.fields->find(f.a1);
             if (Is(o, 'b')) return field == f.fields->end() && unread;
             const bool split = Is(p, 'b') && f.settings.separator >= 0x80 && f.column > 0;
             return field != f.fields->end() && Is(o, 't') && o.value == field->second.value &&
                    (unread || split);
         }},
        // A quote after blanks opens no quoted field here; the peer opens one there, which runs
        // on across lines and moves every later field of the peer's reading. Ours is the
        // line's piece between separators (a piece that begins with the quote is a quoted
        // field, read as the file's fields are).
        {"blank-before-quote-moves-fields",
         [](const Answer& o, const Answer&, const CaseFacts& f) {
             if (!f.bytes || f.settings.useFixedColWidths || !f.fields) return false;
             const uint32_t row = RowOf(f.a1);
             const char32_t sep = f.settings.separator, quote = f.settings.quotingSymbol;
             const auto blankQuote = [&](const std::u32string& line) {
                 for (std::size_t at = line.find(U' '); at != std::u32string::npos;
                      at = line.find(U' ', at + 1)) {
                     std::size_t start = at;
                     while (start > 0 && line[start - 1] == U' ') --start;
                     std::size_t end = at;
                     while (end < line.size() && line[end] == U' ') ++end;
                     if ((start == 0 || line[start - 1] == sep) && end < line.size() &&
                         line[end] == quote)
                         return true;
                 }
                 return false;
             };
             bool before = false;
             for (uint32_t r = 0; r <= row && !before; ++r) before = blankQuote(LineOf(f, r));
             if (!before) return false;
             std::u32string piece;
             const std::u32string line = LineOf(f, row);
             uint16_t column = 0;
             for (const char32_t ch : line) {
                 if (ch == sep)
                     ++column;
                 else if (column == f.column)
                     piece += ch;
             }
             std::string text;
             for (const char32_t ch : piece) AppendUtf8(text, ch);
             const auto field = f.fields->find(f.a1);
             if (field == f.fields->end()) return Is(o, 'b') && text.empty();
             if (!piece.empty() && piece[0] == quote) return o.value == field->second.value;
             return Is(o, 't') && o.value == text && field->second.value == text;
         }},
        // Fields past the last column are left out and counted; the peer's grid is wider.
        {"past-last-column",
         [](const Answer& o, const Answer& p, const CaseFacts& f) {
             return Is(o, 'b') && !Is(p, 'b') && f.column >= kMaxColumns;
         }},
        // A field longer than a cell holds is cut at its length and counted.
        {"cut-at-cell-length",
         [](const Answer& o, const Answer& p, const CaseFacts&) {
             return Is(o, 't') && Is(p, 't') && o.value.size() == kMaxCellText &&
                    p.value.size() > o.value.size() && p.value.rfind(o.value, 0) == 0;
         }},
        // The peer reads a minus sign after the digits as the number's sign.
        {"peer-trailing-minus",
         [](const Answer& o, const Answer& p, const CaseFacts&) {
             const std::string t = Trimmed(o.value);
             return Is(o, 't') && Is(p, 'n') && t.size() > 1 && t.back() == '-' &&
                    -Number(t.substr(0, t.size() - 1)) == Number(p.value);
         }},
        // A one-digit year is that year to typed input, which gives a century only to a year
        // of two digits (00-29 this one, 30-99 the last); the peer reads one digit as two.
        {"short-year",
         [](const Answer& o, const Answer& p, const CaseFacts&) {
             if (!Is(o, 'd') || !Is(p, 'd') || o.value.size() != 10 || p.value.size() != 10)
                 return false;
             const int ours = std::atoi(o.value.substr(0, 4).c_str());
             const int peer = std::atoi(p.value.substr(0, 4).c_str());
             return ours < 10 && peer == TwoDigitYear(ours) &&
                    o.value.substr(4) == p.value.substr(4);
         }},
        // The peer reads hours followed by a colon alone as a time.
        {"peer-hours-colon",
         [](const Answer& o, const Answer& p, const CaseFacts&) {
             const std::string t = Trimmed(o.value);
             return Is(o, 't') && Is(p, 'n') && t.size() > 1 && t.back() == ':' &&
                    Number(t.substr(0, t.size() - 1)) / 24 == Number(p.value);
         }},
        // A field is quoted only when its quote comes first: blanks before it are text; the
        // peer drops them.
        {"blank-before-quote",
         [](const Answer& o, const Answer& p, const CaseFacts& f) {
             return Is(o, 't') && Is(p, 't') && o.value.size() > 1 && o.value[0] == ' ' &&
                    uint8_t(o.value[1]) == f.settings.quotingSymbol &&
                    o.value.size() >= p.value.size() &&
                    o.value.substr(o.value.size() - p.value.size()) == p.value &&
                    Trimmed(std::string(o.value.begin(), o.value.end() - p.value.size()))
                            .find_first_not_of(' ') == std::string::npos;
         }},
        // A quoted field that runs past a line break and holds a stray quote before its
        // closing one is one field here; the peer ends it at the line and reads the next
        // line's fields apart.
        {"quoted-across-lines",
         [](const Answer& o, const Answer& p, const CaseFacts& f) {
             const char quote = char(f.settings.quotingSymbol);
             const auto joined = [&](const Answer& a) {
                 return Is(a, 't') && a.value.find_first_of("\r\n") != std::string::npos &&
                        a.value.find(quote) != std::string::npos;
             };
             if (joined(o)) return Is(p, 't') && !p.value.empty() && p.value[0] == quote;
             if (!Is(o, 'b') || !f.ours) return false;
             return std::any_of(f.ours->begin(), f.ours->end(),
                                [&](const auto& cell) { return joined(cell.second); });
         }},
    };
    return reasons;
}

} // namespace

bool SameAnswer(const Answer& ours, const Answer& peer) {
    if (ours.kind != peer.kind) return false;
    if (ours.kind == 'n') return Number(ours.value) == Number(peer.value);
    return ours.value == peer.value;
}

std::string ReasonFor(const Answer& ours, const Answer& peer, const CaseFacts& facts) {
    for (const Reason& r : Reasons())
        if (r.holds(ours, peer, facts)) return r.name;
    return {};
}

bool ReasonHolds(const std::string& reason, const Answer& ours, const Answer& peer,
                 const CaseFacts& facts) {
    for (const Reason& r : Reasons())
        if (reason == r.name) return r.holds(ours, peer, facts);
    return false;
}

} // namespace vl::textpeer
