#pragma once
// One component of a memory: its number inside the memory, its label, and the
// names and figures of the database record it was made from. The memory items
// create and keep these.

#include "KXInfo.h"

#include <QString>

#include <memory>

class Cpt {
public:
    // `number` is the component's number text, read as a decimal number (a
    // text that is no number gives 0). The masks are the database record's two
    // 8-byte fields.
    Cpt(const QString& number, const QString& label, const QString& name, const QString& dbName, const QString& dbType,
        const DWORD& version, const DWORD& inputs, const DWORD& outputs, const ULONGLONG& inMask,
        const ULONGLONG& outMask);
    virtual ~Cpt();
    Cpt(const Cpt&) = delete;
    Cpt& operator=(const Cpt&) = delete;

    // The component made from a database record: type name and figures copied.
    static std::unique_ptr<Cpt> fromDatabaseRecord(const QString& number, const QString& label, const QString& name,
                                                   const QString& dbName, const tagKXCPTDB& record);

    [[nodiscard]] const tagKXCPT* record() const { return m_info.record(); }

private:
    KXCptInfo m_info;
};
