/*
 * Lists refused devices and links to the firmware page. initialize stores the interfaces and the
 * ID format, then fillList queries each device's state, address and version and passes them to
 * addDeviceItem, which takes its picture from deviceIcon's cache. The link is a plain label: init
 * installs this dialog as its event filter, and eventFilter turns clicks and keys on it into
 * opening webAddress. The hand cursor is application-wide state, which setPointing and the
 * destructor keep balanced.
 */
#include "ErrorVersionDlg.h"

#include "AppDocAccess.h"
#include "AppGuids.h"
#include "AppPreference.h"
#include "CustomListViewItem.h"
#include "DevDesc.h"
#include "DeviceVersionCheck.h"
#include "EmbeddedImages.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QStyle>
#include <QUrl>

namespace {

// VersionColumn must stay last, because fillList sizes the columns from DeviceColumn up to, but
// not including, it.
enum Column { DeviceColumn, IdColumn, ModelColumn, AddressColumn, VersionColumn };

// The part of a model's device key that names its series, and so its icons.
constexpr int seriesPart = 5;
// Indexed by the device state: 0 gives _dis, 1 _on, 2 _moni and 3 _syn. deviceIcon checks the
// bound before indexing.
const char* const stateSuffixes[] = {"_dis.png", "_on.png", "_moni.png", "_syn.png"};

// The most significant byte comes first and each part is padded to three digits: 0xC0A8010A
// becomes 192.168.001.010.
QString addressText(DWORD address)
{
    return QString::asprintf("%03u.%03u.%03u.%03u", (address >> 24) & 0xFF, (address >> 16) & 0xFF,
                             (address >> 8) & 0xFF, address & 0xFF);
}

} // namespace

QString ErrorVersionDlg::japanesePage = QStringLiteral("https://www.sorvek.co.jp/tarnel/firmware/");
QString ErrorVersionDlg::internationalPage = QStringLiteral("https://www.sorvek.com/tarnel/firmware/");

ErrorVersionDlg::ErrorVersionDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(441, 357));
    connect(pushButtonClese, &QPushButton::clicked, this, &ErrorVersionDlg::pushButtonClese_clicked);
    // A virtual call inside a constructor reaches this class's init; an override in a derived
    // class does not run here. The same holds for destroy in the destructor.
    init();
}

ErrorVersionDlg::~ErrorVersionDlg()
{
    destroy();
    // A dialog closed under the pointer takes its hand cursor with it.
    setPointing(false);
}

void ErrorVersionDlg::languageChange()
{
    // The base call goes first, so the address set below is the text that stays. It is escaped
    // because the label shows rich text, in which a character such as & has a meaning of its own.
    FormDialog::languageChange();
    // The maker's page depends on the user's language and is a setting.
    textLabelUrl->setText(QStringLiteral("<u>") + webAddress().toHtmlEscaped() + QStringLiteral("</u>"));
}

void ErrorVersionDlg::init()
{
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this);
    pixmapLabel->setPixmap(warning.pixmap(pixmapLabel->maximumSize()));
    listViewDevice->setSortingEnabled(true);
    listViewDevice->sortByColumn(IdColumn, Qt::AscendingOrder);
    listViewDevice->header()->setSortIndicatorShown(true);
    textLabelUrl->installEventFilter(this);
    QPalette palette = textLabelUrl->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    textLabelUrl->setPalette(palette);
}

QString ErrorVersionDlg::webAddress() const
{
    return QLocale().language() == QLocale::Japanese ? japanesePage : internationalPage;
}

bool ErrorVersionDlg::initialize(IUnknown* host, ULONG count, const tagKXDEV* devices)
{
    // A null array is accepted only with a count of zero. The interfaces must be in place before
    // the preference and the device queries below, which all go through them.
    if ((count > 0 && !devices) || !documentInterfaces(host, eventList, clientServices, translator))
        return false;
    KXPrefInfo preference;
    if (!readAppPreference(clientServices.get(), DocGuid::HexIdPreference, preference))
        return false;
    hexIds = preference.record()->value.value.u32 != 0;
    return fillList(count, devices);
}

bool ErrorVersionDlg::fillList(ULONG count, const tagKXDEV* devices)
{
    for (ULONG i = 0; i < count; ++i) {
        const tagKXDEV& device = devices[i];
        const QString id = guidToString(device.id);
        KXStrInfo statePath(appendPath(id, QLatin1String(kxNullGuidText)));
        KXDwordInfo state;
        // The state is stored under the device and null GUID path, while the two Translator
        // queries below take the device GUID alone.
        if (!getDocRecord(eventList.get(), &DocGuid::DeviceStatus, statePath.record(), state.record()))
            return false;
        KXStrInfo key(id);
        DWORD address = 0;
        if (FAILED(translator->Configure(&DocGuid::DeviceAddress, key.record(), int(sizeof address), &address)))
            return false;
        QString version;
        if (!readFirmwareVersion(translator.get(), id, version))
            return false;
        // Rows are added as the loop goes, so a failure at the third device leaves two rows behind
        // in a list that is not to be shown.
        if (!addDeviceItem(device, addressText(address), version, state.record()->value))
            return false;
    }
    // Every address is fifteen characters, wider than a column's default.
    for (int column = DeviceColumn; column < VersionColumn; ++column)
        listViewDevice->resizeColumnToContents(column);
    return true;
}

QTreeWidgetItem* ErrorVersionDlg::addDeviceItem(const tagKXDEV& device, const QString& ip, const QString& version,
                                                DWORD state)
{
    // Sorting is on while the row is filled, so it may change place once its ID is set. The texts
    // therefore go through the item pointer, which stays valid, and not through a row index.
    auto* row = new CCustomListViewItem(listViewDevice);
    row->setIcon(DeviceColumn, QIcon(deviceIcon(wideToString(device.desc), state)));
    row->setText(DeviceColumn, wideToString(device.label));
    row->setText(IdColumn, hexIds ? toHexText(device.no) : QString::number(device.no));
    row->setText(ModelColumn, wideToString(device.desc));
    row->setText(AddressColumn, ip);
    row->setText(VersionColumn, version);
    return row;
}

QPixmap ErrorVersionDlg::deviceIcon(const QString& model, DWORD state)
{
    // The state is part of the key because each state has its own picture: one model seen in
    // states 1 and 3 takes two cache entries.
    const QString key = model + QLatin1Char('/') + QString::number(state);
    const auto cached = iconCache.constFind(key);
    if (cached != iconCache.cend())
        return cached.value();
    ++m_iconLoads;
    QPixmap picture;
    DevDesc description;
    QString deviceKey;
    const QString file = deviceFilePath(model);
    // A model or series from a file the user may have edited names a file
    // only as one plain file-name component (deviceFilePath refuses others).
    if (state < std::size(stateSuffixes) && !file.isEmpty() && description.load(file)
        && description.deviceKey(deviceKey)) {
        // A series of "ab" in state 1 leads to the picture name "ab_on.png"; lower case keeps the
        // name independent of the spelling in the key.
        const QString series = pathPart(deviceKey, seriesPart).toLower();
        if (isPlainFileName(series)) {
            // The program's own pictures first, then a file of the image folder.
            const QString name = series + QLatin1String(stateSuffixes[state]);
            const QImage image = embeddedImage(name);
            picture = image.isNull() ? QPixmap(imageFolderPath() + QLatin1Char('/') + name) : QPixmap::fromImage(image);
        }
    }
    // An empty picture is cached as well, so a model without an icon costs one attempt for each
    // state and not one for each row.
    iconCache.insert(key, picture);
    return picture;
}

void ErrorVersionDlg::setPointing(bool on)
{
    // Qt stacks override cursors, so each set needs exactly one restore. Ignoring a repeated value
    // keeps a second Enter, or the destructor after a Leave, from upsetting that balance.
    if (on == m_pointing)
        return;
    m_pointing = on;
    if (on)
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
    else
        QApplication::restoreOverrideCursor();
}

bool ErrorVersionDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == textLabelUrl) {
        switch (event->type()) {
        case QEvent::Enter:
            setPointing(true);
            break;
        case QEvent::Leave:
            setPointing(false);
            break;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                QDesktopServices::openUrl(QUrl(webAddress()));
            break;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Qt reports the keypad's key as Key_Enter and the main one as Key_Return, so only the
            // keypad key opens the page here.
            if (key->key() == Qt::Key_Enter && key->modifiers().testFlag(Qt::KeypadModifier))
                QDesktopServices::openUrl(QUrl(webAddress()));
            break;
        }
        default:
            break;
        }
    }
    // Handled events are passed on too, so the label still receives its own mouse and key events.
    return QDialog::eventFilter(watched, event);
}

void ErrorVersionDlg::pushButtonClese_clicked()
{
    accept();
}
