/*
 * Builds a component's record from separate values or from a database record, whose two masks
 * arrive as 32-bit halves and are joined first.
 */
#include "Cpt.h"

Cpt::Cpt(const QString& number, const QString& label, const QString& name, const QString& dbName, const QString& dbType,
         const DWORD& version, const DWORD& inputs, const DWORD& outputs, const ULONGLONG& inMask,
         const ULONGLONG& outMask)
    : m_info(number.toUInt(), label, name, dbName, dbType, version, inputs, outputs, inMask, outMask)
{
}

Cpt::~Cpt() = default;

std::unique_ptr<Cpt> Cpt::fromDatabaseRecord(const QString& number, const QString& label, const QString& name,
                                             const QString& dbName, const tagKXCPTDB& record)
{
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 2 give 0x100000002.
    const ULONGLONG inMask = ULONGLONG(record.inMaskHigh) << 32 | record.inMaskLow;
    const ULONGLONG outMask = ULONGLONG(record.outMaskHigh) << 32 | record.outMaskLow;
    return std::make_unique<Cpt>(number, label, name, dbName,
                                 record.typeName ? QString::fromUtf16(record.typeName) : QString(), record.version,
                                 record.inputs, record.outputs, inMask, outMask);
}
