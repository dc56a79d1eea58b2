/*
 * Gives each test a fresh temporary folder and a filled document, so tests can write descriptions
 * and data files without touching each other. SetUp publishes the folder through an environment
 * variable, makes its Devices subfolder and fills doc; TearDown withdraws the variable. A derived
 * fixture that overrides SetUp has to call this one before it adds descriptions or uses the GUIDs.
 */
#pragma once
// What the device data files' tests share: an application folder of the
// test's own (TARNEL_APPDIR) for the model descriptions, the document double
// with one device of two amplifiers, and file helpers.

#include "DataFilesTestDoc.h"

#include <GuidPath.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened looks the same as an empty one, so tests compare sizes or
    // contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // The assertion leaves only this helper; the calling test runs on after a failure.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Bytes written as space-separated hexadecimal pairs ("07 DA 05").
inline QByteArray hexBytes(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

class DataFilesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("TARNEL_APPDIR", QFile::encodeName(m_dir.path()));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("Devices")));
        stringToGuid(QStringLiteral("{DE000000-0000-4000-8000-000000000001}"), device);
        stringToGuid(QStringLiteral("{A0000000-0000-4000-8000-000000000001}"), amp1);
        stringToGuid(QStringLiteral("{A0000000-0000-4000-8000-000000000003}"), amp2);
        doc.devices.insert(deviceKey(), QStringLiteral("SchedRack"));
        // The first entry has no GUID but shares number 1 with amp1, so a search by number has to
        // pass over it. It also puts amp1 at index 1 and amp2 at index 2, which tests use to edit
        // them.
        doc.amps.insert(deviceKey(), {{GUID_NULL, 1, {}, {}, {}},
                                      {amp1, 1, QStringLiteral("SchedAmp"), {1, 2, 5}, {3, 4}},
                                      {amp2, 2, QStringLiteral("SchedAmp"), {1}, {3}}});
    }
    // The variable belongs to the whole process and would otherwise still name the folder after
    // m_dir has deleted it.
    void TearDown() override { qunsetenv("TARNEL_APPDIR"); }

    // A model whose description names UI description number uiType.
    void addModel(const QString& model, int uiType)
    {
        writeBytes(devicePath(model), "<?xml version=\"1.0\"?>\n<DeviceDescription>\n <Dev model=\"" + model.toUtf8()
                                          + "\" version=\"V1.0\" type=\"Slave\" ch=\"2\" ui_type=\""
                                          + QByteArray::number(uiType) + "\"/>\n</DeviceDescription>\n");
    }
    void addUiDescription(int uiType, const QByteArray& entries)
    {
        // The file name is built from the number, so 77 gives "UIType77", the number addModel puts
        // in ui_type.
        writeBytes(devicePath(QStringLiteral("UIType%1").arg(uiType)),
                   "<?xml version=\"1.0\"?>\n<UIType>\n" + entries + "</UIType>\n");
    }
    [[nodiscard]] QString devicePath(const QString& name) const
    {
        return m_dir.filePath(QStringLiteral("Devices/") + name);
    }
    [[nodiscard]] QString filePath(const QString& name) const { return m_dir.filePath(name); }
    [[nodiscard]] QString deviceKey() const { return guidToString(device); }
    [[nodiscard]] QString ampPath(const GUID& amp) const { return appendPath(deviceKey(), guidToString(amp)); }

    DataFilesTestDoc doc;
    GUID device{};
    GUID amp1{};
    GUID amp2{};

private:
    QTemporaryDir m_dir;
};
