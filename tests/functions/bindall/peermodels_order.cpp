// The model of OFFSET's argument order: width before height here, height before width in the
// peers, which stored formulas rely on.
#include "tests/functions/bindall/peermodelsupport.h"

#include <string>
#include <utility>
#include <vector>

namespace vl::test::peermodel {

namespace {

constexpr int kCaseColumn = 19; // T: each case stands in its own row of this column there

// The range an OFFSET call builds, asked of the engine: its first row and column (1-based)
// and its size; false when the call gives an error (`error` then holds it).
struct Built {
    double row = 0, column = 0, rows = 0, columns = 0;
};

bool Build(TestBook& book, const std::string& call, Built& out, Answer& error) {
    double* parts[] = {&out.row, &out.column, &out.rows, &out.columns};
    const char* asks[] = {"=MIN(ROW(", "=MIN(COLUMN(", "=ROWS((", "=COLUMNS(("};
    for (int i = 0; i < 4; ++i) {
        const Answer a = Evaluate(book, asks[i] + call + "))", kCaseColumn, 0);
        if (a.kind != 'n') {
            error = a;
            return false;
        }
        *parts[i] = a.number;
    }
    return true;
}

// A range of several cells read in a case's place: one row across the case column is that
// row's cell of the column (`cell` gets its row, 1-based); anything else is #VALUE!.
bool AcrossCaseColumn(const Built& b, int& cell) {
    const double column = kCaseColumn + 1;
    if (b.rows != 1 || b.column > column || b.column + b.columns - 1 < column) return false;
    cell = int(b.row);
    return true;
}

// The call as written gives our answer from this book, whose case column is empty; the call
// with width and height swapped gives the peer's from the peer's book, whose case column
// holds each case's answer in its row.
std::string ArgumentOrder(TestBook& book, const ModelCase& m) {
    if (m.name != "OFFSET" || m.args.size() != 5) return Expect(false, m, "OFFSET's five arguments");
    std::vector<std::string> swapped = Texts(m);
    std::swap(swapped[3], swapped[4]);
    const std::string asWritten = JoinCall(m.name, Texts(m)).substr(1);
    const std::string asPeers = JoinCall(m.name, swapped).substr(1);
    Built ours, peers;
    Answer ourError, peerError;
    const bool oursBuilt = Build(book, asWritten, ours, ourError);
    const bool peersBuilt = Build(book, asPeers, peers, peerError);
    if (!oursBuilt || !peersBuilt || ours.rows * ours.columns < 2 ||
        peers.rows * peers.columns < 2)
        return Expect(false, m, "ranges of several cells both ways");
    static const PeerFile file = ReadPeerFile();
    const Answer refused{'e', 0, "#VALUE!"};
    int row = 0;
    Answer wantOurs = refused, wantPeer = refused;
    if (AcrossCaseColumn(ours, row)) wantOurs = Evaluate(book, "=T" + std::to_string(row), 0, 0);
    if (AcrossCaseColumn(peers, row)) {
        if (row < 1 || std::size_t(row) > file.cases.size() || file.cases[row - 1].kind == "recalc")
            return Expect(false, m, "a case in the peer's place");
        wantPeer = file.cases[std::size_t(row - 1)].peer;
    }
    if (wantOurs.kind == 'b') wantOurs = Answer{'n', 0, ""};
    return Expect(Agree(m.ours, wantOurs) && Agree(wantPeer, m.peer), m,
                  "the call in our order here and in the peer's order there");
}

} // namespace

void AddOrderModels(std::map<std::string, Model>& models) {
    models.insert({{"argument order", ArgumentOrder}});
}

} // namespace vl::test::peermodel
