#pragma once
// The copy and paste manager against the whole document in this process, with
// the real databases and memory engine and the device tests' models ("TestAmp",
// "TestRLQ") plus one authored here. The manager talks to the document
// through recording doubles that pass every request on and note, in order,
// the save- and load-data requests and every call on a memory model object.

#include "CopyCtrManager.h"
#include "DeviceTestSupport.h"
#include "KXMemEngine.h"

#include <QStringList>

#include <memory>
#include <optional>

// Passes everything to the document. Notes "save <word>" and "load <word>";
// fails the reads of scene items while failSceneItems is set. Owned by the
// test: Release never deletes it.
class RecordingEventList final : public ForwardingEventList {
public:
    RecordingEventList(IKXEventList* document, QStringList& log) : ForwardingEventList(document), m_log(log) {}

    HRESULT GetList(const GUID* type, tagKXSTR* path, void* out) override;
    HRESULT Set(const GUID* type, tagKXSTR* path, const void* in) override;

    bool failSceneItems = false;

private:
    QStringList& m_log;
};

// Passes everything to the document; a memory model object it hands out is
// wrapped so that its calls are noted as "<model>/<memory> <call> <type>".
// When workingFolder is set it answers the working data folder itself.
class RecordingServices final : public ForwardingServices {
public:
    RecordingServices(IKXClientServices* document, QStringList& log) : ForwardingServices(document), m_log(log) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    HRESULT Get(const GUID* key, tagKXSTR* path, int size, void* data) override;

    QString workingFolder;
    bool folderFails = false;

private:
    QStringList& m_log;
};

class CopyFixture : public DeviceFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A manager on the recording doubles.
    std::unique_ptr<CCopyCtrManager> manager();
    [[nodiscard]] QString bufferFolder() { return copyBufferPath(&*recordingServices, false); }
    // The amplifier path of a device's common amplifier.
    static QString ampOf(const QString& device);
    // The bytes of a file; empty when it cannot be read.
    static QByteArray fileBytes(const QString& path);
    static void writeBytes(const QString& path, const QByteArray& bytes);

    QStringList log;
    std::optional<RecordingEventList> recordingList;
    std::optional<RecordingServices> recordingServices;
};

// The model authored here: memory 2 of "TestAmp" with its component under
// number 2 instead of 1.
inline const QString copyLackingModel = QStringLiteral("CopyLacking");
