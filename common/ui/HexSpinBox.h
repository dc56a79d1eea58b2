#pragma once
// A spin box for device IDs in the program's hexadecimal notation: upper-case
// digits, at least two, then "h" (0Ah for ten). Typing accepts 1 to 8 hex
// digits without the "h"; the range is 0 to 7FFFh unless the caller narrows
// it. GUI thread.

#include <QSpinBox>

class QRegularExpressionValidator;

class HexSpinBox : public QSpinBox {
    Q_OBJECT
    Q_DISABLE_COPY(HexSpinBox)
public:
    explicit HexSpinBox(QWidget* parent = nullptr);
    ~HexSpinBox() override;

    [[nodiscard]] QString mapValueToText(int value) const;
    // The value of the whole current text, clamped to the range.
    [[nodiscard]] int mapTextToValue(bool* ok) const;

protected:
    [[nodiscard]] QString textFromValue(int value) const override;
    [[nodiscard]] int valueFromText(const QString& text) const override;
    QValidator::State validate(QString& input, int& pos) const override;

private:
    QRegularExpressionValidator* m_validator;
};
