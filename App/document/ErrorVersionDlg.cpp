/*
 * Shows a table of devices under a message about incompatible firmware. The constructor builds the
 * widgets, has languageChange set their texts and init prepare an empty sorted table; initialize
 * then adds a row for each device record. The caller chooses the devices, as no version is
 * compared here.
 */
#include "ErrorVersionDlg.h"

#include "GuidPath.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The values serve as column indexes, so the header labels in languageChange must keep this order
// and ColumnCount must stay last.
enum Column { DeviceColumn, IdColumn, ModelColumn, AddressColumn, VersionColumn, ColumnCount };

} // namespace

ErrorVersionDlg::ErrorVersionDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(11, 11, 11, 11);
    grid->setSpacing(6);
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    m_textLabelMsg = new QLabel(this);
    m_textLabelMsg->setObjectName(QStringLiteral("textLabelMsg"));
    grid->addWidget(m_textLabelMsg, 0, 0);
    m_listViewDevice = new QTreeWidget(this);
    m_listViewDevice->setObjectName(QStringLiteral("listViewDevice"));
    m_listViewDevice->setColumnCount(ColumnCount);
    m_listViewDevice->setRootIsDecorated(false);
    m_listViewDevice->header()->setStretchLastSection(true);
    grid->addWidget(m_listViewDevice, 1, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_pushButtonClese = new QPushButton(this);
    m_pushButtonClese->setObjectName(QStringLiteral("pushButtonClese"));
    buttons->addWidget(m_pushButtonClese);
    grid->addLayout(buttons, 2, 0);

    // The texts have to be in place before the resize, because the minimum size hint depends on
    // them. 441 by 357 is a lower bound: a hint 500 wide opens the dialog at 500 by 357.
    languageChange();
    resize(QSize(441, 357).expandedTo(minimumSizeHint()));
    connect(m_pushButtonClese, &QPushButton::clicked, this, &ErrorVersionDlg::pushButtonClese_clicked);
    init();
}

ErrorVersionDlg::~ErrorVersionDlg() = default;

void ErrorVersionDlg::languageChange()
{
    setWindowTitle(tr("Incompatible Firmware Version Information"));
    m_textLabelMsg->setText(tr("The following device(s) cannot be used with this Tarnel version\n"
                               "due to incompatible firmware version."));
    m_pushButtonClese->setText(tr("&Close"));
    // Must follow setText, which replaces the button's shortcut with the one derived from the
    // ampersand.
    m_pushButtonClese->setShortcut(QKeySequence(tr("Alt+C")));
    m_listViewDevice->setHeaderLabels({tr("Device"), tr("ID"), tr("Model"), tr("IP Address"), tr("Version")});
}

void ErrorVersionDlg::init()
{
    m_listViewDevice->clear();
    m_listViewDevice->setSortingEnabled(true);
    m_listViewDevice->sortByColumn(IdColumn, Qt::AscendingOrder);
}

bool ErrorVersionDlg::initialize(IUnknown* host, ULONG count, const tagKXDEV* devices)
{
    if (!host || count == 0 || !devices)
        return false;
    KXComPtr<IKXEventList> list;
    // Only the presence of the event list is tested; the row texts come from the devices array.
    if (FAILED(host->QueryInterface(IID_IKXEventList, list.putVoid())) || !list)
        return false;
    for (ULONG i = 0; i < count; ++i) {
        const tagKXDEV& device = devices[i];
        // Rows are added to those already shown, so a second call extends the table. Sorting is
        // already on, and filling in the ID may move the row; the pointer stays valid where a row
        // index would not.
        auto* row = new QTreeWidgetItem(m_listViewDevice);
        row->setText(DeviceColumn, wideToString(device.label));
        row->setText(IdColumn, QString::number(device.no));
        row->setText(ModelColumn, wideToString(device.desc));
    }
    return true;
}

void ErrorVersionDlg::pushButtonClese_clicked()
{
    accept();
}
