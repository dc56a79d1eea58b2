/*
 * Turns the DOM of a form document into live widgets. loadFile reads the bytes and passes them to
 * loadDevice, which parses them within formXmlLimits and runs buildForm on a factory that lives
 * only for that call. buildWidget then recurses through the nested widget elements and sends each
 * property through applyFormProperty. The first widget built becomes m_topWidget, which later
 * steps compare against to treat the form itself differently from its children. The host applies
 * size, tab stops and background only once the whole tree stands.
 */
#include "WidgetFactory.h"

#include "FormHost.h"
#include "FormsLog.h"
#include "MetaDataBase.h"
#include "PropertyValue.h"
#include "UiWriter.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QMetaProperty>
#include <QWidget>

#include <dlfcn.h>

namespace {

// Designer writes enumeration keys with their scope ("QFrame::Box"); older
// forms write the bare key.
QString bareKey(const QString& key)
{
    // The last scope counts, so "QFrame::Box" and "A::B::Box" both give "Box"; a key without a
    // scope is only trimmed.
    const qsizetype scope = key.lastIndexOf(QLatin1String("::"));
    return scope < 0 ? key.trimmed() : key.mid(scope + 2).trimmed();
}

// The font given to readPropertyValue as the reference for a font element: the parent widget's, or
// the application's for a widget without a parent or an object that is no widget.
QVariant referenceFont(QObject* object)
{
    const QWidget* parent = object->isWidgetType() ? static_cast<QWidget*>(object)->parentWidget() : nullptr;
    return parent ? parent->font() : QApplication::font();
}

} // namespace

void applyFormProperty(QObject* object, const QString& name, const QDomElement& value, QWidget* topWidget)
{
    const QString property = formPropertyName(name);
    // Writing propertyStatus true opens the control's property dialog: a
    // form that holds it must not open dialogs while it loads, and a later
    // save must not write it back.
    if (property == QLatin1String("propertyStatus"))
        return;
    const QMetaObject* meta = object->metaObject();
    const int index = meta->indexOfProperty(property.toLatin1().constData());
    // Marked even when nothing is set below: a later save then writes the
    // property's present value.
    MetaDataBase::setPropertyChanged(object, property);

    const QString tag = value.tagName();
    QString comment;
    const QVariant reference = tag == QLatin1String("font") ? referenceFont(object) : QVariant();
    QVariant read = readPropertyValue(value, reference, comment);
    // A name that the class has no property for ends here; it stays marked as changed, but nothing
    // is written to the object.
    if (index < 0)
        return;
    const QMetaProperty metaProperty = meta->property(index);

    // The key must survive the way to its number and back. An unknown key fails, and so does the
    // second of two keys that share a number, since valueToKey returns the first; the property
    // then keeps its present value. A resizeMode value passes by this step and is written as it
    // was read.
    if (tag == QLatin1String("enum") && metaProperty.isEnumType() && property != QLatin1String("resizeMode")) {
        const QMetaEnum enumerator = metaProperty.enumerator();
        const QString key = bareKey(read.toString());
        bool ok = false;
        const int number = enumerator.keyToValue(key.toLatin1().constData(), &ok);
        if (!ok || QString::fromLatin1(enumerator.valueToKey(number)) != key)
            return;
        read = number;
    } else if (tag == QLatin1String("set") && metaProperty.isFlagType()) {
        // Each key loses its scope before the keys are combined: "Qt::AlignLeft|Qt::AlignTop"
        // becomes "AlignLeft|AlignTop", which gives 1 | 32 = 33.
        QStringList keys;
        for (const QString& key : read.toString().split(QLatin1Char('|'), Qt::SkipEmptyParts))
            keys.append(bareKey(key));
        read = metaProperty.enumerator().keysToValue(keys.join(QLatin1Char('|')).toLatin1().constData());
    } else if (metaProperty.metaType().id() == QMetaType::QPolygon && read.metaType().id() == QMetaType::QStringList) {
        // The format has no element for point arrays, so they arrive as a string list and are
        // recognised by the type of the property they are meant for.
        read = pointArrayFromTexts(read.toStringList());
    }

    // The form takes only its size from the document. A geometry of x 40, y 30, width 600, height
    // 480 resizes it to 600 by 480 and leaves it where it is, while a child widget takes the
    // position too.
    if (property == QLatin1String("geometry") && object == topWidget) {
        topWidget->resize(read.toRect().size());
        return;
    }
    metaProperty.write(object, read);
}

CWidgetFactory::CWidgetFactory(FormHost* host) : m_host(host)
{
    // QUiLoader starts with the application's library paths. They are cleared first, so that the
    // one folder added next is the only place plug-ins come from; the other way round, that folder
    // would be lost as well.
    clearPluginPaths();
    addPluginPath(pluginFolder());
}

CWidgetFactory::~CWidgetFactory()
{
    // A QPointer turns null when its widget was already destroyed elsewhere, for instance by a
    // parent, and deleting null does nothing.
    for (const QPointer<QWidget>& stray : std::as_const(m_strays))
        delete stray.data();
}

QString CWidgetFactory::pluginFolder()
{
    Dl_info info{};
    // dladdr names the binary that contains this very function, so the folder follows that binary
    // and not the working directory. With the code in "/opt/app/lib/libforms.so" the result is
    // "/opt/app/designer"; when the lookup fails it is empty.
    if (dladdr(reinterpret_cast<void*>(&CWidgetFactory::pluginFolder), &info) == 0 || !info.dli_fname)
        return QString();
    return QDir::cleanPath(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath()
                           + QLatin1String("/../designer"));
}

bool CWidgetFactory::offersClass(const QString& className)
{
    // The list is gathered at the first question and kept for the factory's life, so plug-in paths
    // changed after that no longer affect the answer.
    if (!m_offeredRead) {
        const QStringList offered = availableWidgets();
        m_offered = QSet<QString>(offered.cbegin(), offered.cend());
        m_offeredRead = true;
    }
    return m_offered.contains(className);
}

QWidget* CWidgetFactory::createWidget(const QString& className, QWidget* parent, const QString& name)
{
    if (!offersClass(className)) {
        qCWarning(lcEditorForms, "The form class %s is not offered here; it is not built", qPrintable(className));
        return nullptr;
    }
    QWidget* widget = QUiLoader::createWidget(className, parent, name);
    // Qt's form builder leaves pages of container widgets without a parent
    // until it adds them; ours are plain children.
    if (widget && widget->parentWidget() != parent)
        widget->setParent(parent);
    return widget;
}

QDomElement CWidgetFactory::formRootElement(const QDomDocument& document)
{
    QDomNode node = document.firstChild();
    // Qt's DOM keeps the XML declaration as a processing instruction with the target "xml", so it
    // has to be stepped over by name. Any other instruction ends the search, and toElement then
    // gives a null element.
    while (node.isDocumentType()
           || (node.isProcessingInstruction() && node.toProcessingInstruction().target() == QLatin1String("xml")))
        node = node.nextSibling();
    return node.toElement();
}

QWidget* CWidgetFactory::loadFile(FormHost* host, const QString& path, QObject* connector, QWidget* parent,
                                  const char* name, QString* error)
{
    // A FIFO or a device put in a form's place is not read.
    QByteArray text;
    QString why;
    if (readWholeFile(path, text, &why, formXmlLimits.size) != WholeFileRead::Done) {
        if (error)
            *error = why.isEmpty() ? QStringLiteral("it cannot be opened") : why;
        return nullptr;
    }
    // The buffer works directly on text and does not copy it, so text has to outlive the call
    // below.
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    return loadDevice(host, &buffer, connector, parent, name, error);
}

QWidget* CWidgetFactory::loadDevice(FormHost* host, QIODevice* device, QObject*, QWidget* parent, const char*,
                                    QString* error)
{
    // The factory is destroyed on return, and its destructor deletes the stray root widgets. The
    // top widget is never put among them, so it survives for the caller.
    CWidgetFactory factory(host);
    QDomDocument document;
    // Widgets need a QApplication; a plain QCoreApplication, or no application object at all, ends
    // the load here.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !device)
        return nullptr;
    // One byte past the limit tells a larger text, which is not read on.
    const QByteArray text = device->read(formXmlLimits.size + 1);
    QString message;
    int line = 0;
    int column = 0;
    if (!setXmlContent(document, text, &message, &line, &column, formXmlLimits)) {
        if (error)
            *error = QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(message);
        return nullptr;
    }
    factory.buildForm(document, parent);
    QWidget* top = factory.m_topWidget;
    if (!top) {
        if (error)
            *error = QStringLiteral("it holds no widget that can be built");
        return nullptr;
    }
    if (host) {
        // These steps come after buildForm because tab stops refer to widgets that must exist by
        // then.
        host->applyFormSize(top, document);
        host->applyFormTabStops(top, document);
        // The background may have been read before the host knew its form.
        if (host->backgroundKind() == 1) {
            QPalette palette = top->palette();
            palette.setColor(QPalette::Window, host->backgroundColor());
            top->setPalette(palette);
            // A child widget does not paint its palette's Window colour by itself; without this
            // the colour set above could stay unseen.
            top->setAutoFillBackground(true);
        }
    }
    // Events queued while the form was built are delivered now, before the caller gets the form.
    QCoreApplication::sendPostedEvents();
    return top;
}

void CWidgetFactory::buildForm(const QDomDocument& document, QWidget* parent)
{
    for (const QDomElement& child : formChildElements(formRootElement(document))) {
        const QString tag = child.tagName();
        if (tag == QLatin1String("comment")) {
            if (m_host)
                m_host->setTemplateTable(formElementText(child));
        } else if (tag == QLatin1String("widget")) {
            QWidget* widget = buildWidget(child, parent);
            // A root widget that cannot be built ends the walk, so elements after it, a background
            // included, are not read.
            if (!widget)
                return;
            // Only a root widget without a parent is a stray; when the caller gave a parent, later
            // root widgets stay that parent's children.
            if (widget != m_topWidget && !widget->parent())
                m_strays.append(widget);
        } else if (tag == QLatin1String("background")) {
            if (m_host)
                m_host->readBackground(child);
        }
    }
}

QWidget* CWidgetFactory::buildWidget(const QDomElement& element, QWidget* parent)
{
    const QString className = element.attribute(QStringLiteral("class"), QStringLiteral("QWidget"));
    // A missing class attribute means QWidget, but an empty one builds nothing for this element.
    // Its child widgets are still built, without a parent, and the first of them can become the
    // top widget; the others are strays.
    if (className.isEmpty()) {
        for (const QDomElement& child : formChildElements(element)) {
            if (child.tagName() == QLatin1String("widget")) {
                if (QWidget* orphan = buildWidget(child, nullptr); orphan && orphan != m_topWidget)
                    m_strays.append(orphan);
            }
        }
        return nullptr;
    }
    QWidget* widget = createWidget(className, parent);
    // A refused class takes its whole subtree with it, while its siblings are still built because
    // the recursive call's result is ignored.
    if (!widget)
        return nullptr;
    // Registered before the name and the properties, which record their changes in the same meta
    // data.
    MetaDataBase::addEntry(widget);
    // Set before the children are visited, so that a nested widget cannot take the place of its
    // ancestor.
    if (!m_topWidget)
        m_topWidget = widget;
    if (element.hasAttribute(QStringLiteral("name"))) {
        widget->setObjectName(element.attribute(QStringLiteral("name")));
        MetaDataBase::setPropertyChanged(widget, QStringLiteral("objectName"));
    }
    for (const QDomElement& child : formChildElements(element)) {
        if (child.tagName() == QLatin1String("widget")) {
            buildWidget(child, widget);
        } else if (child.tagName() == QLatin1String("property")) {
            const QString name = child.attribute(QStringLiteral("name"));
            // The first child element holds the value; an empty property gives a null element
            // here.
            const QDomElement value = formChildElements(child).value(0);
            // Only the top widget's two dynamic properties are diverted. The same names on a child
            // widget, or without stdset="0", go through the ordinary property rules.
            if (widget == m_topWidget && child.attribute(QStringLiteral("stdset")) == QLatin1String("0")
                && (name == QLatin1String("background") || name == QLatin1String("widgetnum")))
                applyFormDynamicProperty(name, value);
            else
                applyProperty(widget, name, value);
        }
    }
    return widget;
}

void CWidgetFactory::applyProperty(QObject* object, const QString& name, const QDomElement& value)
{
    applyFormProperty(object, name, value, m_topWidget);
}

// The form's background travels as a string list of kind, colour and file
// name; the host reads it as it reads an older form's "background" element.
// The widget count is written for the reader's information only.
void CWidgetFactory::applyFormDynamicProperty(const QString& name, const QDomElement& value)
{
    if (name != QLatin1String("background") || !m_host)
        return;
    QString comment;
    const QStringList parts = readPropertyValue(value, QVariant(), comment).toStringList();
    static const char* const tags[] = {"type", "color", "filename"};
    QDomDocument scratch;
    QDomElement background = scratch.createElement(QStringLiteral("background"));
    // The position decides the tag: a list of two texts gives a "type" and a "color" element and
    // no "filename". Entries after the third are ignored.
    for (int i = 0; i < parts.size() && i < 3; ++i) {
        QDomElement part = scratch.createElement(QString::fromLatin1(tags[i]));
        part.appendChild(scratch.createTextNode(parts.at(i)));
        background.appendChild(part);
    }
    m_host->readBackground(background);
}
