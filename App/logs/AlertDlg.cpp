#include "AlertDlg.h"

#include "PopupGeometry.h"

AlertDlg::AlertDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setupUi(this);
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);
    languageChange();
    resize(minimumSizeHint().expandedTo(QSize(405, 132)));
    connect(pushButtonActiveDevice, &QPushButton::clicked, this, &AlertDlg::pushButtonActiveDevice_clicked);
    clearAlert();
}

void AlertDlg::languageChange()
{
    setWindowTitle(tr("Alert"));
    textLabel2->setText(tr("Device\t:"));
    textLabelAmp->setText(tr("DeviceName"));
    textLabel3->setText(tr("Message\t:"));
    textLabelMsg->setText(tr("Message"));
    textLabel4->setText(tr("Status\t:"));
    textLabelState->setText(tr("Status"));
    pushButtonActiveDevice->setText(tr("&Locate This Device"));
    pushButtonActiveDevice->setShortcut(QKeySequence(tr("Alt+L")));
    pushButtonClose->setText(tr("&Close"));
    pushButtonClose->setShortcut(QKeySequence(tr("Alt+C")));
}

void AlertDlg::setAlert(const QPixmap& icon, const QString& key, const QString& device, const QString& alert,
                        const QString& status, QObject*)
{
    m_key = key;
    pixmapLabelIcon->setPixmap(icon);
    textLabelAmp->setText(device);
    textLabelMsg->setText(alert);
    textLabelState->setText(status);
}

void AlertDlg::clearAlert()
{
    textLabelAmp->clear();
    textLabelMsg->clear();
    textLabelState->clear();
}

void AlertDlg::saveGeometry(QDomElement& element) const
{
    savePopupGeometry(*this, element, QStringLiteral("AlertDlg"));
}

void AlertDlg::loadGeometry(QDomElement& element)
{
    loadPopupGeometry(*this, element, QStringLiteral("AlertDlg"));
}

void AlertDlg::pushButtonActiveDevice_clicked()
{
    emit selectTreeView(m_key);
}
