#pragma once
// Small dialogs on the form base for its own tests: one laid out by a form
// (with a computed text and a slot the form connects by name), a window of a
// form that is no dialog, and one laid out in code.

#include "FormDialog.h"
#include "ui_ProbeForm.h"
#include "ui_ProbeWindow.h"

#include <QLabel>
#include <QVBoxLayout>

#include <functional>

class ProbeDialog : public FormDialog<Ui::ProbeForm> {
    Q_OBJECT
public:
    explicit ProbeDialog(QWidget* parent = nullptr, const DialogName& name = {}, bool modal = false,
                         const QSize& formSize = QSize(200, 100), const std::function<void(ProbeDialog&)>& prepare = {})
        : FormDialog(parent, name, modal, Qt::Dialog)
    {
        setUpForm(formSize, [&] {
            if (prepare)
                prepare(*this);
        });
    }

    void languageChange() override
    {
        FormDialog::languageChange();
        // The state is the dialog's own, not the form's.
        stateLabel->setText(state);
    }

    QString state = QStringLiteral("Idle");
    int applied = 0;

public slots:
    void applyClicked() { ++applied; }
};

class ProbeWindow : public FormDialog<Ui::ProbeWindow, QWidget> {
    Q_OBJECT
public:
    explicit ProbeWindow(QWidget* parent = nullptr, const DialogName& name = {}) : FormDialog(parent, name, Qt::Window)
    {
        setUpForm(QSize(150, 60));
    }
};

class CodeProbeDialog : public CodeLayoutDialog<> {
    Q_OBJECT
public:
    explicit CodeProbeDialog(QWidget* parent = nullptr, const DialogName& name = {}, bool modal = false)
        : CodeLayoutDialog(name, "CodeProbeDialog", modal, parent, Qt::Dialog)
    {
        auto* layout = new QVBoxLayout(this);
        label = new QLabel(this);
        layout->addWidget(label);
        finishLayout(QSize(220, 40));
    }

    void languageChange() override
    {
        setWindowTitle(tr("Code Probe"));
        label->setText(tr("Built in code"));
    }

    QLabel* label = nullptr;
};
