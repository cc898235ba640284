// The models of judgements the comparison with both peers makes: an error where the peer
// gives an error of another kind for the same cause (the kinds are this system's by design);
// where the two peers part, our answer being the second peer's (Gnumeric's, cached in
// formula-gnumeric.tsv); and a lookup that finds a number equal to 15 significant digits.
#include "tests/common/tsvtext.h"
#include "tests/functions/bindall/peermodelsupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>

namespace vl::test::peermodel {

namespace {

// Gnumeric's answer to each case, by formula; kind '-' where it has none.
const std::map<std::string, Answer>& SecondPeer() {
    static const std::map<std::string, Answer> answers = [] {
        std::map<std::string, Answer> out;
        std::ifstream in(DataPath("formula-gnumeric.tsv"));
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::vector<std::string> f = Fields(line);
            if (f.size() != 3 || f[1].empty()) continue;
            Answer a{f[1][0], 0, ""};
            if (a.kind == 'n')
                a.number = std::strtod(f[2].c_str(), nullptr);
            else
                a.text = tsvtext::Unescape(f[2]);
            out[f[0]] = a;
        }
        return out;
    }();
    return answers;
}

// A part of the formula as written whose value fails, and the sound ones that stand for it
// (two, lest a sound value fail of its own as well); a text a cell holds may be read as no value.
struct Failing {
    std::string written, sound, other;
    int code = 0;
    bool cellText = false;
};

// The failing values a case holds, each with its code: an error given (in a cell, written, or a
// place that names nothing) of its own kind, an empty intersection #NULL!, a text that is no
// number given alone #NUM!. An area or array passes the errors it holds on.
void FailingValues(const ModelCase& m, std::vector<Failing>& failing) {
    auto fail = [&](const std::string& written, int kind, const std::string& sound,
                    const std::string& other, bool cellText = false) {
        failing.push_back({written, sound, other, kind, cellText});
    };
    if (m.name.empty()) {
        // Between operators: the intersections written anywhere in the formula.
        static const std::regex range(
            R"(\$?[A-Z]{1,2}\$?\d+(?::\$?[A-Z]{1,2}\$?\d+)?_\$?[A-Z]{1,2}\$?\d+(?::\$?[A-Z]{1,2}\$?\d+)?)");
        for (std::sregex_iterator it(m.formula.begin(), m.formula.end(), range), end; it != end;
             ++it)
            if (RangeFault(it->str())) fail(it->str(), 3, "Z100:Z101", "Z100:Z101");
    }
    for (const Argument& a : m.args) {
        if (RangeFault(a.text)) {
            // A failed range read as one of no values.
            fail(a.text, 3, "Z100:Z101", "Z100:Z101");
            continue;
        }
        const bool single =
            a.values.size() == 1 && a.text.find_first_of(":{_") == std::string::npos;
        int worst = 0;
        for (const Answer& v : a.values)
            worst = std::max(worst, v.kind == 'e' ? std::max(ErrorCode(v), 1) : 0);
        if (a.unnamed) worst = std::max(worst, 2);
        if (single && TextNoNumber(a.values.front())) worst = std::max(worst, 5);
        if (worst == 0) continue;
        if (single) {
            const bool cellText = a.values.front().kind == 't' && IsReference(a.text);
            fail(a.text, worst, "1", "0.5", cellText);
            continue;
        }
        const std::string array = AsArray(a, [](const Answer& v) {
            return v.kind == 'e'   ? std::string("1")
                   : v.kind == 't' ? "\"" + v.text + "\""
                                   : Number(v.number);
        });
        fail(a.text, worst, array, array);
    }
}

// The case with its failing parts made sound, evaluated here: its call with the sound
// arguments, or the formula with each failing operand replaced where it is written.
// `stand` picks the stand-in of each part.
template <class Stand>
Answer SoundCase(TestBook& book, const ModelCase& m, const std::vector<Failing>& failing,
                 Stand stand) {
    if (!m.name.empty()) {
        std::vector<std::string> texts = Texts(m);
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (const Failing& f : failing)
                if (texts[i] == f.written) texts[i] = stand(f);
        return Substituted(book, m, texts);
    }
    std::string formula = m.formula;
    for (const Failing& f : failing) {
        const std::size_t at = formula.find(f.written);
        if (!f.written.empty() && at != std::string::npos)
            formula.replace(at, f.written.size(), stand(f));
    }
    return Evaluate(book, formula, 19, 0);
}

// The models of the functions' own refusals (a parameter out of its bounds, too few values,
// areas that do not pair): where no failing value explains our error, the model of one under
// which the function's other differences are listed must work it out.
const char* const kOwnRefusals[] = {"ranked data",    "small samples",     "f test",
                                    "pair walk",      "paired positions",  "argument bounds",
                                    "domain rule",    "paired arithmetic", "moment text",
                                    "flow arguments", "largest error",     "passed errors"};

// The reasons each function's listed differences are accepted under, by the function's name.
const std::map<std::string, std::set<std::string>>& ReasonsByFunction() {
    static const std::map<std::string, std::set<std::string>> reasons = [] {
        std::map<std::string, std::set<std::string>> out;
        std::ifstream in(DataPath("peer-accepted.tsv"));
        std::string line, name;
        std::vector<std::string> args;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::vector<std::string> f = Fields(line);
            if (f.size() >= 3 && f[0] == "case" && SplitCall(f[1], name, args))
                out[name].insert(f[2]);
        }
        return out;
    }();
    return reasons;
}

bool OwnRefusal(TestBook& book, const ModelCase& m) {
    auto listed = ReasonsByFunction().find(m.name);
    if (m.ours.kind != 'e' || listed == ReasonsByFunction().end()) return false;
    for (const char* reason : kOwnRefusals) {
        auto model = Models().find(reason);
        if (listed->second.count(reason) && model != Models().end() &&
            model->second(book, m).empty())
            return true;
    }
    return false;
}

// The letters of a column numbered from 1.
std::string ColumnLetters(int column) {
    std::string letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.insert(letters.begin(), char('A' + (column - 1) % 26));
    return letters;
}

// The call with each reference that holds no number and no error (texts and empty cells only)
// replaced by empty cells of its shape, evaluated here: where our error is this one, it is the
// function's refusal of values it has none of, the texts being left out. No answer (kind '-')
// when no reference is so.
Answer EmptiedCase(TestBook& book, const ModelCase& m) {
    if (m.name.empty()) return Answer{'-', 0, ""};
    std::vector<std::string> texts = Texts(m);
    bool any = false;
    for (std::size_t i = 0; i < m.args.size(); ++i) {
        const Argument& a = m.args[i];
        if (RangeFault(a.text)) {
            // A failed range read as one of no values.
            texts[i] = "AA1000:AA1001";
            any = true;
            continue;
        }
        // An area, a cell, a meeting intersection, on this worksheet or another.
        const bool reference = IsReference(a.text) || a.text.find('!') != std::string::npos;
        if (!reference || a.values.empty() || a.unnamed) continue;
        double x = 0;
        if (std::any_of(a.values.begin(), a.values.end(), [&](const Answer& v) {
                return v.kind == 'e' || (v.kind == 'n' && ReadNumber(v, x));
            }))
            continue;
        // Far below and right of the data, where no cell is stored.
        texts[i] =
            "AA1000:" + ColumnLetters(27 + int(a.columns) - 1) + std::to_string(1000 + a.rows - 1);
        any = true;
    }
    return any ? Substituted(book, m, texts) : Answer{'-', 0, ""};
}

// An error where the peer's is one of another kind, for the same cause. The first rule that
// finds a cause in the case says which error is ours: a measure of references given an empty
// intersection #VALUE!; else the failing values that cause it (the kinds that, made sound,
// change the case's answer here), the largest code winning, or, where the call refuses the
// sound values too, the largest of their codes and its own; else the function's refusal of
// values it has none of (references of texts and empty cells read as empty cells); else the
// model of a reason the function's other differences are listed under.
std::string ErrorKinds(TestBook& book, const ModelCase& m) {
    if (m.peer.kind != 'e') return Expect(false, m, "an error where the peer gives one");
    const int ours = ErrorCode(m.ours);
    if ((m.name == "ROWS" || m.name == "COLUMNS") && m.args.size() == 1 &&
        RangeFault(m.args[0].text))
        return Expect(ours == 7, m, "a measure of no reference");
    std::vector<Failing> failing;
    FailingValues(m, failing);
    int given = 0;
    const int base = ErrorCode(Evaluate(book, m.formula, 19, 0));
    int cause = 0;
    for (int code = 1; code <= 7; ++code) {
        // The failing values of one kind made sound together.
        std::vector<Failing> kind;
        for (const Failing& f : failing)
            if (f.code == code) kind.push_back(f);
        if (kind.empty()) continue;
        const bool changes =
            ErrorCode(SoundCase(book, m, kind, [](const Failing& f) { return f.sound; })) != base ||
            ErrorCode(SoundCase(book, m, kind, [](const Failing& f) { return f.other; })) != base;
        // Texts of cells that the function reads as no value fail nothing: empty cells in
        // their place give the same, and that is no error a text gives.
        const bool readAsNone =
            std::all_of(kind.begin(), kind.end(), [](const Failing& f) { return f.cellText; }) &&
            base != code && ErrorCode(SoundCase(book, m, kind, [](const Failing&) {
                                return std::string("AA1000");
                            })) == base;
        if (readAsNone) continue;
        given = std::max(given, code);
        if (changes) cause = code;
    }
    if (cause) return Expect(ours == cause, m, "the failing values, the largest code winning");
    // The call refuses the sound values as well: its own error beside theirs.
    const int own = given == 0 ? 0 : ErrorCode(SoundCase(book, m, failing, [](const Failing& f) {
        return f.sound;
    }));
    if (own > 0)
        return Expect(ours == std::max(given, own), m, "the largest of the failing values' codes");
    const Answer emptied = EmptiedCase(book, m);
    if (emptied.kind != '-')
        return Expect(ours != 0 && ErrorCode(emptied) == ours, m, "a refusal of no values");
    return Expect(OwnRefusal(book, m), m, "the function's own refusal");
}

// Ours is the second peer's answer, and the second peer's is not the first's.
std::string SecondPeerAnswer(const ModelCase& m) {
    auto at = SecondPeer().find(m.formula);
    if (at == SecondPeer().end() || at->second.kind == '-')
        return Expect(false, m, "the second peer's answer");
    Answer second = at->second;
    if (second.kind == 'e' && second.text == "#N/A") second.text = "#N/A!";
    return Expect(Agree(m.ours, second) && !Agree(second, m.peer), m,
                  "the second peer's answer where the peers part");
}

// Lookups take numbers equal to 15 significant digits as equal: the call with the sought
// number written to 15 digits gives our answer, and the number differs from that writing.
std::string FifteenDigitLookup(TestBook& book, const ModelCase& m) {
    double x = 0;
    if (m.args.empty() || !EngineNumber(book, m.args[0], x))
        return Expect(false, m, "a number sought");
    char written[40];
    std::snprintf(written, sizeof written, "%.15g", x);
    if (std::strtod(written, nullptr) == x) return Expect(false, m, "a number past 15 digits");
    std::vector<std::string> texts = Texts(m);
    texts[0] = written;
    return Expect(Agree(Substituted(book, m, texts), m.ours), m,
                  "the lookup of the number to 15 digits (" + std::string(written) + ")");
}

} // namespace

void AddJudgedModels(std::map<std::string, Model>& models) {
    models.insert({
        {"error kinds", ErrorKinds},
        {"second peer", [](TestBook&, const ModelCase& m) { return SecondPeerAnswer(m); }},
        {"lookups to fifteen digits", FifteenDigitLookup},
    });
}

} // namespace vl::test::peermodel
