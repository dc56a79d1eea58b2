#pragma once
// The editor's section of the project file: UTF-8 XML with the root
// "EditorData", written without an XML declaration or document type line and
// without a terminating zero.

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>

// One editor window that was open when the project was saved, replayed at the
// first log-on after the project is loaded.
struct tagOPEN_EDITOR_INFO {
    QString kind;
    QString path;
    QString frameId;
    // Null (left and top 0, right and bottom -1) unless "CptRect" gave all six
    // numbers.
    QRect rect;
    int scrollX = 0;
    int scrollY = 0;
};

struct EditorSectionData {
    QString version;
    QList<tagOPEN_EDITOR_INFO> editors;
    // Whether the section carried the link dialog's geometry, and its text.
    bool hasLinkDialog = false;
    QString linkDialog;
};

class EditorWindow;

// The section text of a save: the version, one "Cpt" layout record per
// visible window of `windows` in their order, then the link dialog's
// geometry (empty when there is none).
QByteArray buildEditorSection(const QString& linkDialogGeometry, const QList<EditorWindow*>& windows = {});
// Reads exactly `bytes`; text that is no XML, or elements it does not know,
// give nothing.
EditorSectionData parseEditorSection(const QByteArray& bytes);
