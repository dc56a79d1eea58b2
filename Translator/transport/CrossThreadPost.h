#pragma once

class QEvent;
class QObject;

// Posts event to receiver from a thread other than the receiver's (a socket,
// keep-alive or UDP thread posting to the GUI thread); the receiver takes it
// over. Every such post of the Translator goes through this one function,
// kept out of line, so that the race detector names the poster in its
// reports: the lock with which Qt hands the event over is out of its sight
// (scripts/tsan.supp).
void postFromAnotherThread(QObject* receiver, QEvent* event);
