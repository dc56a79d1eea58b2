#pragma once
// Every message the main program shows: boxes with coded buttons, boxes with
// free button texts, text boxes with a scrollable read-only text and a row of
// buttons, and a box with two extra labels on one row. All carry the caption
// "Tarnel" and the program icon. GUI thread.
//
// Button codes are the program's own (they predate Qt's StandardButton
// values): 1 Ok, 2 Cancel, 3 Yes, 4 No, 5 Abort, 6 Retry, 7 Ignore, 8 Yes to
// all, 9 No to all; 0 is no button. A code may carry MyButtonDefault and
// MyButtonEscape. Icon kinds: 0 none, 1 Information, 2 Warning, 3 Critical,
// 4 Question (QMessageBox::Icon).

#include "FormDialog.h"

#include <QDialog>
#include <QMessageBox>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QTextEdit;
class QVBoxLayout;

namespace MyButton {
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Yes = 3;
constexpr int No = 4;
constexpr int Default = 0x100;
constexpr int Escape = 0x200;
constexpr int CodeMask = 0xFF;
} // namespace MyButton

// A modal message box whose exec() returns the code of the pressed button (0
// when it closed without one).
class MyMessageBox : public QMessageBox {
    Q_OBJECT
    Q_DISABLE_COPY(MyMessageBox)
public:
    MyMessageBox(QWidget* parent, const QString& text, int icon, int button0, int button1, int button2);
    ~MyMessageBox() override;

    // Adds a button with a text of its own for `code` (with its flags); such
    // buttons keep the order in which they were added.
    QAbstractButton* addCodedButton(const QString& text, int code);
    // The button made for `code` (flags ignored); null when the box has none.
    [[nodiscard]] QAbstractButton* codedButton(int code) const;
    [[nodiscard]] int codeOf(const QAbstractButton* button) const;

    int exec() override;

private:
    void registerButton(QAbstractButton* button, int code);

    QList<QPair<QAbstractButton*, int>> m_codes;
};

// A MyMessageBox with two more labels side by side above its buttons.
class MyMessageBoxWithDblLabels : public MyMessageBox {
    Q_OBJECT
    Q_DISABLE_COPY(MyMessageBoxWithDblLabels)
public:
    MyMessageBoxWithDblLabels(QWidget* parent, const QString& text, const QString& firstLabelText,
                              const QString& secondLabelText, int icon, int button0, int button1, int button2);
    ~MyMessageBoxWithDblLabels() override;

    void setVisible(bool visible) override;

private:
    void placeLabels();

    QLabel* m_firstLabel;
    QLabel* m_secondLabel;
};

// A MyMessageBox with a check box just above its buttons, for a question
// whose answer may apply to what follows ("Apply to all files"). Read the
// check box after exec().
class MyMessageBoxWithChkBox : public MyMessageBox {
    Q_OBJECT
    Q_DISABLE_COPY(MyMessageBoxWithChkBox)
public:
    MyMessageBoxWithChkBox(QWidget* parent, const QString& text, const QString& checkText, int icon, int button0,
                           int button1, int button2);
    ~MyMessageBoxWithChkBox() override;

    // Showing makes room for the check box: the box grows by its height (and
    // to its width plus 40 when narrower) and the check box sits above the
    // first push button.
    void setVisible(bool visible) override;
    [[nodiscard]] QCheckBox* checkBox() const { return m_checkBox; }

private:
    void placeCheckBox();

    QCheckBox* m_checkBox;
};

// The shared body of the two text boxes: icon, read-only text view and a row
// of buttons; result() of exec() is accepted, the clicked index is
// clickedIndex() (-1 until a button is clicked).
class MessageTextDialog : public CodeLayoutDialog<QDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(MessageTextDialog)
public:
    [[nodiscard]] int clickedIndex() const { return m_result; }

protected:
    MessageTextDialog(QWidget* parent, const QString& text, int icon, const QStringList& buttonTexts,
                      const QString& name, bool modal, Qt::WindowFlags flags);
    ~MessageTextDialog() override;

    QVBoxLayout* m_mainLayout;
    QVBoxLayout* m_iconColumn;
    QHBoxLayout* m_topRow;
    QHBoxLayout* m_buttonRow;
    QTextEdit* m_textView;
    QLabel* m_iconLabel;
    QGridLayout* m_buttonGrid;
    QButtonGroup* m_buttonGroup;

private slots:
    void btn_clicked(int id);

private:
    int m_result = -1;
};

class MyMessageTextBox : public MessageTextDialog {
    Q_OBJECT
    Q_DISABLE_COPY(MyMessageTextBox)
public:
    MyMessageTextBox(QWidget* parent, const QString& text, int icon, const QStringList& buttonTexts,
                     const QString& name, bool modal, Qt::WindowFlags flags);
    ~MyMessageTextBox() override;
};

// The text box with a heading label above its text view.
class MyMessageLabelTextBox : public MessageTextDialog {
    Q_OBJECT
    Q_DISABLE_COPY(MyMessageLabelTextBox)
public:
    MyMessageLabelTextBox(QWidget* parent, const QString& headingText, const QString& text, int icon,
                          const QStringList& buttonTexts, const QString& name, bool modal, Qt::WindowFlags flags);
    ~MyMessageLabelTextBox() override;

private:
    QVBoxLayout* m_textColumn;
    QLabel* m_headingLabel;
};

// Modal boxes with coded buttons; each returns the code of the pressed button.
int infoBox(QWidget* parent, const QString& text, int button0, int button1 = 0, int button2 = 0);
int questionBox(QWidget* parent, const QString& text, int button0, int button1 = 0, int button2 = 0);
int warningBox(QWidget* parent, const QString& text, int button0, int button1 = 0, int button2 = 0);

// Modal boxes with free button texts: button 0 always exists ("OK" when its
// text is empty), buttons 1 and 2 only with a text. defaultButton and
// escapeButton are button numbers (-1 for none). Returns the index of the
// pressed button, -1 when the box closed without one.
int messageBoxWithTexts(QWidget* parent, int icon, const QString& text, const QString& button0Text,
                        const QString& button1Text, const QString& button2Text, int defaultButton, int escapeButton);
int infoBoxWithTexts(QWidget* parent, const QString& text, const QString& button0Text = QString(),
                     const QString& button1Text = QString(), const QString& button2Text = QString(),
                     int defaultButton = 0, int escapeButton = -1);
int warningBoxWithTexts(QWidget* parent, const QString& text, const QString& button0Text = QString(),
                        const QString& button1Text = QString(), const QString& button2Text = QString(),
                        int defaultButton = 0, int escapeButton = -1);
int criticalBoxWithTexts(QWidget* parent, const QString& text, const QString& button0Text = QString(),
                         const QString& button1Text = QString(), const QString& button2Text = QString(),
                         int defaultButton = 0, int escapeButton = -1);

// Modal text boxes; each returns the index of the clicked button in
// buttonTexts, or -1 when the box was closed without one.
int textBox(QWidget* parent, const QString& text, const QStringList& buttonTexts);
int questionLabelTextBox(QWidget* parent, const QString& headingText, const QString& text,
                         const QStringList& buttonTexts);
int warningLabelTextBox(QWidget* parent, const QString& headingText, const QString& text,
                        const QStringList& buttonTexts);
