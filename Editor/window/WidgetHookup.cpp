// The connections between a form control and its window, made by signature:
// a control declares whichever of these signals and slots it needs, and gets
// exactly those connected.

#include "WidgetMng.h"

#include "FormSignatures.h"
#include "KXEditorMngCore.h"
#include "NamedAddress.h"
#include "WidgetHookup.h"

#include <QMetaMethod>

#include <cstring>

namespace {

// A query fills its reference argument before the emission returns, so it
// must never be queued.
Qt::ConnectionType connectionFor(const char* signature)
{
    // Any ampersand counts, so a const reference is connected directly as well: "grid(QPoint&)"
    // and "setImageDir(const QString&)" both give a direct connection, "exitApp()" an automatic
    // one.
    const bool query = std::strchr(signature, '&') != nullptr;
    // The unique flag makes Qt refuse a connection that already exists, so hooking up the same
    // control twice does not make its slots run twice.
    return Qt::ConnectionType((query ? Qt::DirectConnection : Qt::AutoConnection) | Qt::UniqueConnection);
}

// Connects the sender's signal to the receiver's slot when both exist.
bool connectBySignature(QObject* sender, const char* signal, QObject* receiver, const char* slot)
{
    const QMetaMethod from = FormSignature::methodOf(sender, signal, QMetaMethod::Signal);
    const QMetaMethod to = FormSignature::methodOf(receiver, slot, QMetaMethod::Slot);
    // A missing method is the normal case, since a control declares only what it needs; it is
    // passed over without a warning.
    if (!from.isValid() || !to.isValid())
        return false;
    // The result is also false when the same connection was made before, because the unique flag
    // turns the second attempt into a failed one.
    return bool(QObject::connect(sender, from, receiver, to, connectionFor(signal)));
}

// The window's image folder, which a picture control takes.
const char* const kImageFolderSignature = "setImageDir(const QString&)";

} // namespace

// Each row runs from the control's signal to the window's slot. Most rows carry the same signature
// twice; resizeEnd shows why there are two columns, as it ends in the window's checkResizeCommand.
// The list is built on the first call and lives until the program ends, so the returned reference
// can be kept.
const QList<WidgetHookupRow>& widgetToWindowHookups()
{
    static const QList<WidgetHookupRow> rows = {
        {"propertiesChanged(QStringList)", "propertiesChanged(QStringList)"},
        {"grid(QPoint&)", "grid(QPoint&)"},
        {"getEditorType(int&)", "getEditorType(int&)"},
        {"resizeEnd(QRect,QRect)", "checkResizeCommand(QRect,QRect)"},
        {"isEditMode(bool&)", "isEditMode(bool&)"},
        {"getLinkEditorList(LINK_EDITOR_LIST&)", "getLinkEditorList(LINK_EDITOR_LIST&)"},
        {"openLinkEditor(EDITOR_TYPE,GUID,GUID,DWORD)", "openLinkEditor(EDITOR_TYPE,GUID,GUID,DWORD)"},
        {"prepareProperty()", "prepareProperty()"},
        {"getImageDir(QString&)", "getImageDir(QString&)"},
        {"getSceneRecallList(SCENE_RECALL_LIST&)", "getSceneRecallList(SCENE_RECALL_LIST&)"},
        {"setCurrentScene(const SCENE_RECALL_INFO&)", "setCurrentScene(const SCENE_RECALL_INFO&)"},
        {"enableAdjustSize(int&)", "enableAdjustSize(int&)"},
        {"exitApp()", "exitApp()"},
        {"changeSoloStatus(bool,KXSOLO_TYPE)", "changeSoloStatus(bool,KXSOLO_TYPE)"},
        {"getSceneStoreList(SCENE_STORE_LIST&)", "getSceneStoreList(SCENE_STORE_LIST&)"},
        {"setSceneStore(const SCENE_STORE_INFO&)", "setSceneStore(const SCENE_STORE_INFO&)"},
        {"checkSceneStore(const SCENE_STORE_INFO&,bool&)", "checkSceneStore(const SCENE_STORE_INFO&,bool&)"},
        {"checkSceneRecall(const SCENE_RECALL_INFO&,bool&)", "checkSceneRecall(const SCENE_RECALL_INFO&,bool&)"},
        {"getCptList(int,QStringList&)", "getCptList(int,QStringList&)"},
        {"getParameterList(QString,QStringList&)", "getParameterList(QString,QStringList&)"},
        {"assignParameter(QString,QString)", "assignParameter(QString,QString)"},
        {"getID(QString,QString&)", "getID(QString,QString&)"},
        {"openLinkEditor(QString,QString)", "openLinkEditor(QString,QString)"},
        {"storeLibrary(QPoint)", "storeLibrary(QPoint)"},
        {"loadLibrary(QPoint)", "loadLibrary(QPoint)"},
        {"openPanel(QString,int,int,int)", "openPanel(QString,int,int,int)"},
        {"online(bool)", "online(bool)"},
        {"valueChanged(QString,QString)", "valueChanged(QString,QString)"},
    };
    return rows;
}

// One string per row is enough here, because the window's signal and the control's slot share the
// signature. A row takes effect only if the window declares the signal and the control the slot.
const QList<const char*>& windowToWidgetHookups()
{
    static const QList<const char*> rows = {
        "updateGraph()",
        kImageFolderSignature,
        "showSizeHandle(bool)",
        "changeCurrentScene(const SCENE_RECALL_INFO&)",
        "setWidgetSettingDir(const QString&)",
        "setSoloStatus(bool,KXSOLO_TYPE)",
        "setUnitType(int)",
        "updateSceneStore()",
        "updateSceneRecall()",
        "setAmpName(const QString&)",
        "setGroupName(const QStringList&)",
        "setCurrentRoleID(DWORD)",
        "updateParam(int)",
        "setOnline(int)",
        "setOnlineList(QStringList)",
        "setMeterEnabled(bool)",
        "setPeakHold(bool)",
    };
    return rows;
}

const QList<WidgetHookupRow>& valueHookups()
{
    // connectValueSignals picks out the first and third rows by comparing their text. If one of
    // these signatures changes here, the same text must change there, or connecting that row no
    // longer leads to a first read of the control's parameters.
    static const QList<WidgetHookupRow> rows = {
        {"valueChanged(QString,KXPRM_VAL,int,int)", "valueChanged(QString,KXPRM_VAL,int,int)"},
        {"valueChanged(QString,QStringList,KXPRM_VAL,int,int)", "valueChanged(QString,QStringList,KXPRM_VAL,int,int)"},
        {"valueToStr(QString,KXPRM_VAL,QString&)", "valueToStr(QString,KXPRM_VAL,QString&)"},
        {"operationType(GUID,int&)", "operationType(GUID,int&)"},
        {"valueChanged(int,KXPRM_VAL,int,int)", "valueChanged(int,KXPRM_VAL,int,int)"},
    };
    return rows;
}

const QList<WidgetHookupRow>& snapAreaHookups()
{
    static const QList<WidgetHookupRow> rows = {
        {"changeSnap(int)", "changeSnap(int)"},
        {"copySnap(int,QObject*,int)", "copySnap(int,QObject*,int)"},
    };
    return rows;
}

const QList<const char*>& snapshotsToAreaHookups()
{
    static const QList<const char*> rows = {
        "setModifyStatus(int)",
        "clearModifyStatus(int)",
    };
    return rows;
}

// The area sends by the first table and the snapshots by the second, so the roles of sender and
// receiver swap between the loops. Failed rows are ignored, since either end may lack a method.
void connectSnapArea(QObject* area, QObject* snapshots)
{
    for (const WidgetHookupRow& row : snapAreaHookups())
        connectBySignature(area, row.widgetSide, snapshots, row.windowSide);
    for (const char* signature : snapshotsToAreaHookups())
        connectBySignature(snapshots, signature, area, signature);
}

// Makes just one of the connections that connectWidgetSignals also makes. Calling both for the
// same control is harmless, as the connection is unique.
void CWidgetMng::connectImageFolder(QWidget* widget)
{
    connectBySignature(this, kImageFolderSignature, widget, kImageFolderSignature);
}

void CWidgetMng::connectWidgetSignals(QWidget* widget)
{
    for (const WidgetHookupRow& row : widgetToWindowHookups())
        connectBySignature(widget, row.widgetSide, this, row.windowSide);
    for (const char* signature : windowToWidgetHookups())
        connectBySignature(this, signature, widget, signature);
}

// Returns false only for an empty address, and then nothing is connected or registered. True says
// that the address was taken up, not that the control declared any of the value signals.
bool CWidgetMng::connectValueSignals(const QString& address, QWidget* widget)
{
    if (address.isEmpty())
        return false;
    QStringList list;
    expandAddressList(widget, &list);
    // While the form loads, the refresh that ends the load reads every
    // registered address once; only what it cannot reach is read here.
    const bool readNow = !m_loading || !list.isEmpty() || isRangeAddress(address) || (m_core && m_core->editMode());
    // Two rows can ask for a read; this flag keeps it to one for each call.
    bool read = false;
    for (const WidgetHookupRow& row : valueHookups()) {
        // A row that was already connected by an earlier call is skipped here too, so it does not
        // trigger another read.
        if (!connectBySignature(widget, row.widgetSide, this, row.windowSide))
            continue;
        // Only these two signatures mark a control that takes its values by named address. A
        // control that declares neither is connected and registered, but not read here.
        const bool reads = qstrcmp(row.widgetSide, "valueChanged(QString,KXPRM_VAL,int,int)") == 0
                           || qstrcmp(row.widgetSide, "valueToStr(QString,KXPRM_VAL,QString&)") == 0;
        if (reads && readNow && !read) {
            // The read comes right after the first matching connection, before the later rows are
            // connected and before the addresses below are registered.
            readWidgetParameters(widget);
            read = true;
        }
    }
    // A control may carry several addresses in one string: "a/b" registers it under "a" and under
    // "b". Empty parts are dropped, so "a//b" gives the same two.
    for (const QString& part : address.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        registerNamedAddress(part, widget);
    // The expanded entries are registered whole, without being split at a slash.
    for (const QString& entry : list)
        registerNamedAddress(entry, widget);
    // The check keeps a control in the list once, however often it is connected.
    if (parameterTypeOf(widget) == 1 && !m_parameterTypeWidgets.contains(widget))
        m_parameterTypeWidgets.append(widget);
    return true;
}
