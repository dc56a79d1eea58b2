/*
 * Keeps the key of the lost device beside its shown name and turns the two buttons into signals
 * for the owner.
 */
#include "DeviceLostDlg.h"

#include <QCoreApplication>

DeviceLostDlg::DeviceLostDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(417, 129));
    connect(pushButtonActiveDevice, &QPushButton::clicked, this, &DeviceLostDlg::pushButtonActiveDevice_clicked);
    connect(pushButtonClose, &QPushButton::clicked, this, &DeviceLostDlg::closeButtonClicked);
    textLabelAmp->clear();
}

void DeviceLostDlg::setDisplay(const QPixmap& map, const QString devAmp, const QString name, QObject*)
{
    m_key = devAmp;
    pixmapLabelIcon->setPixmap(map);
    textLabelAmp->setText(name);
}

void DeviceLostDlg::pushButtonActiveDevice_clicked()
{
    emit selectTreeView(m_key);
    // The event queue takes ownership of the event and deletes it after delivery.
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(raiseEvent)));
}

void DeviceLostDlg::closeButtonClicked()
{
    // Hidden first, so that a slot on the signal finds the popup already closed.
    reject();
    emit closeDeviceLostAlert();
}

void DeviceLostDlg::customEvent(QEvent* event)
{
    if (event && int(event->type()) == raiseEvent)
        raise();
}
