/*
 * Writes a form as .ui XML and restores the tab order from such a file. saveForm opens the target
 * and hands it to writeForm, which builds the whole text in memory: header, form widget with its
 * properties and children, then tab stops. MetaDataBase decides what is stored, since an object's
 * property is written only when it is marked there as changed. Each property is then passed on by
 * kind, as an enum, a set or a typed value. Writing the widgets also collects their names in
 * m_knownNames, which the tab stops are checked against, so the tab stops have to come last. The
 * clipboard copy shares writeWidget and escapeXml.
 */
#include "UiWriter.h"

#include "BuriedWidget.h"
#include "FormHost.h"
#include "FormsLog.h"
#include "MetaDataBase.h"
#include "PropertyValue.h"
#include "WidgetFactory.h"

#include <QCursor>
#include <QDate>
#include <QDateTime>
#include <QFileDevice>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QMetaProperty>
#include <QPalette>
#include <QPolygon>
#include <QRect>
#include <QSaveFile>
#include <QSizePolicy>
#include <QTableWidget>
#include <QTextStream>
#include <QWidget>

namespace {

// A widget that has not been shown yet also carries the hidden state in Qt. The second attribute
// tells a deliberate hide() from that, so a form can be saved before it was ever on screen.
bool isExplicitlyHidden(const QWidget* widget)
{
    return widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget->testAttribute(Qt::WA_WState_Hidden);
}

// One line: indentation, the text, a line feed.
void line(QTextStream& out, int level, const QString& text)
{
    out << indentText(level) << text << '\n';
}

// The text goes in as it is, so callers escape what may hold markup characters. Both arguments are
// passed to one arg() call: with two chained calls, a "%2" inside the first text would be taken
// for a placeholder.
void element(QTextStream& out, int level, const char* tag, const QString& text)
{
    line(out, level, QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), text));
}

void numbers(QTextStream& out, int level, std::initializer_list<std::pair<const char*, int>> parts)
{
    for (const auto& [tag, value] : parts)
        element(out, level, tag, QString::number(value));
}

// Qt 3's 16 colour roles are the first 16 of Qt 6's, in the same order.
constexpr int kPaletteRoles = 16;

} // namespace

// Maps two older property names to the Qt 6 names; any other name passes through unchanged.
QString formPropertyName(const QString& name)
{
    if (name == QLatin1String("name"))
        return QStringLiteral("objectName");
    if (name == QLatin1String("caption"))
        return QStringLiteral("windowTitle");
    return name;
}

// A stacked widget, or a class derived from it, is written under this one fixed class name; other
// objects are written under their own.
QString formClassName(const QObject* object)
{
    if (object->inherits("QStackedWidget"))
        return QStringLiteral("QWeDoNotWantToBreakTabWidget");
    return QString::fromLatin1(object->metaObject()->className());
}

// Marks what a new object should have saved even if the user never edits it, because
// writeProperties skips unmarked properties. The first matching branch wins. A marked name that is
// not a property in the object's meta-object produces no output there.
void markInitialChangedProperties(QObject* object)
{
    const auto mark = [object](std::initializer_list<const char*> names) {
        for (const char* name : names)
            MetaDataBase::setPropertyChanged(object, QString::fromLatin1(name));
    };
    mark({"objectName", "geometry"});
    if (object->inherits("QPushButton") || object->inherits("QRadioButton") || object->inherits("QCheckBox")
        || object->inherits("QToolButton")) {
        mark({"text"});
    } else if (object->inherits("QGroupBox")) {
        mark({"title"});
    } else if (qstrcmp(object->metaObject()->className(), "QFrame") == 0) {
        // The class name is compared exactly because labels, stacked widgets, tool boxes, tables
        // and splitters also inherit QFrame. With inherits() they would end here and the later
        // branches would not be reached.
        mark({"frameShadow", "frameShape"});
    } else if (object->inherits("QTabWidget") || object->inherits("QWizard")) {
        mark({"pageTitle", "pageName", "currentPage"});
    } else if (object->inherits("QStackedWidget")) {
        mark({"currentPage", "pageName"});
    } else if (object->inherits("QToolBox")) {
        mark({"currentIndex", "itemName", "itemLabel", "itemIconSet", "itemToolTip", "itemBackgroundMode"});
    } else if (auto* table = qobject_cast<QTableWidget*>(object)) {
        mark({"rowCount", "columnCount"});
        // Labels at most the first three columns and rows, and only those that exist. A table with
        // 2 columns and 5 rows gets column labels 1 and 2 and row labels 1, 2 and 3. The table
        // takes ownership of the items.
        for (int i = 0; i < 3; ++i) {
            const QString label = QString::number(i + 1);
            if (i < table->columnCount())
                table->setHorizontalHeaderItem(i, new QTableWidgetItem(label));
            if (i < table->rowCount())
                table->setVerticalHeaderItem(i, new QTableWidgetItem(label));
        }
    } else if (object->inherits("QSplitter")) {
        mark({"orientation"});
    }
}

QString escapeXml(const QString& text, bool attribute)
{
    QString escaped = text;
    // The ampersand has to be replaced first. Later it would also hit the ampersands of the
    // entities just inserted and escape them twice.
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    // Quotes matter only inside an attribute value; in element text they stay readable.
    if (attribute) {
        escaped.replace(QLatin1Char('"'), QLatin1String("&quot;"));
        escaped.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    }
    return escaped;
}

// Four spaces for each level, so level 2 gives eight. A negative level counts as 0.
QString indentText(int level)
{
    return QString(4 * qMax(level, 0), QLatin1Char(' '));
}

QString boolText(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// Without a host there is no form either; writeForm then returns false and loadTabStops does
// nothing.
UiWriter::UiWriter(FormHost* host, CWidgetFactory* factory)
    : UiWriter(host ? host->formWidget() : nullptr, host, factory)
{
}

// A factory passed in stays the caller's. With null, factory() creates one when it is first
// needed.
UiWriter::UiWriter(QWidget* form, FormHost* host, CWidgetFactory* factory)
    : m_host(host), m_form(form), m_factory(factory)
{
}

UiWriter::~UiWriter()
{
    delete m_ownFactory;
}

// QSaveFile writes to a temporary file and puts it in place of the target on commit, so a save
// that fails half way leaves the previous form file intact. The path is remembered in m_fileName
// even if the save fails.
bool UiWriter::saveForm(const QString& path)
{
    m_fileName = path;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!writeForm(&file)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// The device gets the complete text in a single write, and a form that is missing is reported
// before anything is written.
bool UiWriter::writeForm(QIODevice* device)
{
    if (!m_form)
        return false;
    QString text;
    QTextStream out(&text);
    out << "<!DOCTYPE UI><ui version=\"4.0\">\n";
    writeHeader(out);
    writeFormWidget(out);
    // Has to follow writeFormWidget, which fills m_knownNames; before it no name would be known
    // and the tab stops would come out empty.
    writeTabStops(out, 0);
    out << "</ui>\n";
    out.flush();
    // Line ends are converted once over the finished text, so the writers above can use a plain
    // line feed. Line feeds inside property texts are converted as well, and an XML parser reads
    // each pair back as a single line feed.
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QByteArray bytes = text.toUtf8();
    // A short write counts as a failure, not just an error result.
    bool written = device->write(bytes) == bytes.size();
    // File devices buffer, so an error such as a full disk may show only on flushing. The flush
    // stands first in the condition so that it runs even after a failed write. Other devices are
    // judged by the write alone.
    if (auto* file = qobject_cast<QFileDevice*>(device))
        written = file->flush() && written;
    return written;
}

void UiWriter::writeHeader(QTextStream& out)
{
    element(out, 0, "class", escapeXml(m_form->objectName()));
    element(out, 0, "comment", escapeXml(m_host ? m_host->templateTableText() : QString()));
}

void UiWriter::writeFormWidget(QTextStream& out)
{
    // Without an entry writeProperties would return at once, and without the mark the window title
    // would be left out. Both are ensured here for a form that was never edited.
    MetaDataBase::addEntry(m_form);
    MetaDataBase::setPropertyChanged(m_form, QStringLiteral("windowTitle"));
    line(out, 0,
         QStringLiteral("<widget class=\"%1\" name=\"%2\">")
             .arg(formClassName(m_form), escapeXml(m_form->objectName(), true)));
    // Lets the form itself pass the name check in writeTabStops.
    m_knownNames.append(m_form->objectName());
    writeProperties(out, m_form, 1);
    if (m_host) {
        // The background is stored as three strings told apart by position alone: the kind as a
        // number, the colour and the file name. name() gives a colour as "#rrggbb", so red is
        // "#ff0000" and transparency is not kept.
        writeDynamic(out, QStringLiteral("background"), 1);
        line(out, 2, QStringLiteral("<stringlist>"));
        element(out, 3, "string", QString::number(m_host->backgroundKind()));
        element(out, 3, "string", m_host->backgroundColor().name());
        element(out, 3, "string", escapeXml(m_host->backgroundFileName()));
        line(out, 2, QStringLiteral("</stringlist>"));
        line(out, 1, QStringLiteral("</property>"));
    }
    // The search is recursive and starts at the window, so it counts nested, hidden and buried
    // widgets too, and the form itself when it sits inside another window. The number can be
    // larger than that of the widget elements below.
    const int count = int(m_form->window()->findChildren<QWidget*>().size());
    writeDynamic(out, QStringLiteral("widgetnum"), 1);
    element(out, 2, "number", QString::number(count));
    line(out, 1, QStringLiteral("</property>"));
    writeChildren(out, m_form, 1);
    line(out, 0, QStringLiteral("</widget>"));
}

// The start tag of a dynamic property; the caller writes the value and the
// end tag.
void UiWriter::writeDynamic(QTextStream& out, const QString& name, int level)
{
    line(out, level, QStringLiteral("<property name=\"%1\" stdset=\"0\">").arg(name));
}

// Elements follow the order of the child list, which for sibling widgets is their stacking order.
// Layouts and other children that are not widgets are dropped by writeWidget.
void UiWriter::writeChildren(QTextStream& out, QObject* parent, int level)
{
    for (QObject* child : parent->children()) {
        if (!isBuriedWidget(child))
            writeWidget(out, child, level);
    }
}

void UiWriter::writeWidget(QTextStream& out, QObject* object, int level)
{
    // This test is what makes the static_cast below valid.
    if (!object->isWidgetType())
        return;
    auto* widget = static_cast<QWidget*>(object);
    const bool keptHidden =
        widget->metaObject()->indexOfProperty("namedAddress") >= 0 || widget->inherits("KXELibraryArea");
    // Two cases in one test. An explicitly hidden widget is skipped unless its class declares
    // namedAddress or it is a KXELibraryArea. A widget that is not explicitly hidden is skipped
    // only if it is a dock widget.
    if (isExplicitlyHidden(widget) ? !keptHidden : widget->inherits("QDockWidget"))
        return;
    QString start = QStringLiteral("<widget class=\"%1\"").arg(formClassName(widget));
    // The name is written only when it is marked as changed. A widget without that mark is not
    // added to m_knownNames either, so its name does not qualify it for a tab stop.
    if (MetaDataBase::hasEntry(widget)
        && MetaDataBase::changedProperties(widget).contains(QLatin1String("objectName"))) {
        start += QStringLiteral(" name=\"%1\"").arg(escapeXml(widget->objectName(), true));
        m_knownNames.append(widget->objectName());
    }
    line(out, level, start + QLatin1Char('>'));
    writeProperties(out, widget, level + 1);
    line(out, level, QStringLiteral("</widget>"));
}

// Walks the meta-object rather than the list of changes, so the output follows declaration order,
// base classes first. A changed name that the class does not declare as a property is passed over.
void UiWriter::writeProperties(QTextStream& out, QObject* object, int level)
{
    if (!MetaDataBase::hasEntry(object))
        return;
    const QStringList changed = MetaDataBase::changedProperties(object);
    if (changed.isEmpty())
        return;
    const QMetaObject* meta = object->metaObject();
    // A property redeclared in a derived class appears twice in the meta-object, and this list
    // keeps it from being written twice. A name is added only after the tests below, so when the
    // base declaration is not stored, the derived one can still be written.
    QStringList written;
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString name = QString::fromLatin1(property.name());
        // The object name is the widget element's name attribute.
        if (name == QLatin1String("objectName") || !changed.contains(name) || written.contains(name))
            continue;
        if (!property.isStored())
            continue;
        // A label without a picture gets no pixmap property at all.
        if (name == QLatin1String("pixmap") && object->inherits("QLabel")) {
            const QPixmap picture = static_cast<QLabel*>(object)->pixmap();
            if (picture.isNull())
                continue;
        }
        const QVariant value = property.read(object);
        if (!property.isEnumType() && !value.isValid())
            continue;
        written.append(name);
        // Points are stored as a list of texts under a dynamic property, which needs a different
        // start tag. That is why this case is handled before the common one below.
        if (value.metaType().id() == QMetaType::QPolygon) {
            writeDynamic(out, name, level);
            line(out, level + 1, QStringLiteral("<stringlist>"));
            for (const QString& point : pointArrayTexts(value.value<QPolygon>()))
                element(out, level + 2, "string", point);
            line(out, level + 1, QStringLiteral("</stringlist>"));
            line(out, level, QStringLiteral("</property>"));
            continue;
        }
        line(out, level, QStringLiteral("<property name=\"%1\">").arg(name));
        // Flags have to be tested first, because Qt reports a flag type as an enum type as well.
        if (property.isFlagType())
            writeSetValue(out, object, property, level + 1);
        else if (property.isEnumType())
            writeEnumValue(out, object, property, level + 1);
        else
            writeValue(out, value, level + 1, object, property);
        line(out, level, QStringLiteral("</property>"));
    }
}

// Stores the key name instead of the number: a frame shape of 1 is written as Box. A value that
// has no key gives an empty element.
void UiWriter::writeEnumValue(QTextStream& out, QObject* object, const QMetaProperty& property, int level)
{
    const int value = property.read(object).toInt();
    element(out, level, "enum", QString::fromLatin1(property.enumerator().valueToKey(value)));
}

// Like writeEnumValue, but for combined flags: the names of the set keys are joined with a
// vertical bar.
void UiWriter::writeSetValue(QTextStream& out, QObject* object, const QMetaProperty& property, int level)
{
    const int value = property.read(object).toInt();
    element(out, level, "set", QString::fromLatin1(property.enumerator().valueToKeys(value)));
}

// Only the three colour parts are written, so transparency is not kept.
void UiWriter::writeColor(QTextStream& out, const QColor& color, int level)
{
    line(out, level, QStringLiteral("<color>"));
    numbers(out, level + 1, {{"red", color.red()}, {"green", color.green()}, {"blue", color.blue()}});
    line(out, level, QStringLiteral("</color>"));
}

// The colours carry no role names. A colour's place in the list is its role, so neither the order
// nor the count may change without changing how files are read.
void UiWriter::writeColorGroup(QTextStream& out, const QString& tag, const QVariant& palette, int group, int level)
{
    const QPalette colors = palette.value<QPalette>();
    line(out, level, QStringLiteral("<%1>").arg(tag));
    for (int role = 0; role < kPaletteRoles; ++role)
        writeColor(out, colors.color(QPalette::ColorGroup(group), QPalette::ColorRole(role)), level + 1);
    line(out, level, QStringLiteral("</%1>").arg(tag));
}

void UiWriter::writeValue(QTextStream& out, const QVariant& value, int level, QObject* object,
                          const QMetaProperty& property)
{
    // The declared type of the property selects the case, not the type held in the variant.
    const int type = property.metaType().id();
    switch (type) {
    case QMetaType::QString:
        element(out, level, "string", escapeXml(value.toString()));
        return;
    case QMetaType::QByteArray:
        element(out, level, "cstring", escapeXml(QString::fromLatin1(value.toByteArray())));
        return;
    case QMetaType::Bool:
        element(out, level, "bool", boolText(value.toBool()));
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
        element(out, level, "number", value.toString());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        // Keeps six significant digits: 0.1 is written as 0.1, and 1234567 as 1.23457e+06.
        element(out, level, "double", QString::asprintf("%g", value.toDouble()));
        return;
    case QMetaType::QRect: {
        QRect rect = value.toRect();
        // A page of a stacked widget is placed within the stack.
        const QWidget* widget = object->isWidgetType() ? static_cast<QWidget*>(object) : nullptr;
        const QWidget* parent = widget ? widget->parentWidget() : nullptr;
        const QWidget* grandparent = parent ? parent->parentWidget() : nullptr;
        // Applies when the parent's parent is a stacked widget. The position is then moved by the
        // stack's own: a rectangle at (10,10) inside a stack at (100,50) is written with x 110 and
        // y 60. The form and its direct children are left as they are.
        if (widget && widget != m_form && parent != m_form && grandparent && grandparent->inherits("QStackedWidget"))
            rect.translate(grandparent->pos());
        line(out, level, QStringLiteral("<rect>"));
        numbers(out, level + 1, {{"x", rect.x()}, {"y", rect.y()}, {"width", rect.width()}, {"height", rect.height()}});
        line(out, level, QStringLiteral("</rect>"));
        return;
    }
    case QMetaType::QPoint:
        line(out, level, QStringLiteral("<point>"));
        numbers(out, level + 1, {{"x", value.toPoint().x()}, {"y", value.toPoint().y()}});
        line(out, level, QStringLiteral("</point>"));
        return;
    case QMetaType::QSize:
        line(out, level, QStringLiteral("<size>"));
        numbers(out, level + 1, {{"width", value.toSize().width()}, {"height", value.toSize().height()}});
        line(out, level, QStringLiteral("</size>"));
        return;
    case QMetaType::QColor:
        writeColor(out, value.value<QColor>(), level);
        return;
    case QMetaType::QFont: {
        const QFont font = value.value<QFont>();
        const QWidget* parent = object->isWidgetType() ? static_cast<QWidget*>(object)->parentWidget() : nullptr;
        // The font is stored as the difference from the parent's font, or from the application
        // font without a parent. If the parent uses 9 points and the widget 12 of the same family,
        // only the point size is written. This matches reading, where the children change only the
        // members they name.
        const QFont reference = parent ? parent->font() : QGuiApplication::font();
        line(out, level, QStringLiteral("<font>"));
        if (font.family() != reference.family())
            element(out, level + 1, "family", font.family());
        if (font.pointSize() != reference.pointSize())
            element(out, level + 1, "pointsize", QString::number(font.pointSize()));
        // Any weight above Normal counts as bold, Medium included; the exact weight is not stored.
        const bool bold = font.weight() > QFont::Normal;
        if (bold != (reference.weight() > QFont::Normal))
            element(out, level + 1, "bold", boolText(bold));
        if (font.italic() != reference.italic())
            element(out, level + 1, "italic", boolText(font.italic()));
        if (font.underline() != reference.underline())
            element(out, level + 1, "underline", boolText(font.underline()));
        if (font.strikeOut() != reference.strikeOut())
            element(out, level + 1, "strikeout", boolText(font.strikeOut()));
        line(out, level, QStringLiteral("</font>"));
        return;
    }
    case QMetaType::QSizePolicy: {
        const QSizePolicy policy = value.value<QSizePolicy>();
        line(out, level, QStringLiteral("<sizepolicy>"));
        // Policies are stored as the numeric values of Qt's enum, so Expanding appears as 7 and
        // Preferred as 5.
        numbers(out, level + 1,
                {{"hsizetype", policy.horizontalPolicy()},
                 {"vsizetype", policy.verticalPolicy()},
                 {"horstretch", policy.horizontalStretch()},
                 {"verstretch", policy.verticalStretch()}});
        line(out, level, QStringLiteral("</sizepolicy>"));
        return;
    }
    case QMetaType::QPalette:
        // The three groups are written in full, 16 colours each and 48 in all, even where they are
        // equal. Brush patterns are not kept.
        line(out, level, QStringLiteral("<palette>"));
        writeColorGroup(out, QStringLiteral("active"), value, QPalette::Active, level + 1);
        writeColorGroup(out, QStringLiteral("disabled"), value, QPalette::Disabled, level + 1);
        writeColorGroup(out, QStringLiteral("inactive"), value, QPalette::Inactive, level + 1);
        line(out, level, QStringLiteral("</palette>"));
        return;
    case QMetaType::QCursor:
        // The shape number stands for the cursor, 0 being the arrow.
        element(out, level, "cursor", QString::number(value.value<QCursor>().shape()));
        return;
    case QMetaType::QStringList:
        line(out, level, QStringLiteral("<stringlist>"));
        // Each entry is escaped on its own, and an empty list still writes its enclosing element.
        for (const QString& entry : value.toStringList())
            element(out, level + 1, "string", escapeXml(entry));
        line(out, level, QStringLiteral("</stringlist>"));
        return;
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        line(out, level, QStringLiteral("<date>"));
        numbers(out, level + 1, {{"year", date.year()}, {"month", date.month()}, {"day", date.day()}});
        line(out, level, QStringLiteral("</date>"));
        return;
    }
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        line(out, level, QStringLiteral("<time>"));
        // Milliseconds are dropped: 10:15:30.250 is stored as 10, 15 and 30.
        numbers(out, level + 1, {{"hour", time.hour()}, {"minute", time.minute()}, {"second", time.second()}});
        line(out, level, QStringLiteral("</time>"));
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime stamp = value.toDateTime();
        line(out, level, QStringLiteral("<datetime>"));
        // Date and time parts are stored as they read in the value's own time zone; the zone
        // itself is not written.
        numbers(out, level + 1,
                {{"year", stamp.date().year()},
                 {"month", stamp.date().month()},
                 {"day", stamp.date().day()},
                 {"hour", stamp.time().hour()},
                 {"minute", stamp.time().minute()},
                 {"second", stamp.time().second()}});
        line(out, level, QStringLiteral("</datetime>"));
        return;
    }
    // Listed by name so that these types end here quietly instead of reaching the warning below.
    case QMetaType::QPixmap:
    case QMetaType::QIcon:
    case QMetaType::QImage:
    case QMetaType::QKeySequence:
        return;
    default:
        qCWarning(lcEditorForms, "saving the property %s of type %d not supported yet", property.name(), type);
        return;
    }
}

void UiWriter::writeTabStops(QTextStream& out, int level)
{
    const QList<QWidget*> order = MetaDataBase::displayOrder(m_form);
    if (order.isEmpty())
        return;
    const QList<QWidget*> below = m_form->window()->findChildren<QWidget*>();
    line(out, level, QStringLiteral("<tabstops>"));
    for (QWidget* widget : order) {
        // The membership test compares addresses only and comes first, so a widget that has since
        // been deleted is dropped before anything is read from it. The name has to be one that was
        // written in this run, since loading finds the widgets by name.
        if (below.contains(widget) && !isExplicitlyHidden(widget) && m_knownNames.contains(widget->objectName()))
            element(out, level + 1, "tabstop", widget->objectName());
    }
    line(out, level, QStringLiteral("</tabstops>"));
}

// Chains the named widgets pairwise in file order and stores the result as the form's display
// order. Names that are empty, not found or not those of a widget are skipped and the chain closes
// over the gap: A, a missing name and C link A directly to C.
void UiWriter::loadTabStops(const QDomElement& tabStops)
{
    if (!m_form)
        return;
    // Qt 6.4 leaves the chain unchanged when the first widget is the last
    // one before a widget that takes no focus (the form itself, usually):
    // the form and its window take tab focus while the order is set.
    QList<QPair<QWidget*, Qt::FocusPolicy>> lifted;
    // When the form is its own window the loop meets it twice. The first pass has already changed
    // its policy by then, so the second does not record it again, and the restore below brings
    // back the original policy.
    for (QWidget* holder : {m_form, m_form->window()}) {
        if (holder->focusPolicy() == Qt::NoFocus) {
            lifted.append({holder, holder->focusPolicy()});
            holder->setFocusPolicy(Qt::TabFocus);
        }
    }
    QList<QWidget*> order;
    for (const QDomElement& child : formChildElements(tabStops)) {
        if (child.tagName() != QLatin1String("tabstop"))
            continue;
        const QString name = formElementText(child);
        if (name.isEmpty())
            continue;
        QObject* found = m_form->findChild<QObject*>(name);
        if (!found || !found->isWidgetType())
            continue;
        auto* widget = static_cast<QWidget*>(found);
        // Each call links a widget behind the one before it, so the calls have to run from first
        // to last.
        if (!order.isEmpty())
            QWidget::setTabOrder(order.last(), widget);
        order.append(widget);
    }
    for (const auto& [holder, policy] : lifted)
        holder->setFocusPolicy(policy);
    // When no name could be resolved, the stored display order stays as it was.
    if (!order.isEmpty())
        MetaDataBase::setDisplayOrder(m_form, order);
}
