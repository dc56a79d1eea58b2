#pragma once
// Which devices of the project a found device may be: those of its number and
// those of its address (MAC) whatever the case. A search asks this once for
// every device it finds; comparing every device of a venue's project each
// time makes a search quadratic in its devices.
//
// The index only narrows: the caller decides on the records themselves, so
// the index must hold every device that may match, never only those that do.
// Addresses are keyed in ASCII lower case; a device whose address goes beyond
// ASCII (where Unicode's case folding could match an ASCII text) is offered
// to every question, and a question whose address goes beyond ASCII gets no
// answer here (the caller scans every device).
//
// Holds no ownership. The collection adds a device once stored; the device
// tells the index whenever its number or address changes and leaves it in its
// destructor, so that every way a device leaves its map is covered. Not
// thread-safe: used inside the document's update transaction.

#include "KXRecords.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

class Dev;

class DeviceCandidateIndex {
public:
    // Registers the device, stored under the collection's key.
    void add(const QString& key, const Dev& device);
    // Re-reads the device's number and address; a device not added is ignored.
    void update(const Dev& device);
    void remove(const Dev& device);

    // Every device that may match the number or the address, in key order,
    // each once; false (and nothing) when the address goes beyond ASCII.
    [[nodiscard]] bool candidates(WORD number, QStringView mac, QList<const Dev*>& out) const;

private:
    struct Entry {
        const Dev* device = nullptr;
        QString key;
        WORD no = 0;
        QString mac;
        bool beyondAscii = false;
    };
    void file(const Dev& device, const Entry& entry);
    void unfile(const Dev& device, const Entry& entry);
    static Entry entryOf(const QString& key, const Dev& device);

    QHash<const Dev*, Entry> m_entries;
    QHash<WORD, QSet<const Dev*>> m_byNumber;
    QHash<QString, QSet<const Dev*>> m_byMac;
    QSet<const Dev*> m_beyondAscii;
};
