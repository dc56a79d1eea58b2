#pragma once
// The folder indexes of the device and amplifier collections: each item key
// gets a positive number that names the item's data folder and is stored in the
// project file as "FIndex". Numbers are handed out smallest free first.

#include "SharedGuids.h"
#include "WinTypes.h"

#include <QMap>
#include <QString>

class FolderIndexMap {
public:
    // The request type that asks a collection for an item's folder index.
    static constexpr GUID requestType = DocGuid::PathNumber;

    // Gives the key the smallest number from 1 that no key holds. False, and
    // nothing changes, when the key has a number already.
    bool allocateIndex(const QString& key);
    // The number read from a project file, stored as it is (no duplicate check).
    void setIndex(const QString& key, int index);
    // A folder index as a project file holds it ("FIndex"): decimal digits
    // naming a number from 1 to the largest int. 0 for any other text, which
    // names no folder, so that no save could write the item back.
    [[nodiscard]] static int indexOf(const QString& text);
    // The error text of a project file's element whose "FIndex" indexOf refuses.
    [[nodiscard]] static QString badIndexError(const QString& element, const QString& id, const QString& text);
    // Frees the key's number for the next allocation.
    void removeIndex(const QString& key);
    void clear()
    {
        m_indexes.clear();
        m_taken.clear();
        m_positive = 0;
    }
    // The key's number, 0 when it has none.
    [[nodiscard]] int index(const QString& key) const { return m_indexes.value(key, 0); }
    // The answer to a folder-index request: when the whole path is a key, its
    // number goes as a 32-bit integer to the start of out and the result is
    // true; otherwise false and the request goes on to the items.
    bool writeIndex(const QString& path, void* out) const;

private:
    void insert(const QString& key, int index);

    QMap<QString, int> m_indexes;
    // How many keys hold each number: a project file may give two keys the
    // same one. Kept with m_indexes by insert and removeIndex alone, so that
    // an allocation walks the numbers in order instead of collecting them.
    QMap<int, int> m_taken;
    // How many numbers above 0 m_taken holds.
    int m_positive = 0;
};
