/*
 * Lists failed devices from three parallel string lists, which the caller fills before fillList
 * turns them into rows and widens the dialog to fit. The constructor sets up the form and the
 * style's critical icon, and OK accepts.
 */
#include "SyncWarnDialog.h"

#include <QLayout>
#include <QScreen>
#include <QStyle>

SyncWarnDialog::SyncWarnDialog(QWidget* parent, const DialogName& name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(520, 223));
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
    // The shorter of labels and addresses sets the row count, and a missing reason shows as empty:
    // 3 labels, 2 addresses and 1 reason give 2 rows.
    const int rows = int(qMin(deviceLabels.size(), ipAddresses.size()));
    for (int i = 0; i < rows; ++i) {
        auto* row = new QTreeWidgetItem(listView, {deviceLabels.at(i), ipAddresses.at(i), reasons.value(i)});
        // A long reason is read whole in its tip.
        row->setToolTip(2, reasons.value(i));
    }
    // Wide enough for the longest reason, as far as the screen allows.
    int wanted = 2 * listView->frameWidth() + 4;
    for (int column = 0; column < listView->columnCount(); ++column) {
        listView->resizeColumnToContents(column);
        wanted += listView->columnWidth(column);
    }
    const QScreen* shown = screen();
    // At most nine tenths of the available width, so 1728 of 1920 pixels; the dialog never gets
    // narrower than it was.
    const int room = shown ? shown->availableGeometry().width() * 9 / 10 : wanted;
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    resize(qMax(width(), qMin(wanted + margins.left() + margins.right(), room)), height());
}
