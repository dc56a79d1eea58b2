#pragma once
// The folder chooser of the program's commands (a project's folder or
// location, the firmware and log folders). GUI thread only.

#include <QString>

class QWidget;

// Asks for an existing folder, starting at `start` (a folder, or a path
// inside one, which the dialog then selects). Returns the chosen folder with
// the separators the dialog gives, or the empty text when the user cancels.
// A path the user types into the dialog is the one taken: the dialog is the
// active window with its path field focused from the moment it shows, even
// where the window system gives a new window no focus of its own.
[[nodiscard]] QString getExistingFolder(QWidget* parent, const QString& caption, const QString& start);
