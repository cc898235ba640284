// Structural edits compared with the peer: random workbooks of numbers, formulas and spreading
// arrays on three worksheets take random edits (rows and columns inserted and removed, blocks
// moved, cut and pasted, transposed and sorted, worksheets renamed) through the commands, and
// after every edit each cell's formula and value must be what the peer holds after the same
// edit (tests/data/functions/structural_peer.tsv.gz, written by
// tools/make-structural-peer.py). An edit whose result differs must be on the list of known
// differences with its reason, whose model must explain all of the difference, or on the list
// of faults still pending; the workbook then continues from the peer's state, so that one
// difference does not hide the next edits.
#include "formula/edit/cellcommands.h"
#include "formula/edit/cutpaste.h"
#include "formula/edit/deletecommand.h"
#include "formula/edit/editcommands.h"
#include "formula/edit/rangecommands.h"
#include "formula/edit/treecommands.h"
#include "formula/translate.h"
#include "functions/numeric/statbuiltins.h"
#include "functiontestutil.h"
#include "model/rangedescriptor.h"
#include "model/undosnapshot.h"
#include "model/worksheettree.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <zlib.h>

namespace vl::test {

namespace {

constexpr const char* kCache = VORLANE_TEST_DATA "/functions/structural_peer.tsv.gz";
constexpr const char* kKnown = VORLANE_TEST_DATA "/functions/structural_peer_known.tsv";
constexpr const char* kPending = VORLANE_TEST_DATA "/functions/structural_peer_pending.tsv";
// Our cells and names after every listed step, so that a listed step still fails when what we
// leave changes: "scenario<TAB>step<TAB>sheet<TAB>cells" and "...<TAB>W<TAB>names" lines.
constexpr const char* kOurs = VORLANE_TEST_DATA "/functions/structural_peer_ours.tsv.gz";
// The workbooks from this one on wait with a Cut and undo and redo edits: after a listed
// difference their next edits are not compared, as the peer's state retyped has neither.
constexpr int kFirstCutScenario = 220;
constexpr const char* kLastRowText = "2097152";

std::vector<std::string> Split(const std::string& line, char by) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = line.find(by, from);
        out.push_back(line.substr(from, at - from));
        if (at == std::string::npos) return out;
        from = at + 1;
    }
}

std::vector<std::string> ReadGzipLines(const char* path) {
    std::vector<std::string> lines;
    gzFile f = gzopen(path, "rb");
    if (!f) return lines;
    std::string text;
    char buffer[1 << 16];
    int n = 0;
    while ((n = gzread(f, buffer, sizeof buffer)) > 0) text.append(buffer, std::size_t(n));
    gzclose(f);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct Step {
    std::vector<std::string> edit; // E, step, kind, sheet, args...
    bool peerDone = false;
    bool peerKnown = true;      // false where the peer broke down (it is not compared)
    bool peerUnchanged = false; // rows or columns the peer left alone without a word
    std::string cells[3];       // the peer's D lines without their heads
    std::string names;
};

struct Scenario {
    int id = 0;
    std::vector<std::vector<std::string>> typed; // N/F, sheet, A1, text
    std::vector<Step> steps;
};

std::vector<Scenario> ReadScenarios() {
    std::vector<Scenario> out;
    for (const std::string& line : ReadGzipLines(kCache)) {
        if (line.empty()) continue;
        std::vector<std::string> f = Split(line, '\t');
        switch (line[0]) {
        case 'S':
            out.push_back({});
            out.back().id = std::stoi(f[1]);
            break;
        case 'N':
        case 'F':
            out.back().typed.push_back(f);
            break;
        case 'E':
            out.back().steps.push_back({});
            out.back().steps.back().edit = f;
            break;
        case 'R':
            out.back().steps.back().peerDone = f[1] == "done";
            out.back().steps.back().peerKnown = f[1] != "unknown";
            out.back().steps.back().peerUnchanged = f[1] == "unchanged";
            break;
        case 'D':
            out.back().steps.back().cells[std::stoi(f[1])] =
                line.size() > 4 ? line.substr(4) : std::string();
            break;
        case 'W':
            out.back().steps.back().names = f[1];
            break;
        }
    }
    return out;
}

// "scenario<TAB>step<TAB>reason" lines; # starts a comment.
std::map<std::pair<int, int>, std::string> ReadList(const char* path) {
    std::map<std::pair<int, int>, std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = Split(line, '\t');
        if (f.size() >= 3) out[{std::stoi(f[0]), std::stoi(f[1])}] = f[2];
    }
    return out;
}

// Our answers to the listed steps: by (scenario, step), the three worksheets' cells and the
// names, as CPeerBook::Cells and Names give them.
using Answers = std::map<std::pair<int, int>, std::vector<std::string>>;

Answers ReadAnswers(const char* path) {
    Answers out;
    for (const std::string& line : ReadGzipLines(path)) {
        const std::vector<std::string> f = Split(line, '\t');
        if (f.size() < 3) continue;
        std::vector<std::string>& a = out[{std::stoi(f[0]), std::stoi(f[1])}];
        a.push_back(line.substr(f[0].size() + f[1].size() + 2));
    }
    return out;
}

bool WriteAnswers(const char* path, const Answers& answers) {
    gzFile f = gzopen(path, "wb9");
    if (!f) return false;
    bool ok = true;
    for (const auto& [key, lines] : answers)
        for (const std::string& l : lines) {
            const std::string line =
                std::to_string(key.first) + "\t" + std::to_string(key.second) + "\t" + l + "\n";
            ok = gzwrite(f, line.data(), unsigned(line.size())) == int(line.size()) && ok;
        }
    return gzclose(f) == Z_OK && ok;
}

// The common notation as typed here: another worksheet by its path, the sheet's last row.
std::string ToOurs(std::string text) {
    static const std::regex sheet(R"((^|[^#A-Za-z0-9])([A-Za-z][A-Za-z0-9]*)!)");
    text = std::regex_replace(text, sheet, "$1\\$2!");
    for (std::size_t at; (at = text.find("ROWMAX")) != std::string::npos;)
        text.replace(at, 6, kLastRowText);
    return text;
}

// A formula as shown, in the common notation: no backslash before a worksheet's name, the
// last row as ROWMAX, every removed reference (or part of one) as one #REF!.
std::string ToCommon(std::string text) {
    static const std::regex path(R"(\\([A-Za-z][A-Za-z0-9]*)!)");
    static const std::regex quoted(R"('\\?([A-Za-z][A-Za-z0-9]*)'!)");
    static const std::regex last(R"(([A-Z$])2097152\b)");
    static const std::regex removed(
        R"((?:[A-Za-z][A-Za-z0-9]*!)?[$A-Z0-9]*#REF![$A-Z0-9]*(?::[$A-Z0-9#REF!]*)?)");
    static const std::regex removedEnd(R"((?:[A-Za-z][A-Za-z0-9]*!)?[$A-Z0-9]+:#REF!)");
    text = std::regex_replace(text, quoted, "$1!");
    text = std::regex_replace(text, path, "$1!");
    text = std::regex_replace(text, last, "$1ROWMAX");
    text = std::regex_replace(text, removed, "#REF!");
    text = std::regex_replace(text, removedEnd, "#REF!");
    return text;
}

std::string ColumnName(uint32_t c) { // 0-based
    std::string s;
    for (++c; c; c = (c - 1) / 26) s.insert(s.begin(), char('A' + (c - 1) % 26));
    return s;
}

std::string Number15(double v) {
    char buffer[40];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 15);
    std::string s(buffer, end);
    return s == "-0" ? "0" : s;
}

std::string ErrorText(uint8_t error) {
    const std::string e(GetFormulaErrorText(error));
    if (e == "#N/A!" || e == "#N/A") return "#N/A";
    return e;
}

class CPeerBook {
public:
    explicit CPeerBook(const std::vector<std::string>& names)
        : copies_(std::make_unique<UndoHistory>()) {
        copies_->maximum = 10;
        book_.Book().SetUndoLevel(100);
        for (const std::string& n : names) sheets_.push_back(&book_.AddSheet(n.c_str()));
        book_.Book().tree.active = sheets_[0];
    }
    CWorkbook& Book() { return book_.Book(); }
    CWorksheet& Sheet(int s) { return *sheets_[std::size_t(s)]; }
    void Type(int s, const std::string& a1, const std::string& text) {
        const std::string anchor = a1.substr(0, a1.find(':'));
        if (text[0] == '=')
            book_.Formula(Sheet(s), anchor, ToOurs(text));
        else if (text.rfind("t:", 0) == 0)
            book_.Text(Sheet(s), anchor, text.substr(2));
        else if (text[0] == '#')
            typedErrors_ = true;
        else
            book_.Number(Sheet(s), anchor, std::stod(text));
    }
    bool Recalc() { return book_.Recalc(); }

    // Every cell of worksheet s as the peer's D line has it.
    std::string Cells(int s) {
        std::string out;
        CellCursor cursor{kAdvance, Sheet(s).cells.FirstPage(), 0};
        std::map<std::pair<uint32_t, uint16_t>, std::string> cells;
        while (const uint8_t* r = NextCellRecord(cursor)) {
            std::string shown =
                ColumnName(cell::Column(r)) + std::to_string(cell::Row(r) + 1) + " ";
            if (cell::IsFormula(r)) {
                std::string text(cell::Formula(r));
                static const SeparatorSet internal = InternalSeparators();
                TranslateFormula(book_.Ctx(), text, cell::Column(r), cell::Row(r), false,
                                 {&internal, true});
                shown += ToCommon(text) + " ";
            }
            if (const uint8_t error = uint8_t(r[0] & 0xF0))
                shown += ErrorText(error);
            else if (cell::IsText(r))
                shown += "t:" + std::string(cell::Text(r));
            else if (cell::IsNumber(r))
                shown += Number15(cell::Number(r));
            else if (cell::ResultFlags(r) & kResultText)
                shown += "t:" + std::string(cell::CachedText(r));
            else
                shown += Number15(cell::CachedNumber(r));
            if (cell::IsFormula(r) && (cell::ResultFlags(r) & kResultArray))
                shown += " {" + std::to_string(cell::ArrayHeight(r)) + "x" +
                         std::to_string(cell::ArrayWidth(r)) + "}";
            cells[{cell::Row(r), cell::Column(r)}] = shown;
        }
        for (const auto& [key, shown] : cells) out += (out.empty() ? "" : "\t") + shown;
        return out;
    }
    std::string Names() const {
        std::string out;
        for (const CWorksheet* s : sheets_) out += (out.empty() ? "" : ",") + std::string(s->name);
        return out;
    }

    // The edit through the commands, as the window makes it on the active worksheet.
    // The edit; the last one made is remembered (a refused one changes nothing).
    CommandResult Edit(const std::vector<std::string>& e) {
        const CommandResult result = MakeEdit(e);
        if (result == CommandResult::kDone) lastKind_ = e[2];
        return result;
    }

    CommandResult MakeEdit(const std::vector<std::string>& e) {
        const std::string& kind = e[2];
        const int s = std::stoi(e[3]);
        CWorkbook& w = Book();
        if (kind == "undo" || kind == "redo") {
            UndoPlace place;
            return kind == "undo" ? UndoCommand(w, &place) : RedoCommand(w, &place);
        }
        w.tree.active = &Sheet(s);
        if (kind == "insrows" || kind == "delrows") {
            const uint32_t at = uint32_t(std::stoul(e[4]) - 1), n = uint32_t(std::stoul(e[5]));
            const GridSelection rows{{0, at, 0, at + n - 1}, 0, at};
            return kind == "insrows" ? InsertRowsCommand(w, rows) : RemoveRowsCommand(w, rows);
        }
        if (kind == "inscols" || kind == "delcols") {
            const uint16_t at = uint16_t(std::stoul(e[4]) - 1), n = uint16_t(std::stoul(e[5]));
            const GridSelection columns{{at, 0, uint16_t(at + n - 1), 0}, at, 0};
            return kind == "inscols" ? InsertColumnsCommand(w, columns)
                                     : RemoveColumnsCommand(w, columns);
        }
        const CellRange source = Range(e[4]);
        const GridSelection selection{source, source.c1, source.r1};
        if (kind == "move" || kind == "cut") {
            const Place to = At(e[5]);
            const CellRange drop{to.column, to.row, uint16_t(to.column + source.c2 - source.c1),
                                 to.row + source.r2 - source.r1};
            if (kind == "move") return MoveRangeCommand(w, selection, source, drop, false);
            UndoHistory copies;
            copies.maximum = 10;
            RangeDescriptor range;
            MakeRangeDescriptor(source, &range);
            if (!SnapshotRangeToUndo(w, Sheet(s), range, copies, copies.current, true, true))
                return CommandResult::kFailed;
            const CommandResult deleted = DeleteRangeCommand(w, selection, false);
            if (deleted != CommandResult::kDone) return deleted;
            PendingCut cut = MarkCut(w, copies, source);
            return PasteCutCommand(w, {drop, drop.c1, drop.r1}, copies, copies.current, cut);
        }
        if (kind == "cutx" || kind == "paste") return Clipboard(kind, s, source);
        if (kind == "type") return StoreTextInRangeCommand(w, book_.Ctx(), selection, e[5], false);
        if (kind == "replace") return ReplaceCommand(w, selection, e[5], e[6], {}, false);
        if (kind == "transpose") return TransposeCommand(w, selection);
        if (kind == "sort") {
            const uint16_t key = At(e[5] + "1").column;
            const uint8_t ascending = e[6] == "asc";
            return SortSelection(w, selection, 1, &key, &ascending);
        }
        if (kind == "rename") {
            CTreeItem* item = &Sheet(s);
            return RenameTreeItemCommand(w, {}, *item, e[4]);
        }
        ADD_FAILURE() << "unknown edit " << kind;
        return CommandResult::kFailed;
    }
    bool typedErrors_ = false;

    // Every worksheet's cells and the names, as compared.
    std::vector<std::string> State() {
        std::vector<std::string> out;
        for (int s = 0; s < 3; ++s) out.push_back(Cells(s));
        out.push_back(Names());
        return out;
    }

    // Where the peer could not answer: the edit is made, then taken back and made again, and
    // each must give the state before and after it (an Undo or Redo step is checked the other
    // way round). The fault, or empty.
    std::string EditUndoneAndRedone(const std::vector<std::string>& e) {
        const std::vector<std::string> before = State();
        // A Paste right after its Cut on the Cut's worksheet is one move: its Undo takes the
        // Cut back too.
        const bool wholeMove =
            e[2] == "paste" && lastKind_ == "cutx" && cutSheet_ == std::stoi(e[3]);
        const CommandResult result = Edit(e);
        if (!Recalc()) return "no recalculation";
        if (result != CommandResult::kDone)
            return before == State() ? "" : "a refused edit changed cells";
        const std::vector<std::string> after = State();
        const bool undo = e[2] != "undo";
        UndoPlace place;
        if ((undo ? UndoCommand(Book(), &place) : RedoCommand(Book(), &place)) !=
                CommandResult::kDone ||
            !Recalc())
            return undo ? "the Undo was refused" : "the Redo was refused";
        if (State() != before && !(wholeMove && State() == beforeCut_))
            return undo ? "the Undo left " + Differ(before) : "the Redo left " + Differ(before);
        if ((undo ? RedoCommand(Book(), &place) : UndoCommand(Book(), &place)) !=
                CommandResult::kDone ||
            !Recalc())
            return undo ? "the Redo was refused" : "the Undo was refused";
        if (State() != after)
            return undo ? "the Redo left " + Differ(after) : "the Undo left " + Differ(after);
        return "";
    }

private:
    // A Cut as the window makes it (its copy, then the Delete), and the Paste of the copy it
    // made: the move while the Cut waits, else a plain paste.
    CommandResult Clipboard(const std::string& kind, int s, const CellRange& at) {
        CWorkbook& w = Book();
        UndoHistory& copies = *copies_;
        if (kind == "cutx") {
            waiting_ = false;
            beforeCut_ = State();
            cutSheet_ = s;
            RangeDescriptor range;
            MakeRangeDescriptor(at, &range);
            if (!SnapshotRangeToUndo(w, Sheet(s), range, copies, copies.current, true, true))
                return CommandResult::kFailed;
            const CommandResult deleted = DeleteRangeCommand(w, {at, at.c1, at.r1}, false);
            if (deleted != CommandResult::kDone) return deleted;
            cut_ = MarkCut(w, copies, at);
            waiting_ = true;
            return deleted;
        }
        if (!waiting_) return CommandResult::kNothing;
        waiting_ = false;
        const GridSelection drop{{at.c1, at.r1, at.c1, at.r1}, at.c1, at.r1};
        const CommandResult moved = PasteCutCommand(w, drop, copies, copies.current, cut_);
        // A refused Paste leaves the Cut waiting.
        if (moved == CommandResult::kFailed) waiting_ = true;
        if (moved != CommandResult::kNothing) return moved;
        return PasteEntryCommand(w, drop, copies, copies.current, true);
    }
    std::string Differ(const std::vector<std::string>& wanted) {
        const std::vector<std::string> now = State();
        for (std::size_t s = 0; s < now.size(); ++s)
            if (now[s] != wanted[s])
                return "worksheet " + std::to_string(s) + ": " + now[s] + " | wanted " + wanted[s];
        return "";
    }
    static CellRange Range(const std::string& a1) {
        if (a1.find(':') == std::string::npos) return Range(a1 + ":" + a1);
        const std::size_t colon = a1.find(':');
        const Place a = At(a1.substr(0, colon)), b = At(a1.substr(colon + 1));
        return {a.column, a.row, b.column, b.row};
    }
    FunctionBook book_;
    std::vector<CWorksheet*> sheets_;
    std::unique_ptr<UndoHistory> copies_;
    PendingCut cut_;
    bool waiting_ = false;
    std::string lastKind_;
    std::vector<std::string> beforeCut_; // the state before the last Cut
    int cutSheet_ = -1;
};

// Formulas put in the place of the peer's: by worksheet and cell ("A1"), the formula.
using Formulas = std::map<std::pair<int, std::string>, std::string>;

// The book as the peer holds it after a step: its names and every cell, with `instead`'s
// formulas (or values) where it names a cell; an empty text there leaves the cell empty.
std::unique_ptr<CPeerBook> PeerState(const Step& step, const Formulas& instead = {}) {
    auto book = std::make_unique<CPeerBook>(Split(step.names, ','));
    for (int s = 0; s < 3; ++s) {
        if (step.cells[s].empty()) continue;
        for (const std::string& c : Split(step.cells[s], '\t')) {
            const std::vector<std::string> f = Split(c, ' ');
            const auto other = instead.find({s, f[0]});
            // Array elements come with their anchor's formula.
            if (other != instead.end()) {
                if (!other->second.empty()) book->Type(s, f[0], other->second);
            } else if (f.size() >= 3)
                book->Type(s, f[0], f[1]);
        }
    }
    // Formulas of ours where the peer has a value or nothing.
    for (const auto& [at, text] : instead) {
        const Place p = At(at.second);
        if (!text.empty() && !FindCell(book->Sheet(at.first).cells, p.row, p.column))
            book->Type(at.first, at.second, text);
    }
    // Values where no array spread.
    EXPECT_TRUE(book->Recalc());
    for (int s = 0; s < 3; ++s) {
        if (step.cells[s].empty()) continue;
        for (const std::string& c : Split(step.cells[s], '\t')) {
            const std::vector<std::string> f = Split(c, ' ');
            if (f.size() == 2 && f[1][0] != '#' && !instead.count({s, f[0]})) {
                // A value where nothing spreads.
                const Place p = At(f[0]);
                if (!FindCell(book->Sheet(s).cells, p.row, p.column)) book->Type(s, f[0], f[1]);
            }
        }
    }
    return book;
}

// What the comparison passes over by rule, each counted.
struct Passed {
    int errorValues = 0; // values of COUNT, MIN and MAX where the peer meets an error
    int errorArrays = 0; // the peer's fixed areas of arrays whose result is an error
    int arrayAreas = 0;  // arrays whose area here differs from the peer's fixed one
};

struct Sheet {
    std::map<std::pair<uint32_t, uint16_t>, std::string> cells; // row, column: "A1 ..."
    std::map<std::pair<uint32_t, uint16_t>, std::pair<uint32_t, uint32_t>> arrays; // height, width
};

// One worksheet's cells as compared: whole columns written alike (the peer writes "B:B" for
// B1 to the last row), an array's area apart from its anchor.
Sheet Read(const std::string& line) {
    static const std::regex whole(R"((\$?[A-Z]+)\$?1:(\$?[A-Z]+)\$?ROWMAX\b)");
    Sheet sheet;
    if (line.empty()) return sheet;
    for (const std::string& c : Split(line, '\t')) {
        std::vector<std::string> f = Split(c, ' ');
        const Place p = At(f[0]);
        const std::pair<uint32_t, uint16_t> key{p.row, p.column};
        if (f.size() >= 3) f[1] = std::regex_replace(f[1], whole, "$1:$2");
        if (f.size() == 4) {
            const std::size_t x = f[3].find('x');
            sheet.arrays[key] = {uint32_t(std::stoul(f[3].substr(1, x - 1))),
                                 uint32_t(std::stoul(f[3].substr(x + 1)))};
            f.pop_back();
        }
        std::string text = f[0];
        for (std::size_t i = 1; i < f.size(); ++i) text += " " + f[i];
        sheet.cells[key] = text;
    }
    return sheet;
}

bool InArea(std::pair<uint32_t, uint16_t> anchor, std::pair<uint32_t, uint32_t> size,
            std::pair<uint32_t, uint16_t> cell) {
    return cell.first >= anchor.first && cell.first < anchor.first + size.first &&
           cell.second >= anchor.second && cell.second < anchor.second + size.second;
}

void PassArrayAreas(Sheet& a, Sheet& b, Passed& passed);
std::string FirstCellApart(Sheet& a, Sheet& b, Passed& passed);

// The first cell that differs. Passed over by rule, and counted: the value of a formula whose
// COUNT, COUNTA, MIN or MAX meets an error where the peer's result is that error (these pass
// over an error value or count it, as they are designed to; a removed reference is such a
// value here, the peer keeps it apart); the cells of an array's area that the other program's
// area lacks (an array spreads here as far as its result, the peer's keeps its fixed area:
// filled with the error where the result is one).
std::string FirstDifference(const std::string& ours, const std::string& peer, Passed& passed) {
    Sheet a = Read(ours), b = Read(peer);
    PassArrayAreas(a, b, passed);
    return FirstCellApart(a, b, passed);
}

// The cells of an array's area that the other program's area lacks, taken out of both.
void PassArrayAreas(Sheet& a, Sheet& b, Passed& passed) {
    for (const auto& [anchor, size] : b.arrays) {
        const auto mine = a.arrays.find(anchor);
        const std::pair<uint32_t, uint32_t> own =
            mine == a.arrays.end() ? std::pair<uint32_t, uint32_t>{1, 1} : mine->second;
        if (own == size) continue;
        const bool error = b.cells[anchor].find(" #") != std::string::npos;
        ++(error ? passed.errorArrays : passed.arrayAreas);
        for (Sheet* s : {&a, &b})
            std::erase_if(s->cells, [&](const auto& cell) {
                return cell.first != anchor &&
                       InArea(anchor, size, cell.first) != InArea(anchor, own, cell.first);
            });
    }
}

std::string FirstCellApart(Sheet& a, Sheet& b, Passed& passed) {
    static const std::regex passing(R"(\b(COUNTA?|MIN|MAX)\()");
    for (auto& [key, text] : b.cells) {
        const auto mine = a.cells.find(key);
        if (mine == a.cells.end() || mine->second == text) continue;
        const std::vector<std::string> x = Split(mine->second, ' '), y = Split(text, ' ');
        if (x.size() == 3 && y.size() == 3 && x[1] == y[1] && y[2][0] == '#' &&
            std::regex_search(y[1], passing)) {
            ++passed.errorValues;
            mine->second = text;
        }
    }
    auto i = a.cells.begin();
    auto j = b.cells.begin();
    for (; i != a.cells.end() || j != b.cells.end(); ++i, ++j) {
        const std::string x = i != a.cells.end() ? i->second : "(none)";
        const std::string y = j != b.cells.end() ? j->second : "(none)";
        if (x != y) return "ours " + x + ", peer " + y;
        if (i == a.cells.end() || j == b.cells.end()) break;
    }
    return "";
}

// ---- the reasons' models: what a listed reason lets differ ----------------------------------

// A cell's formula and value apart: "A1 formula value" or "A1 value".
std::pair<std::string, std::string> FormulaAndValue(const std::string& cell) {
    const std::vector<std::string> f = Split(cell, ' ');
    if (f.size() >= 3) return {f[1], f[2]};
    return {"", f.size() >= 2 ? f[1] : ""};
}

// A formula's pieces: references (with their worksheet) and the text between them.
std::vector<std::pair<bool, std::string>> Pieces(const std::string& formula) {
    static const std::regex reference(
        R"((?:[A-Za-z][A-Za-z0-9]*!)?(?:#REF!|\$?[A-Z]{1,3}\$?(?:\d+|ROWMAX)(?::\$?[A-Z]{1,3}\$?(?:\d+|ROWMAX))?|\$?[A-Z]{1,3}:\$?[A-Z]{1,3}\b|\$?\d+:\$?\d+))");
    std::vector<std::pair<bool, std::string>> out;
    std::size_t from = 0;
    for (auto m = std::sregex_iterator(formula.begin(), formula.end(), reference);
         m != std::sregex_iterator(); ++m) {
        out.push_back({false, formula.substr(from, std::size_t(m->position()) - from)});
        out.push_back({true, m->str()});
        from = std::size_t(m->position() + m->length());
    }
    out.push_back({false, formula.substr(from)});
    return out;
}

// A range as the cells it spans and how many of its columns and rows bear a $: which corner
// bears it the peer may write otherwise.
std::string Corners(const std::string& ref) {
    static const std::regex corners(
        R"(^(.*!)?(\$?)([A-Z]+)(\$?)(\d+|ROWMAX):(\$?)([A-Z]+)(\$?)(\d+|ROWMAX)$)");
    std::smatch m;
    if (!std::regex_match(ref, m, corners)) return ref;
    std::string c1 = m[3], c2 = m[7];
    auto row = [](const std::string& r) { return r == "ROWMAX" ? 1 << 30 : std::stoi(r); };
    int r1 = row(m[5]), r2 = row(m[9]);
    if (c1.size() > c2.size() || (c1.size() == c2.size() && c1 > c2)) std::swap(c1, c2);
    if (r1 > r2) std::swap(r1, r2);
    const int columnMarks = int(m[2].length() + m[6].length()),
              rowMarks = int(m[4].length() + m[8].length());
    return std::string(m[1]) + c1 + std::to_string(r1) + ":" + c2 + std::to_string(r2) + " " +
           std::to_string(columnMarks) + std::to_string(rowMarks);
}

bool ReachesLastRows(const std::string& ref) {
    static const std::regex far(R"(ROWMAX|[0-9]{7})");
    return std::regex_search(ref, far);
}

std::string Columns(const std::string& ref) {
    static const std::regex digits(R"(\$|\d+|ROWMAX)");
    return std::regex_replace(ref, digits, "");
}

// Whether the reason explains our reference `ours` where the peer has `peer`.
bool ReferenceExplained(const std::string& reason, const std::string& ours,
                        const std::string& peer) {
    if (reason == "corners") return Corners(ours) == Corners(peer);
    if (reason == "peer-revives") return ours == "#REF!";
    if (reason == "whole-column")
        return ReachesLastRows(ours) && peer.find(':') != std::string::npos &&
               Columns(ours) == Columns(peer);
    if (reason == "sheet-size")
        return (peer == "#REF!" || ReachesLastRows(peer)) &&
               (ReachesLastRows(ours) || ours == "#REF!");
    if (reason == "peer-lastrow")
        return (ReachesLastRows(ours) || ReachesLastRows(peer)) &&
               (Columns(ours) == Columns(peer) || peer == "#REF!");
    return false;
}

// The reasons with a model that works out, from the step and the peer's state, which of our
// cells may differ and what they must hold there.
bool Modelled(const std::string& reason) {
    return reason == "corners" || reason == "peer-revives" || reason == "whole-column" ||
           reason == "sheet-size" || reason == "peer-lastrow" || reason == "cut-grown" ||
           reason == "transpose-scatter" || reason == "peer-transpose" ||
           reason == "peer-circular" || reason == "peer-cut" || reason == "arrays";
}

// Where a Paste put its block, or the block a Transpose turned: the worksheet and the cells
// (none without either).
struct Drop {
    int sheet = -1;
    CellRange cells;
    std::vector<std::string> names; // the worksheets' names after the step
};

// Whether reference `ref`, written in a formula of worksheet `here`, names a cell of the drop.
bool IntoDrop(const Drop& drop, int here, const std::string& ref) {
    static const std::regex cell(R"(\$?([A-Z]+)\$?(\d+))");
    std::string body = ref;
    int sheet = here;
    if (const std::size_t bang = ref.find('!'); bang != std::string::npos) {
        const std::string name = ref.substr(0, bang);
        sheet = -1;
        for (std::size_t i = 0; i < drop.names.size(); ++i)
            if (drop.names[i] == name) sheet = int(i);
        body = ref.substr(bang + 1);
    }
    if (sheet != drop.sheet) return false;
    for (auto m = std::sregex_iterator(body.begin(), body.end(), cell); m != std::sregex_iterator();
         ++m) {
        const Place p = At((*m)[1].str() + (*m)[2].str());
        if (RangeContains(drop.cells, p.column, p.row)) return true;
    }
    return false;
}

// The worksheet (by index: `here` without a name, -1 for a name not in `names`) and the cells a
// reference names: "A1", "A1:B2", "A:B", "3:7", with or without $ and a worksheet's name.
struct Area {
    int sheet = -1;
    CellRange cells;
};

std::optional<Area> AreaOf(const std::string& ref, int here,
                           const std::vector<std::string>& names) {
    static const std::regex part(R"(^\$?([A-Z]*?)\$?(\d*|ROWMAX)$)");
    Area area{here, {}};
    std::string body = ref;
    if (const std::size_t bang = ref.find('!'); bang != std::string::npos) {
        const auto name = std::ranges::find(names, ref.substr(0, bang));
        area.sheet = name == names.end() ? -1 : int(name - names.begin());
        body = ref.substr(bang + 1);
    }
    if (body.find('#') != std::string::npos) return std::nullopt;
    const std::size_t colon = body.find(':');
    const std::string ends[2] = {body.substr(0, colon),
                                 colon == std::string::npos ? body : body.substr(colon + 1)};
    uint16_t columns[2];
    uint32_t rows[2];
    for (int i = 0; i < 2; ++i) {
        std::smatch m;
        if (!std::regex_match(ends[i], m, part) || (m[1].length() == 0 && m[2].length() == 0))
            return std::nullopt;
        const std::string row = m[2];
        rows[i] = row.empty()       ? (i ? 2097151u : 0u)
                  : row == "ROWMAX" ? 2097151u
                                    : uint32_t(std::stoul(row) - 1);
        columns[i] = m[1].length() == 0 ? uint16_t(i ? 0xFFFF : 0) : At(m[1].str() + "1").column;
    }
    area.cells = {std::min(columns[0], columns[1]), std::min(rows[0], rows[1]),
                  std::max(columns[0], columns[1]), std::max(rows[0], rows[1])};
    return area;
}

bool Overlap(const CellRange& a, const CellRange& b) {
    return a.c1 <= b.c2 && b.c1 <= a.c2 && a.r1 <= b.r2 && b.r1 <= a.r2;
}

// Whether a formula written on worksheet `here` reads any of `areas`.
bool Reads(const std::string& formula, int here, const std::vector<std::string>& names,
           const std::vector<Area>& areas) {
    for (const auto& [isReference, text] : Pieces(formula)) {
        if (!isReference) continue;
        const std::optional<Area> a = AreaOf(text, here, names);
        if (!a) continue;
        for (const Area& b : areas)
            if (a->sheet == b.sheet && Overlap(a->cells, b.cells)) return true;
    }
    return false;
}

// The block a Transpose turned, turned: rows become columns from the same first cell.
CellRange Turned(const CellRange& r) {
    return {r.c1, r.r1, uint16_t(r.c1 + (r.r2 - r.r1)), r.r1 + (r.c2 - r.c1)};
}

// A cell's formula, or for a cell of a spreading array its anchor's; empty for a value.
std::string FormulaOf(const Sheet& sheet, std::pair<uint32_t, uint16_t> key) {
    if (const auto c = sheet.cells.find(key); c != sheet.cells.end()) {
        const std::vector<std::string> f = Split(c->second, ' ');
        if (f.size() >= 3) return f[1];
    }
    for (const auto& [anchor, size] : sheet.arrays)
        if (anchor != key && InArea(anchor, size, key)) return FormulaOf(sheet, anchor);
    return "";
}

// A Transpose we refused and the peer made: ours must be the state the step started from,
// and the peer's must differ from that state only in the block, the place it turned to, and
// the formulas that read them (or read what changed there, at any remove).
std::string RefusedScatter(const Step& step, const std::string (&ours)[3],
                           const std::string* before, const Drop& drop) {
    if (!before || drop.sheet < 0) return "no state before the Transpose";
    for (int s = 0; s < 3; ++s) {
        Passed unused;
        const std::string d = FirstDifference(ours[s], before[s], unused);
        if (!d.empty())
            return "worksheet " + std::to_string(s) +
                   " is not as before the refused Transpose: " + d;
    }
    std::vector<Area> reached{{drop.sheet, drop.cells}, {drop.sheet, Turned(drop.cells)}};
    std::vector<std::pair<int, std::pair<uint32_t, uint16_t>>> apart;
    Sheet after[3], was[3];
    for (int s = 0; s < 3; ++s) {
        after[s] = Read(step.cells[s]);
        was[s] = Read(before[s]);
        std::set<std::pair<uint32_t, uint16_t>> keys;
        for (const auto& c : after[s].cells) keys.insert(c.first);
        for (const auto& c : was[s].cells) keys.insert(c.first);
        for (const auto& key : keys) {
            const auto a = after[s].cells.find(key), b = was[s].cells.find(key);
            const bool same =
                a != after[s].cells.end() && b != was[s].cells.end() && a->second == b->second;
            const Place at{key.second, key.first};
            if (!same && !std::ranges::any_of(reached, [&](const Area& r) {
                    return r.sheet == s && RangeContains(r.cells, at.column, at.row);
                }))
                apart.push_back({s, key});
        }
    }
    // A formula that reads what changed takes the change; until none is left to take.
    for (bool took = true; took && !apart.empty();) {
        took = false;
        std::erase_if(apart, [&](const auto& cell) {
            const auto& [s, key] = cell;
            const std::string a = FormulaOf(after[s], key), b = FormulaOf(was[s], key);
            if (!Reads(a, s, drop.names, reached) && !Reads(b, s, drop.names, reached))
                return false;
            reached.push_back({s, {key.second, key.first, key.second, key.first}});
            took = true;
            return true;
        });
    }
    if (apart.empty()) return "";
    const auto& [s, key] = apart.front();
    const auto a = after[s].cells.find(key);
    return "worksheet " + std::to_string(s) + ": the peer changed " +
           (a == after[s].cells.end() ? ColumnName(key.second) + std::to_string(key.first + 1)
                                      : a->second) +
           ", which the Transpose does not reach";
}

// A reference of the peer's that the Transpose left on its old place in the block, as ours
// follows its cell there: one cell with a $ or a worksheet's name; else empty.
std::string Followed(const std::string& peer, int here, const Drop& drop) {
    static const std::regex cell(R"(^((?:[A-Za-z][A-Za-z0-9]*!)?)(\$?)([A-Z]+)(\$?)(\d+)$)");
    std::smatch m;
    if (!std::regex_match(peer, m, cell) || (m[1].length() + m[2].length() + m[4].length() == 0))
        return "";
    const std::optional<Area> a = AreaOf(peer, here, drop.names);
    if (!a || a->sheet != drop.sheet || !RangeContains(drop.cells, a->cells.c1, a->cells.r1))
        return "";
    const uint16_t column = uint16_t(drop.cells.c1 + (a->cells.r1 - drop.cells.r1));
    const uint32_t row = drop.cells.r1 + (a->cells.c1 - drop.cells.c1);
    return m[1].str() + m[2].str() + ColumnName(column) + m[4].str() + std::to_string(row + 1);
}

// A formula of the peer's that reads its own cell: the peer counts it, ours is circular.
bool ReadsItself(const std::string& formula, int here, Place at,
                 const std::vector<std::string>& names) {
    return Reads(formula, here, names, {{here, {at.column, at.row, at.column, at.row}}});
}

// A cell the peer left while its Cut waited and a number was typed: an array reading the typed
// cell, or one of its cells, beside the typed cell and showing #REF!.
bool LeftByTheCut(const Step& step, int s, std::pair<uint32_t, uint16_t> key,
                  const std::string& text) {
    if (step.edit.size() < 5 || step.edit[2] != "type" || std::stoi(step.edit[3]) != s)
        return false;
    const Place typed = At(step.edit[4]);
    const auto [formula, value] = FormulaAndValue(text);
    const std::string a1 = ColumnName(typed.column) + std::to_string(typed.row + 1);
    return value == "#REF!" && (formula.empty() || formula == "=" + a1) && key.first >= typed.row &&
           key.first <= typed.row + 1 && key.second >= typed.column &&
           key.second <= typed.column + 1 && key != std::pair{typed.row, typed.column};
}

// Rows or columns inserted or removed: on which worksheet, rows or columns, from where (0-based)
// and how many.
struct Shift {
    int sheet = -1;
    bool rows = true;
    bool insert = true;
    uint32_t at = 0;
    uint32_t count = 0;
    // Or a block moved by a Cut and its Paste: its cells, and how far.
    bool move = false;
    CellRange source;
    int columns = 0, down = 0;
};

CellRange Moved(const CellRange& r, const Shift& e) {
    return {uint16_t(r.c1 + e.columns), uint32_t(int64_t(r.r1) + e.down),
            uint16_t(r.c2 + e.columns), uint32_t(int64_t(r.r2) + e.down)};
}

bool Within(const CellRange& inner, const CellRange& outer) {
    return inner.c1 >= outer.c1 && inner.c2 <= outer.c2 && inner.r1 >= outer.r1 &&
           inner.r2 <= outer.r2;
}

// A reference after the move: one that names only cells of the block follows them; one cell
// the block lands on, not its own, is removed.
std::string MovedReference(const std::string& ref, int here, const std::vector<std::string>& names,
                           const Shift& e) {
    static const std::regex cell(R"((\$?)([A-Z]+)(\$?)(\d+))");
    const std::optional<Area> area = AreaOf(ref, here, names);
    if (!area || area->sheet != e.sheet) return ref;
    if (!Within(area->cells, e.source)) {
        const bool one = area->cells.c1 == area->cells.c2 && area->cells.r1 == area->cells.r2;
        return one && Within(area->cells, Moved(e.source, e)) ? "#REF!" : ref;
    }
    std::string out;
    std::size_t from = 0;
    const std::size_t bang = ref.find('!');
    const std::size_t start = bang == std::string::npos ? 0 : bang + 1;
    out = ref.substr(0, start);
    from = start;
    for (auto m = std::sregex_iterator(ref.begin() + std::ptrdiff_t(start), ref.end(), cell);
         m != std::sregex_iterator(); ++m) {
        out += ref.substr(from, start + std::size_t(m->position()) - from);
        const Place p = At((*m)[2].str() + (*m)[4].str());
        out += (*m)[1].str() + ColumnName(uint32_t(p.column + e.columns)) + (*m)[3].str() +
               std::to_string(int64_t(p.row) + e.down + 1);
        from = start + std::size_t(m->position() + m->length());
    }
    return out + ref.substr(from);
}

constexpr uint32_t kLastRow = 2097151, kLastColumn = 0xFFFF;

// Where one place (a row or a column) goes; -1 where it is removed. `end`: the last of a range.
int64_t Shifted(const Shift& e, uint32_t place, uint32_t last) {
    if (place < e.at) return place;
    if (e.insert) return place + e.count > last ? -1 : int64_t(place) + e.count;
    if (place >= e.at + e.count) return int64_t(place) - e.count;
    return -1;
}

// A reference after the shift, written on worksheet `here`: its cells follow the rows or
// columns they were in; a range keeps what is left of it; what is all removed is #REF!.
std::string ShiftedReference(const std::string& ref, int here,
                             const std::vector<std::string>& names, const Shift& e) {
    static const std::regex part(R"(^(\$?)([A-Z]*?)(\$?)(\d*|ROWMAX)$)");
    const std::optional<Area> area = AreaOf(ref, here, names);
    if (!area || area->sheet != e.sheet) return ref;
    const std::size_t bang = ref.find('!');
    const std::string prefix = bang == std::string::npos ? "" : ref.substr(0, bang + 1);
    const std::string body = bang == std::string::npos ? ref : ref.substr(bang + 1);
    const std::size_t colon = body.find(':');
    const bool range = colon != std::string::npos;
    std::smatch m[2];
    const std::string ends[2] = {body.substr(0, colon), range ? body.substr(colon + 1) : body};
    if (!std::regex_match(ends[0], m[0], part) || !std::regex_match(ends[1], m[1], part))
        return ref;
    // The rows (or columns) the reference spans, as numbers.
    const bool spans = e.rows ? m[0][4].length() > 0 : m[0][2].length() > 0;
    if (!spans) return ref; // whole columns under rows inserted, and the like
    const uint32_t last = e.rows ? kLastRow : kLastColumn;
    const uint32_t from = e.rows ? area->cells.r1 : area->cells.c1;
    const uint32_t to = e.rows ? area->cells.r2 : area->cells.c2;
    int64_t a = Shifted(e, from, last), b = Shifted(e, to, last);
    if (!e.insert && range) {
        if (a < 0 && b < 0 && from >= e.at && to < e.at + e.count) return "#REF!";
        if (a < 0) a = e.at;
        if (b < 0) b = int64_t(e.at) - 1;
    }
    // A range that reaches the sheet's end keeps reaching it: rows come and go before it.
    if (range && to == last && a >= 0) b = last;
    if (a < 0 || b < 0 || a > b) return "#REF!";
    auto write = [&](const std::smatch& p, int64_t place) {
        std::string column = p[2], row = p[4];
        if (e.rows)
            row = p[4] == "ROWMAX" && place == kLastRow ? "ROWMAX" : std::to_string(place + 1);
        else
            column = ColumnName(uint32_t(place));
        return p[1].str() + column + p[3].str() + row;
    };
    // Corners written the other way round keep their order.
    auto place = [&](const std::smatch& p) -> uint32_t {
        if (!e.rows) return At(p[2].str() + "1").column;
        return p[4] == "ROWMAX" ? kLastRow : uint32_t(std::stoul(p[4].str()) - 1);
    };
    const bool reversed = place(m[0]) > place(m[1]);
    const int64_t first = reversed ? b : a, second = reversed ? a : b;
    return prefix + write(m[0], first) + (range ? ":" + write(m[1], second) : "");
}

std::string ShiftedFormula(const std::string& formula, int here,
                           const std::vector<std::string>& names, const Shift& e) {
    std::string out;
    for (const auto& [isReference, text] : Pieces(formula))
        out += !isReference ? text
               : e.move     ? MovedReference(text, here, names, e)
                            : ShiftedReference(text, here, names, e);
    return out;
}

// An edit of rows or columns that the peer made, or refused without a word for an array in
// its way; a Cut and its Paste the peer refused.
bool ArrayRefusalModelled(const Step& step) {
    if (step.edit.size() < 6) return false;
    const std::string& kind = step.edit[2];
    return ((step.peerUnchanged || step.peerDone) &&
            (kind == "insrows" || kind == "delrows" || kind == "inscols" || kind == "delcols")) ||
           (kind == "cut" && !step.peerDone && !step.peerUnchanged);
}

// An array spreads here as far as its result; the peer's keeps a fixed area. Where the peer
// would not insert or remove rows or columns through that area, ours must be the peer's state
// with the rows or columns inserted or removed (cells and references following them); where
// it made the edit, the peer's state itself; where it refused to move a block that cuts
// through an array, its state with the block moved (what reads only the block follows it,
// what read a cell the block lands on is removed): each as this program computes it, its
// arrays spreading from their formulas.
std::string ArrayRefusal(const Step& step, const std::string (&ours)[3]) {
    if (!ArrayRefusalModelled(step)) return "not an edit of rows or columns, nor a refused Cut";
    const std::string& kind = step.edit[2];
    Shift e;
    if (kind == "cut") {
        const std::size_t colon = step.edit[4].find(':');
        const Place a = At(step.edit[4].substr(0, colon)), b = At(step.edit[4].substr(colon + 1)),
                    to = At(step.edit[5]);
        e = {std::stoi(step.edit[3]),
             true,
             true,
             0,
             0,
             true,
             {a.column, a.row, b.column, b.row},
             int(to.column) - int(a.column),
             int(to.row) - int(a.row)};
    } else {
        e.sheet = step.peerUnchanged ? std::stoi(step.edit[3]) : -1;
        e.rows = kind == "insrows" || kind == "delrows";
        e.insert = kind[0] == 'i';
        e.at = uint32_t(std::stoul(step.edit[4]) - 1);
        e.count = uint32_t(std::stoul(step.edit[5]));
    }
    const std::vector<std::string> names = Split(step.names, ',');
    Step expected;
    expected.names = step.names;
    for (int s = 0; s < 3; ++s) {
        std::map<std::pair<uint32_t, uint16_t>, std::string> cells;
        if (step.cells[s].empty()) continue;
        const Sheet peer = Read(step.cells[s]);
        for (const std::string& c : Split(step.cells[s], '\t')) {
            std::vector<std::string> f = Split(c, ' ');
            Place p = At(f[0]);
            // An array's cells come from its formula here, as far as its result goes.
            const std::pair<uint32_t, uint16_t> key{p.row, p.column};
            if (f.size() == 2 && std::ranges::any_of(peer.arrays, [&](const auto& a) {
                    return a.first != key && InArea(a.first, a.second, key);
                }))
                continue;
            if (f.size() == 4) f.pop_back();
            if (s == e.sheet && e.move) {
                if (RangeContains(e.source, p.column, p.row)) {
                    p = {uint16_t(p.column + e.columns), uint32_t(int64_t(p.row) + e.down)};
                } else if (RangeContains(Moved(e.source, e), p.column, p.row)) {
                    continue;
                }
            } else if (s == e.sheet) {
                const int64_t to =
                    Shifted(e, e.rows ? p.row : p.column, e.rows ? kLastRow : kLastColumn);
                if (to < 0) continue;
                if (e.rows)
                    p.row = uint32_t(to);
                else
                    p.column = uint16_t(to);
            }
            std::string text = ColumnName(p.column) + std::to_string(p.row + 1);
            if (f.size() >= 3) f[1] = ShiftedFormula(f[1], s, names, e);
            for (std::size_t i = 1; i < f.size(); ++i) text += " " + f[i];
            cells[{p.row, p.column}] = text;
        }
        for (const auto& [key, text] : cells)
            expected.cells[s] += (expected.cells[s].empty() ? "" : "\t") + text;
    }
    auto book = PeerState(expected);
    if (!book->Recalc()) return "no recalculation";
    for (int s = 0; s < 3; ++s) {
        Passed unused;
        const std::string d = FirstDifference(ours[s], book->Cells(s), unused);
        if (!d.empty())
            return "worksheet " + std::to_string(s) + ": " + d +
                   " (the edit made on the peer's state)";
    }
    return "";
}

// Whether our formula is the peer's as the reason changes it: the same text between the
// references, each reference the peer's or one the reason explains.
bool FormulaExplained(const std::string& reason, const std::string& ours, const std::string& peer,
                      const Drop& drop = {}, int here = -1, Place at = {}) {
    // A Cut whose block grew by rows or columns inserted between its cells before the Paste:
    // ours moves the grown block (the drop), the peer the block as it was cut, each with the
    // readers of the cut cells following them. The cells of the drop and the readers of what
    // the peer put there may differ.
    if (reason == "cut-grown")
        return (here == drop.sheet && RangeContains(drop.cells, at.column, at.row)) ||
               std::ranges::any_of(Pieces(peer), [&](const auto& piece) {
                   return piece.first && IntoDrop(drop, here, piece.second);
               });
    const auto a = Pieces(ours), b = Pieces(peer);
    if (a.size() != b.size()) return false;
    bool changed = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        const bool explained = reason == "peer-transpose"
                                   ? a[i].second == Followed(b[i].second, here, drop)
                                   : ReferenceExplained(reason, a[i].second, b[i].second);
        if (!a[i].first || !b[i].first || !explained) return false;
        changed = true;
    }
    return changed;
}

// A listed step judged by its reason's model: every formula of ours that differs from the
// peer's must be the peer's as the reason changes it, and every value the peer's, except
// where the changed formulas reach: there it must be what the peer's state with our changed
// formulas computes. The first difference the reason does not explain, or empty.
std::string UnexplainedDifference(const std::string& reason, const Step& step,
                                  const std::string (&ours)[3], const Drop& drop = {},
                                  const std::string* before = nullptr) {
    if (reason == "transpose-scatter") return RefusedScatter(step, ours, before, drop);
    if (reason == "arrays") return ArrayRefusal(step, ours);
    Formulas changed, peerChanged;
    Sheet mine[3], peers[3];
    for (int s = 0; s < 3; ++s) {
        mine[s] = Read(ours[s]);
        peers[s] = Read(step.cells[s]);
        Passed unused;
        PassArrayAreas(mine[s], peers[s], unused);
        for (const auto& [key, text] : mine[s].cells) {
            const auto theirs = peers[s].cells.find(key);
            const auto [formula, value] = FormulaAndValue(text);
            const std::string peerFormula =
                theirs == peers[s].cells.end() ? "" : FormulaAndValue(theirs->second).first;
            if (formula == peerFormula) continue;
            const Place at{key.second, key.first};
            const bool inDrop = s == drop.sheet && RangeContains(drop.cells, at.column, at.row);
            if (((formula.empty() || peerFormula.empty()) && !inDrop) ||
                !FormulaExplained(reason, formula, peerFormula, drop, s, at))
                return "worksheet " + std::to_string(s) + ": ours " + text + ", peer " +
                       (theirs == peers[s].cells.end() ? "(none)" : theirs->second);
            const std::string a1 = text.substr(0, text.find(' '));
            changed[{s, a1}] = formula;
        }
        for (const auto& [key, text] : peers[s].cells) {
            if (mine[s].cells.count(key)) continue;
            // The peer's cut cell where our grown block holds an inserted row or column.
            const bool grownDrop = reason == "cut-grown" && s == drop.sheet &&
                                   RangeContains(drop.cells, key.second, key.first);
            if (!grownDrop && (reason != "peer-cut" || !LeftByTheCut(step, s, key, text)))
                return "worksheet " + std::to_string(s) + ": ours (none), peer " + text;
            changed[{s, text.substr(0, text.find(' '))}] = "";
        }
        // The peer's value of a formula that reads its own cell stands in for the formula:
        // what reads it then takes the peer's value, and ours where ours computes otherwise.
        if (reason == "peer-circular")
            for (const auto& [key, text] : peers[s].cells) {
                const auto [formula, value] = FormulaAndValue(text);
                if (!formula.empty() &&
                    ReadsItself(formula, s, {key.second, key.first}, Split(step.names, ',')))
                    peerChanged[{s, text.substr(0, text.find(' '))}] = value;
            }
    }
    auto asPeer = PeerState(step, peerChanged), asOurs = PeerState(step, changed);
    if (!asPeer->Recalc() || !asOurs->Recalc()) return "no recalculation";
    for (int s = 0; s < 3; ++s) {
        const Sheet before = Read(asPeer->Cells(s)), after = Read(asOurs->Cells(s));
        for (const auto& [key, text] : mine[s].cells) {
            const std::string value = FormulaAndValue(text).second;
            const auto was = before.cells.find(key), now = after.cells.find(key);
            const std::string reached =
                now == after.cells.end() ? "" : FormulaAndValue(now->second).second;
            const bool reaches = was == before.cells.end() || now == after.cells.end() ||
                                 FormulaAndValue(was->second).second != reached ||
                                 changed.count({s, text.substr(0, text.find(' '))});
            const std::string wanted =
                reaches ? reached : FormulaAndValue(peers[s].cells[key]).second;
            // As every step: COUNT, MIN and MAX where the peer meets an error.
            static const std::regex passing(R"(\b(COUNTA?|MIN|MAX)\()");
            if (!reaches && !wanted.empty() && wanted[0] == '#' &&
                std::regex_search(FormulaAndValue(text).first, passing))
                continue;
            if (value != wanted)
                return "worksheet " + std::to_string(s) + ": ours " + text + ", wanted " + wanted +
                       (reaches ? " (our formulas computed)" : " (the peer's)");
        }
    }
    return "";
}

// A second difference planted in our cells: the first number that is the peer's too, away from
// the block the step moved or turned, made one more. Whether there was one.
bool PlantSecondDifference(std::string (&ours)[3], const Step& step, const Drop& drop) {
    for (int s = 0; s < 3; ++s) {
        if (ours[s].empty()) continue;
        const Sheet peer = Read(step.cells[s]);
        std::vector<std::string> cells = Split(ours[s], '\t');
        for (std::string& c : cells) {
            const std::vector<std::string> f = Split(c, ' ');
            const Place p = At(f[0]);
            const auto theirs = peer.cells.find({p.row, p.column});
            if (f.size() != 2 || theirs == peer.cells.end() || theirs->second != c ||
                f[1].find_first_not_of("-0123456789.") != std::string::npos)
                continue;
            if (s == drop.sheet && (RangeContains(drop.cells, p.column, p.row) ||
                                    RangeContains(Turned(drop.cells), p.column, p.row)))
                continue;
            c = f[0] + " " + Number15(std::stod(f[1]) + 1);
            ours[s].clear();
            for (const std::string& cell : cells) ours[s] += (ours[s].empty() ? "" : "\t") + cell;
            return true;
        }
    }
    return false;
}

} // namespace

TEST(StructuralPeer, EveryEditLeavesWhatThePeerLeavesOrIsListed) {
    ASSERT_TRUE(BindStatisticsBuiltins());
    const std::vector<Scenario> scenarios = ReadScenarios();
    ASSERT_FALSE(scenarios.empty()) << kCache;
    EXPECT_GE(scenarios.size(), 100u);
    const auto known = ReadList(kKnown);
    const auto pending = ReadList(kPending);
    const Answers stored = ReadAnswers(kOurs);
    const char* writeOurs = std::getenv("STRUCTURAL_PEER_WRITE_OURS");
    Answers ours;
    int answersCompared = 0;
    std::map<std::string, int> byReason, modelled;
    std::map<std::string, std::pair<int, int>> byKind; // edits compared, equal
    Passed passed, unusedPassed;
    int formulas = 0, edits = 0, equal = 0, pendingSeen = 0, unknown = 0, unsynced = 0;
    std::pair<int, int> undoneAndRedone; // steps the peer could not answer: whole, broken
    std::pair<int, int> plants;          // second differences planted in listed steps, caught
    std::map<std::pair<int, int>, bool> listedSeen;
    for (const Scenario& sc : scenarios) {
        SCOPED_TRACE("scenario " + std::to_string(sc.id));
        auto book = std::make_unique<CPeerBook>(std::vector<std::string>{"Sa", "Sb", "Sc"});
        for (const auto& t : sc.typed) {
            book->Type(std::stoi(t[1]), t[2], t[3]);
            formulas += t[0] == "F";
        }
        ASSERT_TRUE(book->Recalc());
        std::string lastCut; // the range of the last Cut
        // The state the next step starts from: the peer's after a step compared, ours after one
        // the peer could not answer.
        std::string before[3] = {book->Cells(0), book->Cells(1), book->Cells(2)};
        for (const Step& step : sc.steps) {
            const int index = std::stoi(step.edit[1]);
            if (!step.peerKnown) {
                ++unknown;
                // The peer broke down: our edit is checked against its own Undo and Redo.
                if (sc.id < kFirstCutScenario) continue;
                const std::string fault = book->EditUndoneAndRedone(step.edit);
                EXPECT_EQ(fault, "") << sc.id << "\t" << index << "\t" << step.edit[2];
                ++(fault.empty() ? undoneAndRedone.first : undoneAndRedone.second);
                for (int s = 0; s < 3; ++s) before[s] = book->Cells(s);
                continue;
            }
            ++edits;
            ++byKind[step.edit[2]].first;
            if (step.edit[2] == "cutx") lastCut = step.edit[4];
            // A waiting Cut's block as the edits since grew it: what its Paste moves.
            const auto& waiting = book->Book().cutPlace;
            const std::optional<CellRange> grown =
                waiting.waiting ? std::optional(waiting.range) : std::nullopt;
            const CommandResult result = book->Edit(step.edit);
            ASSERT_TRUE(book->Recalc());
            std::string difference;
            for (int s = 0; s < 3 && difference.empty(); ++s) {
                const std::string d = FirstDifference(book->Cells(s), step.cells[s], passed);
                if (!d.empty()) difference = "worksheet " + std::to_string(s) + ": " + d;
            }
            if (const char* show = std::getenv("STRUCTURAL_PEER_SHOW");
                show && std::to_string(sc.id) + ":" + std::to_string(index) == show) {
                for (int s = 0; s < 3; ++s)
                    std::cout << "ours " << s << ": " << book->Cells(s) << "\npeer " << s << ": "
                              << step.cells[s] << "\n";
            }
            if (difference.empty() && book->Names() != step.names)
                difference = "names " + book->Names() + ", peer " + step.names;
            const std::pair<int, int> key{sc.id, index};
            std::string edit;
            for (std::size_t i = 2; i < step.edit.size(); ++i) edit += step.edit[i] + " ";
            edit += result == CommandResult::kDone
                        ? "(done"
                        : "(refused " + std::to_string(book->Book().error);
            edit += step.peerDone        ? ", peer done)"
                    : step.peerUnchanged ? ", peer unchanged)"
                                         : ", peer refused)";
            const std::string was[3] = {before[0], before[1], before[2]};
            for (int s = 0; s < 3; ++s) before[s] = step.cells[s];
            if (difference.empty()) {
                ++equal;
                ++byKind[step.edit[2]].second;
                EXPECT_FALSE(known.count(key) || pending.count(key))
                    << "listed but equal now: " << sc.id << "\t" << index << "\t" << edit;
                continue;
            }
            if (const auto k = known.find(key); k != known.end()) {
                const std::string reason = k->second.substr(0, k->second.find(':'));
                ++byReason[reason];
                listedSeen[key] = true;
                // Every listed step is judged by its reason's model: a reason without one, or
                // a step its model does not cover, fails.
                EXPECT_TRUE(Modelled(reason)) << "listed reason without a model: " << reason;
                if (Modelled(reason)) {
                    const std::string ourCells[3] = {book->Cells(0), book->Cells(1),
                                                     book->Cells(2)};
                    Drop drop;
                    if (step.edit[2] == "paste" && !lastCut.empty()) {
                        const Place to = At(step.edit[4]);
                        const std::size_t colon = lastCut.find(':');
                        Place a = At(lastCut.substr(0, colon)), b = At(lastCut.substr(colon + 1));
                        if (grown) a = {grown->c1, grown->r1}, b = {grown->c2, grown->r2};
                        drop = {std::stoi(step.edit[3]),
                                {to.column, to.row, uint16_t(to.column + b.column - a.column),
                                 to.row + b.row - a.row},
                                Split(step.names, ',')};
                    }
                    if (step.edit[2] == "transpose") {
                        const std::size_t colon = step.edit[4].find(':');
                        const Place a = At(step.edit[4].substr(0, colon)),
                                    b = At(step.edit[4].substr(colon + 1));
                        drop = {std::stoi(step.edit[3]),
                                {a.column, a.row, b.column, b.row},
                                Split(step.names, ',')};
                    }
                    const std::string fault =
                        UnexplainedDifference(reason, step, ourCells, drop, was);
                    EXPECT_EQ(fault, "") << "listed step " << sc.id << "\t" << index << " ("
                                         << reason << ") differs otherwise too";
                    ++modelled[reason];
                    // The model is not blind: one of our numbers the step leaves as the peer
                    // does, changed, is a second difference it must not pass.
                    std::string planted[3] = {ourCells[0], ourCells[1], ourCells[2]};
                    if (PlantSecondDifference(planted, step, drop)) {
                        ++plants.first;
                        const bool caught =
                            !UnexplainedDifference(reason, step, planted, drop, was).empty();
                        plants.second += caught;
                        EXPECT_TRUE(caught) << "listed step " << sc.id << "\t" << index << " ("
                                            << reason << ") passes a second difference";
                    }
                }
            } else if (pending.count(key)) {
                ++pendingSeen;
            } else {
                ADD_FAILURE() << sc.id << "\t" << index << "\t" << edit << " " << difference;
            }
            if (known.count(key) || pending.count(key)) {
                std::vector<std::string> answer;
                for (int s = 0; s < 3; ++s)
                    answer.push_back(std::to_string(s) + "\t" + book->Cells(s));
                answer.push_back("W\t" + book->Names());
                const auto was = stored.find(key);
                if (!writeOurs) {
                    EXPECT_TRUE(was != stored.end() && was->second == answer)
                        << "our answer to listed step " << sc.id << "\t" << index
                        << " changed (STRUCTURAL_PEER_WRITE_OURS=file writes them)";
                }
                ++answersCompared;
                ours[key] = std::move(answer);
            }
            if (sc.id >= kFirstCutScenario) {
                // A waiting Cut and the history to undo are not in the peer's state.
                unsynced += int(sc.steps.size()) - index - 1;
                break;
            }
            // The next edits start from the peer's state.
            book = PeerState(step);
            ASSERT_TRUE(book->Recalc());
            std::string retyped;
            for (int s = 0; s < 3 && retyped.empty(); ++s)
                retyped = FirstDifference(book->Cells(s), step.cells[s], unusedPassed);
            if (!retyped.empty()) {
                // What the peer holds does not read back here (a text the peer writes that
                // these formulas do not read): the rest of the workbook's edits are skipped.
                std::cout << "[structural peer] " << sc.id << "\t" << index
                          << "\tthe peer's state retyped differs: " << retyped << "\n";
                unsynced += int(sc.steps.size()) - index - 1;
                break;
            }
        }
    }
    std::string kinds;
    for (const auto& [kind, n] : byKind)
        kinds += " " + kind + " " + std::to_string(n.second) + "/" + std::to_string(n.first);
    std::cout << "[structural peer] equal by edit:" << kinds << "\n";
    std::string reasons;
    for (const auto& [reason, n] : byReason) reasons += " " + reason + " " + std::to_string(n);
    std::cout << "[structural peer] " << scenarios.size() << " workbooks, " << formulas
              << " formulas, " << edits << " edits, " << equal << " equal, listed:" << reasons
              << ", pending " << pendingSeen << "; not compared: the peer broke down " << unknown
              << ", its state did not read back " << unsynced
              << "; passed over by rule: values of COUNT, MIN, MAX where the peer meets an error "
              << passed.errorValues << ", error arrays' areas " << passed.errorArrays << "\n";
    std::cout << "[structural peer] steps the peer could not answer, our Undo then Redo whole: "
              << undoneAndRedone.first << ", broken " << undoneAndRedone.second << "\n";
    std::string models;
    for (const auto& [reason, n] : modelled) models += " " + reason + " " + std::to_string(n);
    std::cout << "[structural peer] listed steps judged by their reason's model:" << models << "\n";
    std::cout << "[structural peer] a second difference planted in " << plants.first
              << " listed steps, caught in " << plants.second << "\n";
    std::cout << "[structural peer] our answers stored and compared for " << answersCompared
              << " listed steps\n";
    if (writeOurs) {
        EXPECT_TRUE(WriteAnswers(writeOurs, ours)) << writeOurs;
    } else {
        EXPECT_EQ(answersCompared, int(stored.size()));
    }
    EXPECT_GE(edits, 2000);
}

} // namespace vl::test

namespace vl::test {
namespace {

// A listed step's reason explains its own kind of difference and no other: each case the
// peer's worksheet, ours, and whether the reason's model passes ours.
TEST(StructuralPeer, AListedReasonExplainsOnlyItsOwnDifference) {
    ASSERT_TRUE(BindStatisticsBuiltins());
    struct Case {
        const char* reason;
        const char* peer;
        const char* ours;
        bool explained;
    };
    const Case cases[] = {
        // The reason's own difference, with what our formula computes.
        {"corners", "A1 5\tA2 7\tB1 =SUM(A$1:$A2) 12", "A1 5\tA2 7\tB1 =SUM($A1:A$2) 12", true},
        {"peer-revives", "A1 5\tB1 =A1+1 6", "A1 5\tB1 =#REF!+1 #REF!", true},
        {"sheet-size", "A1 5\tB1 =MAX(#REF!) #REF!", "A1 5\tB1 =MAX(A1:A1048577) 5", true},
        {"whole-column", "A1 5\tB1 =SUM(A:A) 5", "A1 5\tB1 =SUM(A2:AROWMAX) 0", true},
        {"peer-lastrow", "A3 5\tB1 =SUM(A3:AROWMAX) 5", "A3 5\tB1 =SUM(A1:AROWMAX) 5", true},
        // A reader of the changed formula takes what ours computes.
        {"peer-revives", "A1 5\tB1 =A1+1 6\tC1 =B1*2 12", "A1 5\tB1 =#REF!+1 #REF!\tC1 =B1*2 #REF!",
         true},
        // A second kind of difference inside the listed step.
        {"sheet-size", "A1 5\tA2 #DIV/0!\tB1 =MAX(#REF!) #REF!\tC1 =A1*2 10",
         "A1 5\tA2 #DIV/0!\tB1 =MAX(A1:A1048577) 5\tC1 =A1*2 11", false},
        {"sheet-size", "A1 5\tB1 =MAX(#REF!) #REF!\tC1 =SUM(A1:A2) 5",
         "A1 5\tB1 =MAX(A1:A1048577) 5\tC1 =SUM(A1:A3) 5", false},
        {"corners", "A1 5\tA2 7\tB1 =SUM(A$1:$A2) 12", "A1 5\tA2 7\tB1 =SUM($A1:A$3) 12", false},
        {"peer-revives", "A1 5\tB1 =A1+1 6", "A1 5\tB1 =A1+2 7", false},
        {"whole-column", "A1 5\tB1 =SUM(A:A) 5", "A1 5\tB1 =SUM(B2:BROWMAX) 0", false},
        // Our formula changed as the reason says, but its value is not what it computes.
        {"peer-revives", "A1 5\tB1 =A1+1 6", "A1 5\tB1 =#REF!+1 6", false},
        // A cell only one side has.
        {"corners", "A1 5\tA2 7\tB1 =SUM(A$1:$A2) 12", "A1 5\tA2 7\tB1 =SUM($A1:A$2) 12\tD4 1",
         false},
        {"corners", "A1 5\tA2 7\tB1 =SUM(A$1:$A2) 12", "A2 7\tB1 =SUM($A1:A$2) 7", false},
        // An array's reason where the peer made the edit: no model explains it.
        {"arrays", "A1 5\tB1 =A1+1 6", "A1 5\tB1 =#REF!+1 #REF!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reason) + ": " + c.ours);
        Step step;
        step.names = "Sa,Sb,Sc";
        step.cells[0] = c.peer;
        const std::string ours[3] = {c.ours, "", ""};
        const std::string fault = UnexplainedDifference(c.reason, step, ours);
        EXPECT_EQ(fault.empty(), c.explained) << fault;
    }
}

// A Cut grown before its Paste: the block we pasted at D1:D3 (the peer's at D1:D2) and the
// readers of what the peer moved there may differ, nothing else.
TEST(StructuralPeer, ACutGrownBeforeItsPasteExplainsOnlyTheDropAndItsReaders) {
    ASSERT_TRUE(BindStatisticsBuiltins());
    const Drop drop{0, {3, 0, 3, 2}, {"Sa", "Sb", "Sc"}};
    struct Case {
        const char* peer0;
        const char* ours0;
        const char* ours1;
        bool explained;
    };
    const char* peer = "A5 3\tD1 5\tD2 =D1+1 6\tF1 =D2*2 12";
    const Case cases[] = {
        // A copy shifted its formula, and the reader kept its cell.
        {peer, "A5 3\tD1 5\tD2 =A5+1 4\tF1 =A2*2 0", "", true},
        // A reader on another worksheet keeps its cell too.
        {peer, "A5 3\tD1 5\tD2 =D1+1 6\tF1 =D2*2 12", "B1 =Sa!A2 0", true},
        // A reader the peer moved with the block: its value must be what it reads.
        {peer, "A5 3\tD1 5\tD2 =D1+1 6\tF1 =D2*2 12", "B1 =Sa!D2 7", false},
        // The cut cell under the inserted row landed a row lower, and its reader followed it.
        {peer, "A5 3\tD1 5\tD3 =D1+1 6\tF1 =D3*2 12", "", true},
        // Outside the drop, reading nothing of it.
        {peer, "A5 4\tD1 5\tD2 =D1+1 6\tF1 =D2*2 12", "", false},
        {peer, "A5 3\tD1 5\tD3 =D1+1 6\tD4 1\tF1 =D3*2 12", "", false},
        {"A5 3\tD1 5\tF1 =A5*2 6", "A5 3\tD1 5\tF1 =A6*2 0", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ours0 + std::string(" | ") + c.ours1);
        Step step;
        step.names = "Sa,Sb,Sc";
        step.cells[0] = c.peer0;
        if (*c.ours1) step.cells[1] = "B1 =Sa!D2 6";
        const std::string ours[3] = {c.ours0, c.ours1, ""};
        const std::string fault = UnexplainedDifference("cut-grown", step, ours, drop);
        EXPECT_EQ(fault.empty(), c.explained) << fault;
    }
}

} // namespace
} // namespace vl::test

namespace vl::test {
namespace {

// A Transpose we refuse and the peer makes: ours must be the state before it, and the peer may
// differ from that state only in the block, where it turned to, and what reads them.
TEST(StructuralPeer, ARefusedTransposeExplainsOnlyTheScatterAndItsReaders) {
    ASSERT_TRUE(BindStatisticsBuiltins());
    const Drop block{0, {5, 12, 5, 13}, {"Sa", "Sb", "Sc"}}; // F13:F14, turned to F13:G13
    const std::string before = "A1 4\tF13 5\tF14 6\tM1 =SUM(F13:F14) 11\tN1 =M1*2 22";
    struct Case {
        const char* peer;
        const char* ours;
        bool withBefore;
        bool explained;
    };
    const char* peer = "A1 4\tF13 5\tG13 6\tM1 =SUM(F13:F14) 5\tN1 =M1*2 10";
    const Case cases[] = {
        {peer, before.c_str(), true, true},
        // The peer's reader moved with the block.
        {"A1 4\tF13 5\tG13 6\tM1 =SUM(F13:G13) 11\tN1 =M1*2 22", before.c_str(), true, true},
        // Ours is not the state before.
        {peer, "A1 4\tF13 5\tF14 6\tM1 =SUM(F13:F14) 11\tN1 =M1*3 33", true, false},
        {peer, "A1 4\tF13 5\tF14 6\tM1 =SUM(F13:F14) 11\tN1 =M1*2 22\tB2 1", true, false},
        {peer, "A1 4\tF13 5\tF14 6\tM1 =SUM(F13:F14) 11", true, false},
        // The peer changed a cell the Transpose does not reach.
        {"A1 3\tF13 5\tG13 6\tM1 =SUM(F13:F14) 5\tN1 =M1*2 10", before.c_str(), true, false},
        {"A1 4\tF13 5\tG13 6\tM1 =SUM(F13:F14) 5\tN1 =M1*2 10\tB9 1", before.c_str(), true, false},
        // Without the state before, nothing is explained.
        {peer, before.c_str(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.peer) + " | " + c.ours);
        Step step;
        step.names = "Sa,Sb,Sc";
        step.cells[0] = c.peer;
        const std::string ours[3] = {c.ours, "", ""};
        const std::string was[3] = {before, "", ""};
        const std::string fault = UnexplainedDifference("transpose-scatter", step, ours, block,
                                                        c.withBefore ? was : nullptr);
        EXPECT_EQ(fault.empty(), c.explained) << fault;
    }
}

// The other new models, each with its own difference and a second one planted beside it.
TEST(StructuralPeer, PeerFaultsExplainOnlyTheirOwnDifference) {
    ASSERT_TRUE(BindStatisticsBuiltins());
    const Drop turned{0, {0, 0, 1, 0}, {"Sa", "Sb", "Sc"}}; // A1:B1, turned to A1:A2
    struct Case {
        const char* reason;
        const char* peer;
        const char* ours;
        bool explained;
    };
    const Case cases[] = {
        // The peer's transposing paste left $B1 (and Sa!B1) where B1 was; ours follows to A2.
        {"peer-transpose", "A1 5\tA2 7\tC1 =$B1*2 0", "A1 5\tA2 7\tC1 =$A2*2 14", true},
        {"peer-transpose", "A1 5\tA2 7\tC1 =Sa!B1*2 0", "A1 5\tA2 7\tC1 =Sa!A2*2 14", true},
        {"peer-transpose", "A1 5\tA2 7\tC1 =$B1*2 0\tD1 =C1+1 1",
         "A1 5\tA2 7\tC1 =$A2*2 14\tD1 =C1+1 15", true},
        // Its value must be what it computes; a reference the peer moves must match; the
        // reference goes to the turned place and nowhere else; nothing else differs.
        {"peer-transpose", "A1 5\tA2 7\tC1 =$B1*2 0", "A1 5\tA2 7\tC1 =$A2*2 0", false},
        {"peer-transpose", "A1 5\tA2 7\tC1 =B1*2 0", "A1 5\tA2 7\tC1 =A2*2 14", false},
        {"peer-transpose", "A1 5\tA2 7\tC1 =$B1*2 0", "A1 5\tA2 7\tC1 =$A1*2 10", false},
        {"peer-transpose", "A1 5\tA2 7\tC1 =$B1*2 0\tD1 =A1+1 6",
         "A1 5\tA2 7\tC1 =$A2*2 14\tD1 =A1+2 7", false},
        {"peer-transpose", "A1 5\tA2 7\tC1 =$B1*2 0", "A1 5\tA2 8\tC1 =$A2*2 16", false},
        // The peer counts B1's own cell; ours is circular, and so is what reads it.
        {"peer-circular", "A1 5\tB1 =SUM(A1:B1) 5\tC1 =B1*2 10\tD1 =A1*3 15",
         "A1 5\tB1 =SUM(A1:B1) #CIRC!\tC1 =B1*2 #CIRC!\tD1 =A1*3 15", true},
        {"peer-circular", "A1 5\tB1 =SUM(A1:B1) 5\tC1 =B1*2 10\tD1 =A1*3 15",
         "A1 5\tB1 =SUM(A1:B1) #CIRC!\tC1 =B1*2 #CIRC!\tD1 =A1*3 16", false},
        {"peer-circular", "A1 5\tB1 =SUM(A1:B1) 5\tC1 =A1*2 10",
         "A1 5\tB1 =SUM(A1:B1) #CIRC!\tC1 =A1*2 #CIRC!", false},
        {"peer-circular", "A1 5\tB1 =SUM(A1:B1) 5", "A1 5\tB1 =SUM(A1:C1) #CIRC!", false},
        {"peer-circular", "A1 5\tB1 =SUM(A1:A2) 5", "A1 5\tB1 =SUM(A1:A2) #CIRC!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reason) + ": " + c.ours);
        Step step;
        step.names = "Sa,Sb,Sc";
        step.cells[0] = c.peer;
        const std::string ours[3] = {c.ours, "", ""};
        const std::string fault = UnexplainedDifference(c.reason, step, ours, turned);
        EXPECT_EQ(fault.empty(), c.explained) << fault;
    }
}

// A number typed at P9 while the peer's Cut waits: the peer leaves arrays reading P9 beside it,
// showing #REF!; nothing else may differ, and what reads them takes what ours computes.
TEST(StructuralPeer, ThePeersCutLeftoversExplainOnlyThemselves) {
    ASSERT_TRUE(BindStatisticsBuiltins());
    struct Case {
        const char* kind;
        const char* peer;
        const char* ours;
        bool explained;
    };
    const char* left = "P9 89\tQ9 =P9 #REF!\tP10 =P9 #REF!\tQ10 #REF!";
    const std::string leftAndMore = std::string(left) + "\tA1 2";
    const Case cases[] = {
        {"type", left, "P9 89", true},
        {"type", "P9 89\tQ9 =P9 #REF!\tR1 =Q9+1 #REF!", "P9 89\tR1 =Q9+1 1", true},
        {"type", "P9 89\tQ9 =P9 #REF!\tR1 =Q9+1 #REF!", "P9 89\tR1 =Q9+1 #REF!", false},
        // Not beside the typed cell, not reading it, not an error, not after typing.
        {"type", "P9 89\tR9 =P9 #REF!", "P9 89", false},
        {"type", "P9 89\tQ9 =P8 #REF!", "P9 89", false},
        {"type", "P9 89\tQ9 =P9 89", "P9 89", false},
        {"replace", left, "P9 89", false},
        // A second difference beside the leftovers.
        {"type", left, "P9 89\tA1 1", false},
        {"type", leftAndMore.c_str(), "P9 89\tA1 1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + ": " + c.peer + " | " + c.ours);
        Step step;
        step.edit = {"E", "0", c.kind, "0", "P9", "89"};
        step.names = "Sa,Sb,Sc";
        step.cells[0] = c.peer;
        const std::string ours[3] = {c.ours, "", ""};
        const std::string fault = UnexplainedDifference("peer-cut", step, ours);
        EXPECT_EQ(fault.empty(), c.explained) << fault;
    }
}

} // namespace
} // namespace vl::test

namespace vl::test {
namespace {

// Rows or columns the peer would not insert or remove through an array: ours must be the
// peer's state with the edit made, cells and references following the rows and columns.
TEST(StructuralPeer, AnArrayInThePeersWayExplainsOnlyTheEditMade) {
    ASSERT_TRUE(BindStatisticsBuiltins());
    struct Case {
        const char* edit;    // kind, first row or column, how many
        const char* peerDid; // unchanged, done or refused
        const char* peer;
        const char* ours;
        bool explained;
    };
    const char* peer = "A1 5\tA2 7\tB1 =SUM(A1:A2) 12\tC1 =A2 7\tE1 =A1:A2*2 10 {2x1}\tE2 14";
    const char* inserted =
        "A1 5\tA3 7\tB1 =SUM(A1:A3) 12\tC1 =A3 7\tE1 =A1:A3*2 10 {3x1}\tE2 0\tE3 14";
    // The peer's array keeps a third row, #N/A, that its result lacks.
    const char* fixed = "A1 5\tA2 7\tE1 =A1:A2*2 10 {3x1}\tE2 14\tE3 #N/A\tF1 =SUM(E1:E3) #N/A";
    const std::string insertedAndMore = std::string(inserted) + "\tZ9 1";
    const char* removedPeer =
        "A1 5\tA2 7\tA3 9\tB1 =SUM(A1:A3) 21\tC1 =A2 7\tD1 =SUM(A2:AROWMAX) 16";
    const Case cases[] = {
        {"insrows 2 1", "unchanged", peer, inserted, true},
        {"delrows 2 1", "unchanged", removedPeer,
         "A1 5\tA2 9\tB1 =SUM(A1:A2) 14\tC1 =#REF! #REF!\tD1 =SUM(A2:AROWMAX) 9", true},
        {"inscols 1 1", "unchanged", "A1 5\tB1 =A1*2 10\tC1 =SUM($A1:B1) 15",
         "B1 5\tC1 =B1*2 10\tD1 =SUM($B1:C1) 15", true},
        // The range that reached the sheet's end stops short of it.
        {"delrows 2 1", "unchanged", removedPeer,
         "A1 5\tA2 9\tB1 =SUM(A1:A2) 14\tC1 =#REF! #REF!\tD1 =SUM(A2:A2097151) 9", false},
        // A reference that did not follow its cell; a value changed beside the edit.
        {"insrows 2 1", "unchanged", peer,
         "A1 5\tA3 7\tB1 =SUM(A1:A3) 12\tC1 =A2 0\tE1 =A1:A3*2 10 {3x1}\tE2 0\tE3 14", false},
        {"insrows 2 1", "unchanged", peer,
         "A1 5\tA3 8\tB1 =SUM(A1:A3) 13\tC1 =A3 8\tE1 =A1:A3*2 10 {3x1}\tE2 0\tE3 16", false},
        {"insrows 2 1", "unchanged", peer, insertedAndMore.c_str(), false},
        // The edit on the wrong rows, or an edit the peer made.
        {"insrows 3 1", "unchanged", peer, inserted, false},
        {"insrows 2 1", "refused", peer, inserted, false},
        // The peer refused to move A1:A2 to B2 (an array cut through): ours moved it, what
        // read it follows, what read B2 lost its cell.
        {"cut A1:A2 B2", "refused", "A1 5\tA2 7\tB2 1\tC1 =SUM(A1:A2)+B2 13\tD1 =A2 7",
         "B2 5\tB3 7\tC1 =SUM(B2:B3)+#REF! #REF!\tD1 =B3 7", true},
        {"cut A1:A2 B2", "refused", "A1 5\tA2 7\tB2 1\tC1 =SUM(A1:A2)+B2 13\tD1 =A2 7",
         "B2 5\tB3 7\tC1 =SUM(B2:B3)+#REF! #REF!\tD1 =A2 0", false},
        {"cut A1:A2 B2", "refused", "A1 5\tA2 7\tB2 1\tC1 =SUM(A1:A2)+B2 13\tD1 =A2 7",
         "B2 5\tB3 7\tC1 =SUM(B2:B3)+#REF! #REF!\tD1 =B3 7\tA1 5", false},
        {"cut A1:A2 B2", "done", "A1 5\tA2 7\tB2 1\tC1 =SUM(A1:A2)+B2 13\tD1 =A2 7",
         "B2 5\tB3 7\tC1 =SUM(B2:B3)+#REF! #REF!\tD1 =B3 7", false},
        // The peer made the edit: only its arrays' fixed areas and what reads them differ.
        {"insrows 9 1", "done", fixed, "A1 5\tA2 7\tE1 =A1:A2*2 10 {2x1}\tE2 14\tF1 =SUM(E1:E3) 24",
         true},
        {"insrows 9 1", "done", fixed, "A1 5\tA2 7\tE1 =A1:A2*2 10 {2x1}\tE2 14\tF1 =SUM(E1:E3) 25",
         false},
        {"insrows 9 1", "done", fixed, "A1 5\tA2 7\tE1 =A1:A2*2 10 {2x1}\tE2 14\tF1 =SUM(E1:E2) 24",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + ": " + c.ours);
        const std::vector<std::string> edit = Split(c.edit, ' ');
        Step step;
        step.edit = {"E", "0", edit[0], "0", edit[1], edit[2]};
        step.peerUnchanged = std::string(c.peerDid) == "unchanged";
        step.peerDone = std::string(c.peerDid) == "done";
        step.names = "Sa,Sb,Sc";
        step.cells[0] = c.peer;
        const std::string ours[3] = {c.ours, "", ""};
        const std::string fault = UnexplainedDifference("arrays", step, ours);
        EXPECT_EQ(fault.empty(), c.explained) << fault;
    }
}

} // namespace
} // namespace vl::test
