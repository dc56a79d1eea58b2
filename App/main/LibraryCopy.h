#pragma once
// The copy of library files into the open project's setup folder below their
// "Library" folder, which the document copies into the project folder when it
// saves. A file already there is overwritten only when the user agrees (with
// "Apply to all files" for the rest of the run); otherwise the copy takes the
// first free name. GUI thread.

#include "KXInterfaces.h"

#include <QString>
#include <QStringList>

class QWidget;

// Copies every entry (a library file's path); newNames receives the
// project-side paths of copies that had to take a free name. False only
// without a setup folder; a file that cannot be read or written is skipped.
// parent parents the questions.
bool copyLibraryFiles(QWidget* parent, IKXClientServices* services, const QString& projectFolder,
                      const QStringList& entries, QStringList& newNames);
// The first free name beside path: the file name with 2, 3, ... before its
// extension ("Speaker" becomes "Speaker2.").
[[nodiscard]] QString makeUniqueFileName(const QString& path);
