#include "HexSpinBox.h"

#include "FolderFunctions.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

HexSpinBox::HexSpinBox(QWidget* parent)
    : QSpinBox(parent),
      m_validator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{1,8}")), this))
{
    setRange(0, 0x7FFF);
}

HexSpinBox::~HexSpinBox() = default;

QString HexSpinBox::mapValueToText(int value) const
{
    return toHexText(static_cast<unsigned int>(value));
}

int HexSpinBox::mapTextToValue(bool* ok) const
{
    Q_UNUSED(ok);
    return valueFromText(lineEdit()->text());
}

QString HexSpinBox::textFromValue(int value) const
{
    return mapValueToText(value);
}

int HexSpinBox::valueFromText(const QString& text) const
{
    // The whole number counts, not its low 16 bits: "10005" is above the
    // range, not 5.
    QString digits = text;
    digits.remove(QLatin1Char('h'));
    bool parsed = false;
    const qulonglong value = digits.toULongLong(&parsed, 16);
    if (!parsed)
        return qBound(minimum(), 0, maximum());
    return int(qBound<qulonglong>(qulonglong(qMax(minimum(), 0)), value, qulonglong(qMax(maximum(), 0))));
}

QValidator::State HexSpinBox::validate(QString& input, int& pos) const
{
    return m_validator->validate(input, pos);
}
