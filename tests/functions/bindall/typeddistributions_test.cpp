// The distributions and tests typed as a user types them, answering as both peers do: a
// cumulative flag is a truth value, a parameter that is "" or an empty cell meets its
// bounds, a count outside a distribution's support is refused, PROB wants a distribution,
// FTEST is two-tailed, an error in a t test's sample is its result, CHITEST2 pairs as array
// arithmetic does.
#include "tests/functions/bindall/typedbook.h"

namespace vl::test {

namespace {

using Cells = std::vector<std::pair<const char*, const char*>>;

} // namespace

TEST(TypedDistributions, ACumulativeFlagIsATruthValue) {
    const Cells cells = {{"A1", "TRUE"}, {"A2", "=\"TRUE\""}, {"A3", "=\"\""}, {"A4", "-2"}};
    CheckTyped({
        {{}, "=NORMDIST(42,40,1.5,1)", "0.908788780274132"},
        {{}, "=NORMDIST(42,40,1.5,2)", "0.908788780274132"},
        {{}, "=NORMDIST(42,40,1.5,0.3)", "0.908788780274132"},
        {{}, "=NORMDIST(42,40,1.5,-1E-300)", "0.908788780274132"},
        {{}, "=NORMDIST(42,40,1.5,0)", "0.109340049783996"},
        {{}, "=NORMDIST(42,40,1.5,\"TRUE\")", "0.908788780274132"},
        {{}, "=NORMDIST(42,40,1.5,\"false\")", "0.109340049783996"},
        {{}, "=NORMDIST(42,40,1.5,\"1\")", "0.908788780274132"},
        {{}, "=NORMDIST(42,40,1.5,\"yes\")", "#NUM!"},
        {{}, "=NORMDIST(42,40,1.5,\"TRUEX\")", "#NUM!"},
        {{}, "=NORMDIST(42,40,1.5,\"FALSE1\")", "#NUM!"},
        {{}, "=NORMDIST(42,40,1.5,\"\")", "#NUM!"},
        {{}, "=NORMDIST(42,40,1.5,)", "0.109340049783996"},
        {cells, "=NORMDIST(42,40,1.5,A1)", "0.908788780274132"},
        {cells, "=NORMDIST(42,40,1.5,A2)", "0.908788780274132"},
        {cells, "=NORMDIST(42,40,1.5,A3)", "#NUM!"},
        {cells, "=NORMDIST(42,40,1.5,A4)", "0.908788780274132"},
        {cells, "=NORMDIST(42,40,1.5,B9)", "0.109340049783996"},
        {{}, "=EXPONDIST(0.5,3,2)", "0.77686983985157"},
        {{}, "=POISSON(2,5,\"true\")", "0.124652019483081"},
        {{}, "=WEIBULL(105,20,100,-1)", "0.929581390069277"},
        {{}, "=BINOMDIST(2,4,0.5,0.3)", "0.6875"},
    });
}

// A parameter that is "" is no number; an empty cell is 0 and meets the bounds as 0 does.
TEST(TypedDistributions, EmptyParametersMeetTheirBounds) {
    const Cells cells = {{"A1", "=\"\""}, {"A2", "1"}, {"A3", "=\"12\""}};
    CheckTyped({
        {{}, "=NORMSDIST(\"\")", "#NUM!"},
        {{}, "=FISHER(\"\")", "#NUM!"},
        {{}, "=CHIDIST(\"\",10)", "#NUM!"},
        {cells, "=FISHERINV(A1)", "#NUM!"},
        {cells, "=NORMINV(0.5,A1,1)", "#NUM!"},
        {cells, "=FISHER(B1)", "0"},
        {cells, "=FDIST(1,A2,A2)", "0.5"},
        {cells, "=FDIST(1,B1,A2)", "#NUM!"},
        {cells, "=NORMDIST(1,0,B1,1)", "#NUM!"},
        {cells, "=CHIDIST(12,A3)", "0.554320358635389"},
    });
}

// Each limit at its last accepted and first refused value.
TEST(TypedDistributions, ParametersOutsideTheSupportAreRefused) {
    CheckTyped({
        {{}, "=NORMDIST(1,0,1E-300,1)", "1"},
        {{}, "=NORMDIST(1,0,0,1)", "#NUM!"},
        {{}, "=NORMDIST(1,0,0,0)", "#NUM!"},
        {{}, "=NORMINV(0.25,3,1E-300)", "3"},
        {{}, "=NORMINV(0.25,3,0)", "#NUM!"},
        {{}, "=CONFIDENCE(0.05,1E-300,10)", "6.19795032304562E-301"},
        {{}, "=CONFIDENCE(0.05,0,10)", "#NUM!"},
        {{}, "=EXPONDIST(1,1E-300,0)", "1E-300"},
        {{}, "=EXPONDIST(1,0,0)", "#NUM!"},
        {{}, "=EXPONDIST(1,-1,0)", "#NUM!"},
        {{}, "=BINOMDIST(4,4,0.5,0)", "0.0625"},
        {{}, "=BINOMDIST(5,4,0.5,0)", "#NUM!"},
        {{}, "=BINOMDIST(5,4,0.5,1)", "#NUM!"},
        {{}, "=BINOMDIST(0,0,0.5,1)", "1"},
        // s up to the sample; beyond the population's successes or failures no chance.
        {{}, "=HYPGEOMDIST(2,2,5,10)", "0.222222222222222"},
        {{}, "=HYPGEOMDIST(3,2,5,10)", "#NUM!"},
        {{}, "=HYPGEOMDIST(2,3,2,10)", "0.0666666666666667"},
        {{}, "=HYPGEOMDIST(3,3,2,10)", "0"},
        {{}, "=HYPGEOMDIST(1,6,5,10)", "0.0238095238095238"},
        {{}, "=HYPGEOMDIST(0,6,5,10)", "0"},
    });
}

// Results below the normal range are shown, as the peers show them.
TEST(TypedDistributions, TinyProbabilitiesKeepTheirDigits) {
    CheckTyped({
        {{}, "=WEIBULL(1E-10,30,5,0)", "3.221225472E-310"},
        {{}, "=EXPONDIST(1E-200,0.5,1)", "5E-201"},
        {{}, "=WEIBULL(1E-200,1,2,1)", "5E-201"},
    });
}

TEST(TypedDistributions, GcdTakesWholeNumbersFromZeroUp) {
    CheckTyped({
        {{}, "=GCD(12,18)", "6"},
        {{}, "=GCD(-0.49,6)", "6"},
        {{}, "=GCD(-0.5,6)", "#NUM!"},
        {{}, "=GCD(-2)", "#NUM!"},
        {{}, "=GCD(12,-18)", "#NUM!"},
        {{{"A1", "4"}, {"A2", "-6"}}, "=GCD(A1:A2)", "#NUM!"},
        {{}, "=GCD({8,-4})", "#NUM!"},
    });
}

// The probabilities must each lie in [0, 1] and add up to 1 (to 15 digits).
TEST(TypedDistributions, ProbWantsADistribution) {
    const Cells tenths = {{"A1", "1"},   {"A2", "2"},   {"A3", "3"},   {"A4", "4"},
                          {"A5", "5"},   {"A6", "6"},   {"A7", "7"},   {"A8", "8"},
                          {"A9", "9"},   {"A10", "10"}, {"B1", "0.1"}, {"B2", "0.1"},
                          {"B3", "0.1"}, {"B4", "0.1"}, {"B5", "0.1"}, {"B6", "0.1"},
                          {"B7", "0.1"}, {"B8", "0.1"}, {"B9", "0.1"}, {"B10", "0.1"}};
    CheckTyped({
        {{}, "=PROB({0,1,2,3},{0.2,0.3,0.1,0.4},1,3)", "0.8"},
        {{}, "=PROB({0,1,2,3},{0.2,0.3,0.1,0.4},1)", "0.3"},
        {{}, "=PROB({0,1,2,3},{0.2,0.3,0.1,0.5},1,3)", "#NUM!"},
        {{}, "=PROB({0,1,2,3},{0.2,0.3,0.1,0.39999999999999},1,3)", "#NUM!"},
        {{}, "=PROB({0,1,2,3},{0.2,0.3,0.1,0.399999999999999999},1,3)", "0.8"},
        {{}, "=PROB({0,1,2},{-0.1,0.6,0.5},1,2)", "#NUM!"},
        {{}, "=PROB({0,1},{0,1},1)", "1"},
        {{}, "=PROB({0,1,2},{-1E-300,1,0},1)", "#NUM!"},
        {{}, "=PROB({0,1},{1.0000000001,0},0)", "#NUM!"},
        {tenths, "=PROB(A1:A10,B1:B10,3,5)", "0.3"},
        {tenths, "=PROB(A1:A10,B1:B9,3,5)", "#N/A!"},
        {tenths, "=PROB(A1:A3,B1:B3,1,3)", "#NUM!"},
    });
}

// The two-tailed probability of the quotient of the variances, whichever sample varies more.
TEST(TypedDistributions, FTestIsTwoTailed) {
    CheckTyped({
        {{}, "=FTEST({6,7,9,15,21},{20,28,31,38,40})", "0.648317846786175"},
        {{}, "=FTEST({20,28,31,38,40},{6,7,9,15,21})", "0.648317846786175"},
        {{}, "=FTEST({1,2,3,4},{2,4,6,9})", "0.201861474799019"},
        {{}, "=FTEST({1,2,3,4},{1,2,3,4})", "1"},
        {{}, "=FTEST({1,2,3,4},{5})", "#DIV/0!"},
    });
}

// An error inside a sample is the result of every test, the t tests' too; other texts and
// blanks are left out.
TEST(TypedDistributions, AnErrorInASampleIsTheResult) {
    const Cells cells = {{"A1", "1"}, {"A2", "2"}, {"A3", "3"}, {"A4", "=1/0"},
                         {"B1", "2"}, {"B2", "4"}, {"B3", "7"}, {"B4", "n/a"}};
    CheckTyped({
        {cells, "=TTEST(A1:A4,B1:B4,2)", "#DIV/0!"},
        {cells, "=TTEST(B1:B4,A1:A4,1)", "#DIV/0!"},
        {cells, "=TTEST2(A1:A4,B1:B4)", "#DIV/0!"},
        {cells, "=FTEST(A1:A4,B1:B4)", "#DIV/0!"},
        {cells, "=ZTEST(A1:A4,1,)", "#DIV/0!"},
        {cells, "=TTEST(A1:A3,B1:B4,2)", "0.209875071294061"},
        {cells, "=TTEST2(A1:A3,B1:B4)", "-1.49240501448927"},
    });
}

// A given deviation needs one value; a probability wants a deviation above 0.
TEST(TypedDistributions, ZTestsTakeOneValueWithAGivenDeviation) {
    const Cells cells = {{"A1", "5"}, {"A2", "n/a"}};
    CheckTyped({
        {cells, "=ZTEST2(A1,1,2)", "2"},
        {cells, "=ZTEST2(A1:A2,1,2)", "2"},
        {cells, "=ZTEST2(A1,1,-2)", "-2"},
        {cells, "=ZTEST2(A1,1,)", "#DIV/0!"},
        {cells, "=ZTEST2(A2,1,2)", "#DIV/0!"},
        {cells, "=ZTEST(A1,1,2)", "0.0227501319481792"},
        {cells, "=ZTEST(A1,1,-2)", "#NUM!"},
    });
}

// Observed against expected as their arithmetic pairs them: a row against a column pairs
// every value of each, sides of other lengths pair up to the shorter, one value repeats.
TEST(TypedDistributions, ChiTest2PairsAsArrayArithmetic) {
    const Cells cells = {{"A1", "1"}, {"A2", "2"}, {"A3", "3"}, {"A4", "4"},
                         {"B1", "2"}, {"B2", "4"}, {"C1", "x"}, {"C2", "=\"4\""}};
    CheckTyped({
        {cells, "=CHITEST2({1,2,3},B1:B2)", "4.5"},
        {cells, "=CHITEST2(A1:A4,B1:B2)", "1.5"},
        {cells, "=CHITEST2(A1:A3,B1)", "1"},
        {cells, "=CHITEST2(A1:A2,B1:B2)", "1.5"},
        {cells, "=CHITEST2(A1:A2,C1:C2)", "#VALUE!"},
        {cells, "=CHITEST2(B2,C2)", "0"},
        {cells, "=CHITEST2(A1:A4,D1:D2)", "#DIV/0!"},
        {cells, "=CHITEST2(A1:A2,B1:B4)", "1.5"},
        {cells, "=CHITEST2(A1:A3,B1:B4)", "#DIV/0!"},
    });
}

// A whole row against a column pairs every value of each: up to the positions an array
// holds (2,047 columns by 32,784 rows), no further.
TEST(TypedDistributions, ChiTest2PairsNoMoreThanAnArrayHolds) {
    CheckTyped({
        {{}, "=CHITEST2(1:1,A1:A32784)", "#DIV/0!"},
        {{}, "=CHITEST2(1:1,A1:A32785)", "#MEMORY!"},
        {{}, "=CHITEST2(A1:A32785,1:1)", "#MEMORY!"},
    });
}

} // namespace vl::test
