// Replace All compared with the peer office's Replace All in its wildcard mode, case by case,
// from the answers tools/make-findreplace-peer.py cached. A case whose cells differ must be
// listed with reasons and our answer; each reason has a model here that must explain every
// cell that differs.

#include "formula/celltext.h"
#include "formula/edit/editcommands.h"
#include "formula/edit/findreplace.h"
#include "formula/edit/undoexec.h"
#include "formula/translate.h"
#include "model/formatstore.h"
#include "model/rangeops.h"
#include "platform/core/cp1252.h"
#include "undobook.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <set>
#include <sstream>

namespace vl {

using namespace edittest;

namespace {

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t')) out.push_back(field);
    if (!line.empty() && line.back() == '\t') out.emplace_back();
    return out;
}

// One input cell of a case. kind "t" is stored as text and "n" as a number. Any other kind, such
// as a formula or an array formula, is entered as typed. An empty format leaves the cell in the
// default style.
struct InCell {
    std::string a1, kind, format, input;
};

struct OutCell {
    // Besides these kinds, Typed yields kind "" for input that leaves the cell empty and "refused"
    // for input that is not stored.
    std::string kind, text; // t, n, f, e (element), x (error constant)
    bool operator==(const OutCell&) const = default;
};

using Cells = std::map<std::string, OutCell>; // by A1, empty cells left out

// One case: the Replace All options, the pattern and replacement as UTF-8, the cells filled in
// beforehand and the peer's cells afterwards.
struct PeerCase {
    std::string id;
    bool matchCase = false, wholeCell = false;
    std::string pattern, replacement;
    std::vector<InCell> in;
    Cells peer;
};

std::vector<PeerCase> ReadCases(const std::string& path) {
    std::ifstream f(path);
    std::vector<PeerCase> out;
    std::string line;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> x = Fields(line);
        if (x[0] == "C" && x.size() == 6) {
            // The fields follow the member order of PeerCase, and the input and peer cells start
            // empty.
            out.push_back({x[1], x[2] == "1", x[3] == "1", x[4], x[5], {}, {}});
        } else if (x[0] == "I" && x.size() == 5 && !out.empty()) {
            out.back().in.push_back({x[1], x[2], x[3], x[4]});
        } else if (x[0] == "O" && x.size() == 4 && !out.empty()) {
            // A second O record for the same cell overwrites the first.
            out.back().peer[x[1]] = {x[2], x[3]};
        } else {
            ADD_FAILURE() << "unreadable line: " << line;
        }
    }
    return out;
}

// std::to_chars without a precision writes the shortest text that reads back to the same double:
// 0.1 gives "0.1", not "0.10000000000000001".
std::string NumberText(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Renders cells in map order, which is string order, so "A10" comes before "A2", for example "A1 t
// abc | A2 n 3". The listed file stores our answer in this exact form, so any change here changes
// every recorded answer.
std::string Describe(const Cells& cells) {
    std::string out;
    for (const auto& [a1, c] : cells) {
        if (!out.empty()) out += " | ";
        out += a1 + " " + c.kind + (c.text.empty() ? "" : " " + c.text);
    }
    return out;
}

// The same layout for a case's inputs, with the format in brackets. It is used only in failure
// messages.
std::string DescribeInput(const PeerCase& c) {
    std::string out;
    for (const InCell& in : c.in) {
        if (!out.empty()) out += " | ";
        out += in.a1 + " " + in.kind + (in.format.empty() ? "" : " [" + in.format + "]") + " " +
               in.input;
    }
    return out;
}

// Builds a one-letter column name from a zero-based column and row: column 1, row 4 gives "B5".
std::string A1(uint16_t column, uint32_t row) {
    return std::string(1, char('A' + column)) + std::to_string(row + 1);
}

// One worksheet that each case fills anew.
class CReplaceBench {
public:
    // Makes the bench's sheet the active one, since the replace command and recalculation work on
    // the book as a whole.
    CReplaceBench() { b_.Book().tree.active = &ws_; }

    // Each case starts from a sheet cleared of the cells and formats the previous case left.
    // Inputs are then placed, the book is recalculated as its update mode directs, and Replace All
    // runs before the sheet is read back.
    Cells Run(const PeerCase& c) {
        ClearRect(ws_.cells, {0, 0, kLastColumn, 64}, nullptr, false);
        ClearFormatRect(ws_.formats, {0, 0, kLastColumn, 64}, nullptr, false);
        for (const InCell& in : c.in) Put(in);
        RecalculateByUpdateMode(b_.Book());
        // Cases are UTF-8 while the matcher works in CP1252, so the pattern and replacement are
        // converted first.
        ReplaceCommand(b_.Book(), {{0, 0, 0, 0}, 0, 0}, Utf8ToCp1252(c.pattern),
                       Utf8ToCp1252(c.replacement), {c.matchCase, c.wholeCell}, true);
        return Read();
    }

    // The cell that typing `text` (UTF-8) into `a1` gives, as Read shows it; kind "refused"
    // when typing it is refused.
    OutCell Typed(const std::string& a1, const std::string& format, const std::string& text) {
        // Parses the text exactly as the cell editor would for that cell and format, into a
        // scratch buffer that never reaches the sheet.
        const test::Place p = test::At(a1);
        StandardFormat f = Style(format).numberFormat;
        CellBuffer b;
        const CellInput made =
            ParseCellInput(*EditContext(b_.Book()), Utf8ToCp1252(text), f, p.row, p.column, b);
        if (made == CellInput::kEmpty) return {"", ""};
        if (made != CellInput::kStored) return {"refused", ""};
        return Shown(b.bytes);
    }

    // Whether the text typed into the cell is a formula that does not read, kept as typed.
    bool KeptAsTyped(const std::string& a1, const std::string& format, const std::string& text) {
        const test::Place p = test::At(a1);
        StandardFormat f = Style(format).numberFormat;
        CellBuffer b;
        return ParseCellInput(*EditContext(b_.Book()), Utf8ToCp1252(text), f, p.row, p.column, b) ==
                   CellInput::kStored &&
               cell::IsFormula(b.bytes) && IsKeptText(cell::Formula(b.bytes));
    }

    // A number as our editor shows it.
    std::string EditText(double value) {
        CellBuffer b;
        MakeNumberCell(b, 0, 0, value);
        return GetCellEditText(*EditContext(b_.Book()), b.bytes);
    }

    // The replacement our matcher makes in a text (UTF-8), or the text itself.
    static std::string Replaced(const PeerCase& c, const std::string& text) {
        std::string out;
        if (!ReplaceInText(Utf8ToCp1252(c.pattern), Utf8ToCp1252(c.replacement), Utf8ToCp1252(text),
                           {c.matchCase, c.wholeCell}, out))
            return text;
        return Cp1252ToUtf8(out);
    }

private:
    // Empty code means the book's first style. Each other code gets one new user-defined style at
    // the first free slot. styles_ remembers its index, so the same code reuses that style in
    // every later case.
    StyleRecord& Style(const std::string& code) {
        StyleTables& t = b_.Book().styles;
        if (code.empty()) return t.styles[0];
        auto [it, added] = styles_.try_emplace(code, t.styleCount);
        if (added) {
            t.styles[t.styleCount] = StyleRecord{};
            t.styles[t.styleCount].numberFormat.kind = STD_STYLE_USER_DEFINED;
            std::strncpy(t.styles[t.styleCount].numberFormat.code, code.c_str(), kMaxFormatCode);
            ++t.styleCount;
        }
        return t.styles[it->second];
    }

    // An ASSERT that fails returns from Put at once, leaving the cell unwritten, and the test
    // records the failure.
    void Put(const InCell& in) {
        const test::Place p = test::At(in.a1);
        if (!in.format.empty()) {
            // Registers the code first so that styles_.at below finds its index.
            Style(in.format);
            CellCursor runs;
            ASSERT_TRUE(PutFormatRun(ws_.formats,
                                     {p.column, p.column, p.row, styles_.at(in.format)}, runs));
        }
        CellBuffer b;
        if (in.kind == "t") {
            ASSERT_TRUE(MakeTextCell(b, p.column, p.row, Utf8ToCp1252(in.input)));
        } else if (in.kind == "n") {
            ASSERT_TRUE(MakeNumberCell(b, p.column, p.row, std::stod(in.input)));
        } else {
            // Any kind other than "t" or "n" must store as typed. A case whose formula input the
            // parser refuses fails here.
            StandardFormat f = Style(in.format).numberFormat;
            ASSERT_EQ(ParseCellInput(*EditContext(b_.Book()), in.input, f, p.row, p.column, b),
                      CellInput::kStored)
                << in.input;
        }
        PutRecord(ws_.cells, b);
    }

    // The order of the checks matters. Array elements are reported before the formula check and
    // carry no text, so their values are never compared. Errors come before the text and number
    // checks, and their text is what the default format shows.
    OutCell Shown(const uint8_t* r) {
        if (cell::Flags(r) & kCellArrayElement) return {"e", ""};
        if (cell::IsFormula(r))
            return {"f", Cp1252ToUtf8(GetFormulaUserText(*EditContext(b_.Book()), r))};
        std::string text;
        FormatCellValue(r, StandardFormat{}, text);
        if (cell::Error(r)) return {"x", text};
        if (cell::IsText(r)) return {"t", Cp1252ToUtf8(cell::Text(r))};
        return {"n", NumberText(cell::Number(r))};
    }

    // Walks every record of the sheet from its first page. Only stored cells appear, which matches
    // the peer answers leaving empty cells out.
    Cells Read() {
        Cells out;
        CellCursor cursor{kAdvance, ws_.cells.FirstPage(), 0};
        while (const uint8_t* r = NextCellRecord(cursor))
            out[A1(cell::Column(r), cell::Row(r))] = Shown(r);
        return out;
    }

    // b_ must be declared before ws_, because ws_ is bound to a sheet of b_ during construction.
    CUndoBook b_;
    CWorksheet& ws_ = b_.S3();
    // Maps a format code to its style index. It is never cleared, so style indices stay stable
    // across cases.
    std::map<std::string, uint16_t> styles_;
};

// Numbers compare as parsed doubles, so "3" and "3.0" agree. Every other kind needs its text to
// match exactly.
bool SameCell(const OutCell& ours, const OutCell& peer) {
    if (ours.kind != peer.kind) return false;
    if (ours.kind != "n") return ours.text == peer.text;
    return std::stod(ours.text) == std::stod(peer.text);
}

// Returns null when the case put nothing at a1, for instance a cell that only an array spill
// fills.
const InCell* InputAt(const PeerCase& c, const std::string& a1) {
    for (const InCell& in : c.in)
        if (in.a1 == a1) return &in;
    return nullptr;
}

// The reasons a difference may have, each with the model that must explain the cell.
struct Reason {
    const char* name;
    const char* why;
    bool (*explains)(CReplaceBench&, const PeerCase&, const std::string& a1, const OutCell* ours,
                     const OutCell* peer);
};

// The text the peer edits a number in: its value in full with the exponent written "E", a
// percentage as the hundredfold value (to 15 digits, whole when it has no exponent) and "%".
std::string PeerNumberText(CReplaceBench& bench, double value, const std::string& format) {
    const bool percent = format.find('%') != std::string::npos;
    std::string text;
    if (percent) {
        char digits[40];
        std::snprintf(digits, sizeof digits, "%.15g", value * 100);
        text = digits;
        if (text.find('e') != std::string::npos)
            text = bench.EditText(std::strtod(digits, nullptr));
    } else {
        text = bench.EditText(value);
    }
    for (char& ch : text)
        if (ch == 'e') ch = 'E';
    return percent ? text + "%" : text;
}

// What a cell's text is before the replacement: a number as our editor shows it.
std::string OurEditText(CReplaceBench& bench, const InCell& in) {
    return in.kind == "n" ? bench.EditText(std::stod(in.input)) : in.input;
}

// A missing cell never counts as unchanged. A formula input is compared as formula text. An array
// input also counts as unchanged when the cell shows as an array element.
bool Unchanged(CReplaceBench&, const InCell& in, const OutCell* cell) {
    if (!cell) return false;
    if (in.kind == "n") return SameCell(*cell, {"n", in.input});
    if (in.kind == "t") return SameCell(*cell, {"t", in.input});
    return SameCell(*cell, {"f", in.input}) || (in.kind == "a" && cell->kind == "e");
}

// A missing cell matches only an expectation of kind "", which is what typing an input that leaves
// the cell empty produces.
bool SameOrNone(const OutCell* a, const OutCell& b) {
    return a ? SameCell(*a, b) : b.kind.empty();
}

// Our answer worked out from the case alone: the cell's text (a number as our editor shows
// it) with the replacement made, entered as typed; a cell the pattern misses stays as it was.
bool OursAsReplaced(CReplaceBench& bench, const PeerCase& c, const std::string& a1,
                    const InCell& in, const OutCell* ours) {
    // Rebuilds our answer independently of Replace All, so a reason can confirm that our side of
    // the difference is what our own model predicts.
    const std::string text = OurEditText(bench, in);
    const std::string replaced = CReplaceBench::Replaced(c, text);
    if (replaced == text) return Unchanged(bench, in, ours);
    return SameOrNone(ours, bench.Typed(a1, in.format, replaced));
}

// Counts quotes everywhere, but brackets only while an even number of quotes has been seen, so
// brackets inside a string are ignored. "=SUM((A1)" is unbalanced with depth 1; "=\"(\"" is
// balanced.
bool Unbalanced(const std::string& formula) {
    int quotes = 0, depth = 0;
    for (char ch : formula) {
        if (ch == '"') ++quotes;
        if (quotes % 2 == 0) depth += ch == '(' ? 1 : ch == ')' ? -1 : 0;
    }
    return quotes % 2 != 0 || depth != 0;
}

std::string Lower(std::string text) {
    // The cast to unsigned char keeps bytes at or above 0x80 a valid argument to std::tolower.
    for (char& ch : text) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

// When a case is not listed, the first reason in this order that explains a cell is the one
// suggested for it, so a broad model placed early can mask a narrower one.
const Reason kReasons[] = {
    {"typed",
     "the new text of a text cell is entered as typed, as the replacement of any cell is, so "
     "one that reads as a number or a formula becomes one; the peer edits a text that reads as "
     "a number with a leading apostrophe, which keeps the new text a text",
     [](CReplaceBench& bench, const PeerCase& c, const std::string& a1, const OutCell* ours,
        const OutCell* peer) {
         // Applies only to a text cell whose original text would not stay text if typed, whose
         // peer result is text equal to our replacement, and whose own cell is that replacement
         // typed.
         const InCell* in = InputAt(c, a1);
         if (!in || in->kind != "t" || !peer || peer->kind != "t") return false;
         if (bench.Typed(a1, in->format, in->input).kind == "t") return false;
         const std::string replaced = CReplaceBench::Replaced(c, in->input);
         return peer->text == replaced && SameOrNone(ours, bench.Typed(a1, in->format, replaced));
     }},
    {"edit-text",
     "a number is replaced in the text our editor shows for it: its value in full, the "
     "exponent written 'e', a percentage as its value; the peer edits it as 'E' and a "
     "percentage as the hundredfold value with '%'",
     [](CReplaceBench& bench, const PeerCase& c, const std::string& a1, const OutCell* ours,
        const OutCell* peer) {
         // If the pattern misses the peer's text, the peer must have left the number alone.
         // Otherwise the peer must equal the peer's text replaced and typed, with numbers within a
         // relative 1e-15. The reason also requires the two sides to differ and our side to follow
         // our own model.
         const InCell* in = InputAt(c, a1);
         if (!in || in->kind != "n") return false;
         const std::string text = PeerNumberText(bench, std::stod(in->input), in->format);
         const std::string replaced = CReplaceBench::Replaced(c, text);
         // A percentage read back is divided by 100: as near as that lets it be.
         const OutCell typed = bench.Typed(a1, in->format, replaced);
         const bool peerAsModelled =
             replaced == text ? Unchanged(bench, *in, peer)
             : !peer          ? typed.kind.empty()
                              : typed.kind == peer->kind &&
                           (typed.kind != "n"
                                ? typed.text == peer->text
                                : std::abs(std::stod(typed.text) - std::stod(peer->text)) <=
                                      1e-15 * std::abs(std::stod(peer->text)));
         return peerAsModelled && !(ours && peer && SameCell(*ours, *peer)) &&
                OursAsReplaced(bench, c, a1, *in, ours);
     }},
    {"array",
     "a spread array's formula is replaced in at its anchor here, as any formula is; the peer "
     "leaves an array formula alone",
     [](CReplaceBench& bench, const PeerCase& c, const std::string& a1, const OutCell* ours,
        const OutCell* peer) {
         // Only cells in column A from "A5" to "A7", compared as strings, can be explained. The
         // first array input in the case decides the result.
         for (const InCell& in : c.in) {
             if (in.kind != "a" || a1[0] != 'A' || a1 < "A5" || a1 > "A7") continue;
             // Ours: the anchor holds the formula's text replaced and entered as typed; the
             // cells below hold its elements only while the anchor is still a formula.
             const std::string text = bench.Typed(in.a1, in.format, in.input).text;
             const std::string replaced = CReplaceBench::Replaced(c, text);
             const OutCell anchor =
                 replaced == text ? OutCell{"f", text} : bench.Typed(in.a1, in.format, replaced);
             if (a1 == in.a1) return Unchanged(bench, in, peer) && SameOrNone(ours, anchor);
             return peer && peer->kind == "e" &&
                    (!ours || (ours->kind == "e" && anchor.kind == "f"));
         }
         return false;
     }},
    {"invalid-formula",
     "the new text is no formula as typed (a quote or bracket left open, a reference that is "
     "none, operands side by side): each program repairs or keeps it its own way",
     [](CReplaceBench& bench, const PeerCase& c, const std::string& a1, const OutCell* ours,
        const OutCell* peer) {
         // Both sides must hold formulas, and ours must be exactly what typing the replacement
         // gives. The replacement must then be unbalanced, rewritten by our editor, or kept as
         // typed.
         const InCell* in = InputAt(c, a1);
         if (!in || (in->kind != "t" && in->kind != "f") || !peer || peer->kind != "f")
             return false;
         const std::string replaced = CReplaceBench::Replaced(c, in->input);
         const OutCell typed = bench.Typed(a1, in->format, replaced);
         return SameOrNone(ours, typed) && typed.kind == "f" &&
                (Unbalanced(replaced) || typed.text != replaced ||
                 bench.KeptAsTyped(a1, in->format, replaced));
     }},
    {"name-case",
     "a name in a formula keeps the case typed here; the peer writes a name it does not know in "
     "lower case",
     [](CReplaceBench& bench, const PeerCase& c, const std::string& a1, const OutCell* ours,
        const OutCell* peer) {
         // Explains only formulas where ours is the literal replacement and the peer's differs
         // from it in letter case alone.
         const InCell* in = InputAt(c, a1);
         if (!in || !ours || !peer || ours->kind != "f" || peer->kind != "f") return false;
         const std::string replaced = CReplaceBench::Replaced(c, OurEditText(bench, *in));
         return ours->text == replaced && peer->text != replaced &&
                Lower(peer->text) == Lower(replaced);
     }},
    {"peer-whole-star",
     "with whole cells the peer takes the shortest match of a '*' from the start and drops the "
     "cell when it ends short of the text (a fault of the peer: '*?' passes over '31')",
     [](CReplaceBench& bench, const PeerCase& c, const std::string& a1, const OutCell* ours,
        const OutCell* peer) {
         // The peer's text is replaced with a marker in substring mode. A result that starts with
         // the marker and is longer than one character means the first match begins at the start
         // but ends short. Our whole-cell MatchPattern must still return 0 for the text.
         const InCell* in = InputAt(c, a1);
         if (!in || !c.wholeCell || !Unchanged(bench, *in, peer) || !ours) return false;
         const std::string text =
             in->kind == "n" ? PeerNumberText(bench, std::stod(in->input), in->format) : in->input;
         PeerCase part = c;
         part.wholeCell = false;
         // A single control character that no pattern in the cases is expected to produce, so it
         // shows where the first match begins.
         part.replacement = "\x01";
         const std::string first = CReplaceBench::Replaced(part, text);
         return first.size() > 1 && first[0] == '\x01' &&
                MatchPattern(Utf8ToCp1252(c.pattern), Utf8ToCp1252(text), c.matchCase, true) == 0;
     }},
    {"sharp-s",
     "the peer ignores case by folding '\xC3\x9F' into 'ss', so that one '?' no longer "
     "matches it",
     [](CReplaceBench& bench, const PeerCase& c, const std::string& a1, const OutCell* ours,
        const OutCell* peer) {
         // Only a case-insensitive search over a text cell the peer left alone, where our result
         // follows our own model.
         const InCell* in = InputAt(c, a1);
         if (!in || in->kind != "t" || c.matchCase || !Unchanged(bench, *in, peer) ||
             !OursAsReplaced(bench, c, a1, *in, ours))
             return false;
         // CP1252 encodes the sharp s as the single byte 0xDF. Only its first occurrence is
         // folded.
         std::string folded = Utf8ToCp1252(in->input);
         const size_t at = folded.find('\xDF');
         if (at == std::string::npos) return false;
         folded.replace(at, 1, "ss");
         const std::string pattern = Utf8ToCp1252(c.pattern);
         // The pattern must miss the folded text but hit the original, which shows the fold alone
         // made the peer skip the cell.
         return MatchPattern(pattern, folded, false, c.wholeCell) < 0 &&
                MatchPattern(pattern, Utf8ToCp1252(in->input), false, c.wholeCell) >= 0;
     }},
    {"date-value",
     "a number under a date or time format is a number here (a date typed is a date text), "
     "replaced in the value our editor shows; the peer replaces in the date or time its "
     "format shows, and a date that no longer reads stays a text",
     [](CReplaceBench& bench, const PeerCase& c, const std::string& a1, const OutCell* ours,
        const OutCell* peer) {
         // A format containing any of y, d, h or s counts as a date or time format. The sides must
         // differ and ours must follow our model.
         const InCell* in = InputAt(c, a1);
         if (!in || in->kind != "n" || in->format.find_first_of("ydhs") == std::string::npos ||
             (ours && peer && SameCell(*ours, *peer)) || !OursAsReplaced(bench, c, a1, *in, ours))
             return false;
         // Any of the peer's three outcomes is accepted: untouched, a text holding the
         // replacement, or a number.
         return Unchanged(bench, *in, peer) ||
                (peer && peer->kind == "t" &&
                 peer->text.find(c.replacement) != std::string::npos) ||
                (peer && peer->kind == "n");
     }},
    {"peer-fifteen-digits",
     "a number under a fraction code is replaced in its value in full here; the peer edits it "
     "to 15 significant digits",
     [](CReplaceBench& bench, const PeerCase& c, const std::string& a1, const OutCell* ours,
        const OutCell* peer) {
         // A format containing '/' counts as a fraction code. A value such as 1/3 stored in full
         // has 16 significant digits, which "%.15g" writes as "0.333333333333333".
         const InCell* in = InputAt(c, a1);
         if (!in || in->kind != "n" || in->format.find('/') == std::string::npos ||
             (ours && peer && SameCell(*ours, *peer)) || !OursAsReplaced(bench, c, a1, *in, ours))
             return false;
         char digits[40];
         std::snprintf(digits, sizeof digits, "%.15g", std::stod(in->input));
         const std::string replaced = CReplaceBench::Replaced(c, digits);
         // The pattern must hit the 15-digit text, and the peer must equal that text replaced and
         // typed.
         return replaced != digits && SameOrNone(peer, bench.Typed(a1, in->format, replaced));
     }},
    {"overflow",
     "a number typed past the largest one stays a text here; the peer takes the largest number",
     [](CReplaceBench&, const PeerCase&, const std::string&, const OutCell* ours,
        const OutCell* peer) {
         // Our text must read as infinity, as "1e400" does, while the peer holds exactly the
         // largest finite double.
         return ours && peer && ours->kind == "t" && peer->kind == "n" &&
                std::isinf(std::strtod(ours->text.c_str(), nullptr)) &&
                std::stod(peer->text) == std::numeric_limits<double>::max();
     }},
};

// Linear search by exact name. It returns null for a name that no reason has.
const Reason* FindReason(const std::string& name) {
    for (const Reason& r : kReasons)
        if (name == r.name) return &r;
    return nullptr;
}

struct Listed {
    // May hold nulls for unknown names, which were already reported and are skipped when reasons
    // are counted and tried.
    std::vector<const Reason*> reasons;
    // Our answer in Describe's form. An empty field stands for a case where we leave no cell at
    // all.
    std::string ours;
};

// Each record is "id, comma-separated reasons, our answer". A repeated id adds its reasons to the
// earlier ones, and its answer replaces the earlier one.
std::map<std::string, Listed> ReadListed(const std::string& path) {
    std::map<std::string, Listed> out;
    std::ifstream f(path);
    std::string line;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> x = Fields(line);
        if (x.size() != 3) {
            ADD_FAILURE() << "unreadable listed line: " << line;
            continue;
        }
        Listed& l = out[x[0]];
        std::stringstream names(x[1]);
        std::string name;
        while (std::getline(names, name, ',')) {
            const Reason* r = FindReason(name);
            if (!r) ADD_FAILURE() << "case " << x[0] << ": no reason " << name;
            l.reasons.push_back(r);
        }
        l.ours = x[2];
    }
    return out;
}

} // namespace

// The macro is a string literal, so each path is formed by literal concatenation at compile time.
TEST(ReplacePeer, EveryCaseAgreesWithThePeerOrIsListedWithItsReasonAndOurAnswer) {
    const std::vector<PeerCase> cases = ReadCases(VORLANE_TEST_DATA "/findreplace/peer.tsv");
    const std::map<std::string, Listed> listed =
        ReadListed(VORLANE_TEST_DATA "/findreplace/listed.tsv");
    // Guards against a missing or unreadable cases file, which would otherwise pass with nothing
    // checked.
    ASSERT_GE(cases.size(), 1000u);
    // One bench serves every case, because Run clears the previous case's cells and formats.
    CReplaceBench bench;
    std::map<std::string, int> byReason;
    int agreed = 0;
    std::set<std::string> seen;
    for (const PeerCase& c : cases) {
        seen.insert(c.id);
        const Cells ours = bench.Run(c);
        // Cells present on either side are compared, so a cell that only one side has counts as
        // differing.
        std::set<std::string> places;
        for (const auto& [a1, cell] : ours) places.insert(a1);
        for (const auto& [a1, cell] : c.peer) places.insert(a1);
        std::vector<std::string> differing;
        for (const std::string& a1 : places) {
            const auto o = ours.find(a1), p = c.peer.find(a1);
            if (o == ours.end() || p == c.peer.end() || !SameCell(o->second, p->second))
                differing.push_back(a1);
        }
        const auto l = listed.find(c.id);
        if (differing.empty()) {
            ++agreed;
            // An agreeing case must not stay listed, which keeps the listed file to real
            // differences.
            EXPECT_EQ(l, listed.end()) << "case " << c.id << " agrees and is listed";
            continue;
        }
        if (l == listed.end()) {
            // The reasons that would explain it, for whoever lists it.
            std::string names;
            for (const std::string& a1 : differing) {
                const auto o = ours.find(a1), p = c.peer.find(a1);
                std::string name = "?";
                for (const Reason& r : kReasons)
                    if (r.explains(bench, c, a1, o == ours.end() ? nullptr : &o->second,
                                   p == c.peer.end() ? nullptr : &p->second)) {
                        name = r.name;
                        break;
                    }
                if (names.find(name) == std::string::npos)
                    names += (names.empty() ? "" : ",") + name;
            }
            std::printf("unlisted\t%s\t%s\t%s\n", c.id.c_str(), names.c_str(),
                        Describe(ours).c_str());
            ADD_FAILURE() << "case " << c.id << " (" << c.pattern << " -> " << c.replacement
                          << ", case " << c.matchCase << ", whole " << c.wholeCell
                          << ") differs:\n  in   " << DescribeInput(c) << "\n  ours "
                          << Describe(ours) << "\n  peer " << Describe(c.peer);
            continue;
        }
        // The recorded answer must match exactly, so any change in our output on a listed case
        // fails even when its reasons still explain it.
        EXPECT_EQ(Describe(ours), l->second.ours) << "case " << c.id << ": our answer changed";
        // Counts each listed reason once per case, not once per differing cell.
        for (const Reason* r : l->second.reasons)
            if (r) ++byReason[r->name];
        for (const std::string& a1 : differing) {
            const auto o = ours.find(a1), p = c.peer.find(a1);
            bool explained = false;
            // Each differing cell needs at least one of its case's listed reasons to explain it.
            // Reasons listed for other cases are not tried.
            for (const Reason* r : l->second.reasons)
                if (r && r->explains(bench, c, a1, o == ours.end() ? nullptr : &o->second,
                                     p == c.peer.end() ? nullptr : &p->second)) {
                    explained = true;
                    break;
                }
            EXPECT_TRUE(explained)
                << "case " << c.id << ": " << a1 << " differs for none of its listed reasons";
        }
    }
    // A listed id that matches no case fails, so stale entries cannot accumulate.
    for (const auto& [id, l] : listed)
        EXPECT_TRUE(seen.count(id)) << "listed case " << id << " is no case";
    // The totals are recorded as a test property and printed, with per-reason counts in name
    // order.
    std::string figures = std::to_string(cases.size()) + " cases, " + std::to_string(agreed) +
                          " agree, " + std::to_string(listed.size()) + " listed;";
    for (const auto& [name, n] : byReason) figures += " " + name + " " + std::to_string(n);
    RecordProperty("figures", figures);
    std::printf("%s (listed cases by reason)\n", figures.c_str());
}

} // namespace vl
