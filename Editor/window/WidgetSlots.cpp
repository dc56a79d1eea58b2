// The window's answers to its controls' requests other than value changes:
// editor state, solo, parameter assignment and the requests whose services
// the editor does not offer yet (those leave the query unanswered, and the
// control keeps its own default).

#include "WidgetMng.h"

#include "KXEditorMngCore.h"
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

void CWidgetMng::exitApp() {}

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

void CWidgetMng::openLinkEditor(QString, QString) {}

void CWidgetMng::openPanel(QString, int, int, int) {}

void CWidgetMng::getImageDir(QString& folder)
{
    folder = imageDirPath();
}

void CWidgetMng::loadLibrary(QPoint) {}

void CWidgetMng::storeLibrary(QPoint) {}

void CWidgetMng::setLibName(QString, QString&) {}
