#pragma once
// What the device and scene tests share: the whole document in the test's own
// process with its real collections, the real databases and memory engine
// registered into the test's registry, and an application folder of the
// test's own that holds the fixture descriptions (so that a test may add
// preset files to it).

#include "DocTestSupport.h"
#include "Devs.h"
#include "KXInfo.h"

#include <QString>

// Ids the tests give their devices, amplifiers and scenes (braced, upper case).
QString deviceId(int n);
QString ampId(int n);
QString sceneId(int n);
// The two preset scenes of the "TestAmp" model; the first is its startup scene.
extern const char* const kStartupScene;
extern const char* const kSecondScene;
// The parameter the tests write in the scene memories 1 and 2 of "TestAmp".
KXPRM_ID attenuationId();
// A file's bytes; "<missing>" when it cannot be read.
QByteArray fileContent(const QString& path);

class DeviceFixture : public DocFixture {
protected:
    void SetUp() override;

    // A new device of the model through the event list; its result.
    HRESULT insertDevice(const QString& id, const QString& desc, const QString& label = QStringLiteral("Rack"));
    HRESULT insertAmp(const QString& device, const QString& amp, const QString& desc);
    // Moves the device into the area through the event list.
    HRESULT joinArea(const QString& device, const GUID& area);
    // The device collection the document routes to.
    [[nodiscard]] Devs& devs() const;
    // The document's working setup folder, ending in "/".
    [[nodiscard]] QString setupFolder();

    // The attenuation of memory `mem` at "<device>/<amplifier>"; written
    // through the device collection (the root's own parameter write is
    // another part's).
    HRESULT writeAttenuation(const QString& ampPath, int mem, LONG value);
    [[nodiscard]] LONG readAttenuation(const QString& ampPath, int mem);

    // Scene store and recall through the event list, with a plain scene record.
    HRESULT storeScene(const QString& ampPath, const QString& scene, DWORD no = 1, const QString& label = {});
    HRESULT recallScene(const QString& ampPath, const QString& scene);

    // The texts of a list the document hands out, freed here.
    QStringList ampIds(const QString& device);
    QStringList memoryIds(const QString& ampPath);
    QStringList sceneIds(const QString& ampPath);
    // "mem=data" per item of a scene.
    QStringList sceneItems(const QString& scenePath);
    [[nodiscard]] DWORD firstWordOf(const GUID& type, const QString& path);

    QString appDir;
};
