#pragma once
// Folders of the description tests: the authored fixtures, and a private
// application folder per test so that tests run in parallel.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

inline QString fixtureAppDir()
{
    return QStringLiteral(TARNEL_COMMON_FIXTURES);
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
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(content);
        return file;
    }

private:
    QTemporaryDir m_dir;
};
