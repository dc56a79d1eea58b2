#pragma once
// Device sequences for tests, entered into the factory in place of the
// sequence library: each records what it is handed and follows a script.

#include "DevSeq.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

// What every test sequence saw, in order.
struct SeqJournal {
    struct Entry {
        int event = 0; // the row that made the sequence
        QString guid;  // its request GUID
        int kind = 0;
        int code = 0;
        int result = 0;  // the state handle answered
        int second = -1; // a device message's second parameter, as 8 bits
        QString meter;   // a meter request's "duration/interval/key"
    };
    QList<Entry> entries;
    // Runs after each entry, inside the sequence's step, as a sequence's own
    // document work would.
    std::function<void(const Entry&)> onEntry;

    void add(const Entry& entry);

    [[nodiscard]] int count(int event, int kind = -1) const;
};

// How a test sequence behaves once started.
enum class SeqScript {
    Command,     // sends a firmware-version read and ends on its reply
    EndAtOnce,   // ends in its start step
    Hang,        // waits until aborted
    RefuseAbort, // waits, and keeps running when aborted
};

// Enters a maker for every event: a parameter change (events 13 and 53)
// sends the change the request data describes and, when it asked for an
// answer, waits for it; the others follow scripts (Command by default).
void installTestSequences(SeqJournal* journal, const QMap<int, SeqScript>& scripts = {});
void removeTestSequences();
