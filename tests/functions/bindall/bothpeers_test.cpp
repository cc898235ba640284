// The comparison with both peers: every generated case's answer here beside LibreOffice's
// (formula-peer.tsv) and Gnumeric's (formula-gnumeric.tsv). Where the two peers agree, ours
// must agree with them, or the difference be one this system keeps by design, or the peers be
// wrong by a listed exact or 50-digit reference. Where they part, ours must equal one of them
// or such a reference. Any other difference is a fault: those still open are listed with our
// present answer in peer-open-faults.tsv, which the test holds to exactly, so the list only
// shrinks (tools/refresh-open-faults.sh writes it anew after a mend).
#include "functions/bindall/bindall.h"
#include "tests/common/tsvtext.h"
#include "tests/functions/bindall/peeranswers.h"
#include "tests/functions/bindall/peercases.h"
#include "tests/functions/bindall/peermodels.h"
#include "tests/functions/bindall/peerreferences.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace vl::test {

namespace {

const char* const kOpenFaults = "peer-open-faults.tsv";

// Gnumeric's answers in the order of the cases; kind '-' where it has none (a formula it could
// not read as the first peer wrote it).
std::vector<Answer> ReadSecondPeer(const PeerFile& file) {
    std::vector<Answer> out;
    std::ifstream in(DataPath("formula-gnumeric.tsv"));
    EXPECT_TRUE(in.is_open());
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f = Fields(line);
        Answer a{'-', 0, ""};
        if (f.size() == 3 && !f[1].empty()) {
            a.kind = f[1][0];
            if (a.kind == 'n')
                a.number = std::strtod(f[2].c_str(), nullptr);
            else
                a.text = tsvtext::Unescape(f[2]);
        }
        if (out.size() < file.cases.size()) {
            EXPECT_EQ(f[0], file.cases[out.size()].formula) << "formula-gnumeric.tsv is stale";
        }
        out.push_back(a);
    }
    EXPECT_EQ(out.size(), file.cases.size()) << "run tools/make-formula-gnumeric.py";
    out.resize(file.cases.size(), Answer{'-', 0, ""});
    return out;
}

// Gnumeric's #NAME? for a function the first peer knows is a name lost on the way (the first
// peer writes the file Gnumeric reads): no answer.
bool SecondAnswers(const Answer& second, const Answer& first) {
    if (second.kind == '-') return false;
    return !(second.kind == 'e' && second.text == "#NAME?" &&
             !(first.kind == 'e' && first.text == "#NAME?"));
}

// Gnumeric's complex function that gives a real number is cached as that number: beside a
// complex text it stands for the text that spells it ("2" for 2).
Answer AsComplexText(const Answer& second, const Answer& beside, bool complex) {
    if (!complex || second.kind != 'n' || beside.kind != 't') return second;
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", second.number);
    return Answer{'t', 0, text};
}

// Two peers' answers agree: numbers within 1e-13 relative, texts alike, errors of one kind
// (the first peer's own numbers standing for the kinds they may mean).
bool PeersAgree(const Answer& first, const Answer& second, bool complex) {
    Answer named = AsComplexText(second, first, complex);
    if (named.kind == 'e' && named.text == "#N/A") named.text = "#N/A!";
    return Agree(named, first, complex);
}

// peer-accepted.tsv: the reason each case or function is listed under, and the references.
struct Accepted {
    std::map<std::string, std::string> functions, cases, references;
};

Accepted ReadAccepted() {
    Accepted lists;
    std::ifstream in(DataPath("peer-accepted.tsv"));
    EXPECT_TRUE(in.is_open());
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f = Fields(line);
        if (f.size() < 3) continue;
        (f[0] == "function" ? lists.functions : lists.cases)[f[1]] = f[2];
        if (f[0] == "case" && f.size() > 3) lists.references[f[1]] = f[3];
    }
    return lists;
}

// The formula calls LOOKUP (not VLOOKUP or HLOOKUP) with three arguments.
bool HasLookupOfThree(const std::string& formula) {
    for (std::size_t at = formula.find("LOOKUP("); at != std::string::npos;
         at = formula.find("LOOKUP(", at + 1)) {
        if (at > 0 && std::isalpha(static_cast<unsigned char>(formula[at - 1]))) continue;
        int depth = 0, commas = 0;
        bool quoted = false;
        for (std::size_t i = at + 6; i < formula.size(); ++i) {
            const char ch = formula[i];
            if (ch == '"') quoted = !quoted;
            if (quoted) continue;
            if (ch == '(' || ch == '{') ++depth;
            if (ch == ')' || ch == '}') --depth;
            if (depth == 1 && ch == ',') ++commas;
            if (depth == 0) break;
        }
        if (commas == 2) return true;
    }
    return false;
}

// Our ISO date text is the peer's serial number, to the second. The second peer counts a
// 29 February 1900 that never was: its serials below 61 are a day short of the first's.
bool SameDate(const Answer& ours, const Answer& peer, bool second = false) {
    const double days = second && peer.number < 61 ? peer.number + 1 : peer.number;
    return ours.kind == 't' && peer.kind == 'n' && SameMoment(ours.text, days);
}

// An ISO date of four or more year digits ("1000-07-20").
bool IsoDate(const std::string& text) {
    static const std::regex date(R"(^\d{4,}-\d{2}-\d{2}$)");
    return std::regex_match(text, date);
}

// What this system keeps by design where the peers answer otherwise, worked out from the case
// and the answers; empty when the difference is none of them. `parted` is the second peer's
// answer where the peers part, whose date ours may be as well.
std::string KeptByDesign(const PeerCase& c, const Answer& ours, const Answer& first,
                         const std::string& reason, const Answer* parted = nullptr) {
    if (ours.kind == 'e' && (first.kind == 'e' || (parted && parted->kind == 'e')))
        return "error kinds";
    if (SameDate(ours, first) || (parted && SameDate(ours, *parted, true))) return "ISO date texts";
    static const std::regex base("(^|[^A-Z])(DEC|BIN|OCT|HEX)2(BIN|OCT|HEX)\\(");
    if (ours.kind == 't' && first.kind == 't' && ours.text.size() == 10 && first.text.size() < 10 &&
        std::regex_search(c.formula, base) &&
        ours.text == std::string(10 - first.text.size(), '0') + first.text)
        return "10 digits for an empty places";
    if (reason == "dates are text" || reason == "typed dates kept as text") return "ISO date texts";
    // A date of the fields that both peers refuse (DATE(1000,2,170): years from 1000 on are
    // taken as written) is our ISO text all the same.
    if (reason == "date fields" && ours.kind == 't' && IsoDate(ours.text) && first.kind == 'e' &&
        (!parted || parted->kind == 'e'))
        return "ISO date texts";
    // NOW and TODAY give ISO texts: a number test or arithmetic on them meets a text.
    if ((ours.kind == 'e' || reason == "information rule") &&
        (c.formula.find("NOW()") != std::string::npos ||
         c.formula.find("TODAY()") != std::string::npos))
        return "ISO date texts";
    if (reason == "lower tail") return "lower-tail distributions";
    if (reason == "join precedence") return "& beside +";
    if (reason == "fraction digits") return "DOLLARFR's digits";
    if (reason == "whole numbers" || reason == "count rounding")
        return "whole-number arguments rounded half away";
    // ERRORTYPE numbers our kind of the error where the peers number theirs.
    if (reason == "error numbering" && ours.kind == 'n' && ours.number != 0 && first.kind == 'n' &&
        first.number != 0)
        return "error kinds";
    if (reason == "lookup search" && HasLookupOfThree(c.formula))
        return "three-argument LOOKUP exact";
    if (reason == "paired positions" && c.formula.find("LINEST(") != std::string::npos)
        return "LINEST's order";
    return "";
}

// A number, or a text that spells one whole ("1.5"), which a whole-number argument reads.
bool Spelled(const Answer& value) {
    if (value.kind == 'n') return true;
    if (value.kind != 't' || value.text.empty()) return false;
    char* end = nullptr;
    std::strtod(value.text.c_str(), &end);
    return *end == '\0' && !std::isspace(static_cast<unsigned char>(value.text[0]));
}

// The whole part of x as a literal: TRUNC would first round x to 15 digits as a worksheet
// does (TRUNC(0.29*100) is 29), where the peers cut the double itself (28).
std::string ExactlyTruncated(double x) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17G", std::trunc(x));
    return text;
}

// A call whose answer differs from the peer's only in that ours rounds its whole-number
// arguments half away from zero where the peer truncates them: the call with each argument
// that is a number truncated gives the peer's answer, or differs from it only as this system
// keeps by design otherwise (a date as text, 10 digits for an empty places).
bool OnlyWholeNumbersRounded(TestBook& book, const PeerCase& c, const Answer& peer, bool second,
                             const std::string& reason) {
    std::string name;
    std::vector<std::string> args;
    if (!SplitCall(c.formula, name, args)) return false;
    std::string truncated = "=" + name + "(";
    bool any = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The number FIXED and DOLLAR show is no whole number, nor is an area's or array's.
        const bool shown = ((name == "FIXED" || name == "DOLLAR") && i == 0) ||
                           args[i].find(':') != std::string::npos || args[i][0] == '{';
        const Answer value =
            shown || args[i].empty() ? Answer{'-', 0, ""} : Evaluate(book, "=" + args[i], 19, 0);
        const bool number = Spelled(value);
        truncated += (i ? "," : "") + (value.kind == 'n' ? ExactlyTruncated(value.number)
                                       : number          ? "TRUNC(" + args[i] + ")"
                                                         : args[i]);
        any = any || number;
    }
    truncated += ")";
    if (!any) return false;
    const Answer answer = Evaluate(book, truncated, 19, 0);
    if (Agree(answer, peer) || SameDate(answer, peer, second)) return true;
    const std::string kept = KeptByDesign(c, answer, peer, reason);
    return kept == "10 digits for an empty places" || kept == "error kinds";
}

// The serial number of an ISO date ("2024-02-29"), days from 30 December 1899; false for a
// text that is none.
bool IsoDateSerial(const std::string& text, double& serial) {
    static const std::regex iso(R"(^(\d{4})-(\d{2})-(\d{2})$)");
    std::smatch m;
    if (!std::regex_match(text, m, iso)) return false;
    // Days from the civil calendar's era, March first, so that February ends each year.
    long y = std::stol(m[1]), mo = std::stol(m[2]), d = std::stol(m[3]);
    if (mo < 1 || mo > 12 || d < 1 || d > 31) return false;
    auto days = [](long year, long month, long day) {
        year -= month <= 2;
        const long era = year / 400, yoe = year - era * 400;
        const long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
        return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
    };
    serial = double(days(y, mo, d) - days(1899, 12, 30));
    return true;
}

// A date typed into a cell is our ISO text where the peers keep its serial number: the call
// with each cell it names that holds such a text replaced by the serial gives the peer's
// answer (or differs from it only as this system keeps by design otherwise).
bool OnlyTypedDatesAsText(TestBook& book, const PeerCase& c, const Answer& peer, bool second) {
    static const std::regex cell(
        R"((^|[^A-Za-z0-9!:$])((?:[A-Za-z]\w*!)?[A-Z]{1,2}[0-9]+)(?![0-9:(]))");
    std::string formula, rest = c.formula;
    bool any = false;
    std::smatch m;
    while (std::regex_search(rest, m, cell)) {
        std::string written = m[2].str();
        double serial = 0;
        const Answer value = Evaluate(book, "=" + written, 19, 0);
        const bool date = value.kind == 't' && IsoDateSerial(value.text, serial);
        formula += m.prefix().str() + m[1].str() + (date ? std::to_string(long(serial)) : written);
        any = any || date;
        rest = m.suffix().str();
    }
    if (!any) return false;
    const Answer answer = Evaluate(book, formula + rest, 19, 0);
    return Agree(answer, peer) || SameDate(answer, peer, second) ||
           (answer.kind == 'e' && peer.kind == 'e');
}

// Our answer meets the listed exact or 50-digit reference of a peer fault.
bool MeetsReference(const PeerCase& c, const Answer& ours, const Accepted& lists) {
    auto at = lists.references.find(c.formula);
    if (at == lists.references.end()) return false;
    const bool complex = c.function.rfind("im", 0) == 0 || c.function == "complex";
    Answer reference = complex && ours.kind == 't'
                           ? Answer{'t', 0, at->second}
                           : Answer{'n', std::strtod(at->second.c_str(), nullptr), ""};
    return Agree(ours, reference, complex);
}

// This system's own grid, workbook tree and OFFSET's argument order, and the decided equality
// of numbers to 15 significant digits in lookups: a case listed under one of them is kept when
// the reason's model works out our answer from the case.
bool OwnProperty(TestBook& book, const PeerCase& c, const Answer& ours, const std::string& reason) {
    static const std::set<std::string> own = {"grid size", "tree paths", "argument order",
                                              "lookups to fifteen digits"};
    if (!own.count(reason)) return false;
    const ModelCase m = ReadModelCase(book, c.formula, ours, c.peer);
    const std::string differs = Models().at(reason)(book, m);
    EXPECT_EQ(differs, "") << c.formula << " (" << reason << ")";
    return differs.empty();
}

struct OpenFault {
    std::string function, stored;
};

std::map<std::string, OpenFault> ReadOpenFaults() {
    std::map<std::string, OpenFault> out;
    std::ifstream in(DataPath(kOpenFaults));
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f = Fields(line);
        EXPECT_EQ(f.size(), 4u) << kOpenFaults << " line " << number;
        if (f.size() == 4) out[f[1]] = {f[0], f[2] + '\t' + f[3]};
    }
    return out;
}

void WriteOpenFaults(const std::map<std::string, OpenFault>& faults) {
    std::ofstream out(DataPath(kOpenFaults));
    out << "# Differences from both peers (or from each where they part) that are faults still\n"
           "# open: function, formula, our answer (n number to 15 significant digits, t text, e\n"
           "# error). The comparison of both peers (bothpeers_test.cpp) fails when an answer\n"
           "# changes or a listed case agrees; written by tools/refresh-open-faults.sh.\n";
    for (const auto& [formula, fault] : faults)
        out << fault.function << '\t' << formula << '\t' << fault.stored << '\n';
}

struct Counts {
    int cases = 0, judged = 0, bothAgree = 0, oursEqual = 0, parted = 0, oursOne = 0;
    int reference = 0, failures = 0;
    int everyday = 0, everydayAgree = 0, everydayEqual = 0; // the worksheet "Book"'s cases
    std::map<std::string, int> kept, openBy;
};

void Print(const Counts& n, int open, int stale) {
    std::cout << "both peers: " << n.cases << " cases, " << n.judged
              << " with both peers' answers; the peers agree on " << n.bothAgree << ", ours equal "
              << "to them on " << n.oursEqual << "; the peers part on " << n.parted
              << ", ours one of them on " << n.oursOne << "; a peer fault by its reference "
              << n.reference << "; unlisted differences " << n.failures << "\n";
    std::cout << "  everyday worksheet: " << n.everyday << " cases, the peers agree on "
              << n.everydayAgree << ", ours equal to them on " << n.everydayEqual << "\n";
    for (const auto& [reason, count] : n.kept)
        std::cout << "  kept by design (" << reason << "): " << count << "\n";
    std::cout << "  open faults: " << open << ", listed but agreeing now: " << stale << "\n";
    for (const auto& [function, count] : n.openBy)
        std::cout << "    " << function << ": " << count << "\n";
}

} // namespace

TEST(BothPeers, EveryCaseAgreesWithBothPeersOrIsKeptByDesignOrOpen) {
    BindAllFunctions();
    PeerFile file = ReadPeerFile();
    std::vector<Answer> second = ReadSecondPeer(file);
    Accepted accepted = ReadAccepted();
    std::map<std::string, OpenFault> open = ReadOpenFaults();
    TestBook book;
    book.Sheet();
    PutData(book, file.data);
    ASSERT_TRUE(book.Recalc());
    std::vector<const PeerCase*> recalcs;
    std::vector<Answer> ours(file.cases.size());
    for (std::size_t k = 0; k < file.cases.size(); ++k) {
        if (file.cases[k].kind == "recalc")
            recalcs.push_back(&file.cases[k]);
        else
            ours[k] = Evaluate(book, file.cases[k].formula, 19, uint32_t(k));
    }
    std::vector<Answer> recalculated = EvaluateRecalculations(recalcs);
    for (std::size_t k = 0, r = 0; k < file.cases.size(); ++k)
        if (file.cases[k].kind == "recalc") ours[k] = recalculated[r++];

    Counts n;
    std::map<std::string, OpenFault> now;
    const bool write = std::getenv("BOTH_PEERS_WRITE_OPEN") != nullptr;
    for (std::size_t k = 0; k < file.cases.size(); ++k) {
        const PeerCase& c = file.cases[k];
        ++n.cases;
        // Random draws are judged by their distributions; a function the peers have none of
        // by its reference in the formula comparison.
        if (IsRandom(c.formula) || References().count(c.function)) continue;
        if (!SecondAnswers(second[k], c.peer)) continue;
        ++n.judged;
        const bool complex = c.function.rfind("im", 0) == 0 || c.function == "complex";
        const bool agree = PeersAgree(c.peer, second[k], complex);
        agree ? ++n.bothAgree : ++n.parted;
        const bool everyday = c.kind == "everyday";
        n.everyday += everyday;
        n.everydayAgree += everyday && agree;
        if (Agree(ours[k], c.peer, complex) ||
            (!agree && Agree(ours[k], AsComplexText(second[k], ours[k], complex), complex))) {
            agree ? ++n.oursEqual : ++n.oursOne;
            n.everydayEqual += everyday && agree;
            continue;
        }
        auto listed = accepted.cases.find(c.formula);
        if (listed != accepted.cases.end() && MeetsReference(c, ours[k], accepted)) {
            ++n.reference;
            continue;
        }
        auto byFunction = accepted.functions.find(c.function);
        std::string reason = listed != accepted.cases.end()           ? listed->second
                             : byFunction != accepted.functions.end() ? byFunction->second
                                                                      : "";
        std::string kept = KeptByDesign(c, ours[k], c.peer, reason, agree ? nullptr : &second[k]);
        if (kept.empty() &&
            (reason == "date fields" || reason == "base digits" || reason == "code page" ||
             reason == "fifteen digits" || reason == "ranked data" ||
             reason == "information rule") &&
            (OnlyWholeNumbersRounded(book, c, c.peer, false, reason) ||
             (!agree && OnlyWholeNumbersRounded(book, c, second[k], true, reason))))
            kept = "whole-number arguments rounded half away";
        if (kept.empty() && listed != accepted.cases.end() &&
            OwnProperty(book, c, ours[k], listed->second))
            kept = listed->second;
        if (kept.empty() && (OnlyTypedDatesAsText(book, c, c.peer, false) ||
                             (!agree && OnlyTypedDatesAsText(book, c, second[k], true))))
            kept = "ISO date texts";
        if (!kept.empty()) {
            ++n.kept[kept];
            continue;
        }
        now[c.formula] = {c.function, StoredForm(ours[k])};
        ++n.openBy[c.function];
        auto known = open.find(c.formula);
        if (write) continue;
        if (known == open.end()) {
            ++n.failures;
            ADD_FAILURE() << "line " << c.line << ": " << c.formula << " gives "
                          << Describe(ours[k]) << ", LibreOffice " << Describe(c.peer)
                          << ", Gnumeric " << Describe(second[k]);
        } else {
            EXPECT_EQ(known->second.stored, now[c.formula].stored)
                << c.formula << ": our answer changed; is it a mend or a new fault?";
        }
    }
    int stale = 0;
    for (const auto& [formula, fault] : open)
        if (!now.count(formula)) {
            ++stale;
            if (!write) ADD_FAILURE() << "an open fault agrees now (take it off): " << formula;
        }
    Print(n, int(now.size()), stale);
    if (write) WriteOpenFaults(now);
    // Both peers answer the great majority of the cases (the random matrices, which neither
    // has, are judged by their draws).
    EXPECT_GE(n.judged, 24900);
}

// A count rounded half away where the peers cut the double: the call with its argument cut
// exactly (0.29*100 is 28.999999999999996, cut to 28) gives the peer's answer, and only that.
TEST(BothPeers, WholeNumbersRoundedAreTheDifferenceOnlyWhenTheCutDoubleAgrees) {
    BindAllFunctions();
    TestBook book;
    book.Sheet();
    ASSERT_TRUE(book.Recalc());
    EXPECT_EQ(ExactlyTruncated(0.29 * 100), "28");
    EXPECT_EQ(ExactlyTruncated(-2.5), "-2");
    EXPECT_EQ(ExactlyTruncated(1e300), "1.0000000000000001E+300");
    PeerCase c;
    c.formula = "=CHAR((0.29*100))";
    EXPECT_TRUE(OnlyWholeNumbersRounded(book, c, {'t', 0, "\x1c"}, false, "code page"));
    EXPECT_FALSE(OnlyWholeNumbersRounded(book, c, {'t', 0, "\x1d"}, false, "code page"));
    c.formula = "=LEFT(\"abc\",1.5)";
    EXPECT_TRUE(OnlyWholeNumbersRounded(book, c, {'t', 0, "a"}, false, "count rounding"));
    EXPECT_FALSE(OnlyWholeNumbersRounded(book, c, {'t', 0, "ab"}, false, "count rounding"));
}

// A typed date read as its serial number gives the peers' answer: the difference is the date
// kept as text, and no other.
TEST(BothPeers, TypedDatesAreTheirOnlyDifference) {
    BindAllFunctions();
    TestBook book;
    book.Sheet();
    book.Text("F3", "2024-01-31");
    book.Text("F4", "n/a");
    book.Number("B4", 2);
    ASSERT_TRUE(book.Recalc());
    double serial = 0;
    EXPECT_TRUE(IsoDateSerial("2024-01-31", serial));
    EXPECT_EQ(serial, 45322);
    EXPECT_TRUE(IsoDateSerial("1900-03-01", serial));
    EXPECT_EQ(serial, 61);
    EXPECT_TRUE(IsoDateSerial("2024-02-29", serial));
    EXPECT_EQ(serial, 45351);
    EXPECT_FALSE(IsoDateSerial("2024-13-01", serial));
    EXPECT_FALSE(IsoDateSerial("n/a", serial));
    PeerCase c;
    c.formula = "=SIN(F3)";
    EXPECT_TRUE(OnlyTypedDatesAsText(book, c, {'n', 0.982674609228562, ""}, false));
    EXPECT_FALSE(OnlyTypedDatesAsText(book, c, {'n', 0.5, ""}, false));
    c.formula = "=F3+B4";
    EXPECT_TRUE(OnlyTypedDatesAsText(book, c, {'n', 45324, ""}, false));
    // No date named: nothing of the difference is a date's.
    c.formula = "=SIN(B4)";
    EXPECT_FALSE(OnlyTypedDatesAsText(book, c, {'n', std::sin(2.0), ""}, false));
    c.formula = "=SIN(F4)";
    EXPECT_FALSE(OnlyTypedDatesAsText(book, c, {'e', 0, "#VALUE!"}, false));
}

// The rules the comparison judges by, each way.
TEST(BothPeers, PeersAgreeAndDesignIsKeptOnlyWhereItSays) {
    EXPECT_TRUE(PeersAgree({'e', 0, "Err:502"}, {'e', 0, "#VALUE!"}, false));
    EXPECT_TRUE(PeersAgree({'e', 0, "#N/A"}, {'e', 0, "#N/A"}, false));
    EXPECT_FALSE(PeersAgree({'e', 0, "#DIV/0!"}, {'e', 0, "#VALUE!"}, false));
    EXPECT_TRUE(PeersAgree({'n', 2, ""}, {'n', 2 + 1e-14, ""}, false));
    EXPECT_FALSE(PeersAgree({'n', 2, ""}, {'n', 2.001, ""}, false));
    EXPECT_FALSE(SecondAnswers({'e', 0, "#NAME?"}, {'n', 1, ""}));
    EXPECT_TRUE(SecondAnswers({'e', 0, "#NAME?"}, {'e', 0, "#NAME?"}));
    EXPECT_FALSE(SecondAnswers({'-', 0, ""}, {'n', 1, ""}));
    EXPECT_TRUE(IsRandom("=MTXRAND2(2,,,1,3,2)"));
    EXPECT_TRUE(IsRandom("=1+RAND()"));
    EXPECT_FALSE(IsRandom("=MTXT(A1:B2)"));
    PeerCase c;
    c.formula = "=DEC2BIN(7,)";
    EXPECT_EQ(KeptByDesign(c, {'t', 0, "0000000111"}, {'t', 0, "111"}, ""),
              "10 digits for an empty places");
    EXPECT_EQ(KeptByDesign(c, {'t', 0, "0000000110"}, {'t', 0, "111"}, ""), "");
    c.formula = "=EOMONTH(Book!F3,1)";
    EXPECT_EQ(KeptByDesign(c, {'t', 0, "2024-02-29"}, {'n', 45351, ""}, ""), "ISO date texts");
    // A leap February wrong by a day is no date kept as text.
    EXPECT_EQ(KeptByDesign(c, {'t', 0, "2024-02-28"}, {'n', 45351, ""}, ""), "");
    // Where the peers part, ours may be the second peer's date, and no other.
    c.formula = "=DATE(1,1,20)";
    const Answer gnumeric{'n', 386, ""};
    EXPECT_EQ(KeptByDesign(c, {'t', 0, "1901-01-20"}, {'n', 36911, ""}, "", &gnumeric),
              "ISO date texts");
    EXPECT_EQ(KeptByDesign(c, {'t', 0, "1901-01-21"}, {'n', 36911, ""}, "", &gnumeric), "");
    EXPECT_EQ(KeptByDesign(c, {'t', 0, "1901-01-20"}, {'n', 36911, ""}, ""), "");
    // The second peer's serials before 1 March 1900 are a day short: its -2 is 29 December
    // 1899, its 60 a day that never was, its 61 1 March 1900 as the first's.
    c.formula = "=DATE(0,1,-2)";
    const Answer december{'n', -2, ""}, march{'n', 61, ""};
    EXPECT_EQ(KeptByDesign(c, {'t', 0, "1899-12-29"}, {'n', 36523, ""}, "", &december),
              "ISO date texts");
    EXPECT_EQ(KeptByDesign(c, {'t', 0, "1899-12-28"}, {'n', 36523, ""}, "", &december), "");
    EXPECT_EQ(KeptByDesign(c, {'t', 0, "1900-03-01"}, {'n', 36523, ""}, "", &march),
              "ISO date texts");
    // So may our error be of another kind than the second peer's.
    const Answer refused{'e', 0, "#VALUE!"};
    EXPECT_EQ(KeptByDesign(c, {'e', 0, "#NUM!"}, {'n', 3, ""}, "", &refused), "error kinds");
    EXPECT_EQ(KeptByDesign(c, {'e', 0, "#NUM!"}, {'n', 3, ""}, "", &gnumeric), "");
    // The clock's ISO text is no number.
    c.formula = "=ISNUMBER(NOW())";
    EXPECT_EQ(KeptByDesign(c, {'n', 0, ""}, {'n', 1, ""}, "information rule"), "ISO date texts");
    EXPECT_EQ(KeptByDesign(c, {'n', 0, ""}, {'n', 1, ""}, "lookup search"), "");
    c.formula = "=ISNUMBER(PI())";
    EXPECT_EQ(KeptByDesign(c, {'n', 0, ""}, {'n', 1, ""}, "information rule"), "");
    // ERRORTYPE of an error of our kind; no error where the peers find one is no kind.
    c.formula = "=ERRORTYPE(Book!O5)";
    EXPECT_EQ(KeptByDesign(c, {'n', 5, ""}, {'n', 7, ""}, "error numbering"), "error kinds");
    EXPECT_EQ(KeptByDesign(c, {'n', 0, ""}, {'n', 7, ""}, "error numbering"), "");
    EXPECT_EQ(KeptByDesign(c, {'n', 5, ""}, {'n', 0, ""}, "error numbering"), "");
    // A date of fields both peers refuse is ours as written; a date one of them gives is
    // judged by that date, and no other text passes.
    c.formula = "=DATE(1000,2,170)";
    const std::string fields = "date fields";
    const Answer gnumericRefuses{'e', 0, "#NUM!"};
    EXPECT_EQ(
        KeptByDesign(c, {'t', 0, "1000-07-20"}, {'e', 0, "#VALUE!"}, fields, &gnumericRefuses),
        "ISO date texts");
    EXPECT_EQ(KeptByDesign(c, {'t', 0, "1000-07-20"}, {'e', 0, "#VALUE!"}, fields),
              "ISO date texts");
    EXPECT_EQ(KeptByDesign(c, {'t', 0, "1000-07-20"}, {'e', 0, "#VALUE!"}, fields, &gnumeric), "");
    EXPECT_EQ(KeptByDesign(c, {'t', 0, "n/a"}, {'e', 0, "#VALUE!"}, fields), "");
    EXPECT_EQ(KeptByDesign(c, {'t', 0, "1000-07-20"}, {'e', 0, "#VALUE!"}, "argument bounds"), "");
}

// Gnumeric caches a complex function's real result as the number: beside our complex text it
// is the text that spells it, and beside a number it stays the number it is.
TEST(BothPeers, SecondPeersRealComplexResultIsItsText) {
    const Answer two{'n', 2, ""}, cosine{'n', -0.4161468365471424, ""};
    EXPECT_TRUE(Agree({'t', 0, "2"}, AsComplexText(two, {'t', 0, "2"}, true), true));
    EXPECT_TRUE(Agree({'t', 0, "-0.416146836547142"},
                      AsComplexText(cosine, {'t', 0, "-0.416146836547142"}, true), true));
    EXPECT_FALSE(Agree({'t', 0, "3"}, AsComplexText(two, {'t', 0, "3"}, true), true));
    EXPECT_FALSE(Agree({'t', 0, "2+i"}, AsComplexText(two, {'t', 0, "2+i"}, true), true));
    // IMABS and its kind give numbers: the number is compared as one.
    EXPECT_EQ(AsComplexText(two, {'n', 2, ""}, true).kind, 'n');
    EXPECT_EQ(AsComplexText(two, {'t', 0, "2"}, false).kind, 'n');
    EXPECT_TRUE(PeersAgree({'t', 0, "5"}, {'n', 5, ""}, true));
    EXPECT_FALSE(PeersAgree({'t', 0, "5"}, {'n', 5, ""}, false));
    EXPECT_FALSE(PeersAgree({'t', 0, "5-i"}, {'n', 5, ""}, true));
}

// A call whose whole-number arguments ours rounds and the peer truncates differs by that
// alone when the call with truncated arguments gives the peer's answer; any other difference
// stays.
TEST(BothPeers, RoundedWholeNumbersAreTheirOnlyDifference) {
    BindAllFunctions();
    TestBook book;
    book.Sheet();
    PeerCase c;
    const std::string date = "date fields", base = "base digits";
    c.formula = "=DATE(2024,1,1.5)";
    EXPECT_TRUE(OnlyWholeNumbersRounded(book, c, {'n', 45292, ""}, false, date));  // 2024-01-01
    EXPECT_FALSE(OnlyWholeNumbersRounded(book, c, {'n', 45293, ""}, false, date)); // ours
    c.formula = "=DATE(30.5,2.5,1)";
    EXPECT_TRUE(OnlyWholeNumbersRounded(book, c, {'n', 10990, ""}, false, date)); // 1930-02-01
    // The second peer's 1 January 1900 is its serial 1.
    c.formula = "=DATE(0.5,1,1.5)";
    EXPECT_TRUE(OnlyWholeNumbersRounded(book, c, {'n', 1, ""}, true, date));
    EXPECT_FALSE(OnlyWholeNumbersRounded(book, c, {'n', 1, ""}, false, date));
    c.formula = "=DATE(2024,1,1.5)+1";
    EXPECT_FALSE(OnlyWholeNumbersRounded(book, c, {'n', 45293, ""}, false, date));
    c.formula = "=DEC2HEX(2.9,3)";
    EXPECT_TRUE(OnlyWholeNumbersRounded(book, c, {'t', 0, "002"}, false, base));
    EXPECT_FALSE(OnlyWholeNumbersRounded(book, c, {'t', 0, "003"}, false, base));
    c.formula = "=FIXED(3,1.9,2)";
    EXPECT_TRUE(OnlyWholeNumbersRounded(book, c, {'t', 0, "3.0"}, false, "fifteen digits"));
    // FIXED's number is shown as it is: its rounding is no whole-number argument's.
    c.formula = "=FIXED(1.5,,0)";
    EXPECT_FALSE(OnlyWholeNumbersRounded(book, c, {'t', 0, "1.00"}, false, "fifteen digits"));
    c.formula = "=CHAR(65.5)";
    EXPECT_TRUE(OnlyWholeNumbersRounded(book, c, {'t', 0, "A"}, false, "code page"));
    EXPECT_FALSE(OnlyWholeNumbersRounded(book, c, {'t', 0, "B"}, false, "code page"));
    c.formula = "=DEC2OCT(2.9,)";
    EXPECT_TRUE(OnlyWholeNumbersRounded(book, c, {'t', 0, "2"}, false, base));
    c.formula = "=BIN2HEX(\"1\",0.5)";
    EXPECT_TRUE(OnlyWholeNumbersRounded(book, c, {'e', 0, "#NUM!"}, false, base));
    EXPECT_FALSE(OnlyWholeNumbersRounded(book, c, {'t', 0, "1"}, false, base));
    // A rank rounded where the peer truncates it; the data themselves are not truncated.
    const std::string ranked = "ranked data";
    c.formula = "=SMALL({3,1,2},1.5)";
    EXPECT_TRUE(OnlyWholeNumbersRounded(book, c, {'n', 1, ""}, false, ranked));
    EXPECT_FALSE(OnlyWholeNumbersRounded(book, c, {'n', 2, ""}, false, ranked));
    c.formula = "=SMALL({0.5,1.5,2.5},0.5)";
    EXPECT_TRUE(OnlyWholeNumbersRounded(book, c, {'e', 0, "#VALUE!"}, false, ranked));
    EXPECT_FALSE(OnlyWholeNumbersRounded(book, c, {'n', 0.5, ""}, false, ranked));
    // Whole arguments leave nothing to truncate: another answer is another fault.
    c.formula = "=BIN2HEX(\"11\",1)";
    EXPECT_FALSE(OnlyWholeNumbersRounded(book, c, {'t', 0, "4"}, false, base));
    // A text that spells a number is truncated as that number: ISEVEN("1.5") rounds to 2
    // where the peer truncates to 1; a text that spells none is left as it is.
    const std::string information = "information rule";
    c.formula = "=ISEVEN(\"1.5\")";
    EXPECT_TRUE(OnlyWholeNumbersRounded(book, c, {'n', 0, ""}, true, information));
    EXPECT_FALSE(OnlyWholeNumbersRounded(book, c, {'n', 1, ""}, true, information));
    c.formula = "=ISEVEN(\"1.5x\")";
    EXPECT_FALSE(OnlyWholeNumbersRounded(book, c, {'n', 0, ""}, true, information));
    EXPECT_TRUE(Spelled({'t', 0, "1.5"}));
    EXPECT_TRUE(Spelled({'n', 1.5, ""}));
    EXPECT_FALSE(Spelled({'t', 0, " 1.5"}));
    EXPECT_FALSE(Spelled({'t', 0, ""}));
    EXPECT_FALSE(Spelled({'e', 0, "#NUM!"}));
}

} // namespace vl::test
