#pragma once
// The save-file dialog of the export functions (device information CSV,
// library list file, alert setup file). GUI thread only.

#include <QList>
#include <QPair>
#include <QString>

class QWidget;

// The filter text as (description, pattern) pairs: entries split at ";;" (or,
// without ";;", at line breaks); each entry is its own description, and its
// pattern is the part inside the trailing parentheses with spaces turned into
// ";" (the whole entry when there are none). An empty text gives the single
// entry "All Files (*.*)".
QList<QPair<QString, QString>> saveFileFilters(const QString& filter);

// Asks for a file to save. Returns the chosen path with native separators, or
// the empty text when the user cancels. The dialog confirms overwriting, adds
// defaultExtension to a name typed without one, and does not accept a
// read-only file or a file in a folder that cannot be written. When a file is
// chosen and selectedFilter is not null, it receives the 1-based index of the
// filter in use.
QString getSaveFileName(const QString& startFolder, const QString& filter, const QString& defaultExtension,
                        QWidget* parent, const QString& caption, int* selectedFilter);
