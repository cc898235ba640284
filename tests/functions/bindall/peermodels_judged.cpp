// The models of judgements the comparison with both peers makes: an error where the peer
// gives an error of another kind (the kinds are this system's by design); where the two peers
// part, our answer being the second peer's (Gnumeric's, cached in formula-gnumeric.tsv); and
// a lookup that finds a number equal to 15 significant digits.
#include "tests/common/tsvtext.h"
#include "tests/functions/bindall/peermodelsupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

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

std::string ErrorKinds(const ModelCase& m) {
    return Expect(m.ours.kind == 'e' && m.peer.kind == 'e', m, "an error where the peer's is one");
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
        {"error kinds", [](TestBook&, const ModelCase& m) { return ErrorKinds(m); }},
        {"second peer", [](TestBook&, const ModelCase& m) { return SecondPeerAnswer(m); }},
        {"lookups to fifteen digits", FifteenDigitLookup},
    });
}

} // namespace vl::test::peermodel
