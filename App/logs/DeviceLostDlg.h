#pragma once
// The device-lost popup: built by the notification message window when a
// device stops answering, refilled by later losses. "&Locate This Device" asks
// the owner to select the device in the project tree and then raises the
// popup back above the tree; "&Close" hides it and tells the owner, which
// deletes it; a close from the title bar only hides it. GUI thread.

#include "FormDialog.h"
#include "ui_DeviceLostDlg.h"

#include <QDialog>
#include <QPixmap>

class DeviceLostDlg : public FormDialog<Ui_DeviceLostDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(DeviceLostDlg)
public:
    // Posted to itself after a locate request, so that the raise comes after
    // the selection the request brings about.
    static constexpr int raiseEvent = 1080;

    DeviceLostDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                  Qt::WindowFlags flags = {});

    [[nodiscard]] QString key() const { return m_key; }

public slots:
    // devAmp is the device key, "/" and the amplifier key; name the device's
    // label; parent the owner that filled it.
    void setDisplay(const QPixmap& map, const QString devAmp, const QString name, QObject* parent);
    void pushButtonActiveDevice_clicked();
    void closeButtonClicked();

signals:
    void selectTreeView(const QString& key);
    // After "&Close" has hidden the popup; the owner deletes it once this has
    // returned.
    void closeDeviceLostAlert();

protected:
    void customEvent(QEvent* event) override;

private:
    QString m_key;
};
