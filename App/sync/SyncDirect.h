#pragma once
// The question in which direction the listed devices are synchronised: from
// the project to the devices (toDevice, the default) or from the devices to
// the project; Skip, Escape and the close button reject. The caller fills
// `list`, calls fillList, runs exec() and reads toDevice. GUI thread.

#include "FormDialog.h"
#include "ui_SyncDirect.h"

#include <QStringList>

class SyncDirect : public FormDialog<Ui_SyncDirect> {
    Q_OBJECT
    Q_DISABLE_COPY(SyncDirect)
public:
    SyncDirect(QWidget* parent = nullptr, const DialogName& name = {}, bool modal = false, Qt::WindowFlags flags = {});
    ~SyncDirect() override;

    // One row per text of list, in list order.
    virtual void fillList();

    QStringList list;
    bool toDevice = true;

public slots:
    virtual void radioButtonDevicetoDU2_clicked();
    virtual void radioButtonDU2toDevice_clicked();

protected:
    virtual void init();
};
