#pragma once
// The manager's document double with the project records the scene, log and
// role sequences read besides: scenes, amplifiers, group labels and the
// setup data folder. Everything else goes to the double beneath, which keeps
// recording the notifications.

#include "SeqFixture.h"
#include "WrappedDocument.h"

#include <DocumentAccess.h>
#include <GuidPath.h>
#include <KXRecords.h>

#include <QMap>
#include <QStringList>

#include <cstring>

class ProjectDocument final : public WrappedDocument {
public:
    struct Record {
        quint32 no = 0;
        QString label;
        QString text; // a scene's nothing, an amplifier's model
        quint32 flags = 0;
    };

    explicit ProjectDocument(FakeDocument& base) : WrappedDocument(base) {}

    // Scene records by scene path, amplifier records by "manager/unit key".
    QMap<QString, Record> scenes;
    QMap<QString, Record> amps;
    // Group labels by "area/manager/unit key".
    QMap<QString, QStringList> groups;
    // The project's setup data folder, ending in its separator; empty: none.
    QString setupFolder;

    HRESULT Get(const GUID* type, tagKXSTR* path, void* out) override
    {
        const QString p = wideToString(path ? path->str : nullptr);
        if (*type == TransGuid::Scene) {
            if (!scenes.contains(p))
                return E_FAIL;
            const Record& r = scenes.value(p);
            auto* scene = static_cast<tagKXSCN*>(out);
            scene->no = r.no;
            scene->label = toWideString(r.label);
            scene->flags = r.flags;
            return S_OK;
        }
        if (*type == TransGuid::Amplifier) {
            if (!amps.contains(p))
                return E_FAIL;
            const Record& r = amps.value(p);
            auto* amp = static_cast<tagKXAMP*>(out);
            amp->no = WORD(r.no);
            amp->label = toWideString(r.label);
            amp->desc = toWideString(r.text);
            return S_OK;
        }
        return m_inner.Get(type, path, out);
    }
    HRESULT GetList(const GUID* type, tagKXSTR* path, void* out) override
    {
        if (*type != kGroupType)
            return m_inner.GetList(type, path, out);
        const QString p = wideToString(path ? path->str : nullptr);
        if (!groups.contains(p))
            return E_FAIL;
        const QStringList labels = groups.value(p);
        auto* list = static_cast<tagKXGPS*>(out);
        list->count = ULONG(labels.size());
        list->items = static_cast<tagKXGP*>(CoTaskMemAlloc(sizeof(tagKXGP) * size_t(qMax(1, int(labels.size())))));
        std::memset(list->items, 0, sizeof(tagKXGP) * size_t(labels.size()));
        for (qsizetype i = 0; i < labels.size(); ++i)
            list->items[i].label = toWideString(labels.at(i));
        return S_OK;
    }

    HRESULT Get(const GUID* key, tagKXSTR* path, int size, void* data) override
    {
        if (*key == TransGuid::DataFolder) {
            if (setupFolder.isEmpty() || !data || size != int(kxStrRecordSize))
                return E_FAIL;
            static_cast<tagKXSTR*>(data)->str = toWideString(setupFolder);
            return S_OK;
        }
        return m_inner.Get(key, path, size, data);
    }

private:
    static constexpr GUID kGroupType = {0xDDADAA08, 0x906D, 0x429C, {0xBE, 0x2F, 0xDA, 0x22, 0x77, 0x6A, 0xD1, 0x76}};
};

// One simulated device of the profile, discovered, with the project
// document in place of the manager's.
class ProjectSeqFixture : public SeqFixture {
protected:
    void startProject(const SimDeviceProfile& profile)
    {
        startSimulated(profile);
        if (HasFatalFailure())
            return;
        doc.notes.clear();
        ASSERT_TRUE(attachDocument(static_cast<IKXEventList*>(&project)));
    }

    ProjectDocument project{doc};
};
