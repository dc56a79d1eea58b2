#pragma once
// What the form loader, the form writer and the widget clipboard need of the
// editor window that owns a form. The editor window implements it; the form
// code never owns the host.

#include <QColor>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

class QDomDocument;
class QDomElement;
class QSize;
class QWidget;

// Whether a file lies inside one of the folders, by the canonical paths of
// both (so that ".." and links lead nowhere else).
[[nodiscard]] bool isInsideFolders(const QString& path, const QStringList& folders);

class FormHost {
public:
    virtual ~FormHost() = default;

    // The widget the loader returned; parent of every form widget.
    [[nodiscard]] virtual QWidget* formWidget() const = 0;

    // The template address table: set from a form's comment, written back in
    // key order with CR LF between entries, and, for the clipboard, its
    // values by numeric key joined by ",{},".
    virtual void setTemplateTable(const QString& text) = 0;
    [[nodiscard]] virtual QString templateTableText() const = 0;
    [[nodiscard]] virtual QString templateTableList() const = 0;

    // The form background: an element with "type", "color" and "filename"
    // children, whichever are present.
    virtual void readBackground(const QDomElement& background) = 0;
    [[nodiscard]] virtual int backgroundKind() const = 0;
    [[nodiscard]] virtual QColor backgroundColor() const = 0;
    [[nodiscard]] virtual QString backgroundFileName() const = 0;

    // Post-processing of a load. The defaults size the form from its first
    // widget's geometry and read the tab stops through a form writer.
    virtual void applyFormSize(QWidget* form, const QDomDocument& document);
    virtual void applyFormTabStops(QWidget* form, const QDomDocument& document);

    // Selection and paste.
    [[nodiscard]] virtual QList<QWidget*> selectedWidgets() const = 0;
    virtual void clearSelection() = 0;
    virtual bool selectWidget(QWidget* widget, bool select) = 0;
    // Asked before a pasted widget is bound to its named address; a widget
    // refused here is deleted.
    [[nodiscard]] virtual bool canBindWidget(QWidget* widget, const QString& namedAddress) = 0;
    // Before that question: a pasted widget's named address moves from the
    // source window's component keys (clipboardList, by key) to the host's.
    // True when it changed; the default keeps it.
    virtual bool remapPastedWidget(const QStringList& clipboardList, QWidget* widget);
    virtual bool bindPastedWidget(const QStringList& clipboardList, QWidget* widget) = 0;
    [[nodiscard]] virtual QPoint pasteOffset() const = 0;
    virtual void refreshForm() = 0;
    virtual void insertCommand(QList<QWidget*>& widgets) = 0;
    [[nodiscard]] virtual bool isUndoRecording() const = 0;
    virtual void resizeScrollView(const QSize& size) = 0;

    // The project's image folders: the only places a pasted picture is
    // imported from. importPicture copies it into the window's own folder and
    // returns the stored name, empty on failure.
    [[nodiscard]] virtual QStringList imageFolders() const = 0;
    virtual QString importPicture(const QString& path) = 0;
};
