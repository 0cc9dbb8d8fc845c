#pragma once
// How large a number the books may hold. The options give amounts 12 integer digits and prices,
// quantities and rates 10; a number beyond that cannot be shown or printed, and once it is added
// into the payroll it stays there (infinite or beyond any format). Typed numbers and the figures
// a command computes are checked against these limits before anything is written.

#include "core/Outcome.h"

#include <QString>

namespace gz {

enum class Magnitude { Amount, Price, Quantity, Rate };

// Integer digits a magnitude may have (12 for amounts, 10 otherwise).
int integerDigits(Magnitude m);
// Whether v is finite and has no more integer digits than the magnitude allows.
bool withinLimit(double v, Magnitude m);
// "加工量的数值超出范围(整数部分最多10位)！"
QString beyondLimitMessage(const QString& caption, Magnitude m);
// Refuses a figure that is not finite or too large, naming the box or column.
Outcome<> checkLimit(double v, Magnitude m, const QString& caption);

// "加工价不是有效的数字！"
QString notANumberMessage(const QString& caption);
// Text a number box can hold: empty, or a number; otherwise refused naming the box.
Outcome<> checkNumberText(const QString& text, const QString& caption);
// Typed text of a number box: empty reads as 0, text that is not a number and a number beyond the
// limit are refused naming the box.
Outcome<double> readNumberBox(const QString& text, Magnitude m, const QString& caption);

// The magnitude of a column of the document lines and of the payroll table, as the display
// formats of the options class them.
Magnitude lineFieldMagnitude(const QString& field);
Magnitude payrollFieldMagnitude(const QString& field);

// Rounds half away from zero to `decimals` places on the decimal value (the binary noise beyond
// 15 significant digits is cut first, as the display formats do), so that figures added and taken
// away again come back to exactly what they were. Zero comes back as 0, never -0.
double roundDecimals(double v, int decimals);
// The decimals a payroll figure keeps as document lines are added into it and taken out again:
// six, the finest display format and far below the last digit any format shows. The lines' own
// figures go in whole (a document's total and the payroll agree to the last shown digit); only
// the binary noise of the additions goes, so a posting and its reversal cancel exactly.
inline constexpr int kPayrollDecimals = 6;

} // namespace gz
