#include "SubWindows.h"

#include "PowerSequenceSetupDlg.h"

#include <QCloseEvent>

namespace {

template <class W>
QWidget* makeWindow(QWidget* mainWindow, const char* className)
{
    return new W(mainWindow, className);
}

template <class W>
void tellWindow(QWidget* window, const GUID* event, tagKXSTR* path, int size, const void* data)
{
    static_cast<W*>(window)->documentNotify(event, path, size, data);
}

template <class W>
bool prepareWindow(QWidget* window, IUnknown* document, const QString& argument)
{
    return static_cast<W*>(window)->setDocument(document, argument);
}

template <class W>
constexpr SubWindowRow row(SubWindowId id, const char* className)
{
    return {id, className, &makeWindow<W>, &tellWindow<W>, &prepareWindow<W>};
}

template <class W>
constexpr DialogClassRow dialogRow(const char* className)
{
    return {className, &makeWindow<W>, &prepareWindow<W>};
}

const DialogClassRow dialogClassTable[] = {
    dialogRow<SubWindowPlaceholder>("PreferencesDlg"),
    dialogRow<SubWindowPlaceholder>("CustomControlNewDlg"),
    dialogRow<SubWindowPlaceholder>("NetworkSetupDlg"),
    dialogRow<SubWindowPlaceholder>("EventSchedulerDlg"),
    dialogRow<SubWindowPlaceholder>("GpiDlg"),
    dialogRow<SubWindowPlaceholder>("UserDefinedManagerDlg"),
    dialogRow<SubWindowPlaceholder>("CustomControlManagerDlg"),
    dialogRow<SubWindowPlaceholder>("KXPanelCreatorDlg"),
    dialogRow<SubWindowPlaceholder>("AboutDlg"),
};

const DialogClassRow placeholderRow = dialogRow<SubWindowPlaceholder>("");

} // namespace

const SubWindowRow subWindowTable[subWindowCount] = {
    row<SubWindowPlaceholder>(SubWindowId::TreeView, "CTreeView"),
    row<SubWindowPlaceholder>(SubWindowId::SceneMemoryManager, "SceneMemoryManager"),
    row<SubWindowPlaceholder>(SubWindowId::SceneLinkDlg, "SceneLinkDlg"),
    row<SubWindowPlaceholder>(SubWindowId::EventLogDlg, "EventLogDlg"),
    row<SubWindowPlaceholder>(SubWindowId::DeviceInformationDlg, "DeviceInformationDlg"),
    row<SubWindowPlaceholder>(SubWindowId::UtilityDlg, "UtilityDlg"),
    row<SubWindowPlaceholder>(SubWindowId::FirmwareUpdateDlg, "FirmwareUpdateDlg"),
    row<SubWindowPlaceholder>(SubWindowId::SynchronizationDlg, "SynchronizationDlg"),
    row<SubWindowPlaceholder>(SubWindowId::AccessManagementDlg, "AccessManagementDlg"),
    row<SubWindowPlaceholder>(SubWindowId::SPLibraryManagerDlg, "SPLibraryManagerDlg"),
    row<SubWindowPlaceholder>(SubWindowId::ReconstructFromDeviceDlg, "ReconstructFromDeviceDlg"),
    row<SubWindowPlaceholder>(SubWindowId::NewAlertSetup, "NewAlertSetup"),
    row<SubWindowPlaceholder>(SubWindowId::WordClockDlg, "WordClockDlg"),
    row<SubWindowPlaceholder>(SubWindowId::ExternalDevicePortDlg, "ExternalDevicePortDlg"),
    row<SubWindowPlaceholder>(SubWindowId::NotifyMessageDlg, "NotifyMessageDlg"),
    row<PowerSequenceSetupDlg>(SubWindowId::PowerSequenceSetupDlg, "PowerSequenceSetupDlg"),
    row<SubWindowPlaceholder>(SubWindowId::ClockSetupDlg, "ClockSetupDlg"),
};

const DialogClassRow& dialogClassRow(const char* className)
{
    for (const DialogClassRow& row : dialogClassTable) {
        if (qstrcmp(row.className, className) == 0)
            return row;
    }
    return placeholderRow;
}

int SubWindowPlaceholder::sequence = 0;
QHash<QString, bool> SubWindowPlaceholder::preparedAnswer;
QHash<QString, int> SubWindowPlaceholder::runAnswer;
QStringList SubWindowPlaceholder::journal;
std::function<void(SubWindowPlaceholder*)> SubWindowPlaceholder::whileRunning;

SubWindowPlaceholder::SubWindowPlaceholder(QWidget* parent, const char* className)
    : QDialog(parent, Qt::Window), m_className(QString::fromLatin1(className))
{
    hide();
}

void SubWindowPlaceholder::documentNotify(const GUID* event, tagKXSTR*, int, const void*)
{
    ++m_notifications;
    m_lastSequence = ++sequence;
    m_lastEvent = event ? *event : GUID{};
}

bool SubWindowPlaceholder::setDocument(IUnknown*, const QString& argument)
{
    m_preparations << argument;
    journal << m_className + QLatin1Char(':') + argument;
    return preparedAnswer.value(m_className, true);
}

int SubWindowPlaceholder::exec()
{
    ++m_runs;
    journal << m_className + QStringLiteral(":run");
    if (whileRunning)
        whileRunning(this);
    return runAnswer.value(m_className, QDialog::Rejected);
}

void SubWindowPlaceholder::resetScript()
{
    preparedAnswer.clear();
    runAnswer.clear();
    journal.clear();
    whileRunning = nullptr;
}

void SubWindowPlaceholder::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
    emit shownChanged(false);
}
