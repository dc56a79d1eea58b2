#pragma once
// Holder of one DOM document with which the file writers build their XML
// (copy lists, library list file, alert setup export, the project file).
// Elements it hands out are the DOM's shared handles to nodes of this document.

#include <QDomDocument>
#include <QDomElement>
#include <QString>

class CXML {
public:
    // An empty name gives an empty document; any other name becomes the
    // document type, written as a DOCTYPE line by toString.
    explicit CXML(const QString& docTypeName);
    virtual ~CXML();
    CXML(const CXML&) = delete;
    CXML& operator=(const CXML&) = delete;

    // Creates the element and appends it to the document as its root.
    QDomElement createRootElement(const QString& tagName);
    // Creates the element and appends it as the parent's last child.
    QDomElement appendElement(QDomElement parent, const QString& tagName);
    // The document as text, one space of indentation per level.
    [[nodiscard]] QString toString() const;

    // For writers that add text or import nodes into the document.
    [[nodiscard]] QDomDocument& document() { return m_document; }

private:
    QDomDocument m_document;
};
