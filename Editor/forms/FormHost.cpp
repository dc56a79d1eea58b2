#include "FormHost.h"

#include "PropertyValue.h"
#include "UiWriter.h"
#include "WidgetFactory.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>

namespace {

QDomElement firstRootChild(const QDomDocument& document, const QString& tag)
{
    for (const QDomElement& child : formChildElements(CWidgetFactory::formRootElement(document))) {
        if (child.tagName() == tag)
            return child;
    }
    return QDomElement();
}

} // namespace

void FormHost::applyFormSize(QWidget* form, const QDomDocument& document)
{
    const QDomElement widget = firstRootChild(document, QStringLiteral("widget"));
    QDomElement geometry = widget.firstChildElement(QStringLiteral("property"));
    while (!geometry.isNull() && geometry.attribute(QStringLiteral("name")) != QLatin1String("geometry"))
        geometry = geometry.nextSiblingElement(QStringLiteral("property"));
    const QDomElement rect = geometry.firstChildElement(QStringLiteral("rect"));
    const int width = formElementText(rect.firstChildElement(QStringLiteral("width"))).toInt();
    const int height = formElementText(rect.firstChildElement(QStringLiteral("height"))).toInt();
    if ((width != 0 || height != 0) && form->size() != QSize(width, height)) {
        form->setMaximumSize(width, height);
        form->setGeometry(0, 0, width, height);
    }
}

void FormHost::applyFormTabStops(QWidget* form, const QDomDocument& document)
{
    const QDomElement tabStops = firstRootChild(document, QStringLiteral("tabstops"));
    if (!tabStops.isNull())
        UiWriter(form, this).loadTabStops(tabStops);
}

bool FormHost::remapPastedWidget(const QStringList&, QWidget*)
{
    return false;
}

bool isInsideFolders(const QString& path, const QStringList& folders)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    return std::any_of(folders.cbegin(), folders.cend(), [&canonical](const QString& folder) {
        const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
        return !canonicalFolder.isEmpty() && canonical.startsWith(canonicalFolder + QLatin1Char('/'));
    });
}
