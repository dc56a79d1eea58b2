/*
 * Keeps the panel's state as one XML tree under a MainPanel root, in which each section has a
 * child element of its own and the window callbacks handle the rest. Saving stores the tree as
 * text in an application preference, and loading parses that text and hands each child to its
 * reader.
 */
#include "PanelStateDocument.h"

#include "KXInfo.h"
#include "MainDocument.h"
#include "SafeXml.h"
#include "SharedGuids.h"

#include <utility>

PanelStateDocument::PanelStateDocument(const MainDocument& document, Windows windows, QList<Section> sections)
    : m_document(document), m_windows(std::move(windows)), m_sections(std::move(sections))
{
}

// The first section with the name wins, so element names must be unique. The pointer refers into
// m_sections; null sends the element to the window reader.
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
    m_windows.write(root);
    for (const Section& section : m_sections) {
        QDomElement element = document.createElement(section.element);
        root.appendChild(element);
        section.write(element);
    }
    m_windows.writeGeometry(root);
}

void PanelStateDocument::readRoot(const QDomDocument& document, bool project)
{
    QDomElement root = document.documentElement();
    // Another root holds nothing to apply.
    if (root.tagName() != QLatin1String("MainPanel"))
        return;
    // Geometry is read before any child element, and without the project flag that the other
    // readers get.
    m_windows.readGeometry(root);
    // Children are read in document order, not section order, and a section with no element in the
    // document is not called at all.
    for (QDomElement element = root.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
        if (const Section* section = sectionOf(element.tagName()))
            section->read(element, project);
        else
            m_windows.read(element, project);
    }
}

void PanelStateDocument::read(const QDomDocument& document)
{
    readRoot(document, false);
}

void PanelStateDocument::readWithVisibility(const QDomDocument& document)
{
    readRoot(document, true);
}

void PanelStateDocument::load()
{
    // Placing comes first, so it also happens when no preference is stored or its text does not
    // parse.
    m_windows.place();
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
    // This is the same GUID and text type that load asks for; the two must stay in step.
    preference.record()->kind = DocGuid::PanelState;
    preference.record()->value.type = KXPrmType::Text;
    preference.record()->value.value.str = toWideString(document.toString());
    services->Set(&DocGuid::AppPreference, nullptr, int(kxPrefRecordSize), preference.record());
}
