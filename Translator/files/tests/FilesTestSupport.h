#pragma once
// Byte builders shared by the file tests: they spell out the device file
// layouts independently of the code under test.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QtEndian>

inline QByteArray testBe32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

inline QByteArray testBe16(quint16 v)
{
    QByteArray b(2, '\0');
    qToBigEndian(v, b.data());
    return b;
}

inline QByteArray testPadded(const QByteArray& text, int width)
{
    return text.left(width) + QByteArray(qMax(0, width - int(text.size())), '\0');
}

// A chunk header with version 1 and format 100.
inline QByteArray testChunk(const char* tag, quint32 count, quint32 size)
{
    return testPadded(tag, 24) + testBe32(1) + testBe32(100) + testBe32(count) + testBe32(size);
}

struct TestAlert {
    quint32 number;
    QByteArray text;
    quint16 kind;
    quint16 first[2];  // present, position of placeholder 0 in the first text
    quint16 second[2]; // the same for placeholder 1
};

// One 148-byte record as the device-description files carry it.
inline QByteArray testAlertRecord(const TestAlert& a)
{
    QByteArray r = testBe32(a.number) + QByteArray(12, '\0') + testPadded(a.text, 36) + QByteArray(20, '\0')
                   + testBe16(a.kind) + testBe16(0) + testBe16(a.first[0]) + testBe16(a.first[1]) + testBe16(0)
                   + testBe16(0) + testBe16(a.second[0]) + testBe16(a.second[1]) + testBe16(0) + testBe16(0)
                   + testBe16(0);
    return r + QByteArray(148 - int(r.size()), '\0');
}

inline QByteArray testAlertFile(const QList<TestAlert>& alerts)
{
    QByteArray records;
    for (const TestAlert& a : alerts)
        records += testAlertRecord(a);
    const QByteArray inner = testChunk("_ALRT_ITEM_", quint32(alerts.size()), 148) + records;
    return testChunk("_ALRT_DS_", 1, quint32(inner.size())) + inner;
}

inline bool testWriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
