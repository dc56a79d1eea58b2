#pragma once
// The inputs of the GRx output voltage calculator: a whole number from 0 to
// 10000 followed by its unit, "W" for the power and the ohm sign for the
// impedance. A number typed without the unit gets it appended, so the field
// always ends in the unit; the calculator takes the text before it. Neither
// ever calls a text Acceptable: the field holds whatever is not Invalid.

#include <QValidator>

class PowerValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

class ImpedanceValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};
