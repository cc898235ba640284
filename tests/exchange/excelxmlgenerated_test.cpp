// The generated comparison of Excel 2003 XML with the peer: each generated document of
// tests/data/excelxml/generated (tools/make-excelxml-comparison.py) is read by us, and what we
// read is compared with what the peer read from the same file and from our export of it
// (tests/data/excelxml/generated-peer.tsv); our export read back by us must give what we read.
// A difference is accepted only when tests/data/excelxml/generated-listed.tsv lists it with
// our answer and a reason whose model below holds for the pair; the models know the format
// each cell's style chain gives it from tests/data/excelxml/generated-cell-formats.tsv. The
// export's digest is in the peer file: a changed export fails until the generator has the peer read
// it again.
//
// VORLANE_EXCELXML_EXPORT_DIR writes our exports there (the generator's step);
// VORLANE_EXCELXML_DIFFERENCES writes every difference found, listed or not, there;
// VORLANE_EXCELXML_WRITE_OURS=1 rewrites the stored answers of the listed entries whose reason
// still holds (their diff is to be read: a changed answer may be a fault).

#include "excelxmltestutil.h"
#include "files/xmltext.h"
#include "formula/celltext.h"
#include "formula/literals.h"
#include "model/cellrecord.h"
#include "model/cellstyle.h"
#include "platform/core/cp1252.h"
#include "tests/common/tsvtext.h"
#include "values/formatdouble.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vl {
namespace {

using namespace excelxmltest;
using tsvtext::Split;

const std::string kFolder = std::string(VORLANE_TEST_DATA) + "/excelxml/";

using Reading = std::map<std::string, std::string>; // key -> value, as the peer file has them

// What the reason models know of one of our cells beyond its reading: the value as General
// shows it, and whether its number format is a date or time code.
struct CellFacts {
    std::string general;
    bool dateCode = false;
    bool ownInFile = false;   // its style's element in the file holds a number format
    bool ownInExport = false; // its style in our export holds one
    // Its text shown under its format's code with each "_" space made a blank, and with
    // each removed; empty when the format has no code of that kind.
    std::string padded, unpadded;
    // What it shows under the format its style chain in the file gives it (the style's own,
    // else its parent's, else Default's), put on a style of its own.
    std::string chainShown;
    const std::string* document = nullptr; // the file's bytes
};
using Facts = std::map<std::string, CellFacts>;

// A date or time code: a date kind, or a code with a date or time letter outside its quoted
// texts, brackets and escapes.
bool IsDateCode(const StandardFormat& f) {
    if (f.kind >= STD_STYLE_DATE && f.kind <= STD_STYLE_DATE_TIME) return true;
    if (f.kind != STD_STYLE_USER_DEFINED) return false;
    bool quoted = false, bracket = false;
    for (const char* p = f.code; *p; ++p) {
        const char c = *p;
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '[') bracket = true;
        if (c == ']') bracket = false;
        if (c == '\\' && p[1])
            ++p;
        else if (!bracket && std::strchr("yYdDhHsS", c))
            return true;
    }
    return false;
}

// A format's code with each space token ("_" and its character, outside quoted texts and
// escapes) replaced by `replacement`.
std::string WithSpaces(const char* code, const std::string& replacement) {
    std::string out;
    bool quoted = false;
    for (const char* p = code; *p; ++p) {
        if (*p == '"') quoted = !quoted;
        if (!quoted && *p == '\\' && p[1]) {
            out += *p++;
            out += *p;
        } else if (!quoted && *p == '_' && p[1]) {
            out += replacement;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

// The cell's text under its format's code with the spaces replaced (see CellFacts); empty
// for formats without a code or with a scaled value (percentages).
std::string ShownWithSpaces(const uint8_t* r, const StandardFormat& format,
                            const std::string& replacement) {
    const uint8_t kind = format.kind;
    if (kind == STD_STYLE_DEFAULT || kind == STD_STYLE_PERCENTAGE ||
        (kind >= STD_STYLE_DATE && kind <= STD_STYLE_DATE_TIME))
        return "";
    StandardFormat built = format;
    BuildStandardFormatCode(built);
    std::string spaced = built.code;
    // The form's named Currency pads its positive amounts by the width of ")", to line them
    // up with the negatives in parentheses; ours is the currency kind, whose code holds no
    // space token (the plain text would leave it out anyway).
    if (kind == STD_STYLE_CURRENCY) spaced.insert(std::min(spaced.find(';'), spaced.size()), "_)");
    const std::string code = WithSpaces(spaced.c_str(), replacement);
    if (code == spaced || code.size() > kMaxFormatCode) return "";
    StandardFormat user;
    user.kind = STD_STYLE_USER_DEFINED;
    std::memcpy(user.code, code.c_str(), code.size() + 1);
    std::string shown;
    FormatCellValue(r, user, shown);
    return shown;
}

std::string NumberText(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

bool HasTextResult(const uint8_t* r) {
    return cell::IsFormula(r) ? (cell::ResultFlags(r) & kResultText) != 0 : cell::IsText(r);
}

double NumberOf(const uint8_t* r) {
    return cell::IsFormula(r) ? cell::CachedNumber(r) : cell::Number(r);
}

// One cell as the peer file writes it: kind, value and the text shown, UTF-8.
std::string CellLine(const CWorkbook& book, const CWorksheet& sheet, const uint8_t* r) {
    const uint8_t error = cell::Error(r);
    std::string kind, value;
    if (error) {
        kind = "e";
        value = GetFormulaErrorText(uint8_t(error << 4));
        if (value == "#N/A!") value = "#N/A";
    } else if (cell::IsFormula(r)) {
        const bool text = cell::ResultFlags(r) & kResultText;
        kind = text ? "t" : "n";
        value = text ? Cp1252ToUtf8(cell::CachedText(r)) : NumberText(cell::CachedNumber(r));
    } else if (cell::IsText(r)) {
        kind = "t";
        value = Cp1252ToUtf8(cell::Text(r));
    } else {
        kind = "n";
        value = NumberText(cell::Number(r));
    }
    CellCursor runs;
    const uint16_t style = StyleIndexAt(sheet.formats, cell::Row(r), cell::Column(r), runs);
    std::string shown;
    FormatCellValue(r, GetStyleRecord(book.styles, style).numberFormat, shown);
    return kind + "\t" + tsvtext::Escape(value) + "\t" + tsvtext::Escape(Cp1252ToUtf8(shown));
}

Reading ReadingOf(const Imported& im, Facts* facts = nullptr) {
    Reading out;
    out["open"] = im.ok ? "yes" : "no";
    if (!im.ok) return out;
    const CWorkbook& book = *im.book;
    int index = 0;
    for (const CTreeItem* p = book.tree.first; p; p = p->next) {
        const CWorksheet* sheet = AsWorksheet(p);
        if (!sheet) continue;
        const std::string at = std::to_string(index);
        if (sheet == book.tree.active) out["active"] = at;
        out["name " + at] = tsvtext::Escape(Cp1252ToUtf8(sheet->name));
        CellCursor cursor{kAdvance, sheet->cells.FirstPage(), 0};
        while (const uint8_t* r = NextCellRecord(cursor)) {
            const std::string key = "cell " + at + " " + std::to_string(cell::Row(r)) + " " +
                                    std::to_string(cell::Column(r));
            out[key] = CellLine(book, *sheet, r);
            if (!facts) continue;
            CellCursor runs;
            const uint16_t style =
                StyleIndexAt(sheet->formats, cell::Row(r), cell::Column(r), runs);
            CellFacts& f = (*facts)[key];
            const StandardFormat& format = GetStyleRecord(book.styles, style).numberFormat;
            f.dateCode = IsDateCode(format);
            f.ownInExport = style == 0 || format.kind != STD_STYLE_DEFAULT;
            f.padded = Cp1252ToUtf8(ShownWithSpaces(r, format, "\" \""));
            f.unpadded = Cp1252ToUtf8(ShownWithSpaces(r, format, ""));
            if (!cell::Error(r) && !HasTextResult(r)) f.general = FormatGeneralNumber(NumberOf(r));
        }
        ++index;
    }
    out["sheets"] = std::to_string(index);
    // Compared with our own reading of our export only: the peer's reader of the form takes
    // neither the document properties nor the active worksheet (it reads them empty and 0).
    out["Author"] = tsvtext::Escape(Cp1252ToUtf8(book.properties.author));
    out["LastAuthor"] = tsvtext::Escape(Cp1252ToUtf8(book.properties.lastAuthor));
    return out;
}

// FNV-1a, 64 bits: the generator's digest of an export.
std::string Digest(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    char buffer[20];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(h));
    return buffer;
}

// The peer's readings by document and form ("file", "export").
std::map<std::string, std::map<std::string, Reading>> PeerReadings() {
    std::map<std::string, std::map<std::string, Reading>> out;
    std::ifstream in(kFolder + "generated-peer.tsv", std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = Split(line, '\t', 4);
        if (f.size() == 4) out[f[0]][f[1]][f[2]] = f[3];
    }
    return out;
}

// "document TAB cell s r c" of the cells whose style in the file holds a number format.
std::set<std::string> OwnFormats() {
    std::set<std::string> out;
    std::ifstream in(kFolder + "generated-own-formats.tsv", std::ios::binary);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) out.insert(line);
    return out;
}

// "document TAB cell s r c" -> the number format the cell's style chain gives it in the
// file, as the file writes it; "-" for none.
std::map<std::string, std::string> ChainFormats() {
    std::map<std::string, std::string> out;
    std::ifstream in(kFolder + "generated-cell-formats.tsv", std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = Split(line, '\t', 3);
        if (f.size() == 3) out[f[0] + "\t" + f[1]] = f[2];
    }
    return out;
}

std::string XmlEscaped(const std::string& text) {
    std::string out;
    AppendXmlEscaped(out, text, false);
    return out;
}

struct Listed {
    std::string reason;
    std::string ours;
    bool used = false;
};

// document TAB form TAB key TAB reason TAB our answer
std::map<std::string, Listed> ListedDifferences() {
    std::map<std::string, Listed> out;
    std::ifstream in(kFolder + "generated-listed.tsv", std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = Split(line, '\t', 5);
        if (f.size() == 5) out[f[0] + "\t" + f[1] + "\t" + f[2]] = Listed{f[3], f[4]};
    }
    return out;
}

// The listed file again, each entry's stored answer replaced by the one given for it.
bool WriteListedAnswers(const std::map<std::string, std::string>& answers) {
    std::ifstream in(kFolder + "generated-listed.tsv", std::ios::binary);
    std::string line, text;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = Split(line, '\t', 5);
        const auto answer = line.empty() || line[0] == '#' || f.size() != 5
                                ? answers.end()
                                : answers.find(f[0] + "\t" + f[1] + "\t" + f[2]);
        text += answer == answers.end()
                    ? line
                    : f[0] + "\t" + f[1] + "\t" + f[2] + "\t" + f[3] + "\t" + answer->second;
        text += "\n";
    }
    in.close();
    std::ofstream out(kFolder + "generated-listed.tsv", std::ios::binary);
    return bool(out << text);
}

double ToNumber(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

// The model of our shown text from the document's styles: a document of one cell holding
// the reading's value, under a style whose number format is `format` ("-": none), read by
// us. Empty for an error or when that document does not read.
std::string ShownUnder(const std::string& format, const std::string& reading) {
    const std::vector<std::string> a = Split(reading, '\t', 3);
    if (a.size() != 3 || (a[0] != "n" && a[0] != "t")) return "";
    const std::string style = format == "-" ? "<Style ss:ID=\"m\"/>"
                                            : "<Style ss:ID=\"m\"><NumberFormat ss:Format=\"" +
                                                  XmlEscaped(format) + "\"/></Style>";
    const std::string data =
        a[0] == "n" ? "<Data ss:Type=\"Number\">" + a[1] + "</Data>"
                    : "<Data ss:Type=\"String\">" + XmlEscaped(tsvtext::Unescape(a[1])) + "</Data>";
    const Imported im = Import(Doc("<Styles>" + style + "</Styles>" +
                                   "<Worksheet ss:Name=\"S\"><Table><Row><Cell ss:StyleID=\"m\">" +
                                   data + "</Cell></Row></Table></Worksheet>"));
    if (!im.ok) return "";
    CellCursor cursor{kAdvance, im.First().cells.FirstPage(), 0};
    const uint8_t* r = NextCellRecord(cursor);
    if (!r) return "";
    const std::vector<std::string> line = Split(CellLine(*im.book, im.First(), r), '\t', 3);
    return line.size() == 3 ? line[2] : "";
}

// Whether two readings of one key agree: numbers as doubles, the rest as texts.
bool Agree(const std::string& key, const std::string& ours, const std::string& theirs) {
    if (ours == theirs) return true;
    if (key.rfind("cell ", 0) != 0) return false;
    const std::vector<std::string> a = Split(ours, '\t', 3), b = Split(theirs, '\t', 3);
    if (a.size() != 3 || b.size() != 3 || a[0] != b[0] || a[2] != b[2]) return false;
    return a[0] == "n" ? ToNumber(a[1]) == ToNumber(b[1]) : a[1] == b[1];
}

std::string Lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string WithoutBlanks(std::string text) {
    std::erase(text, ' ');
    return text;
}

// The models of the reasons a difference may be listed for: each must hold for the pair.
// The text as the peer reads a character reference of a document in a code page: the
// character's UTF-8 bytes, each taken as a character of the code page.
std::string ReferencesAsBytes(const std::string& peer) {
    const std::string bytes = Utf8ToCp1252(peer);
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
        const std::string_view run = std::string_view(bytes).substr(i, n);
        const std::string decoded = n > 1 && run.size() == n ? Utf8ToCp1252(run) : "";
        if (decoded.size() == 1 && decoded != "?") {
            out += decoded;
            i += n - 1;
        } else {
            out += bytes[i];
        }
    }
    return out;
}

// The serial number of an ISO date and time "yyyy-mm-ddThh:mm:ss.fff" (days since
// 1899-12-30, the time as their fraction); NaN for another text.
double SerialOfIsoText(const std::string& text) {
    int y = 0, m = 0, d = 0, hh = 0, mm = 0;
    double ss = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%lf", &y, &m, &d, &hh, &mm, &ss) != 6)
        return std::nan("");
    // Days from the civil date (proleptic Gregorian), counted from 1970-01-01.
    const int yy = y - (m <= 2 ? 1 : 0);
    const int era = (yy >= 0 ? yy : yy - 399) / 400;
    const int yoe = yy - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const double days = double(era) * 146097 + doe - 719468;
    return days + 25569 + (hh * 3600 + mm * 60 + ss) / 86400;
}

// The characters of a UTF-8 text.
std::u32string CodePoints(const std::string& utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out += cp;
        i += extra + 1;
    }
    return out;
}

// Whether the document names an encoding that is no UTF: its bytes past ASCII are code-page
// characters.
bool CodePageDocument(const std::string& document) {
    const std::string head = Lower(document.substr(0, document.find("?>")));
    const std::size_t at = head.find("encoding=");
    return at != std::string::npos && head.find("utf", at) == std::string::npos;
}

// Ours is the code page's character for each byte past ASCII (the byte is in the document);
// the peer reads such a byte as UTF-8, which it is not, and shows U+FFFD.
bool CodePageBytesAsReplacement(const std::string& document, const std::string& ours,
                                const std::string& peer) {
    const std::u32string a = CodePoints(ours), b = CodePoints(peer);
    if (a.size() != b.size() || a == b) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        if (b[i] != 0xFFFD || a[i] < 0x80) return false;
        std::string one;
        AppendUtf8(one, a[i]);
        if (document.find(Utf8ToCp1252(one)) == std::string::npos) return false;
    }
    return true;
}

bool ReasonHolds(const std::string& reason, const CellFacts* facts, bool exported,
                 const std::string& ours, const std::string& theirs) {
    const std::vector<std::string> a = Split(ours, '\t', 3), b = Split(theirs, '\t', 3);
    if (reason == "peer leaves plain Boolean and Error data out")
        // The peer's reader keeps a Boolean or Error value only as a formula's result: a plain
        // one leaves its cell empty, where ours is the number 0 or 1, or the error. Our export
        // writes a Boolean as its number, which the peer reads, and an error as Error data.
        return facts && theirs == "<none>" && a.size() == 3 &&
               (a[0] == "e" || (!exported && a[0] == "n" && (a[1] == "0" || a[1] == "1")));
    if (!facts || a.size() != 3 || b.size() != 3) return false;
    if (reason == "peer reads a DateTime as its serial number")
        // Ours keeps the date and time as the ISO text of the file; the peer's is the number
        // of days it names. Our export writes the text, which the peer reads as a text.
        return !exported && a[0] == "t" && b[0] == "n" &&
               std::fabs(SerialOfIsoText(tsvtext::Unescape(a[1])) - ToNumber(b[1])) < 1e-9;
    if (reason == "peer reads a number with a blank before it as NaN")
        // The blanks around a number are no part of it: ours is the number, the peer's NaN
        // (shown as its format shows it). Our export writes the number alone, which the peer
        // reads.
        return !exported && a[0] == "n" && b[0] == "n" && b[1] == "nan" &&
               std::isfinite(ToNumber(a[1]));
    if (reason == "peer shows an ISO date text as it stands")
        // Here an ISO date and time text under a date or time code shows as that date; the
        // peer shows the text as it stands.
        return a[0] == "t" && b[0] == "t" && a[1] == b[1] && facts->dateCode && a[2] != b[2] &&
               b[2] == b[1] && std::isfinite(SerialOfIsoText(tsvtext::Unescape(a[1])));
    if (a[0] != b[0]) return false;
    if (reason == "peer reads a code-page document as UTF-8")
        // A document whose declaration names a code page is read in it here (any name but
        // the UTF ones as Windows-1252, its bytes as they are); the peer takes UTF-8 whatever
        // the declaration says.
        return !exported && a[0] == "t" && facts->document && CodePageDocument(*facts->document) &&
               CodePageBytesAsReplacement(*facts->document, tsvtext::Unescape(a[1]),
                                          tsvtext::Unescape(b[1])) &&
               CodePageBytesAsReplacement(*facts->document, tsvtext::Unescape(a[2]),
                                          tsvtext::Unescape(b[2]));
    if (reason == "peer reads a character of a code-page document as its UTF-8 bytes") {
        // Ours is the character (a reference names it, or a format's euro sign); the peer's
        // its UTF-8 bytes in the code page, a format's padding aside.
        const auto same = [](const std::string& x, const std::string& y) {
            return WithoutBlanks(Utf8ToCp1252(tsvtext::Unescape(x))) ==
                   WithoutBlanks(ReferencesAsBytes(tsvtext::Unescape(y)));
        };
        return !exported && (a[1] != b[1] || a[2] != b[2]) && same(a[2], b[2]) &&
               (a[0] == "n" ? ToNumber(a[1]) == ToNumber(b[1]) : same(a[1], b[1]));
    }
    const bool sameValue = a[0] == "n" ? ToNumber(a[1]) == ToNumber(b[1]) : a[1] == b[1];
    if (reason == "peer reads a huge number inexactly") {
        // The peer's reader turns 1E+300 into the double next to it.
        const double x = ToNumber(a[1]), y = ToNumber(b[1]);
        const auto near = [x](double z) { return std::fabs(x - z) <= std::fabs(x) * 4e-16; };
        // The text shown is ours, General's, the peer's number of 15 digits, or another
        // style's where the cell's own has no number format (as the reason below).
        return a[0] == "n" && std::fabs(x) > 1e200 && x != y && near(y) &&
               (a[2] == b[2] || Lower(b[2]) == Lower(facts->general) ||
                !(exported ? facts->ownInExport : facts->ownInFile) ||
                (facts->dateCode && a[2] == facts->general) ||
                (b[2].find_first_not_of("0123456789.E+") == std::string::npos &&
                 near(ToNumber(b[2]))));
    }
    if (!sameValue) return false;
    if (reason == "peer leaves the number format off")
        // The peer shows the number as General does (the style's format, the default
        // style's on unstyled cells, is not applied), while ours applies it.
        return a[0] == "n" && !facts->general.empty() && a[2] != b[2] &&
               Lower(b[2]) == Lower(facts->general) && a[2] == facts->chainShown;
    if (reason == "dates and times are texts")
        // Here a date is an ISO text: a number under a date or time code shows as a number.
        return a[0] == "n" && facts->dateCode && a[2] == facts->general && b[2] != a[2];
    if (reason == "peer gives a style without a number format another style's")
        // The peer shows the format of another style where the cell's own has none (nor its
        // parent): ours shows the default style's.
        return a[2] != b[2] && !(exported ? facts->ownInExport : facts->ownInFile) &&
               a[2] == facts->chainShown;
    if (reason == "padding shown as a blank")
        // A space token ("_" and a character) stands for a blank of that character's width:
        // the peer's text has a blank there, ours leaves it to the painter (the plain text
        // holds no space token). The peer's text is the code's with the spaces made blanks,
        // ours the code's without them.
        return a[2] != b[2] && !facts->padded.empty() && tsvtext::Unescape(b[2]) == facts->padded &&
               tsvtext::Unescape(a[2]) == facts->unpadded;
    return false;
}

const char* const kReasons[] = {"peer reads a huge number inexactly",
                                "peer leaves the number format off",
                                "dates and times are texts",
                                "padding shown as a blank",
                                "peer gives a style without a number format another style's",
                                "peer reads a character of a code-page document as its UTF-8 bytes",
                                "peer leaves plain Boolean and Error data out",
                                "peer reads a DateTime as its serial number",
                                "peer reads a number with a blank before it as NaN",
                                "peer shows an ISO date text as it stands",
                                "peer reads a code-page document as UTF-8"};

struct Tally {
    int documents = 0, cells = 0, agreed = 0, compared = 0;
    std::map<std::string, int> listed;
};

TEST(ExcelXmlGenerated, EveryDocumentReadsAsThePeerReadsItOrIsListed) {
    const auto peer = PeerReadings();
    auto listed = ListedDifferences();
    const std::set<std::string> own = OwnFormats();
    const auto chains = ChainFormats();
    ASSERT_FALSE(chains.empty()) << "no style chains: run tools/make-excelxml-comparison.py";
    const char* exportDir = std::getenv("VORLANE_EXCELXML_EXPORT_DIR");
    if (!exportDir || !*exportDir) {
        ASSERT_FALSE(peer.empty()) << "no peer readings: run tools/make-excelxml-comparison.py";
    }
    const char* differencesPath = std::getenv("VORLANE_EXCELXML_DIFFERENCES");
    const bool writeOurs = std::getenv("VORLANE_EXCELXML_WRITE_OURS") != nullptr;
    std::map<std::string, std::string> rewritten;
    std::ofstream differences;
    if (differencesPath && *differencesPath) differences.open(differencesPath, std::ios::binary);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kFolder + "generated"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_GE(names.size(), 60u);
    Tally tally;
    for (const std::string& name : names) {
        std::ifstream in(kFolder + "generated/" + name, std::ios::binary);
        const std::string document((std::istreambuf_iterator<char>(in)), {});
        const Imported im = Import(document);
        Facts facts;
        const Reading ours = ReadingOf(im, &facts);
        for (auto& [key, fact] : facts) {
            fact.ownInFile = own.count(name + "\t" + key) != 0;
            fact.document = &document;
            const auto chain = chains.find(name + "\t" + key);
            if (chain != chains.end()) fact.chainShown = ShownUnder(chain->second, ours.at(key));
        }
        ++tally.documents;
        std::string exported;
        if (im.ok) {
            CXmlWriter writer;
            EXPECT_TRUE(WriteExcelXml(*im.book, writer)) << name;
            exported = writer.Memory();
            if (exportDir && *exportDir)
                std::ofstream(std::string(exportDir) + "/" + name, std::ios::binary) << exported;
            // Our export read back by us gives what we read.
            const Reading back = ReadingOf(Import(exported));
            for (const auto& [key, value] : ours) {
                const auto it = back.find(key);
                EXPECT_TRUE(it != back.end() && it->second == value)
                    << name << " export read back, " << key << ": " << value << " came back "
                    << (it == back.end() ? "<none>" : it->second);
            }
            EXPECT_EQ(back.size(), ours.size()) << name;
        }
        const auto found = peer.find(name);
        if (found == peer.end()) {
            ADD_FAILURE() << name << ": the peer has not read it";
            continue;
        }
        for (const char* form : {"file", "export"}) {
            const auto reading = found->second.find(form);
            if (reading == found->second.end()) {
                ADD_FAILURE() << name << ": no peer reading of the " << form;
                continue;
            }
            Reading theirs = reading->second;
            const bool isExport = std::string(form) == "export";
            if (std::string(form) == "export") {
                EXPECT_EQ(theirs["digest"], Digest(exported))
                    << name << ": our export changed; run tools/make-excelxml-comparison.py";
                theirs.erase("digest");
            }
            std::map<std::string, std::string> keys;
            for (const auto& [key, value] : ours)
                if (key != "Author" && key != "LastAuthor" && key != "active") keys[key];
            for (const auto& [key, value] : theirs) keys[key];
            for (const auto& [key, unused] : keys) {
                const auto a = ours.find(key);
                const auto b = theirs.find(key);
                const std::string mine = a == ours.end() ? "<none>" : a->second;
                const std::string other = b == theirs.end() ? "<none>" : b->second;
                if (key.rfind("cell ", 0) == 0 && std::string(form) == "file") ++tally.cells;
                ++tally.compared;
                if (Agree(key, mine, other)) {
                    ++tally.agreed;
                    continue;
                }
                const std::string where = name + "\t" + form + "\t" + key;
                const auto fact = facts.find(key);
                const CellFacts* known = fact == facts.end() ? nullptr : &fact->second;
                if (differences.is_open()) {
                    // With the first reason whose model holds, for the list's maintainer.
                    std::string reason = "?";
                    for (const char* r : kReasons)
                        if (ReasonHolds(r, known, isExport, mine, other)) {
                            reason = r;
                            break;
                        }
                    differences << where << "\t" << reason << "\t" << mine << "\t|\t" << other
                                << "\n";
                }
                auto entry = listed.find(where);
                if (entry == listed.end()) {
                    ADD_FAILURE() << where << ": ours " << mine << ", the peer's " << other;
                    continue;
                }
                entry->second.used = true;
                const bool holds = ReasonHolds(entry->second.reason, known, isExport, mine, other);
                if (writeOurs && holds) rewritten[where] = mine;
                EXPECT_TRUE(writeOurs || entry->second.ours == mine)
                    << where << ": our answer changed from " << entry->second.ours << " to " << mine
                    << " (VORLANE_EXCELXML_WRITE_OURS=1 stores it)";
                EXPECT_TRUE(holds)
                    << where << ": the reason \"" << entry->second.reason
                    << "\" does not hold for ours " << mine << ", the peer's " << other;
                ++tally.listed[entry->second.reason];
            }
        }
    }
    for (const auto& [where, entry] : listed)
        EXPECT_TRUE(entry.used) << where << " is listed but agrees (or is gone): unlist it";
    if (writeOurs) {
        EXPECT_TRUE(WriteListedAnswers(rewritten)) << "generated-listed.tsv";
    }
    std::ostringstream figures;
    figures << tally.documents << " documents, " << tally.cells << " cells; " << tally.compared
            << " readings compared (file and export), " << tally.agreed << " agree";
    for (const auto& [reason, count] : tally.listed) figures << "; " << reason << " " << count;
    std::printf("%s\n", figures.str().c_str());
    EXPECT_GE(tally.cells, 500);
}

} // namespace
} // namespace vl
