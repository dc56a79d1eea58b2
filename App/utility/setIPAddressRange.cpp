/*
 * Checks the two octet fields on every change of text and keeps the OK button and the reason line
 * in step with them. setRange fills the labels and fields, and its own setText calls already run
 * the textChanged handlers. Each handler writes the reason first and then decides about OK. Losing
 * focus takes a second path, through eventFilter to correctTo, which may rewrite To and so run the
 * To handler again. getRange reads the texts as they stand, without checking them.
 */
#include "setIPAddressRange.h"

#include <QEvent>
#include <QIntValidator>

namespace {

constexpr int rangeBottom = 1;
constexpr int rangeTop = 254;

// Base 10; a text that is not a number counts as 0. Kept to 16 bits as the
// values are compared.
quint16 octetValue(const QString& text)
{
    bool number = false;
    const uint value = text.toUInt(&number, 10);
    // With fields limited to three characters the largest number is 999, so the cast to 16 bits
    // loses nothing.
    return number ? quint16(value) : quint16(0);
}

// The validators let a value above the top through as intermediate input;
// such a value never makes a range end.
bool isRange(quint16 from, quint16 to)
{
    // Two outer limits are enough, since from <= to carries each over to the other value: 10 to
    // 300 fails on the top, 200 to 100 on the order.
    return from >= rangeBottom && to <= rangeTop && from <= to;
}

} // namespace

setIPAddressRange::setIPAddressRange(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(259, 164), [this] {
        // This limit is also the length at which the From handler moves the focus on.
        lineEditFromIpAddress->setMaxLength(3);
        lineEditToIpAddress->setMaxLength(3);
    });
    connect(buttonOK, &QPushButton::clicked, this, &setIPAddressRange::buttonOK_clicked);
    connect(buttonCancel, &QPushButton::clicked, this, &setIPAddressRange::buttonCancel_clicked);
    connect(lineEditFromIpAddress, &QLineEdit::textChanged, this,
            &setIPAddressRange::lineEditFromIpAddress_textChanged);
    connect(lineEditToIpAddress, &QLineEdit::textChanged, this, &setIPAddressRange::lineEditToIpAddress_textChanged);
    lineEditFromIpAddress->installEventFilter(this);
    lineEditToIpAddress->installEventFilter(this);
    // Room for a reason of two lines, so that the buttons stay put when one
    // shows.
    textLabelReason->setMinimumHeight(2 * textLabelReason->fontMetrics().lineSpacing());
}

setIPAddressRange::~setIPAddressRange() = default;

bool setIPAddressRange::setRange(const BYTE* address, BYTE toLast)
{
    if (!address) {
        // The group is disabled before showRefusal runs, because that method blanks the reason
        // only for a disabled group.
        groupBox4->setEnabled(false);
        buttonOK->setEnabled(false);
        showRefusal();
        return true;
    }
    for (QLineEdit* edit : {lineEditFromIpAddress, lineEditToIpAddress}) {
        // A line edit does not own its validator; the dialog, as parent, deletes it.
        edit->setValidator(new QIntValidator(rangeBottom, rangeTop, this));
        edit->setInputMask(QStringLiteral("999"));
    }
    QLabel* const fromLabels[3] = {textLabelFromIp1, textLabelFromIp2, textLabelFromIp3};
    QLabel* const toLabels[3] = {textLabelToIp1, textLabelToIp2, textLabelToIp3};
    for (int i = 0; i < 3; ++i) {
        fromLabels[i]->setText(QString::number(address[i]));
        toLabels[i]->setText(QString::number(address[i]));
    }
    // While To is empty, setting From leaves OK off. Setting To then checks the pair: 10 followed
    // by 200 turns OK on.
    lineEditFromIpAddress->setText(QString::number(address[3]));
    lineEditToIpAddress->setText(QString::number(toLast));
    return true;
}

bool setIPAddressRange::getRange(QString& from, QString& to)
{
    from = lineEditFromIpAddress->text();
    to = lineEditToIpAddress->text();
    return true;
}

void setIPAddressRange::buttonOK_clicked()
{
    accept();
}

void setIPAddressRange::buttonCancel_clicked()
{
    reject();
}

quint16 setIPAddressRange::fromValue() const
{
    return octetValue(lineEditFromIpAddress->text());
}

quint16 setIPAddressRange::toValue() const
{
    return octetValue(lineEditToIpAddress->text());
}

void setIPAddressRange::lineEditFromIpAddress_textChanged(const QString& text)
{
    showRefusal();
    if (text.isEmpty() || lineEditToIpAddress->text().isEmpty()) {
        buttonOK->setEnabled(false);
        return;
    }
    const quint16 from = octetValue(text);
    if (from == 0) {
        buttonOK->setEnabled(false);
        return;
    }
    buttonOK->setEnabled(isRange(from, toValue()));
    // A third digit moves the focus, even if the value is refused. With To at 50, typing 192 first
    // turns OK off; as From loses the focus, correctTo copies 192 into To, whose handler turns OK
    // on again.
    if (text.size() == lineEditFromIpAddress->maxLength())
        lineEditToIpAddress->setFocus();
}

QString setIPAddressRange::refusal() const
{
    const auto outside = [](const QString& text, quint16 value) {
        return text.isEmpty() || value < rangeBottom || value > rangeTop;
    };
    if (outside(lineEditFromIpAddress->text(), fromValue()))
        return tr("From must be a number from %1 to %2.").arg(rangeBottom).arg(rangeTop);
    if (outside(lineEditToIpAddress->text(), toValue()))
        return tr("To must be a number from %1 to %2.").arg(rangeBottom).arg(rangeTop);
    // Both values are within the limits here, so only their order can still be wrong.
    if (fromValue() > toValue())
        return tr("From must not be above To.");
    return QString();
}

void setIPAddressRange::showRefusal()
{
    textLabelReason->setText(groupBox4->isEnabled() ? refusal() : QString());
}

void setIPAddressRange::lineEditToIpAddress_textChanged(const QString& text)
{
    showRefusal();
    if (text.isEmpty() || lineEditFromIpAddress->text().isEmpty()) {
        buttonOK->setEnabled(false);
        return;
    }
    const quint16 to = octetValue(text);
    if (to == 0) {
        buttonOK->setEnabled(false);
        return;
    }
    buttonOK->setEnabled(isRange(fromValue(), to));
}

void setIPAddressRange::correctTo()
{
    // An empty To counts as 0 and is filled from any From above 0. With From empty nothing is
    // below it, so To stays.
    if (toValue() < fromValue())
        lineEditToIpAddress->setText(lineEditFromIpAddress->text());
}

void setIPAddressRange::lineEditFromIpAddress_lostFocus()
{
    correctTo();
}

void setIPAddressRange::lineEditToIpAddress_lostFocus()
{
    correctTo();
}

bool setIPAddressRange::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == lineEditFromIpAddress)
            lineEditFromIpAddress_lostFocus();
        else if (watched == lineEditToIpAddress)
            lineEditToIpAddress_lostFocus();
    }
    // The event is passed on rather than consumed, so the line edit still handles its own loss of
    // focus.
    return QDialog::eventFilter(watched, event);
}
