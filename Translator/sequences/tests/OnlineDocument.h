#pragma once
// The manager's document double with what the online synchronisation reads
// and writes besides: the data folder, amplifier records, the current scene,
// parameter records, scenes and card components, and the marks it writes.
// Everything else goes to the FakeDocument it wraps.

#include "WrappedDocument.h"

#include <CommandGuids.h>
#include <GuidPath.h>
#include <KXInfo.h>
#include <TranslatorGuids.h>

#include <QList>
#include <QMap>
#include <QString>

#include <cstring>
#include <functional>
#include <optional>

namespace onlinedoc {

KX_DEFINE_GUID(kCurrentStateType, 0x9FAECFC0, 0xD809, 0x4FD5, 0x94, 0x0D, 0xE2, 0x21, 0xDD, 0xC2, 0xF5, 0x10);
KX_DEFINE_GUID(kParameterType, 0x9C355F33, 0x02E1, 0x4979, 0xB3, 0x76, 0x64, 0xF1, 0x98, 0xBC, 0x53, 0x68);
KX_DEFINE_GUID(kSynchronizingType, 0xC4902005, 0xE63A, 0x46EF, 0xA7, 0xB0, 0xE4, 0xB7, 0x02, 0x97, 0xA9, 0xC8);
KX_DEFINE_GUID(kEditMarkType, 0xD28B127A, 0x5D8C, 0x4112, 0xBB, 0x87, 0x4D, 0x9B, 0x5A, 0xCB, 0x7B, 0x54);
KX_DEFINE_GUID(kRecallMaskType, 0x6B107615, 0x97DF, 0x4C14, 0xB3, 0xED, 0x13, 0xA6, 0x6A, 0x1F, 0x94, 0x97);
KX_DEFINE_GUID(kElementPresetType, 0x0042C7A4, 0x2666, 0x4631, 0xAB, 0x50, 0xE4, 0x86, 0x1A, 0x42, 0xD8, 0xA9);

} // namespace onlinedoc

class OnlineDocument final : public WrappedDocument {
public:
    struct Write {
        GUID type{};
        QString path;
        quint32 value = 0;
    };

    explicit OnlineDocument(FakeDocument& inner) : WrappedDocument(inner) {}

    HRESULT Get(const GUID* type, tagKXSTR* path, void* out) override
    {
        const QString p = wideToString(path ? path->str : nullptr);
        if (const std::optional<HRESULT> own = getOverride ? getOverride(*type, p, out) : std::nullopt)
            return *own;
        if (*type == onlinedoc::kElementPresetType)
            return getElementPreset(p, static_cast<tagKXELM_PRESET*>(out));
        if (*type == TransGuid::Amplifier) {
            if (!ampLabels.contains(lastPathPart(p)))
                return E_FAIL;
            static_cast<tagKXAMP*>(out)->label = toWideString(ampLabels.value(lastPathPart(p)));
            return S_OK;
        }
        if (*type == onlinedoc::kEditMarkType) {
            if (failEditMarks)
                return E_FAIL;
            const quint32 mark = editMarks.value(p);
            std::memcpy(out, &mark, sizeof mark);
            return S_OK;
        }
        // The current scene; the connection's reads of the user go on.
        if (*type == onlinedoc::kCurrentStateType && static_cast<tagKXCUR*>(out)->flags == 16) {
            static_cast<tagKXCUR*>(out)->scn.no = currentScene;
            return S_OK;
        }
        if (*type == onlinedoc::kParameterType) {
            if (static_cast<tagKXPRM*>(out)->select != 16)
                return E_INVALIDARG;
            KXPRM_VAL& value = static_cast<tagKXPRM*>(out)->vals[kxPrmValueSlot];
            const QString id = p.section(QLatin1Char('/'), 1);
            if (texts.contains(id)) {
                value.type = 11;
                value.value.str = toWideString(texts.value(id));
            } else {
                value.type = 6;
                value.value.u32 = numbers.value(id);
            }
            return S_OK;
        }
        return m_inner.Get(type, path, out);
    }

    HRESULT GetList(const GUID* type, tagKXSTR* path, void* out) override
    {
        if (keepsScenes && (*type == TransGuid::Scene || *type == TransGuid::SceneItem))
            return keptSceneList(*type, wideToString(path ? path->str : nullptr), out);
        if (*type == TransGuid::Scene) {
            auto* list = static_cast<KXRecordList<tagKXSCN>*>(out);
            list->count = ULONG(scenes.size());
            list->items =
                static_cast<tagKXSCN*>(CoTaskMemAlloc(sizeof(tagKXSCN) * size_t(qMax(1, int(scenes.size())))));
            std::memset(list->items, 0, sizeof(tagKXSCN) * size_t(scenes.size()));
            int i = 0;
            for (auto it = scenes.cbegin(); it != scenes.cend(); ++it, ++i) {
                CoCreateGuid(&list->items[i].id);
                list->items[i].no = it.key();
                list->items[i].label = toWideString(it.value());
            }
            return S_OK;
        }
        if (*type == TransGuid::SceneItem) {
            auto* list = static_cast<KXRawList*>(out);
            list->count = 0;
            list->items = nullptr;
            return S_OK;
        }
        if (*type == TransGuid::Component) {
            auto* list = static_cast<KXRecordList<tagKXCPT>*>(out);
            list->count = ULONG(cardTypes.size());
            list->items =
                static_cast<tagKXCPT*>(CoTaskMemAlloc(sizeof(tagKXCPT) * size_t(qMax(1, int(cardTypes.size())))));
            std::memset(list->items, 0, sizeof(tagKXCPT) * size_t(cardTypes.size()));
            for (int i = 0; i < cardTypes.size(); ++i)
                list->items[i].dbType = toWideString(cardTypes.at(i));
            return S_OK;
        }
        return m_inner.GetList(type, path, out);
    }

    HRESULT Set(const GUID* type, tagKXSTR* path, const void* in) override
    {
        FakeDocument::readRecordArea(in);
        if (const std::optional<HRESULT> own =
                setOverride ? setOverride(*type, wideToString(path ? path->str : nullptr), in) : std::nullopt)
            return *own;
        if (*type == onlinedoc::kRecallMaskType) {
            quint32 mask = 0;
            std::memcpy(&mask, in, sizeof mask);
            recallMasks.insert(wideToString(path ? path->str : nullptr), mask);
            return S_OK;
        }
        if (*type == onlinedoc::kCurrentStateType && static_cast<const tagKXCUR*>(in)->flags == 16) {
            const tagKXCUR* current = static_cast<const tagKXCUR*>(in);
            currentStateWrites.append(
                {wideToString(path ? path->str : nullptr), current->scn.no, wideToString(current->scn.label)});
            return S_OK;
        }
        if (keepsScenes && *type == TransGuid::Scene)
            return setKeptScene(wideToString(path ? path->str : nullptr), *static_cast<const tagKXSCN*>(in));
        if (*type == onlinedoc::kSynchronizingType) {
            if (failMarks)
                return E_FAIL;
            quint32 value = 0;
            std::memcpy(&value, in, sizeof value);
            writes.append({*type, wideToString(path ? path->str : nullptr), value});
            return S_OK;
        }
        if (*type == onlinedoc::kEditMarkType) {
            if (failEditMarks)
                return E_FAIL;
            quint32 value = 0;
            std::memcpy(&value, in, sizeof value);
            editMarks.insert(wideToString(path ? path->str : nullptr), value);
            writes.append({*type, wideToString(path ? path->str : nullptr), value});
            return S_OK;
        }
        if (*type == TransGuid::Amplifier) {
            const QString key = lastPathPart(wideToString(path ? path->str : nullptr));
            if (!ampLabels.contains(key))
                return E_FAIL;
            ampLabels.insert(key, wideToString(static_cast<const tagKXAMP*>(in)->label));
            return S_OK;
        }
        return m_inner.Set(type, path, in);
    }

    HRESULT Get(const GUID* key, tagKXSTR* path, int size, void* data) override
    {
        if (*key == TransGuid::DataFolder) {
            static_cast<tagKXSTR*>(data)->str = toWideString(dataFolder);
            return S_OK;
        }
        // The application's language, the one preference the synchronisation reads.
        if (*key == CommandGuid::Preference && size == int(sizeof(tagKXPREFERENCE))
            && static_cast<tagKXPREFERENCE*>(data)->kind == CommandGuid::LanguagePreference) {
            if (!language)
                return E_FAIL;
            static_cast<tagKXPREFERENCE*>(data)->value.type = 6;
            static_cast<tagKXPREFERENCE*>(data)->value.value.u32 = *language;
            return S_OK;
        }
        return m_inner.Get(key, path, size, data);
    }
    // A unit's new status is taken, as the document itself does.
    HRESULT Notify(const GUID* key, tagKXSTR* path, int size, void* data) override
    {
        if (*key == TransGuid::DeviceStatus && data)
            m_inner.statuses.insert(wideToString(path ? path->str : nullptr), *static_cast<const quint32*>(data));
        return m_inner.Notify(key, path, size, data);
    }

    // The data folder text ("" fails the start), amplifier labels by unit
    // key, the current scene, parameter values by "unit key/memory/id"
    // (texts or numbers; any other reads as the number 0), scene labels by
    // number, and the database types of the card components.
    QString dataFolder;
    QMap<QString, QString> ampLabels;
    DWORD currentScene = 0;
    QMap<QString, QString> texts;
    QMap<QString, quint32> numbers;
    QMap<DWORD, QString> scenes;
    QStringList cardTypes;
    bool failMarks = false;
    QList<Write> writes;
    // The application's language (none fails its read) and the units' edit
    // marks by "manager/unit key"; marks not set read 0.
    std::optional<quint32> language = 1;
    QMap<QString, quint32> editMarks;
    bool failEditMarks = false;

    // Element presets by path ("manager/unit/memory key/memory/element"):
    // what a read for a device gets, and what the devices' presets posted.
    HRESULT getElementPreset(const QString& path, tagKXELM_PRESET* out)
    {
        const auto found = elementPresets.constFind(path);
        if (found == elementPresets.cend())
            return E_FAIL;
        out->preset.size = DWORD(found->size());
        out->preset.data = static_cast<BYTE*>(CoTaskMemAlloc(size_t(qMax<qsizetype>(found->size(), 1))));
        std::memcpy(out->preset.data, found->constData(), size_t(found->size()));
        return S_OK;
    }
    HRESULT PostReceived(const GUID* type, tagKXSTR* path, int size, void* data) override
    {
        if (*type == onlinedoc::kElementPresetType && size == int(kxElmPresetRecordSize) && data) {
            const auto* record = static_cast<const tagKXELM_PRESET*>(data);
            postedElements.insert(
                wideToString(path ? path->str : nullptr),
                QByteArray(reinterpret_cast<const char*>(record->preset.data), qsizetype(record->preset.size)));
            // The FakeDocument would take a record of this size for a scene
            // and read its preset bytes as the scene's label.
            return m_inner.receivedResult;
        }
        return m_inner.PostReceived(type, path, size, data);
    }
    QMap<QString, QByteArray> elementPresets;
    QMap<QString, QByteArray> postedElements;
    // The recall masks posted, by unit path.
    QMap<QString, quint32> recallMasks;

    // With keepsScenes the scenes are the FakeDocument's own (scenes and
    // sceneItems, stable ids), which the scene tables read and remake.
    bool keepsScenes = false;
    HRESULT Remove(const GUID* type, tagKXSTR* path, const void* in) override
    {
        FakeDocument::readRecordArea(in);
        if (!keepsScenes || *type != TransGuid::Scene)
            return m_inner.Remove(type, path, in);
        const QString p = wideToString(path ? path->str : nullptr);
        const qsizetype before = m_inner.scenes.size();
        m_inner.scenes.removeIf(
            [&p](const FakeDocument::Scene& s) { return s.unit + QLatin1Char('/') + guidToString(s.id) == p; });
        if (m_inner.scenes.size() == before)
            return E_FAIL;
        // A scene goes with its presets, as in the document.
        m_inner.sceneItems.removeIf([&p](const auto& item) { return item.key().startsWith(p + QLatin1Char('/')); });
        return S_OK;
    }
    HRESULT keptSceneList(const GUID& type, const QString& path, void* out)
    {
        if (type == TransGuid::Scene) {
            KXStrInfo unit(path);
            return m_inner.GetList(&type, unit.record(), out);
        }
        QList<QPair<quint32, QString>> items;
        for (auto it = m_inner.sceneItems.cbegin(); it != m_inner.sceneItems.cend(); ++it) {
            if (it.key().startsWith(path + QLatin1Char('/')))
                items.append(it.value());
        }
        auto* list = static_cast<KXRecordList<tagKXSCN_ITEM>*>(out);
        list->count = ULONG(items.size());
        list->items =
            static_cast<tagKXSCN_ITEM*>(CoTaskMemAlloc(sizeof(tagKXSCN_ITEM) * size_t(qMax(1, int(items.size())))));
        for (int i = 0; i < items.size(); ++i)
            list->items[i] = {items.at(i).first, toWideString(items.at(i).second)};
        return S_OK;
    }
    HRESULT setKeptScene(const QString& path, const tagKXSCN& scene)
    {
        for (FakeDocument::Scene& s : m_inner.scenes) {
            if (s.unit + QLatin1Char('/') + guidToString(s.id) == path) {
                s.no = scene.no;
                s.label = wideToString(scene.label);
                s.flags = scene.flags;
                return S_OK;
            }
        }
        return E_FAIL;
    }
    // Every write of the current scene: unit path, scene number and label.
    struct CurrentSceneWrite {
        QString path;
        quint32 no = 0;
        QString label;
    };
    QList<CurrentSceneWrite> currentStateWrites;

    // A test's own answers to record reads and writes, asked before the
    // double's; nullopt passes the call on.
    std::function<std::optional<HRESULT>(const GUID& type, const QString& path, void* out)> getOverride;
    std::function<std::optional<HRESULT>(const GUID& type, const QString& path, const void* in)> setOverride;
};
