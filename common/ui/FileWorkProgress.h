#pragma once
// The runner of BackgroundFileWork that the main program installs: the work
// runs on a thread of its own while this thread runs an event loop that
// keeps the windows drawing and answering, until the work has ended. Work
// that lasts longer than `showAfterMs` gets a modal progress dialog; before
// it shows, the loop holds the user's input back for later, as the modal
// dialog keeps it from the windows once it shows, so that nothing the user
// does reaches the document while the work runs. The dialog has no Cancel (a
// save's file work cannot stop halfway) and its window's Close does nothing.
// GUI thread.

#include <QString>

#include <functional>

class QWidget;

namespace FileWorkProgress {

// Returns once `work` has ended, also when the dialog or `parent` went in the
// loop meanwhile.
void run(QWidget* parent, const QString& label, const std::function<void()>& work, int showAfterMs);

// Installs `run` over the window `parent()` gives at each run as the runner
// of BackgroundFileWork; `uninstall` puts back running the work in place.
void install(std::function<QWidget*()> parent, const QString& label, int showAfterMs = 500);
void uninstall();

} // namespace FileWorkProgress
