// Numbers shown as text through number formats (TEXT, DOLLAR, FIXED) and typed text read
// back as a number (VALUE), in the separators of the user's locale.
#include "functions/general/generalargs.h"
#include "functions/general/textfunctions.h"
#include "values/numberinput.h"
#include "values/numfmt_number.h"
#include "values/standardformat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vl {

namespace {

// Decimals shown: up to 15 behind the point, tens to 10^14 before it.
constexpr int32_t kMaxDecimals = 15;
constexpr int32_t kMinDecimals = -14;

// Negative decimals round to tens, hundreds, ...: halves go towards positive infinity.
bool RoundToTens(double& x, int32_t& decimals) {
    if (decimals >= 0) return true;
    double scale = std::pow(10.0, -decimals);
    double y = x / scale;
    double whole = std::trunc(y);
    x = (std::floor(y - whole + 0.5) + whole) * scale;
    decimals = 0;
    return !IsOutOfRange(x);
}

// x rounded to `decimals` (0 to 15) places by its exact binary value, as the other
// spreadsheets' FIXED rounds: 1.005, held as 1.00499999999999989..., is 1.00; only an exact
// half (0.125) goes away from zero. An exact half has x * 2^(decimals+1) an odd whole number.
double RoundExactly(double x, int32_t decimals) {
    const double scaled = std::ldexp(x, decimals + 1);
    const bool half =
        std::fabs(scaled) < 0x1p53 && std::trunc(scaled) == scaled && std::fmod(scaled, 2.0) != 0;
    if (half) x = std::nextafter(x, std::copysign(HUGE_VAL, x));
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", int(decimals), x);
    return std::strtod(text, nullptr);
}

// Shows x through a standard format code built with the stored separators.
void ReturnFormatted(CEvalContext& ctx, double x, uint8_t kind, const uint8_t* params) {
    std::string code = BuildStandardFormatCode(kind, params);
    std::string text;
    if (!FormatValueText(x, code, text, &UserSeparators())) return ReturnTextError(ctx, kErrValue);
    ReturnText(ctx, text);
}

void Dollar(CEvalContext& ctx) {
    if (!CheckArgumentCount(ctx, 2, 2) || ApplyOverArrays(ctx)) return;
    double x = 0;
    int32_t decimals = 2;
    FormulaError error = GetIntArg(ctx, Argument(ctx, 1), decimals, kMinDecimals, kMaxDecimals);
    error = MergeError(error, GetNumberArg(ctx, Argument(ctx, 0), x));
    if (error == 0 && !RoundToTens(x, decimals)) error = kErrNum;
    if (error) return ReturnTextError(ctx, error);
    uint8_t params[kStandardFormatParams] = {};
    const char* symbol = UserSeparators().currency;
    std::memcpy(params + fmtparam::kCurrencySymbol, symbol, strnlen(symbol, 13));
    params[fmtparam::kCurrencyDecimals] = uint8_t(decimals);
    ReturnFormatted(ctx, x, STD_STYLE_CURRENCY, params);
}

// The third argument is no element-wise argument: a range there is #VALUE!.
void Fixed(CEvalContext& ctx) {
    if (!CheckArgumentCount(ctx, 3, 3) || ApplyOverParameters(ctx, {0, 1})) return;
    double x = 0;
    // Thousands separators unless the third argument, a truth value, says otherwise: any
    // number but 0 is true; left out or empty it is false.
    int32_t digits = 2;
    double noSeparators = 0;
    FormulaError error = GetNumberArg(ctx, Argument(ctx, 2), noSeparators);
    error = MergeError(error, GetIntArg(ctx, Argument(ctx, 1), digits, kMinDecimals, kMaxDecimals));
    error = MergeError(error, GetNumberArg(ctx, Argument(ctx, 0), x));
    if (error == 0 && !RoundToTens(x, digits)) error = kErrNum;
    if (error) return ReturnTextError(ctx, error);
    x = RoundExactly(x, digits);
    uint8_t params[kStandardFormatParams] = {};
    params[fmtparam::kFixedDecimals] = 1;
    params[fmtparam::kDecimals] = uint8_t(digits);
    params[fmtparam::kThousands] = noSeparators == 0 ? 1 : 0;
    ReturnFormatted(ctx, x, STD_STYLE_GENERAL, params);
}

void Text(CEvalContext& ctx) {
    if (!CheckArgumentCount(ctx, 2, 2) || ApplyOverArrays(ctx)) return;
    double x = 0;
    std::string code;
    FormulaError error = GetTextArg(ctx, Argument(ctx, 1), code);
    error = MergeError(error, GetNumberArg(ctx, Argument(ctx, 0), x));
    if (error) return ReturnTextError(ctx, error);
    std::string text;
    if (!FormatValueText(x, code, text, &UserSeparators())) return ReturnTextError(ctx, kErrValue);
    ReturnText(ctx, text);
}

void Value(CEvalContext& ctx) {
    if (!CheckArgumentCount(ctx, 1, 1) || ApplyOverArrays(ctx)) return;
    std::string text;
    FormulaError error = GetTextArg(ctx, Argument(ctx, 0), text);
    if (error) return ReturnError(ctx, error);
    double value = 0;
    uint8_t kind = 0;
    uint8_t params[kStandardFormatParams] = {};
    if (!ParseNumberText(text, value, kind, params, UserSeparators()))
        return ReturnError(ctx, kErrValue);
    ReturnNumber(ctx, value);
}

} // namespace

void BindTextFormatFunctions() {
    BindBuiltinFunction("DOLLAR", &Dollar);
    BindBuiltinFunction("FIXED", &Fixed);
    BindBuiltinFunction("TEXT", &Text);
    BindBuiltinFunction("VALUE", &Value);
}

} // namespace vl
