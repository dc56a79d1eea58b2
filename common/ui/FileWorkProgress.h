#pragma once
// The runner of BackgroundFileWork that the main program installs: the work
// runs on a thread of its own while this thread runs a modal progress
// dialog, whose loop keeps the windows drawing and answering, until the
// work has ended. The dialog has no Cancel (a save's file work cannot stop
// halfway) and its window's Close does nothing. GUI thread.

#include <QString>

#include <functional>

class QWidget;

namespace FileWorkProgress {

// Returns once `work` has ended, also when the dialog or `parent` went in the
// loop meanwhile.
void run(QWidget* parent, const QString& label, const std::function<void()>& work);

// Installs `run` over the window `parent()` gives at each run as the runner
// of BackgroundFileWork; `uninstall` puts back running the work in place.
void install(std::function<QWidget*()> parent, const QString& label);
void uninstall();

} // namespace FileWorkProgress
