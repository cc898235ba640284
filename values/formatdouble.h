#pragma once
// The plain text of a number wherever it is shown without a number format: formula
// text, the "&" operator, general cells and every fallback. 15 significant digits, written
// out from 1e-14 to below 1e15, else in exponent notation with three-digit exponents
// ("1.5e+020"), trailing zeros of a fraction stripped.

#include "core/settings.h"

#include <string>

namespace vl {

// With a separator set the decimal point becomes the set's decimal separator; texts in
// exponent form keep "." whatever the set.
std::string FormatDouble(double value, const SeparatorSet* set = nullptr);

// A number as text where no format applies: a General cell, a number joined with "&" or given
// as a text argument, the clipboard and text-file forms of a cell. 15 significant digits:
// written out where the whole part has at most 15 digits and the digits with a fraction's
// leading zeros are at most 15 or the text is no longer than the exponent form; otherwise the
// exponent form with a capital E and at least two exponent digits (3E+23, 1.42857142857143E-14).
std::string FormatGeneralNumber(double value, const SeparatorSet* set = nullptr);

// A number as text inside a formula (the "&" join and every text argument), the one rule
// for all of them: a whole number below 2^53 in magnitude with all its digits; from 1E-14 to
// below 1E+15 written out, to 15 significant digits and at most 20 decimals; otherwise the
// exponent form with a capital E and at least three exponent digits (1E+022, 1E-017). The
// digits are those of the shortest text that reads back as the value, rounded half away
// from zero; the decimal point is "." whatever the locale.
std::string FormatFormulaNumber(double value);

} // namespace vl
