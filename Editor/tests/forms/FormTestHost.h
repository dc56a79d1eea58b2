/*
 * Implements the host interface with public members, which a test sets before it calls the form
 * code and reads afterwards. Calls that carry data in, such as the template table and the
 * background, overwrite the same members that the matching getters return, so a load followed by a
 * save passes its values through here. It owns none of the widgets it points to.
 */
#pragma once
// A stand-in editor window for the form tests: it records what the form
// code hands it and answers from plain members.

#include "FormHost.h"

#include <QDomElement>
#include <QSize>
#include <QWidget>

class FormTestHost : public FormHost {
public:
    // Null until a test sets it; the test keeps the form alive for as long as the host is used.
    QWidget* form = nullptr;
    QString table;
    QString tableList;
    int kind = 0;
    QColor color{Qt::black};
    QString fileName;
    QList<QWidget*> selection;
    QStringList boundList;
    QPoint offset{1, 1};
    bool recording = true;
    bool bindAllowed = true;
    QStringList folders;
    QString importedName = QStringLiteral("imported.png");
    QStringList imports;
    QList<QList<QWidget*>> inserts;
    QSize scrollSize;

    QWidget* formWidget() const override { return form; }
    // As the editor window keeps it: one entry a line, empty lines dropped.
    void setTemplateTable(const QString& text) override
    {
        // For example, "a", an empty line and " b " become "a\r\nb". No line end follows the last
        // entry.
        QStringList lines;
        for (const QString& entry : text.split(QLatin1Char('\n'))) {
            if (!entry.trimmed().isEmpty())
                lines.append(entry.trimmed());
        }
        table = lines.join(QLatin1String("\r\n"));
    }
    QString templateTableText() const override { return table; }
    QString templateTableList() const override { return tableList; }
    void readBackground(const QDomElement& background) override
    {
        // Tags that are absent leave their members as they were, and a repeated tag overwrites the
        // earlier one. A type that isn't a number becomes 0.
        for (QDomElement e = background.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            if (e.tagName() == QLatin1String("type"))
                kind = e.text().toInt();
            else if (e.tagName() == QLatin1String("color"))
                color = QColor(e.text());
            else if (e.tagName() == QLatin1String("filename"))
                fileName = e.text();
        }
    }
    int backgroundKind() const override { return kind; }
    QColor backgroundColor() const override { return color; }
    QString backgroundFileName() const override { return fileName; }
    QList<QWidget*> selectedWidgets() const override { return selection; }
    void clearSelection() override { selection.clear(); }
    bool selectWidget(QWidget* widget, bool select) override
    {
        // Returns true only for a real change. Selecting a selected widget, or deselecting one
        // that isn't selected, does nothing, so the list holds no duplicates through this method.
        if (select == selection.contains(widget))
            return false;
        // removeAll returns a count and append returns nothing; the cast gives both arms the same
        // type, void.
        select ? selection.append(widget) : void(selection.removeAll(widget));
        return true;
    }
    bool canBindWidget(QWidget*, const QString&) override { return bindAllowed; }
    // Always succeeds, whatever bindAllowed says; that flag answers only canBindWidget.
    bool bindPastedWidget(const QStringList& list, QWidget*) override
    {
        boundList = list;
        return true;
    }
    QPoint pasteOffset() const override { return offset; }
    void refreshForm() override {}
    // Each command adds one inner list, so tests can count commands as well as the widgets in
    // each.
    void insertCommand(QList<QWidget*>& widgets) override { inserts.append(widgets); }
    bool isUndoRecording() const override { return recording; }
    void resizeScrollView(const QSize& size) override { scrollSize = size; }
    QStringList imageFolders() const override { return folders; }
    // Answers with the same name for every path and copies no file.
    QString importPicture(const QString& path) override
    {
        imports.append(path);
        return importedName;
    }
};
