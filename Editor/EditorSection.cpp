/*
 * Turns the open editor windows into an XML byte string and reads such bytes back into plain
 * records. Building goes through the windows in list order and has each visible one fill its own
 * "Cpt" element; parsing goes through the root's children and sorts them by tag name. The two
 * directions share no code, just the element names, so a renamed tag has to change on both sides.
 */
#include "EditorSection.h"

#include "EditorWindow.h"
#include "SafeXml.h"

#include <QDomDocument>
#include <QDomImplementation>

#include <cstdio>

namespace {

constexpr char sectionVersion[] = "1.0.0";

void appendTextElement(QDomDocument& doc, QDomElement& parent, const QString& name, const QString& text)
{
    QDomElement element = doc.createElement(name);
    element.appendChild(doc.createTextNode(text));
    parent.appendChild(element);
}

tagOPEN_EDITOR_INFO readEditor(const QDomElement& cpt)
{
    tagOPEN_EDITOR_INFO info;
    info.kind = cpt.firstChildElement(QStringLiteral("CptType")).text();
    info.path = cpt.firstChildElement(QStringLiteral("CptInfo")).text();
    info.frameId = cpt.firstChildElement(QStringLiteral("FrameID")).text();
    const QByteArray rect = cpt.firstChildElement(QStringLiteral("CptRect")).text().toLatin1();
    int left = 0, top = 0, width = 0, height = 0, scrollX = 0, scrollY = 0;
    // The numbers go to locals first, so a short text leaves the record at its defaults:
    // "10,20,300,200,0,5" gives a 300 by 200 rectangle at (10, 20) and scrollY 5, while
    // "10,20,300,200" converts four numbers and sets nothing.
    if (std::sscanf(rect.constData(), "%d,%d,%d,%d,%d,%d", &left, &top, &width, &height, &scrollX, &scrollY) == 6) {
        info.rect = QRect(left, top, width, height);
        info.scrollX = scrollX;
        info.scrollY = scrollY;
    }
    return info;
}

} // namespace

QByteArray buildEditorSection(const QString& linkDialogGeometry, const QList<EditorWindow*>& windows)
{
    QDomDocument doc(QDomImplementation().createDocumentType(QStringLiteral("KXEditor"), QString(), QString()));
    QDomElement root = doc.createElement(QStringLiteral("EditorData"));
    doc.appendChild(root);
    appendTextElement(doc, root, QStringLiteral("Version"), QLatin1String(sectionVersion));
    for (const EditorWindow* window : windows) {
        if (!window || !window->isWindowVisible())
            continue;
        QDomElement cpt = doc.createElement(QStringLiteral("Cpt"));
        root.appendChild(cpt);
        window->saveLayout(doc, cpt);
    }
    // Written even for an empty geometry, so hasLinkDialog on reading tells that the element was
    // there, not that it holds text.
    appendTextElement(doc, root, QStringLiteral("PrmLinkDlg"), linkDialogGeometry);
    // The document type exists only while the section is built: readers of
    // the project file expect the section to start with its root.
    QString text = doc.toString(1);
    // Has to match the type name given to createDocumentType above. A "<" inside element text is
    // escaped, so such text cannot match.
    text.remove(QStringLiteral("<!DOCTYPE KXEditor>"));
    return text.toUtf8();
}

EditorSectionData parseEditorSection(const QByteArray& bytes)
{
    EditorSectionData data;
    QDomDocument doc;
    if (!setXmlContent(doc, bytes))
        return data;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString name = e.tagName();
        if (name == QLatin1String("Version")) {
            data.version = e.text();
        } else if (name == QLatin1String("Cpt")) {
            data.editors.append(readEditor(e));
        } else if (name == QLatin1String("PrmLinkDlg")) {
            data.hasLinkDialog = true;
            data.linkDialog = e.text();
        }
    }
    return data;
}
