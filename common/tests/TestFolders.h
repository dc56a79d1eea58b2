#pragma once
// Folders and files of the description tests: the authored fixtures, a private
// application folder per test so that tests run in parallel, and the writing
// of plain and scrambled test files.

#include "ScopedBuffer.h"
#include "TestPaths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Replaces the file's content with bytes.
inline void writeTestFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    file.write(bytes);
}

// The text in the scrambled container, as the suite's own files hold it.
inline QByteArray scrambledText(const QString& text)
{
    ScopedBuffer holder;
    BYTE* out = nullptr;
    DWORD length = 0;
    EXPECT_TRUE(holder.scrambleText(text, &out, &length));
    return QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(length));
}

inline QString fixtureAppDir()
{
    return QString::fromUtf8(TARNEL_COMMON_FIXTURES);
}

// Points TARNEL_APPDIR at the authored fixtures for the test's lifetime.
class FixtureAppDir {
public:
    FixtureAppDir() { qputenv("TARNEL_APPDIR", QFile::encodeName(fixtureAppDir())); }
    ~FixtureAppDir() { qunsetenv("TARNEL_APPDIR"); }
};

// An empty application folder with a "Devices" folder, as TARNEL_APPDIR.
class TempAppDir {
public:
    TempAppDir()
    {
        QDir().mkpath(devices());
        qputenv("TARNEL_APPDIR", QFile::encodeName(m_dir.path()));
    }
    ~TempAppDir() { qunsetenv("TARNEL_APPDIR"); }

    [[nodiscard]] QString path() const { return m_dir.path(); }
    [[nodiscard]] QString devices() const { return m_dir.path() + QStringLiteral("/Devices"); }
    // Writes a file below "Devices" and returns its path.
    QString writeDevice(const QString& name, const QByteArray& content) const
    {
        const QString file = devices() + QLatin1Char('/') + name;
        writeTestFile(file, content);
        return file;
    }

private:
    QTemporaryDir m_dir;
};
