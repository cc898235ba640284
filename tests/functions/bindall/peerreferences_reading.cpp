// Reading a call's arguments as the functions' getters read them: scalars, whole numbers,
// ranges and the shapes of areas.
#include "tests/functions/bindall/peermodelsupport.h"
#include "tests/functions/bindall/peerreferences.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vl::test::reference {

using namespace peermodel;

namespace {

// A single cell reference is text without a colon that ReadArea still accepts as an area.
bool IsCell(const std::string& text) {
    Area area;
    return text.find(':') == std::string::npos && ReadArea(text, area);
}

} // namespace

// The text is treated as an area if it has a ':' or '_' or starts with '{'. For the matrix getter,
// a '{' anywhere also counts, but text starting with a quote never does, so a quoted string
// holding a colon stays a value.
bool IsAreaText(const std::string& text, Getter getter) {
    if (text.empty()) return false;
    if (getter == Getter::kMatrix)
        return text.front() != '"' && text.find_first_of(":{_") != std::string::npos;
    return text.find_first_of(":_") != std::string::npos || text.front() == '{';
}

// Empty text means omitted. Area text gives #VALUE! (7), except a lone cell outside the matrix
// getter. The matrix getter also rejects any argument whose value count is not one. Otherwise the
// first value decides the result.
Scalar ReadScalar(const Argument& a, Getter getter) {
    const bool matrix = getter == Getter::kMatrix;
    Scalar s;
    if (a.text.empty()) {
        s.omitted = true;
    } else if (matrix ? IsAreaText(a.text, getter) || a.values.size() != 1
                      : IsAreaText(a.text) && !IsCell(a.text)) {
        // The number readers keep an empty intersection's own error.
        s.error = !matrix && a.values.empty() && a.text.find('_') != std::string::npos ? 3 : 7;
    } else if (const Answer& v = a.values.front(); v.kind == 'e') {
        // An error value keeps its own code, and an error whose code reads as zero falls back to
        // 7.
        s.error = ErrorCode(v) ? ErrorCode(v) : 7;
    } else if (v.kind == 'b') {
        s.blank = true;
    } else if (v.kind == 'n') {
        s.x = v.number;
    } else if (NumericText(v.text)) {
        s.x = std::strtod(v.text.c_str(), nullptr);
        // Numeric text that parses to infinity or NaN is #NUM! only outside the matrix getter.
        if (!matrix && !std::isfinite(s.x)) s.error = 5;
    } else {
        s.error = 5; // a text that is no number, "" and blanks too
    }
    return s;
}

// Errors and omitted or blank values pass through unchanged. Outside ±2147483647 the result is
// #NUM!, and so is NaN, since the comparison fails. Otherwise the value is rounded half away from
// zero (2.5 to 3, -2.5 to -3) and checked against [low, high].
Scalar ReadWhole(const Argument& a, double low, double high, Getter getter) {
    Scalar s = ReadScalar(a, getter);
    if (s.error || s.Default()) return s;
    if (!(std::fabs(s.x) <= 2147483647.0)) {
        s.error = 5;
        return s;
    }
    s.x = RoundHalfAway(s.x);
    s.beyond = s.x < low || s.x > high;
    if (s.beyond) s.error = 5;
    return s;
}

int Take(const Scalar& s, double& out) {
    // A value rejected only for being out of range still hands back its rounded number, so callers
    // can use it beside the error.
    if (!s.Default() && (!s.error || s.beyond)) out = s.x;
    return s.error;
}

// Empty text gives given = false with no error. A single cell or area yields its values row by row
// as numbers, with rows and columns taken from the argument.
Range ReadRange(const Argument& a) {
    Range r;
    if (a.text.empty()) {
        r.given = false;
        return r;
    }
    const bool cell = IsCell(a.text);
    if (!cell && !IsAreaText(a.text)) {
        // A value where a range is asked: its own error, else #VALUE!.
        const Answer& v = a.values.front();
        r.error = v.kind == 'e' && ErrorCode(v) ? ErrorCode(v) : 7;
        return r;
    }
    // An area that carries no values, such as an empty intersection, gives code 3.
    if (a.values.empty()) {
        r.error = 3;
        return r;
    }
    r.rows = a.rows;
    r.columns = a.columns;
    if (a.text.find('_') != std::string::npos) {
        // An intersection of columns: its cells stand in one column.
        r.rows = a.values.size();
        r.columns = 1;
    }
    // Numeric text is parsed. Other text sets texts and counts as 0, as do blanks, errors and
    // booleans. A non-finite number becomes 0, so every cell keeps its place in v.
    for (const Answer& v : a.values) {
        double x = 0;
        if (v.kind == 'n')
            x = v.number;
        else if (v.kind == 't' && NumericText(v.text))
            x = std::strtod(v.text.c_str(), nullptr);
        else if (v.kind == 't')
            r.texts = true;
        r.v.push_back(std::isfinite(x) ? x : 0);
    }
    return r;
}

// Any outer parentheses are stripped first. If the rest is two areas joined by '_', the shape is
// their overlap. For example, rows 1..4 by columns 1..3 and rows 2..5 by columns 2..4 give rows
// 2..4 and columns 2..3, so 3 x 2. Disjoint areas give 0. Otherwise the argument's own rows and
// columns stand.
void ShapeOf(const Argument& a, std::size_t& rows, std::size_t& columns) {
    rows = a.rows;
    columns = a.columns;
    std::string text = a.text;
    while (text.size() > 2 && text.front() == '(' && text.back() == ')')
        text = text.substr(1, text.size() - 2);
    std::size_t cut = text.find('_');
    Area one, two;
    if (cut == std::string::npos || !ReadArea(text.substr(0, cut), one) ||
        !ReadArea(text.substr(cut + 1), two))
        return;
    int c1 = std::max(std::min(one.c1, one.c2), std::min(two.c1, two.c2));
    int c2 = std::min(std::max(one.c1, one.c2), std::max(two.c1, two.c2));
    int r1 = std::max(std::min(one.r1, one.r2), std::min(two.r1, two.r2));
    int r2 = std::min(std::max(one.r1, one.r2), std::max(two.r1, two.r2));
    rows = r2 >= r1 ? std::size_t(r2 - r1 + 1) : 0;
    columns = c2 >= c1 ? std::size_t(c2 - c1 + 1) : 0;
}

} // namespace vl::test::reference
