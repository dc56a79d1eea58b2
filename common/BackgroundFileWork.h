#pragma once
// A project save's file work (its writes, syncs and renames) takes seconds of
// kernel time on a large project; the main program runs it on a thread of its
// own while its event loop keeps the windows answering and shows the work's
// progress. The document, which links no Qt Widgets, hands the work to the
// runner the program installs; without one the work runs where it is asked.
//
// The work touches files only, never the document: what it writes is made
// before it starts. While it runs, `running()` is true, and whatever would
// change the document or start another save or open on the calling thread
// (a device's data arriving, a handed-over project) waits or is refused.
//
// GUI thread (the document's), except `setProgress`, which the work calls
// from its own thread.

#include <functional>

namespace BackgroundFileWork {

// Runs `work` to its end, then returns; it must not return earlier, since
// the work uses its caller's data.
using Runner = std::function<void(const std::function<void()>& work)>;

// Null puts back running the work on the calling thread.
void setRunner(Runner runner);
// Runs `work` through the runner; a call made while work runs runs it on
// the calling thread.
void run(const std::function<void()>& work);
[[nodiscard]] bool running();

// How far the running work is, 0 to 100, for the runner to show.
void setProgress(int percent);
[[nodiscard]] int progress();

} // namespace BackgroundFileWork
