// The window's answers to its controls' requests other than value changes:
// editor state, solo, parameter assignment and the requests whose services
// the editor does not offer yet (those leave the query unanswered, and the
// control keeps its own default).

#include "WidgetMng.h"

#include "ParameterWrites.h"

#include "GuidPath.h"
#include "KXEditorMngCore.h"
#include "LibMng.h"
#include "NamedAddress.h"

void CWidgetMng::prepareProperty() {}

void CWidgetMng::isEditMode(bool& on)
{
    on = m_core && m_core->editMode();
}

void CWidgetMng::getEditorType(int& type)
{
    type = m_editorType == EDITOR_CCPANEL ? EDITOR_CCPANEL : 0;
}

void CWidgetMng::getLinkEditorList(LINK_EDITOR_LIST&) {}

void CWidgetMng::openLinkEditor(EDITOR_TYPE, GUID, GUID, DWORD) {}

void CWidgetMng::enableAdjustSize(int& on)
{
    on = 1;
}

void CWidgetMng::exitApp()
{
    if (m_core)
        m_core->exitApp();
}

void CWidgetMng::changeSoloStatus(bool solo, KXSOLO_TYPE type)
{
    if (!m_core)
        return;
    tagKXSOLO record{solo ? 1u : 0u, DWORD(type)};
    m_core->setSolo(m_deviceKey, &record);
}

void CWidgetMng::getCptList(int type, QStringList& list)
{
    if (m_core)
        m_core->getCptList(m_areaKey, type, list);
}

void CWidgetMng::getParameterList(QString id, QStringList& list)
{
    if (m_core)
        m_core->getParameterList(id, list);
}

void CWidgetMng::assignParameter(QString cptAddress, QString prmKey)
{
    int key = findAddressIndex(cptAddress, m_addressMap);
    if (key < 0) {
        key = nextFreeKey(m_addressMap);
        m_addressMap.insert(QString::number(key), cptAddress);
    }
    const QString address = QStringLiteral("_%1_%2_").arg(key).arg(prmKey).replace(QLatin1Char('/'), QLatin1Char('_'));
    auto* widget = qobject_cast<QWidget*>(sender());
    if (!widget || !widget->property("namedAddress").isValid())
        return;
    const QString old = namedAddressOf(widget);
    if (!old.isEmpty()) {
        auto it = m_addressRegistry.find(old);
        if (it != m_addressRegistry.end())
            it->removeAll(widget);
    }
    widget->setProperty("namedAddress", address);
    connectValueSignals(address, widget);
}

void CWidgetMng::getID(QString address, QString& out)
{
    const QString key = address.split(QLatin1Char('_'), Qt::SkipEmptyParts).value(0);
    out = m_addressMap.value(key);
}

// A control asks for an editor by a kind text and a path relative to what it
// shows; "SlotOut" and "DeviceProperty" are the controls' own names for an
// amplifier view and the amplifier's properties.
void CWidgetMng::openLinkEditor(QString kind, QString subPath)
{
    if (!m_core)
        return;
    // The device and amplifier of the control's component.
    QString base;
    if (const auto* control = qobject_cast<QWidget*>(sender())) {
        const int key = addressNumber(namedAddressOf(control), 1);
        if (key != -1)
            base = pathHead(2, m_addressMap.value(QString::number(key)));
    }
    const QString ampDetail = QStringLiteral("AmpDetail");
    const QString ampSignalPath = QStringLiteral("AmpSgPr");
    const QString deviceProperty = QStringLiteral("DeviceProperty");
    const QString ampProperty = QStringLiteral("AmpProp");
    const QString cptEditor = QStringLiteral("CptEditor");
    if (kind == QLatin1String("SlotOut")) {
        subPath = appendPath(base, subPath);
        kind = ampDetail;
    } else {
        switch (m_editorType) {
        case EDITOR_AMP_DETAIL:
        case EDITOR_AMP_CH:
            if (kind == ampSignalPath) {
                subPath = m_path;
            } else if (kind == deviceProperty) {
                subPath = m_path;
                kind = ampProperty;
            }
            break;
        case EDITOR_CPT:
            subPath = appendPath(m_path, subPath);
            kind = cptEditor;
            break;
        case EDITOR_AMP_SGPR:
            if (kind == ampDetail) {
                subPath = m_path;
            } else {
                // The kind is a component path; its own device and
                // amplifier give way to the view's.
                const QString component = appendPath(m_path, removeFirstPathPart(removeFirstPathPart(kind)));
                subPath = appendPath(component, subPath);
                kind = cptEditor;
            }
            break;
        case EDITOR_CCPANEL:
            if (kind == ampSignalPath || kind == ampDetail) {
                subPath = appendPath(base, subPath);
            } else if (kind == deviceProperty) {
                subPath = appendPath(base, subPath);
                kind = ampProperty;
            } else {
                subPath = appendPath(kind, subPath);
                kind = cptEditor;
            }
            break;
        default:
            break;
        }
    }
    m_core->openEditor(kind, subPath, 0, 0);
}

void CWidgetMng::openPanel(QString path, int, int, int)
{
    if (m_core)
        m_core->openEditor(QStringLiteral("CptEditor"), appendPath(m_path, path), 0, 0);
}

void CWidgetMng::getImageDir(QString& folder)
{
    folder = imageDirPath();
}

// Libraries are recalled and stored only in run mode and with the user's
// right; the library dialogs themselves belong to the library manager.
void CWidgetMng::loadLibrary(QPoint at)
{
    if (!m_core || m_core->editMode() || !m_core->canUseLibrary(1))
        return;
    // A component editor of one element's form recalls into its component.
    CLibMng library(m_core, m_window, pathHead(4, m_path));
    library.setRunners(m_menuRunner, m_modalRunner);
    library.openLibraryMenu(at, this);
}

void CWidgetMng::storeLibrary(QPoint)
{
    if (!m_core || m_core->editMode() || !m_core->canUseLibrary(0))
        return;
    CLibMng library(m_core, m_window, pathHead(4, m_path));
    library.setRunners(m_menuRunner, m_modalRunner);
    library.storeLibrary(m_window, this);
}

QString CWidgetMng::setLibName(QString text, QString& out)
{
    out = text;
    QWidget* top = m_window ? m_window.data() : m_formWidget.data();
    if (!top)
        return QString();
    for (QWidget* control : top->findChildren<QWidget*>()) {
        if (!control->inherits("KXELibraryName"))
            continue;
        const QString address = namedAddressOf(control);
        if (address.isEmpty())
            continue;
        KXPRM_VAL value{};
        value.type = KXPrmType::Text;
        value.value.str = toWideString(text);
        m_writes->changeSingle(control, address, value, 0, 0, isParameterTypeWidget(control));
        CoTaskMemFree(value.value.str);
        // The address without its component key: what the library keeps.
        const int second = address.indexOf(QLatin1Char('_'), 1);
        return second < 0 ? address : address.mid(second);
    }
    return QString();
}
