#include "SyncDirect.h"

#include "EmbeddedImages.h"

SyncDirect::SyncDirect(QWidget* parent, const QString& name, bool modal, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setupUi(this);
    setObjectName(name.isEmpty() ? QStringLiteral("SyncDirect") : name);
    setModal(modal);
    languageChange();
    resize(QSize(332, 349).expandedTo(minimumSizeHint()));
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

void SyncDirect::languageChange()
{
    setWindowTitle(tr("Sync Direction"));
    buttonGroup7->setTitle(tr("Sync Direction"));
    radioButtonDU2toDevice->setText(tr("Tarnel -> Device"));
    radioButtonDevicetoDU2->setText(tr("Device -> Tarnel"));
    listViewDiff->headerItem()->setText(0, tr("Device"));
    buttonOk->setText(tr("&OK"));
    buttonOk->setShortcut(QKeySequence(tr("Alt+O")));
    buttonSkip->setText(tr("&Skip"));
    buttonSkip->setShortcut(QKeySequence(tr("Alt+S")));
}
