/*
 * The radio buttons write their choice straight into toDevice on each click, while OK and Skip
 * only end the dialog, so the flag keeps the last choice even after a reject and counts only
 * together with the result of exec.
 */
#include "SyncDirect.h"

#include "EmbeddedImages.h"

SyncDirect::SyncDirect(QWidget* parent, const DialogName& name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(332, 349));
    connect(buttonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttonSkip, &QPushButton::clicked, this, &QDialog::reject);
    connect(radioButtonDevicetoDU2, &QRadioButton::clicked, this, &SyncDirect::radioButtonDevicetoDU2_clicked);
    connect(radioButtonDU2toDevice, &QRadioButton::clicked, this, &SyncDirect::radioButtonDU2toDevice_clicked);
    init();
}

SyncDirect::~SyncDirect() = default;

void SyncDirect::init()
{
    toDevice = true;
    setWindowIcon(QPixmap::fromImage(embeddedImage(QStringLiteral("ZI2.duv"))));
    listViewDiff->setSelectionMode(QAbstractItemView::NoSelection);
    // The size command of the old system menu has no counterpart here: the
    // frame offers no resizing beyond the layout's own.
}

// Rows are appended and the tree is not emptied first, so a second call lists the texts again.
void SyncDirect::fillList()
{
    for (const QString& text : std::as_const(list))
        new QTreeWidgetItem(listViewDiff, {text});
}

void SyncDirect::radioButtonDevicetoDU2_clicked()
{
    toDevice = false;
}

void SyncDirect::radioButtonDU2toDevice_clicked()
{
    toDevice = true;
}
