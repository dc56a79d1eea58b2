/*
 * Builds a DOM tree in which each new element is created by the one held document and attached at
 * once, then serializes it.
 */
#include "CXML.h"

#include <QDomImplementation>

CXML::CXML(const QString& docTypeName)
{
    if (!docTypeName.isEmpty())
        m_document = QDomDocument(QDomImplementation().createDocumentType(docTypeName, QString(), QString()));
}

CXML::~CXML() = default;

QDomElement CXML::createRootElement(const QString& tagName)
{
    QDomElement root = m_document.createElement(tagName);
    m_document.appendChild(root);
    return root;
}

// parent is a copied handle, yet the child lands in the shared tree.
QDomElement CXML::appendElement(QDomElement parent, const QString& tagName)
{
    QDomElement child = m_document.createElement(tagName);
    parent.appendChild(child);
    return child;
}

QString CXML::toString() const
{
    return m_document.toString(1);
}
