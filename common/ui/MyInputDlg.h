#pragma once
// Dialogs that ask for one value: a line of text, a number, a choice from a
// list or an editable choice, with OK and Cancel; a variant adds a check box
// below the input. The caller may set a validator, a range or items on the
// inputs before running the dialog with exec(), then reads getValue(). GUI
// thread.

#include "FormDialog.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QVBoxLayout;

class MyInputDlg : public CodeLayoutDialog<QDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(MyInputDlg)
public:
    enum Type { LineEdit = 0, SpinBox = 1, ComboBox = 2, EditableComboBox = 3 };

    // The frame is always a modal dialog with title bar and system menu,
    // whatever the caller's flags would have been.
    MyInputDlg(const QString& caption, const QString& labelText, QWidget* parent = nullptr,
               const QString& name = QString(), bool modal = true, int type = LineEdit);
    ~MyInputDlg() override;

    // Raises the input of the type; an unknown type is remembered but raises
    // nothing, and then getValue() is empty and setInputEnabled() fails.
    void setType(int type);
    [[nodiscard]] int type() const { return m_type; }
    // The text of the current input as shown (a spin box's prefix and suffix
    // included).
    [[nodiscard]] QString getValue() const;
    bool setInputEnabled(bool enable);
    // Fills the line edit whatever the current type.
    bool setText(const QString& text);

    [[nodiscard]] QLineEdit* lineEdit() const { return m_lineEdit; }
    [[nodiscard]] QSpinBox* spinBox() const { return m_spinBox; }
    [[nodiscard]] QComboBox* comboBox() const { return m_comboBox; }
    [[nodiscard]] QComboBox* editableComboBox() const { return m_editableComboBox; }
    [[nodiscard]] QVBoxLayout* mainLayout() const { return m_mainLayout; }
    [[nodiscard]] QPushButton* okButton() const { return m_okButton; }

private slots:
    void textChanged(const QString& s);
    void tryAccept();

private:
    [[nodiscard]] QWidget* inputOfType(int type) const;

    QVBoxLayout* m_mainLayout;
    QHBoxLayout* m_buttonRow;
    QLabel* m_label;
    QLineEdit* m_lineEdit;
    QSpinBox* m_spinBox;
    QComboBox* m_comboBox;
    QComboBox* m_editableComboBox;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
    QStackedWidget* m_stack;
    int m_type = LineEdit;
};

class MyInputDlgWithChkBox : public MyInputDlg {
    Q_OBJECT
    Q_DISABLE_COPY(MyInputDlgWithChkBox)
public:
    MyInputDlgWithChkBox(const QString& caption, const QString& labelText, const QString& checkBoxText,
                         bool initiallyOn, QWidget* parent = nullptr, const QString& name = QString(),
                         bool modal = true, int type = LineEdit);
    ~MyInputDlgWithChkBox() override;

    // Puts the check box between the input and the buttons on first showing.
    void setVisible(bool visible) override;
    // On or in the no-change state.
    [[nodiscard]] bool isChecked() const;
    [[nodiscard]] QCheckBox* checkBox() const { return m_checkBox; }

private:
    QCheckBox* m_checkBox;
};
