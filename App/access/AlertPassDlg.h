#pragma once
// Asks for a new alert setup password, typed twice, checks it and hands it
// back; the alert setup keeps it. At most 8 bytes of the devices' 8-bit
// text, digits and letters only. GUI thread.

#include "FormDialog.h"
#include "ui_AlertPassDlg.h"

#include <QDialog>

class AlertPassDlg : public FormDialog<Ui_AlertPassDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(AlertPassDlg)
public:
    AlertPassDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false, Qt::WindowFlags flags = {});
    ~AlertPassDlg() override;

    // The password of the last successful OK; empty before.
    [[nodiscard]] virtual QString getNewPassword() const;
    // The checks of OK in order; a failure is reported and clears the fields
    // it concerns.
    virtual bool checkInput();

public slots:
    void accept() override;
    void reject() override;

private:
    QString m_newPassword;
};
