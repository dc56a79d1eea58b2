#pragma once
// The form writer: writes an editor window's form as a .ui document, reads
// the tab stops of a loaded form, and copies and pastes widgets as clipboard
// text. A short-lived object made for one save, copy, paste or tab-stop read.
//
// Forms are Qt 6 .ui documents (version 4.0) that stock QUiLoader and Qt
// Designer read: the object name is the widget's "name" attribute, a double
// is a "double" element, font flags are true or false, and what the format
// has no place for (the form's background and widget count, point arrays)
// is a dynamic property (stdset="0") of the widget concerned.

#include <QDomElement>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>

class CWidgetFactory;
class FormHost;
class QIODevice;
class QMetaProperty;
class QObject;
class QTextStream;
class QWidget;

class UiWriter {
public:
    // A writer for the host's form.
    explicit UiWriter(FormHost* host, CWidgetFactory* factory = nullptr);
    // A writer for a form that its host does not hold yet (tab stops after a
    // load). factory, when given, builds pasted widgets; it is not owned.
    UiWriter(QWidget* form, FormHost* host, CWidgetFactory* factory = nullptr);
    ~UiWriter();
    UiWriter(const UiWriter&) = delete;
    UiWriter& operator=(const UiWriter&) = delete;

    // Replaces the file only once the whole document is written: on any
    // failure the result is false and the old file stays as it was.
    bool saveForm(const QString& path);
    // Writes the document, lines ending in CR LF; false when the device
    // refused any of it.
    bool writeForm(QIODevice* device);
    void loadTabStops(const QDomElement& tabStops);

    [[nodiscard]] QString copySelection();
    void paste(const QString& text, QWidget* form);
    void pasteAt(const QString& text, QWidget* form, const QPoint& target, const QPoint& correction,
                 const QPoint& origin);

    [[nodiscard]] QString fileName() const { return m_fileName; }

private:
    enum class PasteMode { Offset, AtPoint };

    void writeHeader(QTextStream& out);
    void writeFormWidget(QTextStream& out);
    void writeChildren(QTextStream& out, QObject* parent, int level);
    void writeWidget(QTextStream& out, QObject* object, int level);
    void writeProperties(QTextStream& out, QObject* object, int level);
    void writeValue(QTextStream& out, const QVariant& value, int level, QObject* object, const QMetaProperty& property);
    void writeEnumValue(QTextStream& out, QObject* object, const QMetaProperty& property, int level);
    void writeSetValue(QTextStream& out, QObject* object, const QMetaProperty& property, int level);
    void writeColorGroup(QTextStream& out, const QString& tag, const QVariant& palette, int group, int level);
    void writeColor(QTextStream& out, const QColor& color, int level);
    void writeTabStops(QTextStream& out, int level);
    void writeDynamic(QTextStream& out, const QString& name, int level);

    void pasteText(const QString& text, QWidget* form, PasteMode mode, const QPoint& shift);
    QWidget* buildPastedWidget(const QDomElement& element, QWidget* parent, bool registerEntry);
    void applyPastedProperty(QWidget* widget, const QString& name, const QDomElement& value);
    [[nodiscard]] bool acceptPicture(QWidget* widget, bool import);
    CWidgetFactory& factory();

    FormHost* m_host;
    QWidget* m_form;
    QStringList m_knownNames;
    QString m_fileName;
    bool m_pasting = false;
    CWidgetFactory* m_factory;
    CWidgetFactory* m_ownFactory = nullptr;
};

// The class name under which an object is written: its own, except that a
// stacked widget is written under a name no loader builds.
[[nodiscard]] QString formClassName(const QObject* object);
// Marks the properties that every newly registered object counts as changed.
void markInitialChangedProperties(QObject* object);
// "&", ">" and "<" escaped, in this order; attribute mode also escapes both
// quotes.
[[nodiscard]] QString escapeXml(const QString& text, bool attribute = false);
[[nodiscard]] QString indentText(int level);
[[nodiscard]] QString boolText(bool on);
// Appends the pieces of a clipboard comment, split at ",{},", up to the
// first empty piece.
void splitClipboardComment(const QString& text, QStringList& list);
// Qt 6's names for the properties that older forms call "name" and "caption".
[[nodiscard]] QString formPropertyName(const QString& name);
