#include "DialogLauncher.h"

#include "AppGuids.h"
#include "AppPreference.h"
#include "CustomControlNewDlg.h"
#include "DialogFrames.h"
#include "DocQueries.h"
#include "FolderFunctions.h"
#include "GuardedRun.h"
#include "GuidLiteral.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "LanguageDlg.h"
#include "MainLog.h"
#include "MainDocument.h"
#include "MyMessageBox.h"
#include "PowerSequenceSetupDlg.h"
#include "SPLibrarySelectDlg.h"
#include "SharedGuids.h"
#include "SpLibraryConvert.h"
#include "SyncDirect.h"
#include "UpdateGuard.h"
#include "WindowPlacement.h"
#include "WindowStateXml.h"

#include <QDir>
#include <QDomElement>
#include <QFileInfo>
#include <QMutexLocker>

#include <memory>
#include <utility>

namespace {

enum class Shown { Always, WhenPrepared };
enum class After { Nothing, ReloadPanels, OpenNewPanel, TakeLineNumbers };

constexpr int untracked = -1;

struct DialogRow {
    MainDialog kind;
    const char* className;
    int tracked; // a SubWindowId, or untracked
    DWORD flags; // the frame, as the toolkit's old widget flags
    Shown shown;
    After after;
};

// In the order of MainDialog.
const DialogRow dialogRows[] = {
    {MainDialog::AlertSetup, "NewAlertSetup", int(SubWindowId::NewAlertSetup), 0x40001B2, Shown::Always,
     After::Nothing},
    {MainDialog::Preference, "PreferencesDlg", untracked, 0x1B0, Shown::WhenPrepared, After::Nothing},
    {MainDialog::CustomControlNew, "CustomControlNewDlg", untracked, 0x1B0, Shown::WhenPrepared, After::OpenNewPanel},
    {MainDialog::Utility, "UtilityDlg", int(SubWindowId::UtilityDlg), 0x1D0, Shown::WhenPrepared, After::Nothing},
    {MainDialog::IPAddress, "NetworkSetupDlg", untracked, 0x1B1, Shown::WhenPrepared, After::Nothing},
    {MainDialog::ExternalDevicePort, "ExternalDevicePortDlg", int(SubWindowId::ExternalDevicePortDlg), 0x40001B2,
     Shown::WhenPrepared, After::Nothing},
    {MainDialog::Clock, "ClockSetupDlg", int(SubWindowId::ClockSetupDlg), 0x1B0, Shown::WhenPrepared, After::Nothing},
    {MainDialog::Language, "LanguageDlg", untracked, 0x40001B2, Shown::WhenPrepared, After::Nothing},
    {MainDialog::EventScheduler, "EventSchedulerDlg", untracked, 0x40001B2, Shown::Always, After::Nothing},
    {MainDialog::Gpi, "GpiDlg", untracked, 0x1B0, Shown::WhenPrepared, After::Nothing},
    {MainDialog::FirmwareUpdate, "FirmwareUpdateDlg", int(SubWindowId::FirmwareUpdateDlg), 0x1B0, Shown::WhenPrepared,
     After::Nothing},
    {MainDialog::UserDefinedManager, "UserDefinedManagerDlg", untracked, 0x1B0, Shown::Always, After::Nothing},
    {MainDialog::CustomControlManager, "CustomControlManagerDlg", untracked, 0x1B0, Shown::WhenPrepared,
     After::ReloadPanels},
    {MainDialog::PanelCreator, "KXPanelCreatorDlg", untracked, 0x1B0, Shown::WhenPrepared, After::Nothing},
    {MainDialog::AccessManagement, "AccessManagementDlg", int(SubWindowId::AccessManagementDlg), 0x40001B2,
     Shown::Always, After::ReloadPanels},
    {MainDialog::PowerSequenceSetup, "PowerSequenceSetupDlg", int(SubWindowId::PowerSequenceSetupDlg), 0x1B0,
     Shown::WhenPrepared, After::TakeLineNumbers},
    {MainDialog::SPLibraryManager, "SPLibraryManagerDlg", int(SubWindowId::SPLibraryManagerDlg), 0x1B0,
     Shown::WhenPrepared, After::Nothing},
    {MainDialog::ReconstructDevice, "ReconstructFromDeviceDlg", int(SubWindowId::ReconstructFromDeviceDlg), 0x1B0,
     Shown::WhenPrepared, After::Nothing},
    {MainDialog::WordClock, "WordClockDlg", int(SubWindowId::WordClockDlg), 0x40001B2, Shown::Always, After::Nothing},
    {MainDialog::About, "AboutDlg", untracked, 0x1B0, Shown::Always, After::Nothing},
};

constexpr DWORD modalFlag = 0x4000000;
constexpr GUID parameterLinkWindow = DocGuid::ParameterLinkWindow;
constexpr GUID syncDirectionRequest = kxGuid("{4895E7F7-F9C8-4D2E-A96C-944DD8EF62DE}");
constexpr GUID abortRequest = DocGuid::AbortRequest;
constexpr GUID synchronizationCommand = kxGuid("{2CE569FF-E0B4-45F4-98C3-D16E19343575}");

QString backslashed(QString path)
{
    return path.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

QString slashed(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace

DialogLauncher::DialogLauncher(const MainDocument& document, Asks asks) : m_document(document), m_asks(std::move(asks))
{
}

DialogLauncher::~DialogLauncher() = default;

void DialogLauncher::open(MainDialog kind, const QString& argument, const QStringList& takenNames)
{
    const DialogRow& row = dialogRows[std::size_t(kind)];
    const bool tracked = row.tracked != untracked;
    QWidget* window = m_document.window();
    IKXEventList* document = m_document.eventList().get();
    QDialog* made = nullptr;
    bool prepared = false;
    if (kind == MainDialog::Language) {
        auto* language = new LanguageDlg(window, nullptr, false, frameOf(row.flags));
        prepared = language->setDocument(document);
        made = language;
    } else {
        // A dialog open at most once is not opened again while it is.
        const DialogClassRow* classRow = tracked ? nullptr : dialogClassRow(row.className);
        if (!tracked && !classRow) {
            qCWarning(lcMain) << "no dialog class" << row.className;
            return;
        }
        QWidget* widget = tracked ? (m_asks.makeTracked ? m_asks.makeTracked(SubWindowId(row.tracked)) : nullptr)
                                  : classRow->create(window, row.className);
        if (!widget)
            return;
        // Every class the table opens is a dialog.
        made = static_cast<QDialog*>(widget);
        made->setWindowFlags(frameOf(row.flags));
        prepared = tracked ? subWindowTable[std::size_t(row.tracked)].prepare(made, document, argument)
                           : classRow->prepare(made, document, argument);
        if (prepared && row.after == After::OpenNewPanel)
            static_cast<CustomControlNewDlg*>(made)->setExistingNames(takenNames);
    }
    GuardedRun<QDialog> dialog(made);
    if (row.flags & modalFlag)
        dialog->setModal(true);
    if (!prepared && row.shown != Shown::Always)
        return;
    WindowPlacement::placeClearOf(dialog.dialog(), window);
    // The dialog and the window it belongs to may go in the run: only a
    // dialog that still stands is read, and its opener then still stands.
    const QPointer<DialogLauncher> alive(this);
    int result = QDialog::Rejected;
    KXCCPanelInfo created;
    bool madePanel = false;
    dialog.exec([&](QDialog& ran, int answer) {
        result = answer;
        // The new panel goes into the document as the dialog closes.
        if (row.after == After::OpenNewPanel && answer == QDialog::Accepted)
            madePanel = static_cast<CustomControlNewDlg&>(ran).createPanel(*created.record());
        // Only a dialog that ran has lines to hand back: one that failed to
        // prepare must not empty the remembered list.
        if (row.after == After::TakeLineNumbers)
            static_cast<PowerSequenceSetupDlg&>(ran).lineNumbers(m_powerLineNumbers);
    });
    if (!alive || result != QDialog::Accepted)
        return;
    if (madePanel)
        emit panelCreated(*created.record());
    if (row.after == After::ReloadPanels || row.after == After::OpenNewPanel)
        emit panelsChanged();
}

void DialogLauncher::openPowerSequenceSetup()
{
    open(MainDialog::PowerSequenceSetup, m_powerLineNumbers.join(QLatin1Char('/')));
}

void DialogLauncher::openSynchronization()
{
    QWidget* made = m_asks.makeTracked ? m_asks.makeTracked(SubWindowId::SynchronizationDlg) : nullptr;
    if (!made)
        return;
    GuardedRun<QDialog> dialog(static_cast<QDialog*>(made));
    dialog->setWindowFlags(frameOf(0x1B0));
    m_state.synchronizationDlg = made;
    const SubWindowRow& row = subWindowTable[std::size_t(SubWindowId::SynchronizationDlg)];
    if (row.prepare(made, m_document.eventList().get(), QString())) {
        dialog->setProperty("syncDialogFlag", m_state.syncDialogFlag);
        emit autoSaveHeld(true);
        if (!m_state.syncDialogRect.isEmpty())
            WindowPlacement::setStoredGeometry(dialog.dialog(), m_state.syncDialogRect);
        else
            WindowPlacement::placeClearOf(dialog.dialog(), m_document.window());
        bool ran = false;
        dialog.exec([this, &ran](QDialog& closed, int) {
            ran = true;
            m_state.syncDialogRect = WindowPlacement::storedGeometry(&closed);
            m_state.syncDialogFlag = closed.property("syncDialogFlag").toInt();
        });
        // A dialog gone in its run may have taken the window with it.
        if (!ran)
            return;
        emit autoSaveHeld(false);
    }
    const QMutexLocker lock(&m_state.subWindowMutex);
    delete dialog.dialog();
}

// ---- firmware update ---------------------------------------------------------------------------

bool DialogLauncher::chooseFirmwareFolder(QString& folder)
{
    const QString start = folder.isEmpty() ? QStringLiteral(" ") : slashed(folder);
    const QString chosen = backslashed(m_asks.askFirmwareFolder ? m_asks.askFirmwareFolder(start) : QString());
    if (chosen.isEmpty())
        return false;
    folder = chosen;
    return true;
}

void DialogLauncher::seqFirmUpdate(int mode, const QStringList& devices)
{
    QString& path = m_state.firmUpdatePath;
    if (!chooseFirmwareFolder(path) || path.isEmpty())
        return;
    const QDir folder(slashed(path));
    if (!folder.exists(QStringLiteral("FirmUpdate"))) {
        warningBoxWithTexts(m_document.window(), tr("It is not a firm update folder."));
        return;
    }
    if (!folder.exists(QStringLiteral("Prog")) && !folder.exists(QStringLiteral("Cpt"))) {
        warningBoxWithTexts(m_document.window(), tr("It is not a program folder and component folder."));
        return;
    }
    open(MainDialog::FirmwareUpdate, QStringLiteral("%1|%2|%3").arg(mode).arg(path, devices.join(QLatin1Char('/'))));
}

// ---- the library converter ---------------------------------------------------------------------

void DialogLauncher::convertLibraries()
{
    QString& openFolder = m_state.spConvertOpenPath;
    if (openFolder.isEmpty())
        openFolder = spConvertStartFolder();
    const QStringList files = m_asks.askLibraryFiles ? m_asks.askLibraryFiles(slashed(openFolder)) : QStringList();
    if (files.isEmpty() || files.first().isEmpty())
        return;
    // The first file chosen is where the chooser starts next time.
    openFolder = backslashed(files.first());
    openSPLibraryConvertDialog(files);
}

QString DialogLauncher::spConvertStartFolder()
{
    IKXClientServices* services = m_document.clientServices().get();
    IKXEventList* list = m_document.eventList().get();
    KXStrInfo data;
    if (services && list
        && SUCCEEDED(services->Get(&DocGuid::WorkingSetupFolder, nullptr, int(kxStrRecordSize), data.record()))) {
        QString library = slashed(wideToString(data.record()->str));
        if (!library.isEmpty() && !library.endsWith(QLatin1Char('/')))
            library += QLatin1Char('/');
        library += QStringLiteral("Library");
        QString numbered;
        {
            const UpdateGuard guard(list, UpdateMode::Read);
            if (guard.isOpen())
                numbered = toNumberPath(list, library);
        }
        // The number form drops the leading separator, which on this
        // platform would make an absolute folder relative.
        if (library.startsWith(QLatin1Char('/')) && !numbered.startsWith(QLatin1Char('/')))
            numbered.prepend(QLatin1Char('/'));
        const QFileInfo folder(numbered);
        if (folder.isDir() && folder.isReadable())
            return backslashed(numbered);
    }
    const QString documents = personalDocumentsFolder();
    return backslashed(documents.isEmpty() ? QDir::homePath() : documents);
}

QString DialogLauncher::spConvertSaveFolder() const
{
    KXPrefInfo preference;
    if (!readAppPreference(m_document.clientServices().get(), DocGuid::LibraryFolder, preference))
        return QString();
    QString library = QDir::fromNativeSeparators(wideToString(preference.record()->value.value.str));
    while (library.size() > 1 && library.endsWith(QLatin1Char('/')))
        library.chop(1);
    if (library.isEmpty())
        return QString();
    const QString folder = SPLibrarySelectDlg::userLibraryFolder(library);
    return QDir().mkpath(folder) ? folder : QString();
}

void DialogLauncher::openSPLibraryConvertDialog(const QStringList& files)
{
    // A first run offers the folder whose libraries the library manager's
    // Add Item lists, so that what it writes there can be added.
    if (m_state.spConvertSavePath.isEmpty())
        m_state.spConvertSavePath = backslashed(spConvertSaveFolder());
    auto converter = std::make_unique<SpLibraryConvert>();
    converter->convertFiles(files, m_state.spConvertSavePath);
    QString openFolder;
    QString saveFolder;
    converter->lastPaths(openFolder, saveFolder);
    m_state.spConvertOpenPath = backslashed(openFolder);
    m_state.spConvertSavePath = backslashed(saveFolder);
}

// ---- window requests ---------------------------------------------------------------------------

void DialogLauncher::openParameterLinkDialog()
{
    IKXClientServices* services = m_document.clientServices().get();
    if (!services)
        return;
    tagKXOPENWND request{};
    request.kind = parameterLinkWindow;
    // The receiver keeps the handle in 32 bits.
    request.word24 = LONG(m_document.window()->winId());
    KXStrInfo path(QString{});
    services->Notify(&DocGuid::WindowRequest, path.record(), int(kxOpenWndRecordSize), &request);
}

int DialogLauncher::askSyncDirection(const QStringList& devices)
{
    GuardedRun<SyncDirect> dialog(new SyncDirect(m_document.window(), QStringLiteral("Synchro Direction"), true));
    m_state.syncDirectDlg = dialog.dialog();
    dialog->list << devices;
    dialog->fillList();
    // 0 sends the project to the devices, as the online request's direction.
    int answer = -1;
    dialog.exec([&answer](SyncDirect& asked, int result) {
        if (result == QDialog::Accepted)
            answer = asked.toDevice ? 0 : 1;
    });
    return answer;
}

void DialogLauncher::answerSyncDirection(int answer)
{
    IKXTrans* trans = m_document.translator();
    if (!trans)
        return;
    KXStrInfo key(QString{});
    if (answer >= 0) {
        // 1 asks for the devices' data to come into the project.
        DWORD direction = DWORD(answer);
        trans->Request(&syncDirectionRequest, key.record(), int(sizeof direction), &direction);
    } else {
        // The abort names the command in the result record's GUID, where the
        // Translator reads it.
        KXRESULT result{};
        result.guid = synchronizationCommand;
        trans->Request(&abortRequest, key.record(), int(kxResultRecordSize), &result);
    }
}

// ---- the panel state's elements ----------------------------------------------------------------

void DialogLauncher::saveConverterFolders(QDomElement& element) const
{
    element.setAttribute(QStringLiteral("Open"), m_state.spConvertOpenPath);
    element.setAttribute(QStringLiteral("Save"), m_state.spConvertSavePath);
}

void DialogLauncher::saveFirmwareFolder(QDomElement& element) const
{
    element.setAttribute(QStringLiteral("Path"), m_state.firmUpdatePath);
}

void DialogLauncher::saveSynchronization(QDomElement& element) const
{
    element.setAttribute(QStringLiteral("CloseWindowFlag"), QString::number(m_state.syncDialogFlag));
    QDomElement child = element;
    WindowStateXml::writeGeometryElement(child, QStringLiteral("SynchroDlgSize"), m_state.syncDialogRect);
}

void DialogLauncher::saveLibraryManagerFolder(QDomElement& element) const
{
    element.setAttribute(QStringLiteral("Path"), m_state.spLibraryManagerAddPath);
}

void DialogLauncher::readFolders(const QDomElement& element)
{
    const QString name = element.tagName();
    if (name == QLatin1String("SpLibraryConvert")) {
        m_state.spConvertOpenPath = element.attribute(QStringLiteral("Open"));
        m_state.spConvertSavePath = element.attribute(QStringLiteral("Save"));
    } else if (name == QLatin1String("FirmUpdate")) {
        m_state.firmUpdatePath = element.attribute(QStringLiteral("Path"));
    } else if (name == QLatin1String("Synchronization")) {
        bool number = false;
        const uint flag = element.attribute(QStringLiteral("CloseWindowFlag")).toUInt(&number);
        // The option is an 8-bit value; only its low byte is kept.
        m_state.syncDialogFlag = number ? int(flag & 0xFF) : 0;
        QDomElement size = element;
        WindowStateXml::readGeometryElement(size, QStringLiteral("SynchroDlgSize"), m_state.syncDialogRect);
    } else if (name == QLatin1String("SpLibraryManager")) {
        m_state.spLibraryManagerAddPath = element.attribute(QStringLiteral("Path"));
    }
}
