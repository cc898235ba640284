// Whole-number arguments worked out where the peer takes the fraction itself or refuses it:
// the annuities over whole periods and timings, the depreciations over whole lives and
// periods, the binomial law, factorials, combinations, REPT's count and the F and t laws'
// whole degrees of freedom.
#include "tests/functions/bindall/peermodelsupport.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numeric>

namespace vl::test::peermodel {

namespace {

// Argument i as the engine reads a number, `otherwise` when it is not given; NAN when it is
// no number.
double Arg(TestBook& book, const ModelCase& m, std::size_t i, double otherwise = 0) {
    if (i >= m.args.size() || m.args[i].text.empty()) return otherwise;
    double x = 0;
    return EngineNumber(book, m.args[i], x) ? x : NAN;
}

double Whole(TestBook& book, const ModelCase& m, std::size_t i, double otherwise = 0) {
    return RoundHalfAway(Arg(book, m, i, otherwise));
}

bool Is(const ModelCase& m, long double want) {
    return Agree(m.ours, Answer{'n', double(want), ""});
}

// FV, PV, PMT and NPER with the periods whole; a rate of 0 is the plain sum.
bool Annuity(TestBook& book, const ModelCase& m) {
    // Any timing but 0 is at the start of the period, as both peers take it.
    const long double r = Arg(book, m, 0), timing = Arg(book, m, 4);
    if (std::isnan(timing)) return false;
    const long double t = timing != 0 ? 1 : 0;
    const long double k = 1 + r * t;
    if (m.name == "NPER") {
        const long double pmt = Arg(book, m, 1), pv = Arg(book, m, 2), fv = Arg(book, m, 3);
        const long double x = pmt * k / r;
        return r != 0 && Is(m, std::log((x - fv) / (x + pv)) / std::log1p(r));
    }
    const long double n = Whole(book, m, 1), a = Arg(book, m, 2), b = Arg(book, m, 3);
    // (1 + r)^n - 1 without the cancellation of a small rate.
    const long double gm1 = std::expm1(n * std::log1p(r)), g = 1 + gm1;
    if (m.name == "FV") return Is(m, r == 0 ? -(b + a * n) : -(b * g + a * k * gm1 / r));
    if (m.name == "PV") return Is(m, r == 0 ? -(b + a * n) : -(a * k * gm1 / r + b) / g);
    if (m.name == "PMT") return Is(m, r == 0 ? -(a + b) / n : -(g * a + b) / (k / r * gm1));
    return false;
}

// PPMT: the payment less the interest on the balance after the periods before, paid at the
// end of each period or, any timing but 0, at the start (the first then all principal); the
// period and the term whole. IPMT: that interest, the payments at the end of each period.
bool Principal(TestBook& book, const ModelCase& m) {
    const long double r = Arg(book, m, 0), k = Whole(book, m, 1), n = Whole(book, m, 2);
    const long double pv = Arg(book, m, 3), fv = Arg(book, m, 4), timing = Arg(book, m, 5);
    if (std::isnan(timing) || r == 0) return false;
    const long double t = timing != 0 ? 1 : 0;
    auto growth = [&](long double periods) { return std::pow(1 + r, periods); };
    const long double g = growth(n), pmt = -(pv * g + fv) * r / ((1 + r * t) * (g - 1));
    auto future = [&](long double periods) {
        return -(pv * growth(periods) + pmt * (1 + r * t) * (growth(periods) - 1) / r);
    };
    const long double interest = t == 0   ? future(k - 1) * r
                                 : k == 1 ? 0
                                          : (future(k - 2) - pmt) * r;
    return Is(m, m.name == "IPMT" ? interest : pmt - interest);
}

// RATE's answer is a rate above 0 at which the whole periods' annuity balances.
bool Rate(TestBook& book, const ModelCase& m) {
    const long double n = Whole(book, m, 0), pmt = Arg(book, m, 1), pv = Arg(book, m, 2),
                      fv = Arg(book, m, 3), t = Whole(book, m, 4);
    if (m.ours.kind != 'n' || m.ours.number <= 0) return false;
    const long double x = m.ours.number, g = std::pow(1 + x, n);
    const long double f = g * pv + pmt * (1 + x * t) * (g - 1) / x + fv;
    const long double scale = std::fabs(g * pv) + std::fabs(pmt * (1 + x * t) * (g - 1) / x);
    return std::fabs(f) <= 1e-12L * scale;
}

// DB over whole lives, periods and months; DDB keeps the book value at or above the salvage.
bool Depreciation(TestBook& book, const ModelCase& m) {
    const long double cost = Arg(book, m, 0), salvage = Arg(book, m, 1), life = Whole(book, m, 2),
                      period = Whole(book, m, 3);
    if (m.name == "DDB") {
        const long double rate = Arg(book, m, 4, 2) / life;
        const long double book = cost * std::pow(1 - rate, period - 1);
        const long double excess = std::fmax(book - salvage, 0.0L);
        return Is(m, period < life ? std::fmin(book * rate, excess) : excess);
    }
    // A period rounded to none has no depreciation: it is refused (NoPeriodLeft).
    if (period < 1) return false;
    const long double month = Whole(book, m, 4, 12);
    const long double rate = 1 - std::pow(salvage / cost, 1 / life);
    long double total = 0, d = 0;
    for (long double k = 1; k <= period; ++k) {
        d = k == 1          ? cost * rate * month / 12
            : k == life + 1 ? (cost - total) * rate * (12 - month) / 12
                            : (cost - total) * rate;
        total += d;
    }
    return Is(m, d);
}

long double LogChoose(long double n, long double k) {
    return std::lgamma(n + 1) - std::lgamma(k + 1) - std::lgamma(n - k + 1);
}

bool Binomial(TestBook& book, const ModelCase& m) {
    const long double x = Whole(book, m, 0), n = Whole(book, m, 1), p = Arg(book, m, 2);
    if (Whole(book, m, 3) != 1) return false;
    long double sum = 0;
    for (long double k = 0; k <= std::min(x, n); ++k)
        sum += std::exp(LogChoose(n, k) + k * std::log(p) + (n - k) * std::log1p(-p));
    return Is(m, sum);
}

// The regularised incomplete beta function by its continued fraction.
long double BetaFraction(long double a, long double b, long double x) {
    const long double tiny = 1e-300L;
    long double c = 1, d = 1 - (a + b) * x / (a + 1);
    d = 1 / (std::fabs(d) < tiny ? tiny : d);
    long double h = d;
    for (int i = 1; i < 10000; ++i) {
        for (int odd = 0; odd < 2; ++odd) {
            const long double e = odd ? -(a + i) * (a + b + i) * x / ((a + 2 * i) * (a + 2 * i + 1))
                                      : i * (b - i) * x / ((a + 2 * i - 1) * (a + 2 * i));
            d = 1 + e * d;
            d = 1 / (std::fabs(d) < tiny ? tiny : d);
            c = 1 + e / c;
            if (std::fabs(c) < tiny) c = tiny;
            h *= c * d;
            if (odd && std::fabs(c * d - 1) < 1e-19L) return h;
        }
    }
    return h;
}

long double IncompleteBeta(long double a, long double b, long double x) {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    const long double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) +
                                       a * std::log(x) + b * std::log1p(-x));
    if (x < (a + 1) / (a + b + 2)) return front * BetaFraction(a, b, x) / a;
    return 1 - front * BetaFraction(b, a, 1 - x) / b;
}

// FDIST is the lower tail of F at whole degrees of freedom; TINV the lower-tail quantile of t.
bool Laws(TestBook& book, const ModelCase& m) {
    if (m.name == "FDIST") {
        const long double x = Arg(book, m, 0), d1 = Whole(book, m, 1), d2 = Whole(book, m, 2);
        return Is(m, IncompleteBeta(d1 / 2, d2 / 2, d1 * x / (d1 * x + d2)));
    }
    const long double p = Arg(book, m, 0), df = Whole(book, m, 1), t = m.ours.number;
    if (m.ours.kind != 'n') return false;
    const long double tail = IncompleteBeta(df / 2, 0.5L, df / (df + t * t)) / 2;
    const long double lower = t < 0 ? tail : 1 - tail;
    return std::fabs(lower - p) <= 1e-9L * p;
}

// COMBIN chooses k of n, COMBIN2 with repetition, k not above n; GCD and LCM of whole
// numbers; FACT(n) within a formula; REPT's count whole.
bool Counting(TestBook& book, const ModelCase& m) {
    if (m.name == "COMBIN2") {
        const double n = Whole(book, m, 0), k = Whole(book, m, 1);
        if (k > n || n < 1) return IsError(m.ours, "#NUM!");
        return Is(m, std::round(std::exp(LogChoose(n + k - 1, k))));
    }
    if (m.name == "COMBIN") {
        const double n = Whole(book, m, 0), k = Whole(book, m, 1);
        if (k > n || k < 0) return IsError(m.ours, "#NUM!");
        return Is(m, std::round(std::exp(LogChoose(n, k))));
    }
    if (m.name == "GCD") {
        // Of whole numbers from 0 up; all of them 0 have none.
        long long g = 0;
        for (std::size_t i = 0; i < m.args.size(); ++i) {
            const double v = Whole(book, m, i);
            if (!(v >= 0)) return IsError(m.ours, "#NUM!");
            g = std::gcd(g, (long long)v);
        }
        return g > 0 ? Is(m, double(g)) : IsError(m.ours, "#NUM!");
    }
    if (m.name == "LCM") {
        long long l = 1;
        for (std::size_t i = 0; i < m.args.size(); ++i) {
            const long long v = std::llabs((long long)Whole(book, m, i));
            l = v == 0 ? 0 : l == 0 ? 0 : std::lcm(l, v);
        }
        return Is(m, l);
    }
    if (m.name == "REPT") {
        const double n = Whole(book, m, 1);
        std::string text;
        for (double k = 0; k < n; ++k) text += m.args[0].values.front().text;
        return n >= 0 && Agree(m.ours, Answer{'t', 0, text});
    }
    if (m.name == "FACT") {
        const std::string call = CallText(m.formula, "FACT");
        const double n = Whole(book, m, 0);
        if (call.empty() || n < 0) return false;
        const double fact = std::round(std::exp(std::lgamma(n + 1)));
        return Agree(m.ours, WithCallAnswer(book, m.formula, call, Answer{'n', fact, ""}));
    }
    return false;
}

// DAY of a DATE and HOUR of a TIME read the field rounded half away from zero.
bool FieldRead(const ModelCase& m) {
    std::string inner;
    std::vector<std::string> fields;
    if (m.args.size() != 1 || !SplitCall("=" + m.args[0].text, inner, fields) || fields.size() != 3)
        return false;
    double f[3];
    for (int i = 0; i < 3; ++i) f[i] = RoundHalfAway(std::atof(fields[std::size_t(i)].c_str()));
    if (m.name == "DAY" && inner == "DATE" && f[2] >= 1 && f[2] <= 28) return Is(m, f[2]);
    if (m.name == "HOUR" && inner == "TIME" && f[1] == 0 && f[2] == 0 && f[0] >= 0 && f[0] < 24)
        return Is(m, f[0]);
    return false;
}

} // namespace

// A payment over a term, a depreciation over a life, or one for a period, that a fraction
// below 1/2 rounds to no period at all: there is none to spread it over or to take.
bool NoPeriodLeft(TestBook& book, const ModelCase& m) {
    const std::size_t at = m.name == "PMT"                     ? 1
                           : m.name == "SYD"                   ? 2
                           : m.name == "DB" || m.name == "DDB" ? 3
                                                               : m.args.size();
    if (at >= m.args.size()) return false;
    const double given = Arg(book, m, at);
    return given != 0 && Whole(book, m, at) == 0 && IsError(m.ours, "#NUM!");
}

bool WholeArgumentsComputed(TestBook& book, const ModelCase& m) {
    const std::string& n = m.name;
    if (m.ours.kind == 'e' && NoPeriodLeft(book, m)) return true;
    if (m.ours.kind == 'e' && n != "COMBIN" && n != "COMBIN2" && n != "GCD") return false;
    if (n == "FV" || n == "PV" || n == "PMT" || n == "NPER") return Annuity(book, m);
    if (n == "RATE") return Rate(book, m);
    if (n == "PPMT" || n == "IPMT") return Principal(book, m);
    if (n == "DB" || n == "DDB") return Depreciation(book, m);
    if (n == "BINOMDIST") return Binomial(book, m);
    if (n == "FDIST" || n == "TINV") return Laws(book, m);
    if (n == "DAY" || n == "HOUR") return FieldRead(m);
    return Counting(book, m);
}

} // namespace vl::test::peermodel
