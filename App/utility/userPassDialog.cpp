/*
 * Takes four digits in four boxes and moves the focus along as they are typed. A text change that
 * leaves one non-blank character passes the focus on, and an event filter lets the Left and Right
 * keys cross between the boxes. The digits are read from the boxes only when getPassword asks for
 * them.
 */
#include "userPassDialog.h"

#include <QKeyEvent>

userPassDialog::userPassDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(245, 104));
    connect(pushButton2, &QPushButton::clicked, this, &userPassDialog::reject);
    connect(pushButton1, &QPushButton::clicked, this, &userPassDialog::accept);
    connect(lineEdit1, &QLineEdit::textChanged, this, &userPassDialog::lineEdit1_textChanged);
    connect(lineEdit2, &QLineEdit::textChanged, this, &userPassDialog::lineEdit2_textChanged);
    connect(lineEdit3, &QLineEdit::textChanged, this, &userPassDialog::lineEdit3_textChanged);
    init();
}

userPassDialog::~userPassDialog() = default;

void userPassDialog::init()
{
    for (QLineEdit* box : {lineEdit1, lineEdit2, lineEdit3, lineEdit4})
        box->installEventFilter(this);
    lineEdit1->setFocus();
    lineEdit1->setSelection(0, 1);
}

void userPassDialog::focusBox(QLineEdit* box)
{
    box->setFocus();
    box->selectAll();
}

void userPassDialog::lineEdit1_textChanged(const QString& text)
{
    // Clearing the box also reports a change, but with size 0, so the focus stays for the
    // corrected digit.
    if (text.trimmed().size() == 1)
        focusBox(lineEdit2);
}

void userPassDialog::lineEdit2_textChanged(const QString& text)
{
    if (text.trimmed().size() == 1)
        focusBox(lineEdit3);
}

void userPassDialog::lineEdit3_textChanged(const QString& text)
{
    if (text.trimmed().size() == 1)
        focusBox(lineEdit4);
}

short userPassDialog::digitValue(QLineEdit* lineEdit)
{
    // The mask's blank fill character is no digit.
    const QString text = lineEdit->text().trimmed();
    if (text.size() != 1)
        return -1;
    bool ok = false;
    // A letter or sign fails the conversion and counts as no digit.
    const int value = text.toInt(&ok, 10);
    return ok ? short(value) : short(-1);
}

void userPassDialog::getPassword(short& digit1, short& digit2, short& digit3, short& digit4)
{
    digit1 = digitValue(lineEdit1);
    digit2 = digitValue(lineEdit2);
    digit3 = digitValue(lineEdit3);
    digit4 = digitValue(lineEdit4);
}

bool userPassDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        QLineEdit* const boxes[] = {lineEdit1, lineEdit2, lineEdit3, lineEdit4};
        for (int i = 0; i < 4; ++i) {
            QLineEdit* box = boxes[i];
            if (watched != box)
                continue;
            const int cursor = box->cursorPosition();
            const int length = box->text().trimmed().size();
            // Right leaves an empty box at once, as cursor 0 is not below length 0. In a box
            // holding "7" with the cursor in front, the first press moves behind the digit and the
            // second one leaves.
            if (key == Qt::Key_Right && i < 3 && (cursor == box->maxLength() || cursor >= length)) {
                QLineEdit* next = boxes[i + 1];
                focusBox(next);
                // Undoes the selection focusBox made, so stepping right ends in front of the
                // digit.
                next->setCursorPosition(0);
                next->deselect();
            } else if (key == Qt::Key_Left && i > 0 && cursor == 0) {
                focusBox(boxes[i - 1]);
            }
        }
    }
    // The key is not consumed; the box it was pressed in still handles it.
    return QDialog::eventFilter(watched, event);
}
