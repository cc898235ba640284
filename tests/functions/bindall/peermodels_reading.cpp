// The models of how arguments are read: dates, texts, errors, ranges, whole numbers and truth
// values, and the value-list statistics' reading.
#include "tests/functions/bindall/peermodelsupport.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <regex>
#include <set>

namespace vl::test::peermodel {

namespace {

// A number, truth value or text other than an ISO date or time where a date is asked:
// #VALUE!.
std::string DatesAreText(const ModelCase& m) {
    bool notDate = AnyValue(m, [](const Answer& v) {
        return v.kind == 'n' || v.kind == 'b' || (v.kind == 't' && !IsoMoment(v));
    });
    return Expect(notDate && IsError(m.ours, "#VALUE!"), m, "a value that is no ISO date");
}

// A text that spells a number, written or in a cell named alone, is that number: our answer is
// the call's with each such text replaced by its number.
std::string NumericTextRead(TestBook& book, const ModelCase& m) {
    std::string name;
    std::vector<std::string> texts;
    if (!SplitCall(m.formula, name, texts) || texts.size() != m.args.size())
        return Expect(false, m, "a call");
    bool replaced = false;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const Argument& a = m.args[i];
        double x = 0;
        const bool single =
            a.values.size() == 1 && a.text.find_first_of(":{_") == std::string::npos;
        if (single && a.values[0].kind == 't' && ReadNumber(a.values[0], x)) {
            texts[i] = Number(x);
            replaced = true;
        }
    }
    if (!replaced) return Expect(false, m, "a numeric text");
    return Expect(Agree(m.ours, Evaluate(book, JoinCall(name, texts), 19, 0)), m,
                  "the call on the texts' numbers");
}

// The moment statistics: a text that is no number anywhere among the values is #NUM!.
std::string MomentText(const ModelCase& m) {
    return Expect(IsError(m.ours, "#NUM!") && AnyValue(m, TextNoNumber), m,
                  "a text that is no number among the values");
}

// Whole-number arguments are rounded half away from zero here and cut toward zero by the
// peer; an empty one takes the function's default here and is 0 there. Our answer is ours at
// the rounded arguments, the peer's ours at the cut ones, for some of the arguments that are
// no whole number or empty.
// Whole-number arguments the peer takes as given, for functions of a closed form: SYD's
// (cost - salvage)(life - period + 1)·2 / (life (life + 1)), SLN's (cost - salvage) / life and
// SERIESSUM's sum of a(i)·x^(n + i·m) over the coefficients' stored cells. Ours is the form at
// those arguments rounded half away from zero, the peer's at them as given.
bool FractionTakenByPeer(const ModelCase& m) {
    if (m.ours.kind != 'n' || m.peer.kind != 'n') return false;
    const bool series = m.name == "SERIESSUM";
    const std::size_t count = m.name == "SYD" || series ? 4 : m.name == "SLN" ? 3 : 0;
    if (count == 0 || m.args.size() != count) return false;
    double x[4] = {0, 0, 0, 0};
    for (std::size_t i = 0; i < (series ? 3 : count); ++i)
        if (!ReadNumber(m.args[i].values.front(), x[i])) return false;
    std::vector<double> coefficients;
    if (series)
        for (const Answer& v : m.args[3].values) {
            double a = 0;
            if (v.kind == 'b') continue;
            if (!ReadNumber(v, a)) return false;
            coefficients.push_back(a);
        }
    auto form = [&](bool rounded) {
        auto at = [&](int i) { return rounded ? RoundHalfAway(x[i]) : x[i]; };
        if (m.name == "SLN") return (x[0] - x[1]) / at(2);
        if (m.name == "SYD") return (x[0] - x[1]) * (at(2) - at(3) + 1) * 2 / (at(2) * (at(2) + 1));
        double sum = 0;
        for (std::size_t i = 0; i < coefficients.size(); ++i)
            sum += coefficients[i] * std::pow(x[0], at(1) + double(i) * at(2));
        return sum;
    };
    return Agree(m.ours, Answer{'n', form(true), ""}) &&
           Agree(m.peer, Answer{'n', form(false), ""});
}

std::string WholeNumbers(TestBook& book, const ModelCase& m) {
    if (FractionTakenByPeer(m) || WholeArgumentsComputed(book, m)) return {};
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < m.args.size(); ++i) {
        const Argument& a = m.args[i];
        // A number, or a text that is one (read as that number), with a fraction.
        double x = 0;
        bool fraction = a.values.size() == 1 && a.values[0].kind != 'b' &&
                        ReadNumber(a.values[0], x) && x != std::trunc(x);
        if (fraction || a.text.empty()) candidates.push_back(i);
    }
    if (m.name.empty() || candidates.empty() || candidates.size() > 6)
        return Expect(false, m, "whole numbers rounded half away from zero");
    for (unsigned subset = 1; subset < (1u << candidates.size()); ++subset) {
        std::vector<std::string> ours, peers;
        for (const Argument& a : m.args) ours.push_back(a.text), peers.push_back(a.text);
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            if (!(subset & (1u << k))) continue;
            std::size_t i = candidates[k];
            if (m.args[i].text.empty()) {
                ours[i] = "\x01";
                peers[i] = "0";
            } else {
                ours[i] = "ROUND(" + m.args[i].text + ",0)";
                peers[i] = "TRUNC(" + m.args[i].text + ")";
            }
        }
        // An empty argument left out: only trailing ones can be.
        while (!ours.empty() && ours.back() == "\x01") ours.pop_back();
        if (std::find(ours.begin(), ours.end(), "\x01") != ours.end()) continue;
        Answer cut = Evaluate(book, JoinCall(m.name, peers), 19, 0);
        bool peerMet = Agree(cut, m.peer) || (cut.kind == 't' && m.peer.kind == 'n' &&
                                              SameMoment(cut.text, m.peer.number));
        // The subset is rounded as the engine rounds it: rounding it first changes nothing.
        Answer rounded = Evaluate(book, JoinCall(m.name, ours), 19, 0);
        if (Agree(m.ours, rounded) && Agree(Evaluate(book, m.formula, 19, 0), rounded) && peerMet)
            return {};
    }
    return Expect(false, m, "whole numbers rounded half away from zero");
}

// NOW and TODAY: the peer's serial was taken when its answers were cached, so their cases ask
// what the clock leaves alone (the answer is a text, of the length of an ISO date or moment);
// the answer itself is judged here against the clock's serial taken at the same run: NOW's
// time of day, TODAY's date.
std::string ClockDates(TestBook& book, const ModelCase& m, const std::smatch& call) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const double seconds = double(now) + double(local.tm_gmtoff) + 25569.0 * 86400;
    const Answer answer = Evaluate(book, "=" + call[2].str() + "()", 19, 0);
    bool met = false;
    for (int k = -2; k <= 2; ++k) {
        const double serial = (seconds + k) / 86400;
        const double moment = call[2] == "TODAY" ? std::floor(serial) : serial - std::floor(serial);
        met = met || (answer.kind == 't' && SameMoment(answer.text, moment));
    }
    if (!met) return Expect(false, m, "the clock's moment as an ISO text");
    const double expected = call[1] == "ISTEXT" ? 1 : double(answer.text.size());
    return Expect(Agree(m.ours, Answer{'n', expected, ""}), m, "the ISO text of the clock");
}

// Arithmetic on a date typed as an ISO text meets a text that is no number, where the peer
// reads the date's serial number: the formula with each such date that is an operand of
// +, -, *, / or ^ written as another text that is no number gives our answer, an error.
std::string DateArithmetic(TestBook& book, const ModelCase& m) {
    static const std::regex cell(
        R"((^|[^A-Za-z0-9!:$])((?:[A-Za-z]\w*!)?[A-Z]{1,2}[0-9]+)(?![0-9:(]))");
    static const std::string operators = "+-*/^";
    std::string formula, rest = m.formula;
    bool any = false;
    std::smatch at;
    while (std::regex_search(rest, at, cell)) {
        const std::string written = at[2].str(), after = at.suffix().str();
        const bool operand =
            (at[1].length() && operators.find(at[1].str()[0]) != std::string::npos) ||
            (!after.empty() && operators.find(after[0]) != std::string::npos);
        const bool date = operand && IsoMoment(Evaluate(book, "=" + written, 19, 0));
        formula += at.prefix().str() + at[1].str() + (date ? "\"n/a\"" : written);
        any = any || date;
        rest = after;
    }
    const bool met =
        any && m.ours.kind == 'e' && Agree(m.ours, Evaluate(book, formula + rest, 19, 0));
    return Expect(met, m, "arithmetic on a date that is text");
}

// A date or time function's answer is an ISO text, the peer's serial number to the second;
// where it is given no date it is #VALUE!; arithmetic on a date that is text fails as on any
// other text.
std::string TypedDates(TestBook& book, const ModelCase& m) {
    static const std::regex clock(R"(^=(ISTEXT|LEN)\((NOW|TODAY)\(\)\)$)");
    std::smatch call;
    if (std::regex_match(m.formula, call, clock)) return ClockDates(book, m, call);
    if (m.ours.kind == 't' && m.peer.kind == 'n' && SameMoment(m.ours.text, m.peer.number))
        return {};
    if (m.ours.kind == 'e' && !IsError(m.ours, "#VALUE!")) return DateArithmetic(book, m);
    return DatesAreText(m);
}

// ERRORTYPE: the number of the error its argument gives, 1 for #DIV/0! to 12 for #SYNTAX!,
// 0 for no error.
std::string ErrorNumbering(TestBook& book, const ModelCase& m) {
    static const char* const kinds[] = {"#DIV/0!", "#NAME?", "#NULL!",  "#N/A!",
                                        "#NUM!",   "#REF!",  "#VALUE!", "#MEMORY!",
                                        "#FILL!",  "#CIRC!", "#IMPL!",  "#SYNTAX!"};
    if (m.name != "ERRORTYPE" || m.args.size() != 1) return Expect(false, m, "the error's number");
    Answer given = Evaluate(book, "=" + m.args[0].text, 19, 0);
    double number = 0;
    for (int k = 0; k < 12; ++k)
        if (IsError(given, kinds[k])) number = k + 1;
    return Expect(Agree(m.ours, Answer{'n', number, ""}), m, "the error's number");
}

// Of several failing arguments the error of the largest code wins (the codes number the
// kinds from #DIV/0! to #SYNTAX!): the largest of the errors given and of the one the call
// itself gives with a sound value (1 or 0.5) in place of each argument that gives an error.
std::string LargestError(TestBook& book, const ModelCase& m) {
    // Between operators a text that is no number fails as #NUM!.
    std::string name;
    std::vector<std::string> ignored;
    const bool operators = !SplitCall(m.formula, name, ignored);
    int given = 0;
    for (const Argument& a : m.args)
        for (const Answer& v : a.values)
            given = std::max(given, operators && TextNoNumber(v) ? 5 : ErrorCode(v));
    if (given == 0) return Expect(false, m, "the largest error code");
    int own = 0;
    // The call's own error does not hang on the value standing in: the least of two.
    for (const char* sound : {"1", "0.5"}) {
        if (operators) break;
        std::vector<std::string> texts = Texts(m);
        for (std::size_t i = 0; i < m.args.size(); ++i) {
            const Argument& a = m.args[i];
            if (a.values.size() == 1 && a.values.front().kind == 'e')
                texts[i] = sound;
            else if (std::any_of(a.values.begin(), a.values.end(),
                                 [](const Answer& v) { return v.kind == 'e'; }))
                texts[i] = AsArray(a, [sound](const Answer& v) {
                    return v.kind == 'e'   ? std::string(sound)
                           : v.kind == 't' ? "\"" + v.text + "\""
                                           : Number(v.number);
                });
        }
        const int code = ErrorCode(Substituted(book, m, texts));
        own = *sound == '1' ? code : std::min(own, code);
    }
    return Expect(ErrorCode(m.ours) == std::max(given, own), m, "the largest error code");
}

// A truth value is a whole number rounded half away from zero; a negative one, one past
// 2,147,483,647 or a text that is no number is #NUM!, the largest error code winning.
std::string TruthRule(TestBook& book, const ModelCase& m) {
    static const std::vector<std::string> kinds = {"#DIV/0!", "#NAME?", "#NULL!", "#N/A!",
                                                   "#NUM!",   "#REF!",  "#VALUE!"};
    const bool condition = m.name == "IF";
    std::size_t read = condition ? 1 : m.args.size();
    int worst = 0;
    bool all = true, any = false, seen = false;
    for (std::size_t i = 0; i < read && i < m.args.size(); ++i)
        for (const Answer& v : m.args[i].values) {
            double x = 0;
            if (v.kind == 'b') continue;
            if (v.kind == 'e') {
                auto at = std::find(kinds.begin(), kinds.end(), v.text);
                worst = std::max(worst, at == kinds.end() ? 5 : int(at - kinds.begin()) + 1);
                continue;
            }
            // The empty text (or one of blanks) is 0.
            bool empty = v.kind == 't' && v.text.find_first_not_of(' ') == std::string::npos;
            if (!empty && !ReadNumber(v, x)) {
                worst = std::max(worst, 5);
                continue;
            }
            double r = RoundHalfAway(x);
            if (r < 0 || r > 2147483647.0) {
                worst = std::max(worst, 5);
                continue;
            }
            seen = true;
            all = all && r != 0;
            any = any || r != 0;
        }
    if (worst)
        return Expect(IsError(m.ours, kinds[std::size_t(worst - 1)].c_str()), m,
                      "the largest error");
    Answer want{'n', 0, ""};
    // AND and OR of no value at all (an empty cell) are #N/A!.
    if ((m.name == "AND" || m.name == "OR") && !seen)
        want = Answer{'e', 0, "#N/A!"};
    else if (m.name == "AND")
        want.number = seen && all;
    else if (m.name == "OR")
        want.number = any;
    else if (m.name == "NOT")
        want.number = !any;
    else if (condition) {
        std::size_t branch = any ? 1 : 2;
        want = branch < m.args.size() && !m.args[branch].text.empty()
                   ? Evaluate(book, "=" + m.args[branch].text, 19, 0)
                   : Answer{'n', 0, ""};
    } else {
        return Expect(false, m, "a truth function");
    }
    return Expect(Agree(m.ours, want), m, "truth values rounded half away from zero");
}

// A number compared with a text is #VALUE!: the comparison converts neither. The sides of
// the formula's comparison (inside IF's condition too) are read here.
std::string TextAgainstNumber(TestBook& book, const ModelCase& m) {
    std::string expression = m.formula.substr(1);
    std::string name;
    std::vector<std::string> args;
    if (SplitCall(m.formula, name, args) && name == "IF" && !args.empty()) expression = args[0];
    static const std::regex comparison(R"re(^(.*?)(<=|>=|<>|=|<|>)(.*)$)re");
    std::smatch parts;
    if (!std::regex_match(expression, parts, comparison)) return Expect(false, m, "a comparison");
    Answer left = Evaluate(book, "=" + parts[1].str(), 19, 0);
    Answer right = Evaluate(book, "=" + parts[3].str(), 19, 0);
    bool mixed = (left.kind == 'n' && right.kind == 't') || (left.kind == 't' && right.kind == 'n');
    return Expect(mixed && IsError(m.ours, "#VALUE!"), m, "a number compared with a text");
}

// The information functions read a number, a numeric text or the empty text (0), round it
// half away from zero, and pass an error on; a text that is no number is #NUM! where a
// number is asked.
std::string InformationRule(const ModelCase& m) {
    if (m.args.size() != 1 || m.args[0].values.size() != 1) return Expect(false, m, "one value");
    const Answer& v = m.args[0].values.front();
    if (v.kind == 'e') return Expect(Agree(m.ours, v), m, "the error passed on");
    double x = 0;
    bool number = ReadNumber(v, x) || v.kind == 'b' ||
                  (v.kind == 't' && v.text.find_first_not_of(' ') == std::string::npos);
    const std::string& n = m.name;
    Answer want{'n', 0, ""};
    if (n == "ISBLANK")
        want.number = v.kind == 'b' || (v.kind == 't' && v.text.empty());
    else if (n == "TYPE")
        want.number = v.kind == 'b' ? 0 : v.kind == 'n' ? 1 : 2;
    else if (n == "ISNUMBER")
        want.number = number;
    else if (n == "ISTEXT")
        want.number = v.kind == 't';
    else if (n == "ISNONTEXT")
        want.number = v.kind != 't';
    else if (!number)
        want = Answer{'e', 0, "#NUM!"};
    else if (n == "N")
        want.number = x;
    else if (n == "ISLOGICAL")
        want.number = RoundHalfAway(x) == 0 || RoundHalfAway(x) == 1;
    else if (n == "ISEVEN")
        want.number = std::fmod(RoundHalfAway(x), 2) == 0;
    else if (n == "ISODD")
        want.number = std::fmod(RoundHalfAway(x), 2) != 0;
    else
        return Expect(false, m, "an information function");
    return Expect(Agree(m.ours, want), m, "the value read as a rounded number");
}

// COUNT counts numbers and numeric texts, an empty cell named alone too, never errors; COUNTA every
// argument given and every stored cell of an area.
std::string CountReading(const ModelCase& m) {
    double count = 0;
    for (const Argument& a : m.args) {
        // An intersection of one cell is that cell named alone.
        const bool area =
            a.values.size() > 1 || a.text.find('{') != std::string::npos ||
            (a.text.find(':') != std::string::npos && a.text.find('_') == std::string::npos);
        for (const Answer& v : a.values) {
            double x = 0;
            if (m.name == "COUNTA")
                count += area ? v.kind != 'b' : !a.text.empty() && !a.unnamed;
            else if (area)
                count += v.kind != 'e' && ReadNumber(v, x);
            else
                count += !a.text.empty() && v.kind != 'b' && v.kind != 'e' && !TextNoNumber(v);
        }
    }
    return Expect(Agree(m.ours, Answer{'n', count, ""}), m, "the values counted");
}

} // namespace

void AddReadingModels(std::map<std::string, Model>& models) {
    models.insert({
        {"dates are text", [](TestBook&, const ModelCase& m) { return DatesAreText(m); }},
        {"numeric text", NumericTextRead},
        {"moment text", [](TestBook&, const ModelCase& m) { return MomentText(m); }},
        {"whole numbers", WholeNumbers},
        {"error numbering", ErrorNumbering},
        {"information rule", [](TestBook&, const ModelCase& m) { return InformationRule(m); }},
        {"count reading", [](TestBook&, const ModelCase& m) { return CountReading(m); }},
        {"text against number", TextAgainstNumber},
        {"truth rule", TruthRule},
        {"largest error", LargestError},
        {"typed dates kept as text", TypedDates},
        {"count rounding", WholeNumbers},
    });
}

} // namespace vl::test::peermodel
