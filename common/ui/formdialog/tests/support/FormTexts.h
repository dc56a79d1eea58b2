#pragma once
// Checks that a dialog built on FormDialog shows its form's texts: every
// user-visible text of the constructed dialog must be what the form's
// retranslateUi alone sets, except the texts the class computes, which the
// check is told. A text typed again in the code that has drifted from the
// form, or a computed one nobody declared, fails it.
//
//     EXPECT_TRUE(textsAreTheForms(dialog, formTexts<Ui::CTreeView>(),
//                                  {"pushButton1.text", "m_curIDEdit"}));
//
// or, for a folder's table of dialogs,
//
//     expectFormTexts({{"CTreeView", &makeFormDialog<CTreeView>, &formTexts<Ui::CTreeView>, {}}, ...});
//
// A computed entry is "<object>.<text>" for one text or "<object>" for every
// text of that widget; the dialog itself is "." (".windowTitle" for its
// caption). Texts are keyed "<object>.<text>": windowTitle, text, title,
// toolTip, statusTip, whatsThis, placeholderText, prefix, suffix,
// specialValueText, item<n> (combo, list and tool box items), tab<n>,
// header<n> and row<n> (tree and table headers), item<n>.<column> (tree rows).
// Only widgets and actions the form has take part: what the class adds in
// code is its own business.

#include <gtest/gtest.h>

#include <QMap>
#include <QString>
#include <QStringList>
#include <QDialog>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>

using TextMap = QMap<QString, QString>;

// The user-visible texts of a widget and its named descendants and actions.
[[nodiscard]] TextMap visibleTexts(const QWidget& top);

// Drops the toolkit's warnings about connections while it lives.
class FormTextsQuietConnections {
public:
    FormTextsQuietConnections();
    ~FormTextsQuietConnections();
    Q_DISABLE_COPY_MOVE(FormTextsQuietConnections)

private:
    QtMessageHandler m_previous;
};

// What the form alone shows: a fresh Base with Form::setupUi run on it.
template <class Form, class Base = QDialog>
[[nodiscard]] TextMap formTexts()
{
    Base top;
    Form form;
    {
        // The form's connections to the class's own slots find none on a
        // bare Base: the warnings say nothing here.
        const FormTextsQuietConnections quiet;
        form.setupUi(&top);
    }
    return visibleTexts(top);
}

// One line per text of dialog that differs from the form's (or that the
// form's widget lacks) and is not declared computed: "<key>: \"<shown>\", the
// form says \"<form's>\"". A widget of the form that the dialog lost counts
// as well.
[[nodiscard]] QStringList textsDifferingFromForm(const QWidget& dialog, const TextMap& formTexts,
                                                 const QStringList& computed = {});

// The GoogleTest form of the same check.
[[nodiscard]] ::testing::AssertionResult textsAreTheForms(const QWidget& dialog, const TextMap& formTexts,
                                                          const QStringList& computed = {});

// One dialog of a folder's texts table: how its creators make it, its form's
// texts and the texts it computes.
struct FormTextsRow {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    std::function<TextMap()> form;
    QStringList computed;
};

// A dialog made as most creators make one: no parent, no name, modal.
template <class Dialog>
[[nodiscard]] std::unique_ptr<QWidget> makeFormDialog()
{
    return std::make_unique<Dialog>(nullptr, nullptr, true);
}

// Checks every row of the table, each under its name.
void expectFormTexts(std::initializer_list<FormTextsRow> rows);
