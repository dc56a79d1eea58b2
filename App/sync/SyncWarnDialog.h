#pragma once
// The list of devices whose synchronisation failed, each with its IP address
// and the reason the Translator gave, under the critical-message icon. It
// only shows what its caller appends to deviceLabels, ipAddresses and
// reasons before fillList. GUI thread.

#include "FormDialog.h"
#include "ui_SyncWarnDialog.h"

#include <QStringList>

class SyncWarnDialog : public FormDialog<Ui_SyncWarnDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(SyncWarnDialog)
public:
    SyncWarnDialog(QWidget* parent = nullptr, const DialogName& name = {}, bool modal = false,
                   Qt::WindowFlags flags = {});
    ~SyncWarnDialog() override;

    // One row per device and address pair, the longer list's surplus not
    // shown; a row without a reason leaves that column empty.
    virtual void fillList();

    QStringList deviceLabels;
    QStringList ipAddresses;
    QStringList reasons;

protected:
    virtual void init();
    virtual void destroy() {}
};
