#include "TreeContext.h"

#include "CopyCtrManager.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "TreeArea.h"
#include "TreeModel.h"
#include "TreeQueries.h"

#include <QAction>
#include <QDir>
#include <QIcon>

namespace {

const QString contextNullGuid = QLatin1String(kxNullGuidText);

} // namespace

CTreeContext::CTreeContext(CTreeModel* model, QWidget* parent, const char* name) : QMenu(parent), model(model)
{
    if (name)
        setObjectName(QLatin1String(name));
    buildMenu();
}

CTreeContext::~CTreeContext()
{
    clientServices.reset();
    eventList.reset();
}

bool CTreeContext::attachDocument(IUnknown* document)
{
    const KXComPtr<IUnknown> held = KXComPtr<IUnknown>::adopt(document);
    eventList = held ? held.query<IKXEventList>() : KXComPtr<IKXEventList>();
    clientServices = held ? held.query<IKXClientServices>() : KXComPtr<IKXClientServices>();
    return eventList && clientServices;
}

// ---- building -------------------------------------------------------------------------------

QAction* CTreeContext::newEntry(const QString& text, QMenu* menu)
{
    auto* action = new QAction(text, this);
    action->setEnabled(menu != nullptr);
    (menu ? menu : this)->addAction(action);
    return action;
}

void CTreeContext::buildMenu()
{
    actNewAmp = newEntry(QStringLiteral("&New Device..."));
    addSeparator();
    buildCopyMenu();
    actPaste = newEntry(QStringLiteral("&Paste"));
    addSeparator();
    actRename = newEntry(QStringLiteral("Rename &Label..."));
    actRenumber = newEntry(QStringLiteral("C&hange ID..."));
    addSeparator();
    actRemove = newEntry(QStringLiteral("Disen&gage Device Matching"));
    actDelete = newEntry(QStringLiteral("&Delete"));
    addSeparator();
    actShowSceneMng = newEntry(QStringLiteral("Sc&ene Manager"));
    addSeparator();
    buildShowMenu();
    actCardColection = newEntry(QStringLiteral("&NZ Card Type..."));
    actShowAlrtLog = newEntry(QStringLiteral("Indi&vidual Event Log"));
    addSeparator();
    actResetFaultOut = newEntry(QStringLiteral("Reset Fault &Output"));
    actIdentify = newEntry(QStringLiteral("&Identify"));
    addSeparator();
    actDeviceInformation = newEntry(QStringLiteral("Device In&formation"));
    actShowUtility = newEntry(QStringLiteral("Utilit&y..."));
    actShowAlrtSetup = newEntry(QStringLiteral("&Alert Setup..."));
    actUpdate = newEntry(QStringLiteral("&Refresh"));
    connectEntries();
}

void CTreeContext::buildCopyMenu()
{
    copyMenu = new QMenu(QStringLiteral("&Copy"), this);
    actCopyAll = newEntry(QStringLiteral("&All current parameters"), copyMenu);
    actCopySelect = newEntry(QStringLiteral("&Selected parameters..."), copyMenu);
    addMenu(copyMenu);
}

void CTreeContext::buildShowMenu()
{
    showMenu = new QMenu(QStringLiteral("&Show"), this);
    actShowDevDetailView = newEntry(QStringLiteral("&Device Detail View"), showMenu);
    actShowSignalPathView = newEntry(QStringLiteral("&Signal Path View"), showMenu);
    actProperties = newEntry(QStringLiteral("Device &Properties"), showMenu);
    actShowCardEditor = newEntry(QStringLiteral("&I/O Card Editor\t"), showMenu);
    addMenu(showMenu);
}

void CTreeContext::connectEntries()
{
    using Slot = void (CTreeContext::*)();
    const std::pair<QAction*, Slot> entries[] = {
        {actNewAmp, &CTreeContext::slotNewAmp},
        {actPaste, &CTreeContext::slotPaste},
        {actRename, &CTreeContext::slotRename},
        {actRenumber, &CTreeContext::slotRenumber},
        {actRemove, &CTreeContext::slotRemove},
        {actDelete, &CTreeContext::slotDelete},
        {actShowSceneMng, &CTreeContext::slotShowSceneMng},
        {actCardColection, &CTreeContext::slotCardColection},
        {actShowAlrtLog, &CTreeContext::slotShowAlrtLog},
        {actResetFaultOut, &CTreeContext::slotResetFaultOut},
        {actIdentify, &CTreeContext::slotIdentify},
        {actDeviceInformation, &CTreeContext::slotDeviceInformation},
        {actShowUtility, &CTreeContext::slotShowUtility},
        {actShowAlrtSetup, &CTreeContext::slotShowAlrtSetup},
        {actUpdate, &CTreeContext::slotUpdate},
        {actCopyAll, &CTreeContext::slotCopyAll},
        {actCopySelect, &CTreeContext::slotCopySelect},
        {actShowDevDetailView, &CTreeContext::slotShowDevDetailView},
        {actShowSignalPathView, &CTreeContext::slotShowSignalPathView},
        {actProperties, &CTreeContext::slotProperties},
        {actShowCardEditor, &CTreeContext::slotShowCardEditor},
    };
    for (const auto& [action, slot] : entries)
        connect(action, &QAction::triggered, this, slot);
}

// ---- enabling -------------------------------------------------------------------------------

void CTreeContext::setAllEnabled(bool on)
{
    showMenu->menuAction()->setEnabled(on);
    copyMenu->menuAction()->setEnabled(on);
    for (QAction* action : {actRename, actRenumber, actCardColection, actDelete, actRemove, actIdentify, actProperties,
                            actCopyAll, actCopySelect, actPaste, actDeviceInformation, actUpdate, actShowUtility,
                            actShowSceneMng, actShowAlrtSetup, actShowAlrtLog, actResetFaultOut}) {
        if (action)
            action->setEnabled(on);
    }
}

void CTreeContext::resetEntries()
{
    setAllEnabled(false);
    if (actDeviceInformation)
        actDeviceInformation->setEnabled(true);
    if (actShowAlrtSetup)
        actShowAlrtSetup->setEnabled(true);
}

void CTreeContext::setShowEntriesEnabled(bool on)
{
    actShowDevDetailView->setEnabled(on);
    actShowSignalPathView->setEnabled(on);
    actShowCardEditor->setEnabled(on);
}

void CTreeContext::enableViews(const QString& modelName, bool cardEditor)
{
    const bool detail = model->inFirstSet(modelName);
    const bool signalPath = model->inSecondSet(modelName);
    if (!detail && !signalPath)
        return;
    showMenu->menuAction()->setEnabled(true);
    setShowEntriesEnabled(false);
    actShowDevDetailView->setEnabled(detail);
    actShowSignalPathView->setEnabled(signalPath);
    actShowCardEditor->setEnabled(cardEditor);
}

bool CTreeContext::copyBufferExists() const
{
    const QString folder = copyBufferPath(clientServices.get(), false);
    return !folder.isEmpty() && QDir(folder).exists();
}

unsigned CTreeContext::stateOf(const QString& path) const
{
    return deviceState(eventList.get(), path);
}

// ---- preparations ---------------------------------------------------------------------------

void CTreeContext::prepareArea(const QString& area, const QString&)
{
    resetEntries();
    const CTreeArea* entry = model ? model->findArea(area) : nullptr;
    if (!entry)
        return;
    actNewAmp->setEnabled(entry->deviceCount() < areaDeviceLimit);
    actRename->setText(QStringLiteral("Rename &Label..."));
    actRename->setEnabled(true);
    actRenumber->setText(QStringLiteral("C&hange ID..."));
    // "&Delete" stays off: the tree deletes no area, so offering it for one
    // promised what the command does not do.
    actUpdate->setEnabled(true);
}

void CTreeContext::prepareAreas(const QStringList&, const QString&)
{
    // As for one area: areas are not deleted.
    resetEntries();
}

void CTreeContext::prepareDevice(const QString& device, bool matched)
{
    resetEntries();
    const CTreeDevice* entry = model ? model->findDevice(device) : nullptr;
    if (!entry || !entry->info())
        return;
    const unsigned state = stateOf(appendPath(device, contextNullGuid));
    const QString modelName = wideToString(entry->info()->record()->desc);
    if (!matched) {
        buildUnmatchedMenu(state, modelName);
        return;
    }
    actRename->setText(QStringLiteral("Rename &Label..."));
    actRenumber->setText(QStringLiteral("C&hange Device ID..."));
    const bool amplifier = model->boolValue(modelName);
    if (amplifier)
        actProperties->setEnabled(true);
    else
        actNewAmp->setEnabled(true);
    if (state != 3)
        actRemove->setEnabled(true);
    if (amplifier) {
        copyMenu->menuAction()->setEnabled(true);
        actCopyAll->setEnabled(true);
        actCopySelect->setEnabled(true);
        actPaste->setEnabled(copyBufferExists());
    }
    actShowSceneMng->setEnabled(true);
    if (state != 2) {
        actRename->setEnabled(true);
        actRenumber->setEnabled(true);
    }
    if (modelName.contains(QLatin1String("RLQ")) && state != 0)
        actRenumber->setEnabled(false);
    if (!model->stringList(modelName).isEmpty() && state != 3)
        actCardColection->setEnabled(true);
    enableViews(modelName, !entry->lastTextEmpty());
    if (state != 0) {
        actIdentify->setEnabled(true);
        if (entry->iconFlag1() != 0)
            actIdentify->setIcon(QIcon(applicationFolder() + QStringLiteral("/image/check.png")));
        actShowUtility->setEnabled(true);
        actShowAlrtLog->setEnabled(true);
        actResetFaultOut->setEnabled(true);
    } else {
        actDelete->setEnabled(true);
    }
    actShowAlrtSetup->setEnabled(true);
}

bool CTreeContext::buildUnmatchedMenu(unsigned state, const QString& modelName)
{
    // clear() deletes the main menu's entries; the submenus stay.
    clear();
    for (QAction** gone : {&actNewAmp, &actPaste, &actRename, &actRenumber, &actRemove, &actDelete, &actShowSceneMng,
                           &actCardColection, &actShowAlrtLog, &actResetFaultOut, &actIdentify, &actDeviceInformation,
                           &actShowUtility, &actShowAlrtSetup, &actUpdate})
        *gone = nullptr;
    actMatching = newEntry(QStringLiteral("Device &Matching..."));
    QAction* alert = newEntry(QStringLiteral("&Alert Setup..."));
    actMove = newEntry(QStringLiteral("M&ove"));
    connect(actMatching, &QAction::triggered, this, &CTreeContext::slotMatching);
    connect(alert, &QAction::triggered, this, &CTreeContext::slotShowAlrtSetup);
    connect(actMove, &QAction::triggered, this, &CTreeContext::slotMove);
    actMatching->setEnabled(state == 1 && !modelName.contains(QLatin1String("RLQ")));
    alert->setEnabled(true);
    actMove->setEnabled(true);
    actShowAlrtSetup = alert;
    return true;
}

void CTreeContext::prepareDevices(const QStringList&, bool enable)
{
    resetEntries();
    actPaste->setEnabled(copyBufferExists());
    actDelete->setEnabled(enable);
    actRemove->setEnabled(enable);
    actResetFaultOut->setEnabled(enable);
}

void CTreeContext::prepareAmp(const QString& ampPath, bool enable)
{
    resetEntries();
    const CTreeDevice* entry = model ? model->findDevice(firstPathPart(ampPath)) : nullptr;
    const CTreeAmp* amp = entry ? entry->findAmp(lastPathPart(ampPath)) : nullptr;
    if (!amp || !amp->info())
        return;
    actRename->setText(QStringLiteral("Rename &Label..."));
    actRenumber->setText(QStringLiteral("C&hange Amp ID..."));
    actProperties->setEnabled(true);
    const unsigned state = stateOf(ampPath);
    if (!enable)
        return;
    if (state == 0) {
        actRenumber->setEnabled(true);
        actDelete->setEnabled(true);
    } else {
        actShowUtility->setEnabled(true);
        actShowAlrtLog->setEnabled(true);
    }
    actShowAlrtSetup->setEnabled(true);
    copyMenu->menuAction()->setEnabled(true);
    actCopyAll->setEnabled(true);
    actCopySelect->setEnabled(true);
    actPaste->setEnabled(copyBufferExists());
    actShowSceneMng->setEnabled(true);
    if (state != 2)
        actRename->setEnabled(true);
    enableViews(wideToString(amp->info()->record()->desc), false);
}

void CTreeContext::prepareAmps(const QStringList&, bool enable)
{
    resetEntries();
    actPaste->setEnabled(copyBufferExists());
    actDelete->setEnabled(enable);
}

void CTreeContext::prepareCard(bool hasEditor)
{
    resetEntries();
    if (hasEditor) {
        showMenu->menuAction()->setEnabled(true);
        setShowEntriesEnabled(false);
        actShowCardEditor->setEnabled(true);
    }
    actDeviceInformation->setEnabled(false);
    actShowAlrtSetup->setEnabled(false);
}

void CTreeContext::setCardEditorEnabled(bool on)
{
    actShowCardEditor->setEnabled(on);
}
