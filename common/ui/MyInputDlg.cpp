/*
 * Stacks a line edit, a spin box and two combo boxes in one dialog and works with the one that
 * m_type picks. setType() changes the page, focus and label buddy; getValue() and
 * setInputEnabled() then go by the stored m_type, not by the page on view. The constructor calls
 * it before fixing the dialog's height, so that the height fits the chosen input. Changes in the
 * line edit drive the OK button through textChanged(). The check box variant adds its box to the
 * same layout when it is first shown.
 */
#include "MyInputDlg.h"

#include "CommonLog.h"
#include "DialogFlags.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

// Always run modal, as the fixed frame says, whatever the creator asks.
MyInputDlg::MyInputDlg(const QString& caption, const QString& labelText, QWidget* parent, const QString& name, bool,
                       int type)
    : CodeLayoutDialog(name, nullptr, true, parent, kDialogFrameFlags), m_mainLayout(new QVBoxLayout(this)),
      m_buttonRow(new QHBoxLayout), m_label(new QLabel(labelText, this)), m_stack(new QStackedWidget(this))
{
    setWindowTitle(caption);

    m_label->setObjectName(QStringLiteral("myinputdlg_lbl"));
    m_stack->setObjectName(QStringLiteral("myinputdlg_ws"));
    m_mainLayout->setContentsMargins(6, 6, 6, 6);
    m_mainLayout->setSpacing(6);
    m_mainLayout->addWidget(m_label);
    m_mainLayout->addWidget(m_stack);

    m_lineEdit = new QLineEdit(m_stack);
    m_lineEdit->setObjectName(QStringLiteral("myinputdlg_le"));
    m_spinBox = new QSpinBox(m_stack);
    m_spinBox->setObjectName(QStringLiteral("myinputdlg_sb"));
    m_comboBox = new QComboBox(m_stack);
    m_comboBox->setObjectName(QStringLiteral("myinputdlg_cb"));
    m_editableComboBox = new QComboBox(m_stack);
    m_editableComboBox->setEditable(true);
    m_editableComboBox->setObjectName(QStringLiteral("myinputdlg_editcb"));
    // The casts give the braced list one element type. The first page added becomes the stack's
    // current one, so the line edit is on view until setType() picks another.
    for (QWidget* input : {static_cast<QWidget*>(m_lineEdit), static_cast<QWidget*>(m_spinBox),
                           static_cast<QWidget*>(m_comboBox), static_cast<QWidget*>(m_editableComboBox)})
        m_stack->addWidget(input);

    m_buttonRow->setSpacing(6);
    m_mainLayout->addLayout(m_buttonRow, 2);
    m_okButton = new QPushButton(tr("OK"), this);
    m_okButton->setObjectName(QStringLiteral("myinputdlg_ok_btn"));
    // A Return key that an input leaves unhandled reaches the dialog and clicks this button.
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("myinputdlg_cancel_btn"));
    // Both buttons take the larger width and height of the two hints, so translated captions of
    // different lengths still give equal buttons.
    const QSize buttonSize = m_okButton->sizeHint().expandedTo(m_cancelButton->sizeHint());
    m_okButton->setFixedSize(buttonSize);
    m_cancelButton->setFixedSize(buttonSize);
    m_buttonRow->addStretch();
    m_buttonRow->addWidget(m_okButton);
    m_buttonRow->addWidget(m_cancelButton);

    connect(m_lineEdit, &QLineEdit::returnPressed, this, &MyInputDlg::tryAccept);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &MyInputDlg::textChanged);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    const QSize size = sizeHint().expandedTo(QSize(400, 10));
    // Must come before the height is worked out below, since it fixes the stack to the height of
    // the chosen input. Only the width of the size above is used: a hint 310 wide gives 400, one
    // 520 wide stays 520.
    setType(type);
    // The height follows the contents; the user may narrow the dialog to 250
    // pixels but cannot change its height.
    const int height = m_mainLayout->totalHeightForWidth(size.width());
    // A box layout reports -1 when none of its items has a height that depends on the width; the
    // plain size hint then gives the height.
    resize(size.width(), height > 0 ? height : m_mainLayout->totalSizeHint().height());
    setMinimumWidth(250);
    // Reads the height back from the widget, after resize() has applied its limits; the bare name
    // would be the local variable.
    setFixedHeight(this->height());
}

MyInputDlg::~MyInputDlg() = default;

// Gives null for a number outside Type, so callers must check the result before using it.
QWidget* MyInputDlg::inputOfType(int type) const
{
    switch (type) {
    case LineEdit:
        return m_lineEdit;
    case SpinBox:
        return m_spinBox;
    case ComboBox:
        return m_comboBox;
    case EditableComboBox:
        return m_editableComboBox;
    default:
        return nullptr;
    }
}

void MyInputDlg::setType(int type)
{
    QWidget* input = inputOfType(type);
    // For an unknown type the earlier input stays on view with its focus and buddy.
    if (!input)
        qCDebug(lcCommon) << "MyInputDlg::setType: Invalid type";
    if (input) {
        m_stack->setCurrentWidget(input);
        // Without this the stack would be as tall as its tallest page. A later change of type
        // alters the stack's height but not the dialog's, which the constructor has fixed.
        m_stack->setFixedHeight(input->sizeHint().height());
        input->setFocus();
        m_label->setBuddy(input);
    }
    m_type = type;
}

QString MyInputDlg::getValue() const
{
    switch (m_type) {
    case LineEdit:
        return m_lineEdit->text();
    case SpinBox:
        return m_spinBox->text();
    case ComboBox:
        return m_comboBox->currentText();
    case EditableComboBox:
        return m_editableComboBox->currentText();
    default:
        qCDebug(lcCommon) << "MyInputDlg::getValue: Invalid type";
        return QString();
    }
}

bool MyInputDlg::setInputEnabled(bool enable)
{
    QWidget* input = inputOfType(m_type);
    if (!input) {
        qCDebug(lcCommon) << "MyInputDlg::setInputEnabled: Invalid type";
        return false;
    }
    // Only the current input changes; the other three keep their own state when setType() brings
    // them up.
    input->setEnabled(enable);
    return true;
}

bool MyInputDlg::setText(const QString& text)
{
    // A text that differs from the present one also runs textChanged(), so OK is updated as if the
    // user had typed it.
    m_lineEdit->setText(text);
    return true;
}

void MyInputDlg::textChanged(const QString& s)
{
    if (const QValidator* validator = m_lineEdit->validator()) {
        // validate() may alter the text and position it is given, so it works on copies and the
        // line edit stays as typed. Intermediate input disables OK too: under an integer validator
        // for 10 to 99, "5" disables it and "50" enables it. This runs on text changes, so a newly
        // set validator counts for OK from the next change.
        QString text = m_lineEdit->text();
        int position = m_lineEdit->cursorPosition();
        m_okButton->setEnabled(validator->validate(text, position) == QValidator::Acceptable);
        return;
    }
    m_okButton->setEnabled(m_type == LineEdit || !s.isEmpty());
}

void MyInputDlg::tryAccept()
{
    // With a validator set, returnPressed comes only for acceptable input, so this test adds just
    // the check for empty text.
    if (!m_lineEdit->text().isEmpty())
        accept();
}

MyInputDlgWithChkBox::MyInputDlgWithChkBox(const QString& caption, const QString& labelText,
                                           const QString& checkBoxText, bool initiallyOn, QWidget* parent,
                                           const QString& name, bool modal, int type)
    : MyInputDlg(caption, labelText, parent, name, modal, type), m_checkBox(new QCheckBox(checkBoxText, this))
{
    m_checkBox->setChecked(initiallyOn);
}

MyInputDlgWithChkBox::~MyInputDlgWithChkBox() = default;

void MyInputDlgWithChkBox::setVisible(bool visible)
{
    // Being absent from the layout marks the first showing; later ones skip this, so the box is
    // inserted once. It is done before the base call so that the dialog appears with its final
    // rows and height.
    if (visible && mainLayout()->indexOf(m_checkBox) < 0) {
        // Index 2 follows the label (0) and the stack (1) and pushes the button row down.
        mainLayout()->insertWidget(2, m_checkBox);
        // The dialog's height was fixed for the rows it had.
        setFixedHeight(mainLayout()->totalSizeHint().height());
    }
    MyInputDlg::setVisible(visible);
}

bool MyInputDlgWithChkBox::isChecked() const
{
    return m_checkBox && m_checkBox->checkState() != Qt::Unchecked;
}
