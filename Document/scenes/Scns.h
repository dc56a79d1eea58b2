#pragma once
// The scenes of one amplifier, keyed by the lower-case scene GUID text, and
// the list of the amplifier's scene memories (the memories whose storage in
// the description is "scn", in id-text order). The amplifier creates the
// collection empty and fills it once: from the model's preset scenes when it
// is new, from the project file when it is read. Store, recall and removal
// work on the amplifier's memories, which the amplifier passes in.
//
// Not thread-safe: called inside the document's update transaction.

#include "DocObjMap.h"
#include "Scn.h"

#include <QDomElement>
#include <QStringList>

class Mems;
class IUnknown;

// What a scene store or recall carries below the device: the device's GUID,
// then the caller's scene record. Travels in a record area.
struct KXSceneRequest {
    GUID device;
    tagKXSCN scene;
};
static_assert(sizeof(KXSceneRequest) <= kxRecordAreaSize, "a scene request fits a record area");

class Scns : public DocItem, public DocObjMap<Scn, tagKXSCN> {
public:
    Scns() = default;
    ~Scns() override;

    HRESULT Get(const GUID* type, const QString& path, void* out) override;
    HRESULT GetList(const GUID* type, const QString& path, void* out) override;
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override;
    HRESULT Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change) override;
    HRESULT Remove(const GUID* type, const QString& path, void* record, GUID* change) override;
    using DocItem::Broadcast;

    // The preset scenes of a new amplifier: `ampDesc` names the amplifier's
    // description, `ampPath` is "<device id>/<amplifier id>" and `ampFolder`
    // its data folder (Mem::amplifierFolder). The scene memories
    // come from the amplifier's description, the scenes from its device's; each
    // scene's preset file of each scene memory is copied from
    // Devices/Presets/<ampDesc>/<memory> into the memory's folder. `startup`
    // receives the startup scene's id (null when there is none). A scene whose
    // preset file is missing for any scene memory is left out, and the others
    // are still entered. False when the
    // host lacks the document's interfaces or a scene cannot be entered.
    bool loadPresets(IUnknown* host, const QString& ampDesc, const QString& ampPath, const QString& ampFolder,
                     GUID& startup);

    HRESULT storeScene(const QString& key, const KXSceneRequest& request, Mems* mems);
    HRESULT recallScene(const QString& key, const KXSceneRequest& request, Mems* mems);
    // Deletes the data files of the scene's items (failures passed over) and
    // the scene; E_FAIL when it is missing.
    HRESULT removeScene(const QString& key, Mems* mems, GUID* change);
    HRESULT removeAllScenes(Mems* mems, GUID* change);

    [[nodiscard]] bool isSceneMemory(const QString& memoryPath) const;
    [[nodiscard]] const QStringList& sceneMemories() const { return m_sceneMems; }
    HRESULT saveRecallSafe(const QString& folder, Mems* mems) const;
    HRESULT loadRecallSafe(const QString& folder, Mems* mems) const;

    // The "SceneMap" section: a "Scene" per scene in key order.
    bool writeXml(QDomElement& sceneMap) const;
    // Reads every "Scene" child; the first one with an unreadable "ID" or a
    // "Data" that is no plain file name stops the reading with E_FAIL.
    HRESULT readXml(const QDomElement& sceneMap, const QString& ampDesc);
    // Whether readXml would take the section; `error` says why not.
    static bool checkXml(const QDomElement& sceneMap, QString& error);
    // The ids of the model's memories that keep scenes: those whose
    // recall-safe files an amplifier with a "SceneMap" reads at the open.
    [[nodiscard]] static QStringList sceneMemoriesOf(const QString& ampDesc);

private:
    void addSceneMemories(const QString& ampDesc);
    HRESULT readScene(const QDomElement& element);

    QStringList m_sceneMems;
};
