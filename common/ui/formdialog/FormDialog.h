#pragma once
// The one way the program builds its dialogs and form-based windows.
//
// FormDialog<Form, Base> is a dialog (or window) laid out by a Designer form:
// Form is the uic class (Ui::X or Ui_X), Base the Qt class the form's top
// widget is (QDialog by default; QWidget, QMainWindow or a QDialog subclass of
// ours). Its constructor takes the creator's name and modal flag; the derived
// constructor's first step is setUpForm(formSize), which runs setupUi, the
// texts (languageChange()) and sizes the dialog to the larger of its designed
// size and its minimum size hint. setupUi has to run there, not in this
// base's constructor: the form connects signals to the derived class's slots
// by name, which only exist once the derived class is being built.
//
// languageChange() sets the form's texts through retranslateUi. A class
// overrides it only for texts that are computed (from a constant, a setting,
// a state), calls FormDialog::languageChange() first and sets just those,
// each with a comment saying why it is computed. A fixed text belongs in the
// form, never in the code as well.
//
// CodeLayoutDialog<Base> is the variant for the few dialogs that build their
// layout in code: its languageChange() sets every text (no form holds them),
// and finishLayout(designedSize) is the last construction step.
//
// GUI thread only.

#include <QDialog>
#include <QLatin1String>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <type_traits>
#include <utility>

// The object name a creator hands a dialog: a Latin-1 text, a QString or none
// (null or empty). A dialog given none keeps its default name: the form's
// (setupUi names the widget after it), or the one a code-laid-out dialog
// states.
class DialogName {
public:
    DialogName() = default;
    DialogName(std::nullptr_t) {}
    DialogName(const char* name) : m_name(name ? QString::fromLatin1(name) : QString()) {}
    DialogName(const QString& name) : m_name(name) {}

    [[nodiscard]] bool isGiven() const { return !m_name.isEmpty(); }
    [[nodiscard]] const QString& text() const { return m_name; }

private:
    QString m_name;
};

namespace FormDialogSteps {

// Names the widget (the name when given, else defaultName when that is not
// null) and, for a dialog, sets its modality.
void nameAndModality(QWidget* widget, const DialogName& name, const char* defaultName, bool modal);
// Resizes the widget to the larger of formSize and its minimum size hint.
void openAtFormSize(QWidget* widget, const QSize& formSize);

} // namespace FormDialogSteps

template <class Form, class Base = QDialog>
class FormDialog : public Base, public Form {
public:
    // The form's texts; see the header comment for computed ones.
    virtual void languageChange() { this->retranslateUi(this); }

protected:
    // A dialog: named name when given, modal as asked.
    template <class B = Base, std::enable_if_t<std::is_base_of_v<QDialog, B>, int> = 0>
    FormDialog(QWidget* parent, const DialogName& name, bool modal, Qt::WindowFlags flags) : Base(parent, flags)
    {
        FormDialogSteps::nameAndModality(this, name, nullptr, modal);
    }
    // A window that is not a dialog: named name when given.
    template <class B = Base, std::enable_if_t<!std::is_base_of_v<QDialog, B>, int> = 0>
    FormDialog(QWidget* parent, const DialogName& name, Qt::WindowFlags flags) : Base(parent, flags)
    {
        FormDialogSteps::nameAndModality(this, name, nullptr, false);
    }
    // A window whose base takes arguments of its own (a property dialog its
    // manager and item path): they go to Base's constructor as given, and the
    // base names the window.
    template <class... BaseArgs>
    explicit FormDialog(std::in_place_t, BaseArgs&&... baseArgs) : Base(std::forward<BaseArgs>(baseArgs)...)
    {
    }
    ~FormDialog() override = default;

    // The first step of the derived constructor: the form, its texts and the
    // opening size.
    void setUpForm(const QSize& formSize)
    {
        setUpForm(formSize, [] {});
    }
    // The same with steps of the class's own between the form and its texts
    // (pictures, list columns): what they add counts for the opening size.
    template <class Prepare>
    void setUpForm(const QSize& formSize, Prepare&& prepare)
    {
        this->setupUi(this);
        std::forward<Prepare>(prepare)();
        languageChange();
        FormDialogSteps::openAtFormSize(this, formSize);
    }

private:
    Q_DISABLE_COPY_MOVE(FormDialog)
};

template <class Base = QDialog>
class CodeLayoutDialog : public Base {
public:
    // Every text the dialog shows: no form holds them.
    virtual void languageChange() {}

protected:
    // Named name when given, else defaultName (which may be null: no name);
    // modal as asked. The rest of the arguments go to Base's constructor.
    template <class... BaseArgs>
    CodeLayoutDialog(const DialogName& name, const char* defaultName, bool modal, BaseArgs&&... baseArgs)
        : Base(std::forward<BaseArgs>(baseArgs)...)
    {
        FormDialogSteps::nameAndModality(this, name, defaultName, modal);
    }
    ~CodeLayoutDialog() override = default;

    // The last step of the derived constructor, once the layout is built: the
    // texts and the opening size.
    void finishLayout(const QSize& designedSize)
    {
        languageChange();
        FormDialogSteps::openAtFormSize(this, designedSize);
    }

private:
    Q_DISABLE_COPY_MOVE(CodeLayoutDialog)
};
