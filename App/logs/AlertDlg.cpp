/*
 * Copies what setAlert is given into the labels and keeps the key, which a click on the locate
 * button later emits unchanged; position and size go to and from a DOM element through the shared
 * popup helpers.
 */
#include "AlertDlg.h"

#include "PopupGeometry.h"

AlertDlg::AlertDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(405, 132));
    connect(pushButtonActiveDevice, &QPushButton::clicked, this, &AlertDlg::pushButtonActiveDevice_clicked);
    clearAlert();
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
    // Only the three texts go; the icon and m_key stay as the last setAlert left them.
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
