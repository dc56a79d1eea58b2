// The menu commands that open dialogs: one table says for each dialog which
// class with which window flags, whether it is open at most once (and then
// hears the document's notifications), when it is shown and what follows an
// accepted run.
#include "MainPanel.h"

#include "AccessRules.h"
#include "AddUserDemo.h"
#include "AppGuids.h"
#include "AutoIpAssignDlg.h"
#include "DocQueries.h"
#include "FolderFunctions.h"
#include "GuidLiteral.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "LanguageDlg.h"
#include "LoginDlg.h"
#include "MyMessageBox.h"
#include "PowerSequenceSetupDlg.h"
#include "ProjectUserFile.h"
#include "RecordRoutines.h"
#include "SharedGuids.h"
#include "SpLibraryConvert.h"
#include "UpdateGuard.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMutexLocker>
#include <QScreen>

#include <cstring>
#include <memory>

namespace {

enum class Shown { Always, WhenPrepared };
enum class After { Nothing, ReloadPanels, TakeLineNumbers };

constexpr int untracked = -1;

struct DialogRow {
    const char* className;
    int tracked; // a SubWindowId, or untracked
    DWORD flags; // the frame the Parts give, as the toolkit's old widget flags
    Shown shown;
    After after;
};

enum DialogKind {
    AlertSetup,
    Preference,
    CustomControlNew,
    Utility,
    IPAddress,
    ExternalDevicePort,
    Clock,
    Language,
    EventScheduler,
    Gpi,
    FirmwareUpdate,
    UserDefinedManager,
    CustomControlManager,
    PanelCreator,
    AccessManagement,
    PowerSequenceSetup,
    SPLibraryManager,
    ReconstructDevice,
    WordClock,
    About,
};

const DialogRow dialogRows[] = {
    {"NewAlertSetup", int(SubWindowId::NewAlertSetup), 0x40001B2, Shown::Always, After::Nothing},
    {"PreferencesDlg", untracked, 0x1B0, Shown::WhenPrepared, After::Nothing},
    {"CustomControlNewDlg", untracked, 0x1B0, Shown::WhenPrepared, After::ReloadPanels},
    {"UtilityDlg", int(SubWindowId::UtilityDlg), 0x1D0, Shown::WhenPrepared, After::Nothing},
    {"NetworkSetupDlg", untracked, 0x1B1, Shown::WhenPrepared, After::Nothing},
    {"ExternalDevicePortDlg", int(SubWindowId::ExternalDevicePortDlg), 0x40001B2, Shown::WhenPrepared, After::Nothing},
    {"ClockSetupDlg", int(SubWindowId::ClockSetupDlg), 0x1B0, Shown::WhenPrepared, After::Nothing},
    {"LanguageDlg", untracked, 0x40001B2, Shown::WhenPrepared, After::Nothing},
    {"EventSchedulerDlg", untracked, 0x40001B2, Shown::Always, After::Nothing},
    {"GpiDlg", untracked, 0x1B0, Shown::WhenPrepared, After::Nothing},
    {"FirmwareUpdateDlg", int(SubWindowId::FirmwareUpdateDlg), 0x1B0, Shown::WhenPrepared, After::Nothing},
    {"UserDefinedManagerDlg", untracked, 0x1B0, Shown::Always, After::Nothing},
    {"CustomControlManagerDlg", untracked, 0x1B0, Shown::WhenPrepared, After::ReloadPanels},
    {"KXPanelCreatorDlg", untracked, 0x1B0, Shown::WhenPrepared, After::Nothing},
    {"AccessManagementDlg", int(SubWindowId::AccessManagementDlg), 0x40001B2, Shown::Always, After::ReloadPanels},
    {"PowerSequenceSetupDlg", int(SubWindowId::PowerSequenceSetupDlg), 0x1B0, Shown::WhenPrepared,
     After::TakeLineNumbers},
    {"SPLibraryManagerDlg", int(SubWindowId::SPLibraryManagerDlg), 0x1B0, Shown::WhenPrepared, After::Nothing},
    {"ReconstructFromDeviceDlg", int(SubWindowId::ReconstructFromDeviceDlg), 0x1B0, Shown::WhenPrepared,
     After::Nothing},
    {"WordClockDlg", int(SubWindowId::WordClockDlg), 0x40001B2, Shown::Always, After::Nothing},
    {"AboutDlg", untracked, 0x1B0, Shown::Always, After::Nothing},
};

// The old toolkit's frame flags as Qt's: every dialog here has a title bar
// and a system menu but no minimise or maximise box; bit 1 makes it a
// dialog, bit 26 modal.
Qt::WindowFlags frameOf(DWORD flags)
{
    Qt::WindowFlags result =
        Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    result |= (flags & 0x2) || (flags & 0x40) ? Qt::Dialog : Qt::Window;
    return result;
}

constexpr GUID parameterLinkWindow = DocGuid::ParameterLinkWindow;
constexpr int accepted = QDialog::Accepted;

} // namespace

void MainPanel::openDialog(int kind, const QString& argument)
{
    const DialogRow& row = dialogRows[kind];
    if (row.tracked != untracked && subWindow(SubWindowId(row.tracked)))
        return;
    QDialog* dialog = nullptr;
    bool prepared = false;
    if (kind == Language) {
        auto* language = new LanguageDlg(this, QString(), false, frameOf(row.flags));
        prepared = language->setDocument(eventList.get());
        dialog = language;
    } else {
        const bool tracked = row.tracked != untracked;
        const DialogClassRow& classRow = dialogClassRow(row.className);
        QWidget* window =
            tracked ? subWindowTable[row.tracked].create(this, row.className) : classRow.create(this, row.className);
        // Every class the table opens is a dialog.
        dialog = static_cast<QDialog*>(window);
        dialog->setWindowFlags(frameOf(row.flags));
        prepared = tracked ? subWindowTable[row.tracked].prepare(dialog, eventList.get(), argument)
                           : classRow.prepare(dialog, eventList.get(), argument);
    }
    if (row.tracked != untracked)
        m_subWindows[std::size_t(row.tracked)] = dialog;
    if (row.flags & 0x4000000)
        dialog->setModal(true);
    int result = QDialog::Rejected;
    const bool ran = prepared || row.shown == Shown::Always;
    if (ran) {
        WindowPlacement::placeCentred(dialog, this);
        result = dialog->exec();
    }
    // Only a dialog that ran has lines to hand back: one that failed to
    // prepare must not empty the remembered list.
    if (ran && row.after == After::TakeLineNumbers)
        static_cast<PowerSequenceSetupDlg*>(dialog)->lineNumbers(m_powerLineNumbers);
    if (result == accepted && row.after == After::ReloadPanels) {
        loadPanelList();
        rebuildPanelMenu();
    }
    delete dialog;
    if (row.tracked != untracked)
        m_subWindows[std::size_t(row.tracked)] = nullptr;
}

void MainPanel::actionPreference_activated()
{
    openPreferenceDialog();
}
void MainPanel::actionAlertSetup_activated()
{
    openAlertSetupDialog(QString());
}
void MainPanel::actionWordClock_activated()
{
    openWordClockDialog();
}
void MainPanel::actionSpeakerLibraryManager_activated()
{
    openSPLibraryManagerDialog();
}
void MainPanel::actionClock_activated()
{
    openClockDialog();
}
void MainPanel::actionLanguage_activated()
{
    openLanguageDialog();
}
void MainPanel::actionUtility_activated()
{
    openUtilityDialog(QString());
}
void MainPanel::actionIPAddress_activated()
{
    openIPAddressDialog();
}
void MainPanel::actionExternalDevicePort_activated()
{
    openExternalDevicePortDialog();
}
void MainPanel::actionGPI_activated()
{
    openGPIDialog();
}
void MainPanel::actionEventScheduler_activated()
{
    openEventSchedulerDialog();
}
void MainPanel::actionPowerSequenceSetup_activated()
{
    openPowerSequenceSetupDialog();
}
void MainPanel::actionAccessManagement_activated()
{
    openAccessManagementDialog();
}
void MainPanel::actionRestoreFromDevices_activated()
{
    openReconstructDeviceDialog();
}
void MainPanel::actionParameterLink_activated()
{
    openParameterLinkDialog();
}
void MainPanel::actionNetworkSetup_activated()
{
    openNetworkSetupDialog();
}
void MainPanel::actionSynchronization_activated()
{
    openSynchronizationDialog();
}
void MainPanel::actionCustomControlPanelManager_activated()
{
    openCustomControlManagerDialog();
}
void MainPanel::actionSystemViewCreator_activated()
{
    openDeviceSimpleViewWizard();
}
void MainPanel::actionAbout_activated()
{
    openAboutDialog();
}
void MainPanel::actionFirmUpdate_activated()
{
    seqFirmUpdate(0, {});
}
void MainPanel::actionRecoveryUpdate_activated()
{
    seqFirmUpdate(1, {});
}
void MainPanel::actionSPLibraryConverter_activated()
{
    if (spConvertOpenPath.isEmpty())
        spConvertOpenPath = spConvertStartFolder();
    const QStringList files = askLibraryFiles(QString(spConvertOpenPath).replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (files.isEmpty() || files.first().isEmpty())
        return;
    // The first file chosen is where the chooser starts next time.
    spConvertOpenPath = QString(files.first()).replace(QLatin1Char('/'), QLatin1Char('\\'));
    openSPLibraryConvertDialog(files);
}

void MainPanel::openAlertSetupDialog(QString deviceKey)
{
    openDialog(AlertSetup, deviceKey);
}
void MainPanel::openPreferenceDialog()
{
    openDialog(Preference);
}
void MainPanel::openCustomControlNewDialog(const DWORD& roleNumber)
{
    QStringList names;
    for (const KXCCPanelInfo* panel : std::as_const(panels))
        names << wideToString(panel->record()->label);
    openDialog(CustomControlNew, QString::number(roleNumber) + QLatin1Char('|') + names.join(QLatin1Char('|')));
}
void MainPanel::openUtilityDialog(QString deviceKey)
{
    openDialog(Utility, deviceKey);
}
void MainPanel::openIPAddressDialog()
{
    openDialog(IPAddress);
}
void MainPanel::openExternalDevicePortDialog()
{
    openDialog(ExternalDevicePort);
}
void MainPanel::openClockDialog()
{
    openDialog(Clock);
}
void MainPanel::openLanguageDialog()
{
    openDialog(Language);
}
void MainPanel::openEventSchedulerDialog()
{
    openDialog(EventScheduler);
}
void MainPanel::openGPIDialog()
{
    openDialog(Gpi);
}
void MainPanel::openFirmwareUpdateDialog(const DWORD& mode, const QString& folder, const QStringList& devices)
{
    openDialog(FirmwareUpdate, QStringLiteral("%1|%2|%3").arg(mode).arg(folder, devices.join(QLatin1Char('/'))));
}
void MainPanel::openUserDefinedManagerDialog()
{
    openDialog(UserDefinedManager);
}
void MainPanel::openCustomControlManagerDialog()
{
    openDialog(CustomControlManager);
}
void MainPanel::openDeviceSimpleViewWizard()
{
    openDialog(PanelCreator);
}
void MainPanel::openAccessManagementDialog()
{
    openDialog(AccessManagement);
}
void MainPanel::openPowerSequenceSetupDialog()
{
    openDialog(PowerSequenceSetup, m_powerLineNumbers.join(QLatin1Char('/')));
}
void MainPanel::openSPLibraryManagerDialog()
{
    openDialog(SPLibraryManager);
}
void MainPanel::openReconstructDeviceDialog()
{
    openDialog(ReconstructDevice);
}
void MainPanel::openWordClockDialog()
{
    openDialog(WordClock);
}
void MainPanel::openAboutDialog()
{
    openDialog(About);
}

void MainPanel::openSynchronizationDialog()
{
    QPointer<QWidget>& held = m_subWindows[std::size_t(SubWindowId::SynchronizationDlg)];
    if (held)
        return;
    const SubWindowRow& row = subWindowTable[std::size_t(SubWindowId::SynchronizationDlg)];
    auto* dialog = static_cast<QDialog*>(row.create(this, row.className));
    dialog->setWindowFlags(frameOf(0x1B0));
    held = dialog;
    synchronizationDlg = dialog;
    if (row.prepare(dialog, eventList.get(), QString())) {
        dialog->setProperty("syncDialogFlag", syncDialogFlag);
        if (autoSaveTimer)
            autoSaveTimer->stop();
        if (!syncDialogRect.isEmpty())
            WindowPlacement::setStoredGeometry(dialog, syncDialogRect);
        else
            WindowPlacement::placeCentred(dialog, this);
        dialog->exec();
        syncDialogRect = WindowPlacement::storedGeometry(dialog);
        applyAutoSaveSetting();
        syncDialogFlag = dialog->property("syncDialogFlag").toInt();
    }
    const QMutexLocker lock(&subWindowMutex);
    delete dialog;
    held = nullptr;
    synchronizationDlg = nullptr;
}

void MainPanel::openNetworkSetupDialog()
{
    AutoIpAssignDlg* dialog = autoIpAssignDlg();
    if (!dialog)
        return;
    dialog->setDeviceStatus(onlineState);
    WindowPlacement::placeCentred(dialog, this);
    if (dialog->exec() == accepted)
        selectedAdapter = dialog->selectedNic;
}

void MainPanel::actionCustomControlPanel_activated()
{
    KXCurInfo current;
    if (!readCurrentState(current.record(), CurrentPart::Area | CurrentPart::User)
        || current.record()->area.id == GUID_NULL)
        return;
    DWORD roleId = 0;
    if (!readUserRole(current.record()->user.id, current.record()->area.id, roleId))
        return;
    openCustomControlNewDialog(roleNumberOf(roleId));
}

QString MainPanel::askFirmwareFolder(const QString& start)
{
    return QFileDialog::getExistingDirectory(this, tr("Please select the folder containing the Firmware Update file."),
                                             start, QFileDialog::ShowDirsOnly);
}

bool MainPanel::chooseFirmwareFolder(QString& folder)
{
    const QString start =
        folder.isEmpty() ? QStringLiteral(" ") : QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString chosen = QString(askFirmwareFolder(start)).replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (chosen.isEmpty())
        return false;
    folder = chosen;
    return true;
}

void MainPanel::seqFirmUpdate(int mode, QStringList devices)
{
    if (!chooseFirmwareFolder(firmUpdatePath) || firmUpdatePath.isEmpty())
        return;
    const QDir folder(QString(firmUpdatePath).replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (!folder.exists(QStringLiteral("FirmUpdate"))) {
        warningBoxWithTexts(this, tr("It is not a firm update folder."));
        return;
    }
    if (!folder.exists(QStringLiteral("Prog")) && !folder.exists(QStringLiteral("Cpt"))) {
        warningBoxWithTexts(this, tr("It is not a program folder and component folder."));
        return;
    }
    openFirmwareUpdateDialog(DWORD(mode), firmUpdatePath, devices);
}

QString MainPanel::spConvertStartFolder()
{
    const auto backslashed = [](QString path) { return path.replace(QLatin1Char('/'), QLatin1Char('\\')); };
    KXStrInfo data;
    if (clientServices && eventList
        && SUCCEEDED(clientServices->Get(&DocGuid::WorkingSetupFolder, nullptr, int(kxStrRecordSize), data.record()))) {
        QString library = wideToString(data.record()->str).replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!library.isEmpty() && !library.endsWith(QLatin1Char('/')))
            library += QLatin1Char('/');
        library += QStringLiteral("Library");
        QString numbered;
        {
            const UpdateGuard guard(eventList.get(), UpdateMode::Read);
            if (guard.isOpen())
                numbered = toNumberPath(eventList.get(), library);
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

QStringList MainPanel::askLibraryFiles(const QString& start)
{
    return QFileDialog::getOpenFileNames(this, tr("Select Library file"), start, tr("Library File (*.cel)"));
}

void MainPanel::openSPLibraryConvertDialog(const QStringList& files)
{
    auto converter = std::make_unique<SpLibraryConvert>();
    converter->convertFiles(files, spConvertSavePath);
    QString open;
    QString save;
    converter->lastPaths(open, save);
    spConvertOpenPath = open.replace(QLatin1Char('/'), QLatin1Char('\\'));
    spConvertSavePath = save.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

void MainPanel::openParameterLinkDialog()
{
    if (!clientServices)
        return;
    tagKXOPENWND request{};
    request.kind = parameterLinkWindow;
    // The receiver keeps the handle in 32 bits.
    request.word24 = LONG(winId());
    KXStrInfo path(QString{});
    clientServices->Notify(&DocGuid::WindowRequest, path.record(), int(kxOpenWndRecordSize), &request);
}

int MainPanel::logOn(int mode, const QString& userName, KXUserInfo& user)
{
    if (mode < 0 || mode > 2)
        return 3;
    LoginDlg dialog(this, nullptr, false, frameOf(0x1B0));
    // The name is the folder whose project file holds the users; mode 2
    // without one offers the open project's Administrator.
    const bool withDocument = mode == 2 && userName.isEmpty();
    const int preparation = dialog.setLogOnMode(withDocument ? eventList.get() : nullptr, mode, userName);
    if (preparation == 0) {
        criticalBoxWithTexts(this, tr("It failed in the user data acquisition."));
        return 3;
    }
    // The splash stays on top of every window: the dialog would show
    // behind it while the program starts.
    if (preparation == 1 && m_splash)
        m_splash->hide();
    if (preparation == 1 && dialog.exec() != accepted)
        return mode == 0 ? 2 : 1;
    deviceMatching = dialog.isDeviceMatching();
    // The chosen user's record goes to the caller only: it carries a
    // password and is neither logged nor shown.
    freeUserRecord(user.record());
    if (dialog.getLogOnUser(*user.record())) {
        displayOutUserName(wideToString(user.record()->name));
        toolBtnEventLog->setOn(false);
    }
    return 0;
}

bool MainPanel::logOnToProject(const QString& folder, KXUserInfo& user, bool& loggedOn)
{
    loggedOn = false;
    KXUserData users;
    GUID autoLogOnId{};
    DWORD autoLogOnFlags = 0;
    // A file that cannot be read is the open's to report; a project without
    // access management has nobody to log on.
    if (!ProjectUserFile(QDir::fromNativeSeparators(folder)).readUsers(*users.list(), autoLogOnId, autoLogOnFlags)
        || !usesAccessManagement(*users.list()))
        return true;
    if (logOn(0, QDir::fromNativeSeparators(folder), user) != 0)
        return false;
    loggedOn = true;
    return true;
}

bool MainPanel::setLoggedOnUser(const GUID& id)
{
    KXCurInfo current;
    current.record()->user.id = id;
    current.record()->flags = CurrentPart::User;
    KXStrInfo root{QString()};
    return setDocRecord(eventList.get(), &DocGuid::CurrentState, root.record(), current.record());
}

bool MainPanel::changeUserPassword()
{
    KXUserInfo user;
    KXStrInfo path(QString::fromLatin1(kxNullGuidText));
    if (!getDocRecord(eventList.get(), &DocGuid::User, path.record(), user.record()))
        return false;
    AddUserDemo dialog(this, nullptr, true, frameOf(0x40001B2));
    if (!dialog.setPasswordSettingMode(eventList.get(), wideToString(user.record()->name)))
        return false;
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->geometry();
        WindowPlacement::place(&dialog,
                               QPoint(area.width() / 2 - dialog.width() / 2, area.height() / 2 - dialog.height() / 2));
    }
    if (dialog.exec() != accepted)
        return false;
    LPWSTR password = toWideString(dialog.getPassword());
    if (!password)
        return false;
    CoTaskMemFree(user.record()->password);
    user.record()->password = password;
    return setDocRecord(eventList.get(), &DocGuid::User, path.record(), user.record());
}
