#pragma once
// The payload of a notification inside the main program: a kind code, the
// changed item's document path and a deep copy of the record or record list
// that the kind names (0 to 59; anything else carries nothing).
//
// Created by the sender with new and posted once; the receiving thread owns it
// from then on, reads it by copying the payload out (copyRecord into a holder's
// zeroed area, copyRecords into a list object's list) and deletes it. The
// constructors' arguments stay with the caller.

#include "KXRecords.h"

#include <QString>

// The raw block of kind 57, copied as it is: the window request record, whose
// size every sender and checker takes from the record itself.
constexpr std::size_t kxNotifyRawSize = kxOpenWndRecordSize;
struct KXRawBlock {
    BYTE bytes[kxNotifyRawSize];
};

class NotifyData {
public:
    NotifyData(int kind, const QString& path);
    // Deep-copies one record by the kind; a list kind copies nothing.
    NotifyData(int kind, const QString& path, const KXRecordArea& record);
    NotifyData(int kind, const QString& path, const KXRawBlock& raw);
    // Deep-copies one list by the kind; a record kind copies nothing.
    NotifyData(int kind, const QString& path, const KXRawList& list);
    template <class T>
    NotifyData(int kind, const QString& path, const KXRecordList<T>& list)
        : NotifyData(kind, path, KXRawList{list.count, list.items})
    {
    }
    ~NotifyData();
    NotifyData(const NotifyData&) = delete;
    NotifyData& operator=(const NotifyData&) = delete;

    [[nodiscard]] int kind() const { return m_kind; }
    [[nodiscard]] QString path() const { return m_path; }
    [[nodiscard]] const void* record() const { return m_record.bytes; }
    [[nodiscard]] const KXRawList& list() const { return m_list; }
    [[nodiscard]] const KXRawBlock& raw() const { return m_raw; }

    // Copies one record of this kind from source into a zeroed target; a
    // failed deep copy leaves the target zero. Nothing for non-record kinds.
    void copyRecord(const void* source, void* target) const;
    // Copies one list of this kind into an empty target; a failed copy leaves
    // it empty. Nothing for non-list kinds.
    void copyRecords(const KXRawList& source, KXRawList& target) const;
    template <class T>
    void copyRecords(const KXRawList& source, KXRecordList<T>& target) const
    {
        KXRawList copy{0, nullptr};
        copyRecords(source, copy);
        target.count = copy.count;
        target.items = static_cast<T*>(copy.items);
    }
    // Releases the payload by the kind.
    void freeRecord();
    // Zeroes the record area, the list and the raw block.
    void clear();

private:
    int m_kind;
    KXRecordArea m_record;
    KXRawList m_list;
    KXRawBlock m_raw;
    QString m_path;
};
