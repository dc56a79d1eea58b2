#pragma once
// A document for the file work's tests: devices, amplifiers, the scenes of
// units with their items, the log setup and one preference, kept in memory;
// every result notification is recorded.

#include <KXInterfaces.h>
#include <KXRecords.h>

#include <QList>
#include <QMap>
#include <QString>

class FilesTestDoc final : public IKXEventList, public IKXClientServices {
public:
    struct Unit {
        QString label;
        QString model;
        quint16 no = 0;
    };
    struct Scene {
        GUID id{};
        quint32 no = 0;
        QString name;
        quint32 flags = 0;
        QList<QPair<quint32, QString>> items; // kind, name
    };

    FilesTestDoc() = default;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override { return --m_refs; }

    HRESULT BeginUpdate(int mode) override;
    HRESULT EndUpdate() override;
    HRESULT Get(const GUID* type, tagKXSTR* path, void* out) override;
    HRESULT GetList(const GUID* type, tagKXSTR* path, void* out) override;
    HRESULT Set(const GUID* type, tagKXSTR* path, const void* in) override;
    HRESULT SetParams(const GUID*, tagKXSTR*, void*) override { return E_NOTIMPL; }
    HRESULT Insert(const GUID* type, tagKXSTR* path, const void* in, int* index) override;
    HRESULT Remove(const GUID* type, tagKXSTR* path, const void* in) override;

    HRESULT Get(const GUID* key, tagKXSTR* path, int size, void* data) override;
    HRESULT Set(const GUID*, tagKXSTR*, int, void*) override { return E_NOTIMPL; }
    HRESULT Notify(const GUID*, tagKXSTR*, int, void*) override { return S_OK; }
    HRESULT PostReceived(const GUID*, tagKXSTR*, int, void*) override { return E_NOTIMPL; }

    [[nodiscard]] ULONG refs() const { return m_refs; }
    // Scenes of a unit path ("device key/unit key"), in list order.
    [[nodiscard]] QList<Scene>& scenesOf(const QString& unitPath) { return m_scenes[unitPath]; }

    QMap<QString, Unit> devices; // device key
    QMap<QString, Unit> units;   // device key / unit key
    bool hexIds = false;
    tagKXLOGSETUP logSetup{}; // folder not owned
    bool failSceneLists = false;

private:
    Scene* sceneAt(const QString& path, QString* unitPath = nullptr);

    ULONG m_refs = 1;
    bool m_open = false;
    QMap<QString, QList<Scene>> m_scenes;
};
