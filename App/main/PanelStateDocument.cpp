#include "PanelStateDocument.h"

#include "KXInfo.h"
#include "MainDocument.h"
#include "SafeXml.h"
#include "SharedGuids.h"
#include "SubWindowHost.h"

#include <utility>

PanelStateDocument::PanelStateDocument(const MainDocument& document, SubWindowHost& windows, QList<Section> sections,
                                       std::function<void(SubWindowId, bool)> showWindow)
    : m_document(document), m_windows(windows), m_sections(std::move(sections)), m_showWindow(std::move(showWindow))
{
}

const PanelStateDocument::Section* PanelStateDocument::sectionOf(const QString& element) const
{
    for (const Section& section : m_sections) {
        if (section.element == element)
            return &section;
    }
    return nullptr;
}

void PanelStateDocument::write(QDomDocument& document) const
{
    QDomElement root = document.createElement(QStringLiteral("MainPanel"));
    document.appendChild(root);
    m_windows.writeToolWindows(root);
    for (const Section& section : m_sections) {
        QDomElement element = document.createElement(section.element);
        root.appendChild(element);
        section.write(element);
    }
    m_windows.writeMainPanelGeometry(root);
}

QDomElement PanelStateDocument::rootOf(const QDomDocument& document) const
{
    QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("MainPanel"))
        return {};
    m_windows.readMainPanelGeometry(root);
    return root;
}

void PanelStateDocument::read(const QDomDocument& document)
{
    QDomElement root = rootOf(document);
    for (QDomElement element = root.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
        const QString name = element.tagName();
        if (const Section* section = sectionOf(name)) {
            section->read(element, false);
        } else {
            m_windows.readToolWindowState(element);
            m_windows.fitToolWindow(name);
        }
    }
}

void PanelStateDocument::readWithVisibility(const QDomDocument& document)
{
    QDomElement root = rootOf(document);
    for (QDomElement element = root.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
        const QString name = element.tagName();
        if (const Section* section = sectionOf(name)) {
            section->read(element, true);
            continue;
        }
        m_windows.readToolWindowState(element);
        SubWindowId id{};
        if (SubWindowHost::restoresVisibility(name, id) && m_showWindow)
            m_showWindow(id, SubWindowHost::readShowFlag(element));
        m_windows.fitToolWindow(name);
    }
}

void PanelStateDocument::load()
{
    m_windows.placeWindows();
    KXPrefInfo preference;
    if (!m_document.readAppPreference(DocGuid::PanelState, KXPrmType::Text, preference))
        return;
    QDomDocument document;
    if (setXmlContent(document, wideToString(preference.record()->value.value.str).toUtf8()))
        read(document);
}

void PanelStateDocument::save() const
{
    IKXClientServices* services = m_document.clientServices().get();
    if (!services)
        return;
    QDomDocument document;
    write(document);
    KXPrefInfo preference;
    preference.record()->kind = DocGuid::PanelState;
    preference.record()->value.type = KXPrmType::Text;
    preference.record()->value.value.str = toWideString(document.toString());
    services->Set(&DocGuid::AppPreference, nullptr, int(kxPrefRecordSize), preference.record());
}
