#pragma once
// The manager's document double with the project records the scene, log and
// role sequences read besides: scenes, amplifiers, group labels and the
// setup data folder. Everything else goes to the double beneath, which keeps
// recording the notifications.

#include "SeqFixture.h"

#include <DocAccess.h>
#include <FakeDocument.h>
#include <GuidPath.h>
#include <KXRecords.h>

#include <QMap>
#include <QStringList>

#include <cstring>

class ProjectDocument final : public IKXEventList, public IKXClientServices
{
public:
    struct Record
    {
        quint32 no = 0;
        QString label;
        QString text;    // a scene's nothing, an amplifier's model
        quint32 flags = 0;
    };

    explicit ProjectDocument(FakeDocument &base) : m_base(base) {}

    // Scene records by scene path, amplifier records by "manager/unit key".
    QMap<QString, Record> scenes;
    QMap<QString, Record> amps;
    // Group labels by "area/manager/unit key".
    QMap<QString, QStringList> groups;
    // The project's setup data folder, ending in its separator; empty: none.
    QString setupFolder;

    HRESULT QueryInterface(REFIID riid, void **ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IKXEventList)
            *ppv = static_cast<IKXEventList *>(this);
        else if (riid == IID_IKXClientServices)
            *ppv = static_cast<IKXClientServices *>(this);
        else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT BeginUpdate(int mode) override { return m_base.BeginUpdate(mode); }
    HRESULT EndUpdate() override { return m_base.EndUpdate(); }
    HRESULT Get(const GUID *type, tagKXSTR *path, void *out) override
    {
        const QString p = wideToString(path ? path->str : nullptr);
        if (*type == TransGuid::Scene) {
            if (!scenes.contains(p))
                return E_FAIL;
            const Record &r = scenes.value(p);
            auto *scene = static_cast<tagKXSCN *>(out);
            scene->no = r.no;
            scene->label = toWideString(r.label);
            scene->flags = r.flags;
            return S_OK;
        }
        if (*type == TransGuid::Amplifier) {
            if (!amps.contains(p))
                return E_FAIL;
            const Record &r = amps.value(p);
            auto *amp = static_cast<tagKXAMP *>(out);
            amp->no = WORD(r.no);
            amp->label = toWideString(r.label);
            amp->desc = toWideString(r.text);
            return S_OK;
        }
        return m_base.Get(type, path, out);
    }
    HRESULT GetList(const GUID *type, tagKXSTR *path, void *out) override
    {
        if (*type != kGroupType)
            return m_base.GetList(type, path, out);
        const QString p = wideToString(path ? path->str : nullptr);
        if (!groups.contains(p))
            return E_FAIL;
        const QStringList labels = groups.value(p);
        auto *list = static_cast<tagKXGPS *>(out);
        list->count = ULONG(labels.size());
        list->items = static_cast<tagKXGP *>(CoTaskMemAlloc(sizeof(tagKXGP) * size_t(qMax(1, int(labels.size())))));
        std::memset(list->items, 0, sizeof(tagKXGP) * size_t(labels.size()));
        for (qsizetype i = 0; i < labels.size(); ++i)
            list->items[i].label = toWideString(labels.at(i));
        return S_OK;
    }
    HRESULT Set(const GUID *type, tagKXSTR *path, const void *in) override { return m_base.Set(type, path, in); }
    HRESULT SetParams(const GUID *type, tagKXSTR *path, void *data) override
    {
        return m_base.SetParams(type, path, data);
    }
    HRESULT Insert(const GUID *type, tagKXSTR *path, const void *in, int *index) override
    {
        return m_base.Insert(type, path, in, index);
    }
    HRESULT Remove(const GUID *type, tagKXSTR *path, const void *in) override
    {
        return m_base.Remove(type, path, in);
    }

    HRESULT Get(const GUID *key, tagKXSTR *path, int size, void *data) override
    {
        if (*key == TransGuid::DataFolder) {
            if (setupFolder.isEmpty() || !data || size != int(kxStrRecordSize))
                return E_FAIL;
            static_cast<tagKXSTR *>(data)->str = toWideString(setupFolder);
            return S_OK;
        }
        return m_base.Get(key, path, size, data);
    }
    HRESULT Set(const GUID *key, tagKXSTR *path, int size, void *data) override
    {
        return m_base.Set(key, path, size, data);
    }
    HRESULT Notify(const GUID *key, tagKXSTR *path, int size, void *data) override
    {
        return m_base.Notify(key, path, size, data);
    }
    HRESULT PostReceived(const GUID *type, tagKXSTR *path, int size, void *data) override
    {
        return m_base.PostReceived(type, path, size, data);
    }

private:
    static constexpr GUID kGroupType = {0xDDADAA08, 0x906D, 0x429C, {0xBE, 0x2F, 0xDA, 0x22, 0x77, 0x6A, 0xD1, 0x76}};

    FakeDocument &m_base;
};

// One simulated device of the profile, discovered, with the project
// document in place of the manager's.
class ProjectSeqFixture : public SeqFixture
{
protected:
    void startProject(const SimDeviceProfile &profile)
    {
        sim.addDevice(profile);
        start();
        discoverAll();
        device = managerOf(0);
        ASSERT_NE(device, nullptr);
        seq = device->sequencer();
        doc.notes.clear();
        ASSERT_TRUE(attachDocument(static_cast<IKXEventList *>(&project)));
    }

    ProjectDocument project{doc};
};
