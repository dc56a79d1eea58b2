#include "SyncWarnDialog.h"

#include <QStyle>

SyncWarnDialog::SyncWarnDialog(QWidget* parent, const QString& name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setupUi(this);
    setObjectName(name.isEmpty() ? QStringLiteral("SyncWarnDialog") : name);
    setModal(modal);
    languageChange();
    resize(QSize(365, 223).expandedTo(minimumSizeHint()));
    connect(buttonOk, &QPushButton::clicked, this, &QDialog::accept);
    init();
}

SyncWarnDialog::~SyncWarnDialog()
{
    destroy();
}

void SyncWarnDialog::init()
{
    const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this);
    const int extent = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    const QPixmap picture = icon.pixmap(extent, extent);
    pixmapLabel1->setMaximumSize(picture.size());
    pixmapLabel1->setPixmap(picture);
    listView->setSelectionMode(QAbstractItemView::NoSelection);
}

void SyncWarnDialog::fillList()
{
    const int rows = int(qMin(deviceLabels.size(), ipAddresses.size()));
    for (int i = 0; i < rows; ++i)
        new QTreeWidgetItem(listView, {deviceLabels.at(i), ipAddresses.at(i)});
}

void SyncWarnDialog::languageChange()
{
    setWindowTitle(QStringLiteral("Tarnel"));
    buttonOk->setText(tr("&OK"));
    buttonOk->setShortcut(QKeySequence());
    listView->headerItem()->setText(0, tr("Device"));
    listView->headerItem()->setText(1, tr("IP Address"));
    textLabel1->setText(tr("Synchronization failed."));
}
