/*
 * Estimates how many widgets a form will create by finding its file and reading the count stored
 * there. The kind in the open request decides which record its bytes hold, which name and folder
 * lead to the file, and which default applies. A name that is refused, a file that cannot be read
 * and a file without a count all end as -1 and so in that default.
 */
#include "FormWidgetCount.h"

#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXEditorMngCore.h"
#include "KXInfo.h"
#include "SafeXml.h"
#include "SharedGuids.h"
#include "WidgetFactory.h"
#include "WidgetMng.h"

#include <QDomDocument>

#include <cstring>

namespace {

constexpr int kAmpViewDefault = 500;
constexpr int kPanelDefault = 4000;
constexpr int kComponentDefault = 100;
constexpr int kOtherDefault = 4000;

int countFromProperty(const QDomElement& widget)
{
    for (QDomElement p = widget.firstChildElement(QStringLiteral("property")); !p.isNull();
         p = p.nextSiblingElement(QStringLiteral("property"))) {
        if (p.attribute(QStringLiteral("name")) == QLatin1String("widgetnum"))
            return p.firstChildElement().text().toInt();
    }
    return -1;
}

QString formFile(const QString& folder, const QString& name)
{
    // An empty result marks a refused name or folder; countOr() then takes the default without
    // reading anything.
    if (!isPlainFileName(name))
        return QString();
    const QString last = folder.section(QLatin1Char('/'), -1);
    if (!isPlainFileName(last))
        return QString();
    return CWidgetMng::shippedFormFolder() + folder + QLatin1Char('/') + name + QStringLiteral(".ui");
}

int countOr(const QString& file, int fallback)
{
    const int n = file.isEmpty() ? -1 : readWidgetNum(file);
    // A stored 0 is a valid count and is returned; only -1 means that there is none.
    return n == -1 ? fallback : n;
}

template <class T>
T itemOf(const tagKXOPENWND& request)
{
    // Copying the bytes avoids reading them through a pointer of another type or alignment. T has
    // to match the request's kind, be trivially copyable and fit into the item's bytes.
    T record{};
    std::memcpy(static_cast<void*>(&record), request.item.bytes, sizeof record);
    return record;
}

} // namespace

int readWidgetNum(const QString& file)
{
    QDomDocument document;
    if (!readXmlFile(file, document, nullptr, nullptr, formXmlLimits))
        return -1;
    int count = -1;
    const QDomElement root = document.documentElement();
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement element = node.toElement();
        if (element.tagName() == QLatin1String("widgetnum"))
            count = element.text().toInt();
    }
    // The property is looked up only when the root's children gave no count, so a "widgetnum"
    // element takes precedence.
    if (count == -1)
        count = countFromProperty(root.firstChildElement(QStringLiteral("widget")));
    return count;
}

int formWidgetCount(CKXEditorMngCore* core, const QString& path, const tagKXOPENWND& request)
{
    const GUID& kind = request.kind;
    if (kind == DocGuid::Amplifier || kind == DocGuid::PropertiesWindow || kind == DocGuid::SignalPathWindow) {
        const auto amp = itemOf<tagKXAMP>(request);
        QString name = wideToString(amp.desc);
        // With four or more path parts the form is named after the component at that path, except
        // for a signal path window. If getCpt() fails, the amplifier's own text stays in use.
        if (kind != DocGuid::SignalPathWindow && pathPartCount(path) >= 4 && core) {
            KXCptInfo component;
            if (core->getCpt(pathHead(2, path) + QLatin1Char('/') + pathPart(path, 2) + QLatin1Char('/')
                                 + pathPart(path, 3),
                             component))
                name = wideToString(component.record()->name);
        }
        return countOr(formFile(QStringLiteral("SignalPath"), name), kAmpViewDefault);
    }
    if (kind == DocGuid::CCPanel) {
        const auto panel = itemOf<tagKXCCPANEL>(request);
        const QString id = guidToString(panel.id);
        // Panel forms lie in the project's data folder, not among the shipped forms, so without a
        // core there is no file to look for.
        const QString folder = core ? core->dataFolder() : QString();
        if (folder.isEmpty() || !isPlainFileName(id))
            return kPanelDefault;
        return countOr(folder + QStringLiteral("/UI/CCPanel/%1.ui").arg(id), kPanelDefault);
    }
    if (kind == DocGuid::Component) {
        const auto component = itemOf<tagKXCPT>(request);
        QString name = wideToString(component.name);
        // Beyond four parts the path leads to an element inside the component, whose form name
        // comes from the last part.
        if (pathPartCount(path) > 4)
            name = CWidgetMng::elementFormName(lastPathPart(path));
        return countOr(formFile(wideToString(component.dbName), name), kComponentDefault);
    }
    return kOtherDefault;
}
