#pragma once
// The numeric entry dialog: one whole number within a range, with a label
// before it and a unit after it. Its layout is the form SpinBoxDlg.ui. Lives
// for one question: its user creates, sets up, runs, reads and deletes it.
// GUI thread.

#include "FormDialog.h"
#include "ui_SpinBoxDlg.h"

#include <QDialog>

class SpinBoxDlg : public FormDialog<Ui::SpinBoxDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(SpinBoxDlg)
public:
    explicit SpinBoxDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                        Qt::WindowFlags flags = Qt::WindowFlags());
    ~SpinBoxDlg() override;

    // An empty label or unit hides its label. The spin box keeps value within
    // minimum to maximum.
    virtual void setup(const QString& caption, const QString& label, const QString& unit, int maximum, int minimum,
                       int value);
    [[nodiscard]] virtual int value() const;

public slots:
    virtual void pushButtonOK_clicked();
    virtual void pushButtonCalcel_clicked();
};
