#pragma once
// The toolkit's progress dialog with a Close that the caller can switch off
// while long work runs: while it is off, neither Escape nor the window's
// Close button ends the dialog. Closing through the window ends it with the
// accepted result. GUI thread.

#include "CloseAllowedFlag.h"
#include "FormDialog.h"

#include <QProgressDialog>

class MyProgressDialog : public CodeLayoutDialog<QProgressDialog>, public CloseAllowedFlag {
    Q_OBJECT
    Q_DISABLE_COPY(MyProgressDialog)
public:
    explicit MyProgressDialog(QWidget* parent = nullptr, const QString& name = QString(), bool modal = false,
                              Qt::WindowFlags flags = Qt::WindowFlags());
    MyProgressDialog(const QString& labelText, const QString& cancelButtonText, int totalSteps,
                     QWidget* parent = nullptr, const QString& name = QString(), bool modal = false,
                     Qt::WindowFlags flags = Qt::WindowFlags());
    ~MyProgressDialog() override;

protected:
    void closeEvent(QCloseEvent* e) override;

protected slots:
    void reject() override;
};
