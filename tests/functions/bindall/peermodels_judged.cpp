// The models of two judgements the comparison with both peers makes: an error where the peer
// gives an error of another kind (the kinds are this system's by design), and, where the two
// peers part, our answer being the second peer's (Gnumeric's, cached in formula-gnumeric.tsv).
#include "tests/common/tsvtext.h"
#include "tests/functions/bindall/peermodelsupport.h"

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

} // namespace

void AddJudgedModels(std::map<std::string, Model>& models) {
    models.insert({
        {"error kinds", [](TestBook&, const ModelCase& m) { return ErrorKinds(m); }},
        {"second peer", [](TestBook&, const ModelCase& m) { return SecondPeerAnswer(m); }},
    });
}

} // namespace vl::test::peermodel
