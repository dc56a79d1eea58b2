// The widget clipboard: copying selected widgets as clipboard text and
// pasting such text onto a form.
//
// Clipboard text may come from any program. Paste builds only the classes
// that the form loader offers, asks the window before it binds a widget,
// and takes a picture by absolute path only from the project's image
// folders.

#include "UiWriter.h"

#include "FormHost.h"
#include "FormsLog.h"
#include "MetaDataBase.h"
#include "PropertyValue.h"
#include "WidgetFactory.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QTextStream>
#include <QWidget>

namespace {

// Stands between the texts in the comment element, so "a,{},b" holds the two texts a and b.
const QString kClipboardSeparator = QStringLiteral(",{},");

} // namespace

// Appends the pieces to the list without clearing it, and stops at the first empty piece.
// "a,{},b,{},,{},c" splits into a, b, an empty piece and c, so a and b are appended and c is
// dropped. Text that begins with the separator appends nothing.
void splitClipboardComment(const QString& text, QStringList& list)
{
    if (text.isEmpty())
        return;
    for (const QString& piece : text.split(kClipboardSeparator)) {
        if (piece.isEmpty())
            return;
        list.append(piece);
    }
}

// Without a host the result is still a well-formed document, with an empty comment and no widgets.
// Each selected widget goes through the same writeWidget as a saved form, at indentation level 0.
QString UiWriter::copySelection()
{
    QString text;
    QTextStream out(&text);
    out << "<!DOCTYPE UI-SELECTION><UI-SELECTION>\n";
    // The comment has to come before the widgets: pasteText walks the children in order and needs
    // the list from it when it remaps and binds the first widget.
    out << "<comment>" << escapeXml(m_host ? m_host->templateTableList() : QString()) << "</comment>\n";
    if (m_host) {
        for (QWidget* widget : m_host->selectedWidgets())
            writeWidget(out, widget, 0);
    }
    out << "</UI-SELECTION>\n";
    out.flush();
    return text;
}

void UiWriter::paste(const QString& text, QWidget* form)
{
    pasteText(text, form, PasteMode::Offset, QPoint());
}

// The three points collapse into one shift that is added to each widget's own position. With
// target (200,150), correction (10,10) and origin (50,40) the shift is (140,100), so a widget
// stored at (5,5) lands at (145,105).
void UiWriter::pasteAt(const QString& text, QWidget* form, const QPoint& target, const QPoint& correction,
                       const QPoint& origin)
{
    pasteText(text, form, PasteMode::AtPoint, target - correction - origin);
}

// Creates a factory on first use when the constructor was given none. m_ownFactory records that
// this one belongs to the writer, so that the destructor deletes it and leaves a passed-in factory
// alone.
CWidgetFactory& UiWriter::factory()
{
    if (!m_factory) {
        m_ownFactory = new CWidgetFactory(m_host);
        m_factory = m_ownFactory;
    }
    return *m_factory;
}

void UiWriter::pasteText(const QString& text, QWidget* form, PasteMode mode, const QPoint& shift)
{
    m_pasting = true;
    if (!m_host || !form)
        return;
    m_form = form;
    QDomDocument document;
    // Parsing comes before clearSelection, so text that cannot be read leaves the user's selection
    // as it was.
    if (!setXmlContent(document, text, nullptr, nullptr, nullptr, formXmlLimits))
        return;
    m_host->clearSelection();
    QStringList clipboardList;
    QList<QWidget*> pasted;
    // Both stay at -1 when no widget is accepted, which is below any form size, so the form is
    // then not resized.
    int right = -1;
    int bottom = -1;
    for (const QDomElement& child : formChildElements(CWidgetFactory::formRootElement(document))) {
        if (child.tagName() == QLatin1String("comment")) {
            splitClipboardComment(formElementText(child), clipboardList);
            // Pasting at a point needs at least one text from the comment, otherwise the paste
            // ends here. Pasting by offset goes on with an empty list.
            if (mode == PasteMode::AtPoint && clipboardList.isEmpty())
                return;
            continue;
        }
        if (child.tagName() != QLatin1String("widget"))
            continue;
        QWidget* widget = buildPastedWidget(child, form, true);
        if (!widget)
            continue;
        if (mode == PasteMode::AtPoint) {
            widget->move(widget->pos() + shift);
        } else {
            const QPoint moved = widget->pos() + m_host->pasteOffset();
            if (moved != widget->pos())
                widget->move(moved);
        }
        // The host is asked about the address the widget has here.
        const bool picture = acceptPicture(widget, mode == PasteMode::AtPoint);
        // Remapping may change the widget, so it runs before namedAddress is read for
        // canBindWidget below.
        if (picture)
            m_host->remapPastedWidget(clipboardList, widget);
        // The tests short-circuit: a refused picture is never offered for binding, and
        // bindPastedWidget runs only after canBindWidget has agreed.
        if (!picture || !m_host->canBindWidget(widget, widget->property("namedAddress").toString())
            || !m_host->bindPastedWidget(clipboardList, widget)) {
            // The entry is looked up by the widget's address, so it goes before the widget is
            // deleted.
            MetaDataBase::removeEntry(widget);
            delete widget;
            continue;
        }
        // The form's own size is part of the maximum, so the form can grow but not shrink. On a
        // form 400 wide, a widget at x 380 with width 60 gives 440.
        right = qMax(right, qMax(form->width(), widget->x() + widget->width()));
        bottom = qMax(bottom, qMax(form->height(), widget->y() + widget->height()));
        if (mode == PasteMode::Offset || m_host->isUndoRecording()) {
            m_host->selectWidget(widget, true);
            if (m_host->isUndoRecording())
                pasted.append(widget);
        }
    }
    if (!m_host->selectedWidgets().isEmpty()) {
        if (right > form->width() || bottom > form->height()) {
            form->resize(right, bottom);
            m_host->resizeScrollView(form->size());
        }
        m_host->refreshForm();
    }
    if (!pasted.isEmpty())
        m_host->insertCommand(pasted);
}

// A user picture pasted with an absolute path is taken only from one of the
// project's image folders, which is where a copy from another editor window
// points; pasted at a point it is imported into this window's folder.
// Any other absolute path is refused, and so is the widget, with a warning.
bool UiWriter::acceptPicture(QWidget* widget, bool import)
{
    if (!widget->inherits("KXEUserPicture"))
        return true;
    const QString path = widget->property("pixFilePath").toString();
    if (path.isEmpty() || QDir::isRelativePath(path))
        return true;
    // The canonical path has links and ".." steps resolved, so the folder test sees the real
    // location. It is empty when the file does not exist.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!isInsideFolders(canonical, m_host->imageFolders())) {
        qCWarning(lcEditorForms, "A pasted picture outside the project's image folders is refused: %s",
                  qPrintable(path));
        return false;
    }
    if (!import)
        return true;
    // An empty result keeps the path the widget already has, and the widget is still accepted.
    const QString imported = m_host->importPicture(canonical);
    if (!imported.isEmpty())
        widget->setProperty("pixFilePath", imported);
    return true;
}

// Builds the widget and, by recursion, the widgets nested in its element. A class the factory does
// not create gives null and its whole subtree is skipped, while its siblings are still built.
// Without registerEntry the widgets get neither names, properties nor entries.
QWidget* UiWriter::buildPastedWidget(const QDomElement& element, QWidget* parent, bool registerEntry)
{
    const QString className = element.attribute(QStringLiteral("class"), QStringLiteral("QWidget"));
    QWidget* widget = factory().createWidget(className, parent);
    if (!widget)
        return nullptr;
    if (registerEntry) {
        MetaDataBase::addEntry(widget);
        if (element.hasAttribute(QStringLiteral("name"))) {
            widget->setObjectName(element.attribute(QStringLiteral("name")));
            MetaDataBase::setPropertyChanged(widget, QStringLiteral("objectName"));
        }
    }
    for (const QDomElement& child : formChildElements(element)) {
        // A property's value is its first child element; a property without one passes a null
        // element on.
        if (child.tagName() == QLatin1String("widget"))
            buildPastedWidget(child, widget, registerEntry);
        else if (child.tagName() == QLatin1String("property") && registerEntry)
            applyPastedProperty(widget, child.attribute(QStringLiteral("name")), formChildElements(child).value(0));
    }
    return widget;
}

// The object name is set here and marked as changed, so that a later save writes it. The older
// property name "name" arrives here too, through formPropertyName. Other properties go to
// applyFormProperty.
void UiWriter::applyPastedProperty(QWidget* widget, const QString& name, const QDomElement& value)
{
    if (m_pasting && formPropertyName(name) == QLatin1String("objectName")) {
        widget->setObjectName(formElementText(value));
        MetaDataBase::setPropertyChanged(widget, QStringLiteral("objectName"));
        return;
    }
    applyFormProperty(widget, name, value, m_form);
}
