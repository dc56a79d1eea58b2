/*
 * Shows modal boxes and reduces the user's click to a small integer. In the coded boxes m_codes
 * pairs buttons with program codes: registerButton() fills it, and exec() looks the clicked button
 * up in it. The text dialogs number their buttons through a QButtonGroup instead, and
 * btn_clicked() keeps the id that runTextBox() reads back. Two subclasses position their extra
 * widgets by hand, which works only after the base class has shown the box.
 */
#include "MyMessageBox.h"

#include "DialogFlags.h"
#include "EmbeddedImages.h"
#include "GuardedRun.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

QMessageBox::StandardButton standardButtonFor(int code)
{
    // Flags are masked off first, so 0x101 (Ok with Default) selects case 1. Zero and low bytes
    // above 9 end as NoButton, which the MyMessageBox constructor skips.
    switch (code & MyButton::CodeMask) {
    case 1:
        return QMessageBox::Ok;
    case 2:
        return QMessageBox::Cancel;
    case 3:
        return QMessageBox::Yes;
    case 4:
        return QMessageBox::No;
    case 5:
        return QMessageBox::Abort;
    case 6:
        return QMessageBox::Retry;
    case 7:
        return QMessageBox::Ignore;
    case 8:
        return QMessageBox::YesToAll;
    case 9:
        return QMessageBox::NoToAll;
    default:
        return QMessageBox::NoButton;
    }
}

// The toolkit's own message-box picture for an icon kind.
QPixmap standardMessagePixmap(const QWidget* widget, int icon)
{
    QStyle::StandardPixmap kind;
    switch (icon) {
    case QMessageBox::Information:
        kind = QStyle::SP_MessageBoxInformation;
        break;
    case QMessageBox::Warning:
        kind = QStyle::SP_MessageBoxWarning;
        break;
    case QMessageBox::Critical:
        kind = QStyle::SP_MessageBoxCritical;
        break;
    case QMessageBox::Question:
        kind = QStyle::SP_MessageBoxQuestion;
        break;
    default:
        return QPixmap();
    }
    const int side = widget->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, widget);
    return widget->style()->standardIcon(kind, nullptr, widget).pixmap(side, side);
}

QPixmap programIcon()
{
    return QPixmap::fromImage(embeddedImage(QStringLiteral("ZI2.duv")));
}

int runCodedBox(QWidget* parent, const QString& text, QMessageBox::Icon icon, const char* name, int button0,
                int button1, int button2)
{
    GuardedRun<MyMessageBox> box(new MyMessageBox(parent, text, icon, button0, button1, button2));
    box->setObjectName(QLatin1String(name));
    return box.exec();
}

} // namespace

MyMessageBox::MyMessageBox(QWidget* parent, const QString& text, int icon, int button0, int button1, int button2)
    : QMessageBox(QMessageBox::Icon(icon), QLatin1String(kAppCaption), text, QMessageBox::NoButton, parent,
                  Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setModal(true);
    // A zero code makes no button. When all three are zero and none is added later, QMessageBox
    // supplies an OK button on showing; it isn't in m_codes, so pressing it yields 0.
    for (const int code : {button0, button1, button2}) {
        const QMessageBox::StandardButton standard = standardButtonFor(code);
        if (standard == QMessageBox::NoButton)
            continue;
        registerButton(addButton(standard), code);
    }
    setWindowIcon(programIcon());
}

// Needs a button that is already in the box, because QMessageBox ignores default and escape
// buttons it doesn't hold. If several codes carry the same flag, the last one registered wins.
void MyMessageBox::registerButton(QAbstractButton* button, int code)
{
    // Only the low byte is stored, so flags never reach exec()'s result: 0x202 is kept as 2.
    m_codes.append({button, code & MyButton::CodeMask});
    if (code & MyButton::Default)
        setDefaultButton(qobject_cast<QPushButton*>(button));
    if (code & MyButton::Escape)
        setEscapeButton(button);
}

QAbstractButton* MyMessageBox::addCodedButton(const QString& text, int code)
{
    QAbstractButton* button = addButton(text, QMessageBox::ActionRole);
    registerButton(button, code);
    return button;
}

MyMessageBox::~MyMessageBox() = default;

// Searches in order of registration, so of two buttons sharing a code the first is returned.
QAbstractButton* MyMessageBox::codedButton(int code) const
{
    for (const auto& entry : m_codes) {
        if (entry.second == (code & MyButton::CodeMask))
            return entry.first;
    }
    return nullptr;
}

int MyMessageBox::codeOf(const QAbstractButton* button) const
{
    for (const auto& entry : m_codes) {
        if (entry.first == button)
            return entry.second;
    }
    return 0;
}

int MyMessageBox::exec()
{
    // The box may delete itself when it closes: the code goes to a local.
    int code = 0;
    // Becomes null if the box is destroyed during the nested event loop, after which no member may
    // be touched.
    QPointer<MyMessageBox> self(this);
    // The lambda resolves the code at click time, while m_codes still exists, and writes to a
    // local by reference. The connection must therefore not outlive this call, or a later click
    // would write to a dead stack slot. If the box is gone, so is the connection.
    const QMetaObject::Connection connection =
        connect(this, &QMessageBox::buttonClicked, this, [&code, this](QAbstractButton* b) { code = codeOf(b); });
    QMessageBox::exec();
    if (self)
        disconnect(connection);
    return code;
}

MyMessageBoxWithDblLabels::MyMessageBoxWithDblLabels(QWidget* parent, const QString& text,
                                                     const QString& firstLabelText, const QString& secondLabelText,
                                                     int icon, int button0, int button1, int button2)
    : MyMessageBox(parent, text, icon, button0, button1, button2), m_firstLabel(new QLabel(firstLabelText, this)),
      m_secondLabel(new QLabel(secondLabelText, this))
{
}

MyMessageBoxWithDblLabels::~MyMessageBoxWithDblLabels() = default;

void MyMessageBoxWithDblLabels::setVisible(bool visible)
{
    // The base call comes first: showing fixes the box's size and lays out the text and buttons
    // that placeLabels() measures from.
    MyMessageBox::setVisible(visible);
    if (visible)
        placeLabels();
}

void MyMessageBoxWithDblLabels::placeLabels()
{
    // QMessageBox gives its text label this object name; starting at its x lines the first label
    // up with the message. 50 is used when no such label is found.
    const QLabel* textLabel = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const int left = textLabel ? textLabel->x() : 50;
    const auto boundedHint = [](const QLabel* label) {
        return label->sizeHint().expandedTo(label->minimumSize()).boundedTo(label->maximumSize());
    };
    const QSize first = boundedHint(m_firstLabel);
    const QSize second = boundedHint(m_secondLabel);
    // The 20 covers the gap of 10 between the labels and 10 at the right edge. With left 60 and
    // widths 100 and 120, needed is 300: the second label starts at 170 and ends at 290.
    const int needed = left + first.width() + second.width() + 20;
    // The toolkit box fixes its size when shown; growing it goes through the
    // same fixed size.
    setFixedSize(qMax(width(), needed), height() + first.height());

    const QAbstractButton* button = buttons().value(0);
    if (!button)
        return;
    // The button sits inside a nested button box, so its position is translated to this box's
    // coordinates. With y 120 and a label height of 16, both labels start at 99 and the first ends
    // 5 above the button.
    const int y = button->mapTo(this, QPoint(0, 0)).y();
    m_firstLabel->setGeometry(left, y - first.height() - 5, first.width(), first.height());
    m_secondLabel->setGeometry(left + first.width() + 10, y - first.height() - 5, second.width(), second.height());
    m_firstLabel->show();
    m_secondLabel->show();
}

// The check box is a plain child, not set through QMessageBox::setCheckBox(), so room for it must
// be made in placeCheckBox().
MyMessageBoxWithChkBox::MyMessageBoxWithChkBox(QWidget* parent, const QString& text, const QString& checkText, int icon,
                                               int button0, int button1, int button2)
    : MyMessageBox(parent, text, icon, button0, button1, button2), m_checkBox(new QCheckBox(checkText, this))
{
}

MyMessageBoxWithChkBox::~MyMessageBoxWithChkBox() = default;

void MyMessageBoxWithChkBox::setVisible(bool visible)
{
    MyMessageBox::setVisible(visible);
    if (visible)
        placeCheckBox();
}

void MyMessageBoxWithChkBox::placeCheckBox()
{
    const QSize hint =
        m_checkBox->sizeHint().expandedTo(m_checkBox->minimumSize()).boundedTo(m_checkBox->maximumSize());
    // A box wider than the check box keeps its width: 300 against 120 stays 300. Otherwise,
    // equality included, it becomes the check box width plus 40, so 320 gives 360.
    const int w = hint.width();
    const int h = hint.height();
    // The toolkit box fixes its size when shown; growing it goes through the
    // same fixed size.
    if (width() > w)
        setFixedSize(width(), height() + h);
    else
        setFixedSize(w + 40, height() + h);
    // The buttons move with the new size only once the layout has run.
    if (layout())
        layout()->activate();
    // The check box is a button too: the first push button is the box's own.
    const QPushButton* button = findChild<QPushButton*>();
    if (!button)
        return;
    // The check box ends flush with the right edge, a quarter of its height above the button. For
    // top 150 and h 18 the integer division gives 4, so it spans 128 to 146.
    const int top = button->mapTo(this, QPoint(0, 0)).y();
    m_checkBox->setGeometry(width() - w, top - h - h / 4, w, h);
    m_checkBox->show();
}

// Derived constructors must put m_textView into a layout; this one only creates and fills it. The
// sub-layouts start without a parent and gain an owner once addLayout() links them to
// m_mainLayout.
MessageTextDialog::MessageTextDialog(QWidget* parent, const QString& text, int icon, const QStringList& buttonTexts,
                                     const QString& name, bool modal, Qt::WindowFlags flags)
    : CodeLayoutDialog(name, nullptr, modal, parent, flags), m_mainLayout(new QVBoxLayout(this)),
      m_iconColumn(new QVBoxLayout), m_topRow(new QHBoxLayout), m_buttonRow(new QHBoxLayout),
      m_textView(new QTextEdit(this)), m_iconLabel(new QLabel(this)), m_buttonGrid(nullptr),
      m_buttonGroup(new QButtonGroup(this))
{
    m_topRow->setSpacing(10);
    m_iconLabel->setPixmap(standardMessagePixmap(this, icon));
    m_iconColumn->addWidget(m_iconLabel);
    m_iconColumn->addStretch();

    m_textView->setReadOnly(true);
    m_textView->setMinimumSize(460, 200);
    m_textView->setPlainText(text);
    m_topRow->addLayout(m_iconColumn);

    // The buttons sit in a frameless group of their own, right-aligned.
    m_buttonRow->setSpacing(10);
    m_buttonRow->addStretch();
    auto* group = new QWidget(this);
    group->setObjectName(QStringLiteral("buttonGroup"));
    m_buttonGrid = new QGridLayout(group);
    m_buttonGrid->setSpacing(6);
    m_buttonGrid->setContentsMargins(5, 5, 5, 5);
    for (int i = 0; i < buttonTexts.size(); ++i) {
        auto* button = new QPushButton(buttonTexts.at(i), group);
        // The group id is the index in buttonTexts, which btn_clicked() receives: the third text
        // reports 2.
        m_buttonGroup->addButton(button, i);
        m_buttonGrid->addWidget(button, 0, i);
    }
    m_buttonRow->addWidget(group);
    connect(m_buttonGroup, &QButtonGroup::idClicked, this, &MessageTextDialog::btn_clicked);

    m_mainLayout->setContentsMargins(10, 10, 10, 10);
    m_mainLayout->setSpacing(10);
    m_mainLayout->addLayout(m_topRow);
    m_mainLayout->addLayout(m_buttonRow);
    setSizeGripEnabled(true);
}

MessageTextDialog::~MessageTextDialog() = default;

void MessageTextDialog::btn_clicked(int id)
{
    // Stored before accept() ends the dialog. Every button accepts, so the dialog result can't
    // tell them apart; only this index can.
    m_result = id;
    accept();
}

MyMessageTextBox::MyMessageTextBox(QWidget* parent, const QString& text, int icon, const QStringList& buttonTexts,
                                   const QString& name, bool modal, Qt::WindowFlags flags)
    : MessageTextDialog(parent, text, icon, buttonTexts, name, modal, flags)
{
    m_topRow->addWidget(m_textView);
}

MyMessageTextBox::~MyMessageTextBox() = default;

MyMessageLabelTextBox::MyMessageLabelTextBox(QWidget* parent, const QString& headingText, const QString& text, int icon,
                                             const QStringList& buttonTexts, const QString& name, bool modal,
                                             Qt::WindowFlags flags)
    : MessageTextDialog(parent, text, icon, buttonTexts, name, modal, flags), m_textColumn(new QVBoxLayout),
      m_headingLabel(new QLabel(headingText, this))
{
    // Lifts the base class's minimum of 460 by 200, so the view may shrink below it.
    m_textView->setMinimumSize(0, 0);
    m_textColumn->addWidget(m_headingLabel);
    m_textColumn->addWidget(m_textView);
    m_topRow->addLayout(m_textColumn);
}

MyMessageLabelTextBox::~MyMessageLabelTextBox() = default;

int infoBox(QWidget* parent, const QString& text, int button0, int button1, int button2)
{
    return runCodedBox(parent, text, QMessageBox::Information, "qt_msgbox_information", button0, button1, button2);
}

int questionBox(QWidget* parent, const QString& text, int button0, int button1, int button2)
{
    // Told apart from infoBox by its icon only: callers look boxes up by name.
    return runCodedBox(parent, text, QMessageBox::Question, "qt_msgbox_information", button0, button1, button2);
}

int warningBox(QWidget* parent, const QString& text, int button0, int button1, int button2)
{
    return runCodedBox(parent, text, QMessageBox::Warning, "qt_msgbox_warning", button0, button1, button2);
}

int messageBoxWithTexts(QWidget* parent, int icon, const QString& text, const QString& button0Text,
                        const QString& button1Text, const QString& button2Text, int defaultButton, int escapeButton)
{
    const QString texts[3] = {button0Text, button1Text, button2Text};
    // Codes 1, 2 and 3 serve here as position plus one, not as Ok, Cancel and Yes. With an empty
    // second text the codes are 1, 0 and 3, so pressing the third button still returns 3 - 1 = 2.
    int codes[3] = {MyButton::Ok, button1Text.isEmpty() ? 0 : MyButton::Cancel,
                    button2Text.isEmpty() ? 0 : MyButton::Yes};
    // The flags go only on buttons that exist: a number of -1, or one naming an absent button,
    // sets nothing. Skipping zero codes matters, since a flag on one would make it nonzero and
    // create the button below.
    for (int i = 0; i < 3; ++i) {
        if (codes[i] == 0)
            continue;
        if (i == defaultButton)
            codes[i] |= MyButton::Default;
        if (i == escapeButton)
            codes[i] |= MyButton::Escape;
    }
    GuardedRun<MyMessageBox> box(new MyMessageBox(parent, text, icon, 0, 0, 0));
    box->setObjectName(QStringLiteral("qt_msgbox_information"));
    // Buttons of one role, so that they stay in the caller's order; Escape
    // answers only through the escape button.
    for (int i = 0; i < 3; ++i) {
        if (codes[i] != 0)
            box->addCodedButton(texts[i].isEmpty() ? QMessageBox::tr("OK") : texts[i], codes[i]);
    }
    box->setCursor(Qt::ArrowCursor);
    // Undoes the offset; 0, for no button, becomes -1.
    return box.exec() - 1;
}

int infoBoxWithTexts(QWidget* parent, const QString& text, const QString& button0Text, const QString& button1Text,
                     const QString& button2Text, int defaultButton, int escapeButton)
{
    return messageBoxWithTexts(parent, QMessageBox::Information, text, button0Text, button1Text, button2Text,
                               defaultButton, escapeButton);
}

int warningBoxWithTexts(QWidget* parent, const QString& text, const QString& button0Text, const QString& button1Text,
                        const QString& button2Text, int defaultButton, int escapeButton)
{
    // messageBoxWithTexts() names the box qt_msgbox_information here too, so a lookup by object
    // name finds it under that name despite the Warning icon.
    return messageBoxWithTexts(parent, QMessageBox::Warning, text, button0Text, button1Text, button2Text, defaultButton,
                               escapeButton);
}

int criticalBoxWithTexts(QWidget* parent, const QString& text, const QString& button0Text, const QString& button1Text,
                         const QString& button2Text, int defaultButton, int escapeButton)
{
    return messageBoxWithTexts(parent, QMessageBox::Critical, text, button0Text, button1Text, button2Text,
                               defaultButton, escapeButton);
}

namespace {

template <class TextBox>
int runTextBox(TextBox* dialog)
{
    GuardedRun<TextBox> box(dialog);
    box->setWindowIcon(programIcon());
    int clicked = -1;
    // The index is copied out inside the callback, which is handed the dialog; the int argument is
    // ignored because a click on any button accepts.
    box.exec([&clicked](TextBox& shown, int) { clicked = shown.clickedIndex(); });
    return clicked;
}

} // namespace

int textBox(QWidget* parent, const QString& text, const QStringList& buttonTexts)
{
    // An empty buttonTexts builds a dialog without buttons, which can then only return -1.
    return runTextBox(
        new MyMessageTextBox(parent, text, QMessageBox::Information, buttonTexts, QString(), false, kDialogFrameFlags));
}

int questionLabelTextBox(QWidget* parent, const QString& headingText, const QString& text,
                         const QStringList& buttonTexts)
{
    return runTextBox(new MyMessageLabelTextBox(parent, headingText, text, QMessageBox::Question, buttonTexts,
                                                QString(), false, kDialogFrameFlags));
}

int warningLabelTextBox(QWidget* parent, const QString& headingText, const QString& text,
                        const QStringList& buttonTexts)
{
    return runTextBox(new MyMessageLabelTextBox(parent, headingText, text, QMessageBox::Warning, buttonTexts, QString(),
                                                false, kDialogFrameFlags));
}
