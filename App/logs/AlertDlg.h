#pragma once
// The alert popup: one per main window, shown by the event log window for
// each warning, error or fault log with the device, the alert text and
// whether it occurred or was resolved. Each alert replaces the last (there is
// no queue); "&Close" only hides it. "&Locate This Device" asks the owner,
// through selectTreeView, to select the device in the project tree. GUI
// thread.

#include "FormDialog.h"
#include "ui_AlertDlg.h"

#include <QDialog>
#include <QDomElement>
#include <QPixmap>

class AlertDlg : public FormDialog<Ui_AlertDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(AlertDlg)
public:
    AlertDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false, Qt::WindowFlags flags = {});

    // Keeps key (device key, "/", amplifier key) and shows the rest; the
    // caller shows the popup. owner is the window that filled it.
    void setAlert(const QPixmap& icon, const QString& key, const QString& device, const QString& alert,
                  const QString& status, QObject* owner);
    void clearAlert();
    // A child "AlertDlg" of element with the popup's position and size.
    void saveGeometry(QDomElement& element) const;
    // Applied only when element has that child.
    void loadGeometry(QDomElement& element);

    [[nodiscard]] QString key() const { return m_key; }

public slots:
    void pushButtonActiveDevice_clicked();

signals:
    void selectTreeView(const QString& key);

private:
    QString m_key;
};
