/*
 * Both validators pass their text and their unit character to one helper, which edits that text in
 * place.
 */
#include "GRxValidators.h"

namespace {

constexpr int maxInput = 10000;

QValidator::State validateWithUnit(QString& input, QChar unit)
{
    // Without this the last digit could not be deleted, since an empty number fails toInt.
    if (input.isEmpty() || input == QString(unit))
        return QValidator::Intermediate;
    // Copied before the unit is appended, so "12" and "12W" both parse as 12.
    QString number = input;
    if (input.endsWith(unit))
        number.chop(1);
    else
        input.append(unit);
    bool ok = false;
    const int value = number.toInt(&ok, 10);
    return ok && value >= 0 && value <= maxInput ? QValidator::Intermediate : QValidator::Invalid;
}

} // namespace

QValidator::State PowerValidator::validate(QString& input, int& /*pos*/) const
{
    return validateWithUnit(input, QLatin1Char('W'));
}

QValidator::State ImpedanceValidator::validate(QString& input, int& /*pos*/) const
{
    return validateWithUnit(input, QChar(0x03A9));
}
