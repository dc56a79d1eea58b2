#pragma once
// The root of the document's item tree. Every request of the event list and
// the keyed reads the client services don't answer themselves arrive here; the
// root answers some request types itself, does some work before or after
// others, and routes the rest by request type to the collection it owns.
//
// The request operations take the path as the client sent it (a tagKXSTR whose
// string may be null) and lower-case it before routing; the type key stays
// upper case. The inherited DocItem operations take an already lower-cased path
// and route plainly, without the root's own handling.
//
// Runs on the thread of the event-list caller, inside its update transaction;
// no lock of its own.

#include "DocItem.h"
#include "DocXml.h"
#include "KXInfo.h"
#include "KXInterfaces.h"
#include "KXRecords.h"
#include "LogSetup.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>
#include <QDomElement>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CCptLockCore;
class CMakeInterface;
class KXDoc;
class MySoloToAttrs;
class Mem;
class SLinkMaps;

// The collections the root routes to, in the order of its registration table.
enum class DocCollection { Devs, Users, Roles, Areas, GPLinks };

// The routed collections, handed to the root, which owns them. A collection
// left empty gets no registrations, so its request types fail like unknown ones.
struct DocCollections {
    std::unique_ptr<DocItem> devs;
    std::unique_ptr<DocItem> users;
    std::unique_ptr<DocItem> roles;
    std::unique_ptr<DocItem> areas;
    std::unique_ptr<DocItem> gpLinks;
};

class KXDocCore : public DocItem {
public:
    // `devicesFolder`: the working setup folder followed by "Devs"; the
    // collections keep their per-device files below it.
    KXDocCore(KXDoc* doc, const QString& devicesFolder, DocCollections collections = defaultCollections());
    ~KXDocCore() override;

    // The collections a new document starts with.
    static DocCollections defaultCollections();

    virtual HRESULT requestGet(const GUID* type, tagKXSTR* path, void* out);
    virtual HRESULT requestGetList(const GUID* type, tagKXSTR* path, void* out);
    virtual HRESULT requestSet(const GUID* type, tagKXSTR* path, void* record, GUID* change);
    // `batch` is passed through uncopied; the batch announces nothing.
    virtual HRESULT requestSetParams(const GUID* type, tagKXSTR* path, void* batch);
    virtual HRESULT requestInsert(const GUID* type, tagKXSTR* path, void* record, int* index, GUID* change);
    virtual HRESULT requestRemove(const GUID* type, tagKXSTR* path, void* record, GUID* change);

    // The client services' read for keys they don't answer themselves.
    virtual HRESULT getComponentData(const GUID* key, tagKXSTR* path, int size, void* out);
    // Whether the device collection reports the parameter at the path as one
    // the project keeps; false without a device collection.
    virtual bool isProjectParameter(tagKXSTR* path);

    // Keeps a counted reference (the earlier one is released).
    void setTranslator(IKXTrans* translator);
    [[nodiscard]] IKXTrans* translator() const { return m_translator.get(); }

    // The device status at the path: the first word of the status record, 0
    // when it cannot be read.
    LONG deviceStatus(tagKXSTR* path);
    // What a device-bound write does at the path: stored in the document at
    // status 0 or 1, sent to the device at 3 (online), refused otherwise.
    enum class WriteRoute { Store, Send, Refuse };
    WriteRoute writeRoute(tagKXSTR* path);
    // The device-write gate: hands `record` to the Translator's Request only
    // while the device at `path` is online (status 3); status 0 or 1 answers
    // S_OK with nothing sent; no Translator, or status 2, above 3 or below 0,
    // E_FAIL. Only the command's data size is read of `record`; the gate
    // never stores anything in the document.
    HRESULT sendToDevice(const GUID& command, const QString& path, const void* record);
    // A value as text: integers by width and sign, booleans "true"/"false",
    // floats in "%g" form, a text value itself, "" for an unknown type code.
    [[nodiscard]] static QString prmValText(const KXPRM_VAL& value);

    [[nodiscard]] const QString& devicesFolder() const { return m_devicesFolder; }
    [[nodiscard]] DocItem* collection(DocCollection which) const;
    // The project's log setup, which the root answers for directly.
    [[nodiscard]] LogSetup* logSetup() const { return m_logSetup.get(); }
    // The component databases registered when the root was built, created
    // and asked on the first call.
    [[nodiscard]] CMakeInterface* makeInterface() const;
    // The component-lock service around presets and recalls.
    [[nodiscard]] CCptLockCore* cptLockCore() const { return m_cptLock.get(); }
    // The scene-link items waiting for their scene.
    [[nodiscard]] SLinkMaps* sLinkMaps() const { return m_sLinkMaps.get(); }
    // The current selection shared by every client; the null GUID selects
    // nothing. A new project starts in its default area (the null GUID
    // without an area collection). The setter announces nothing.
    [[nodiscard]] const GUID& currentArea() const { return m_currentArea; }
    [[nodiscard]] const GUID& currentDevice() const { return m_currentDevice; }
    [[nodiscard]] const GUID& currentAmp() const { return m_currentAmp; }
    [[nodiscard]] const GUID& currentUser() const { return m_currentUser; }
    void setCurrentArea(const GUID& area) { m_currentArea = area; }

    // Registers the description of the amplifier (or, with the null GUID's
    // text as `amp`, of the device itself) with the component locks, and
    // makes the solo items it names in the area. Keys are lower-case GUID
    // texts; `description` is a model name of the devices folder.
    HRESULT registerAmplifier(const QString& area, const QString& device, const QString& amp,
                              const QString& description);
    // registerAmplifier for every amplifier of every device, as after a
    // project's devices are loaded; single failures are skipped.
    HRESULT registerAllAmplifiers();

    // ---- state and persistence (KXDocCoreState.cpp) -------------------------------------
    // Empties the collections (the roles return to the five defaults, the log
    // setup to its defaults) and zeroes the selection and the auto-login.
    HRESULT clear();
    // The built-in administrator and the default area, which becomes current.
    HRESULT initDefaults();
    // Append the root's sections of the project file under `parent`:
    // "AppInfomation", "AreaMap", "DeviceMap", "RoleMap" and "Logsetup";
    // respectively "UserMap" and "AutoLogin". E_FAIL when a collection fails.
    HRESULT saveAppInfo(QDomElement& parent);
    HRESULT saveUserInfo(QDomElement& parent);
    // Read the children of the section element back; the first failing
    // collection ends the walk with E_FAIL, what was read before it stays.
    // With ReadElements::Release each child, and each device of the device
    // map, leaves the section once it is read.
    HRESULT loadAppInfo(const QDomElement& section, docxml::ReadElements elements = docxml::ReadElements::Keep);
    HRESULT loadUserInfo(const QDomElement& section);
    // Whether loadAppInfo would take the section's areas and device map, and
    // loadUserInfo its users, checked before the document is emptied for
    // them; `error` says why not. A section without them is refused: every
    // save writes them.
    bool checkAppInfo(const QDomElement& section, QString& error) const;
    static bool checkUserInfo(const QDomElement& section, QString& error);
    [[nodiscard]] const GUID& autoLoginUser() const { return m_autoLoginUser; }
    [[nodiscard]] LONG autoLoginFlags() const { return m_autoLoginFlags; }

    // The routing form of a client path: null gives the empty text; lower case.
    static QString preparePath(const tagKXSTR* path);

    // A memory engine's report of the parameters it changed ({DE225195},
    // path the memory's): while a parameter write is in progress, the values
    // a component's logic derived from it are kept, to go to the device with
    // the write.
    void noteEngineReport(const tagKXSTR* path, const void* list);

    // The operations a request type can arrive with, as the root's table keys them.
    enum class Op { Get, GetList, Set, SetParams, Insert, Remove, ComponentData };

private:
    // The request word that asks the device collection for a stored
    // parameter (its value only).
    static constexpr DWORD readStoredValue = 0x10;

    // The bytes of data that a command sends to the Translator; 0 for a
    // command without data.
    [[nodiscard]] static int requestDataSize(const GUID& command);
    // One solo item per entry, in key order, from the parameter's current
    // value; an unreadable parameter ends the pass with S_OK, a refused
    // insert with E_FAIL.
    HRESULT createSoloItems(const QString& area, const QString& device, const QString& amp, const MySoloToAttrs& solo);

    void registerRequestTypes();
    // A document starts as a new project.
    void startNewProject() override;
    // Every collection the root has, in registration order.
    void forEachCollection(const std::function<void(DocItem&)>& tell);
    // One request as the root's table hands it to a handler. `record` is the
    // out buffer of reads and the batch of SetParams; `size` belongs to
    // component reads.
    struct Request {
        Op op;
        const GUID* type;
        tagKXSTR* path;
        void* record;
        int* index = nullptr;
        GUID* change = nullptr;
        int size = 0;
    };
    using Handler = HRESULT (KXDocCore::*)(Request&);
    struct Rule;
    static const std::vector<Rule>& rules();
    static Handler handlerFor(Op op, const GUID* type);

    HRESULT dispatch(Request& request);
    // To the collection registered for the type, with the path lower-cased.
    HRESULT route(Request& request);
    HRESULT getLogSetup(Request& request);
    HRESULT setLogSetup(Request& request);
    HRESULT setRecallVariant(Request& request);
    HRESULT setSceneStoreRecall(Request& request);
    HRESULT setAreaOffset(Request& request);
    HRESULT setSoloParams(Request& request);
    HRESULT insertArea(Request& request);
    HRESULT removeArea(Request& request);
    HRESULT removeDeviceOrAmp(Request& request);
    HRESULT setDevice(Request& request);
    HRESULT insertDevice(Request& request);
    HRESULT insertAmplifier(Request& request);
    void registerDeviceInArea(const tagKXDEV& device);
    // What a registration pass keeps of each model's description, by model
    // name, so that a model shared by several amplifiers is read once.
    struct ParsedModel;
    using ModelCache = QMap<QString, ParsedModel>;
    HRESULT registerAmplifier(const QString& area, const QString& device, const QString& amp,
                              const QString& description, ModelCache& models);
    // registerAmplifier for every amplifier of the device, in the area `area`.
    void registerAmplifiersOf(const QString& area, const tagKXDEV& device, ModelCache& models);
    // Applies the solo or release values of the area's solo items, then
    // stores the solo state.
    HRESULT writeSolo(Request& request);
    HRESULT resetAreas(Request& request);
    // Runs `store` for a device that is offline and sends `command` with the
    // path as it came to one that is online; see writeRoute.
    HRESULT storeOrSend(Request& request, Handler store, const GUID& command);
    // sendToDevice past its status gate, for callers that found the device
    // online themselves: a second status read per write is what it saves.
    HRESULT requestToTranslator(const GUID& command, const QString& path, const void* record);
    // A parameter write goes to the device (when online) and into the
    // document, and likewise to every parameter ganged with it.
    HRESULT setParameter(Request& request);
    HRESULT setReceivedParameter(Request& request);
    // Announces the parameter as the memory at the parameter path's first
    // three parts now holds it ({DE225195}, a list of one record), as the
    // memory engines announce the changes they make on their own. Nothing
    // when it cannot be read.
    void announceParameter(const QString& path, const KXPRM_ID& id);
    // Batch steps: through the gate, then into the device collection without
    // a change notification; written only when the stored value differs.
    void writeBatchParameter(const QString& path, tagKXPRM& record);
    void writeParameterIfChanged(const QString& path, tagKXPRM& record);
    // Stores a parameter write in the document; when the memory took it,
    // sends it through the gate, then what the component's logic derived
    // from it (the engine's report of the write). `path` is the parameter's
    // full path.
    HRESULT storeWithDerived(const QString& path, const tagKXPRM& written, const std::function<HRESULT()>& store);
    struct DerivedCapture {
        QString memory; // lower case
        std::vector<tagKXPRM> records;
    };
    DerivedCapture* m_derived = nullptr;
    // After a write the memory took: the parameters its amplifier's model
    // keeps in step with the written one (the description's "Mirror" pairs)
    // take the value the memory now holds, each written, sent and announced
    // as the written one is, so that a component whose logic reads its own
    // copy of a setting follows the one the user set.
    void writeFollowers(const QString& path, const tagKXPRM& written);
    // The pairs of each model, read once per model; made by the first write
    // (KXDocCoreWrite.cpp).
    struct MirrorCache;
    std::shared_ptr<MirrorCache> m_mirrors;
    int m_followDepth = 0;
    // Tells the area `area` that the device or amplifier at the
    // lower-case `path` leaves it.
    void purgeFromArea(const GUID& type, const GUID& area, const QString& path, void* record);
    HRESULT insertScene(Request& request);
    // Presets and the component-preset work memory (KXDocCorePresets.cpp).
    HRESULT setCptPreset(Request& request);
    HRESULT setElmPreset(Request& request);
    HRESULT storeElmPreset(Request& request);
    HRESULT setPresetWorkItem(Request& request);
    HRESULT applyCptPreset(Request& request);
    // A parameter write flagged for the work memory; `kind` 0 or 1 types a
    // memory made for it.
    HRESULT writeToPresetWork(const QString& path, const tagKXPRM& record, DWORD kind);
    // Scenes and the scene clipboard (KXDocCoreScenes.cpp).
    HRESULT setScene(Request& request);
    HRESULT removeScene(Request& request);
    HRESULT storeAllCurrentScenes(Request& request);
    HRESULT clipboardScene(Request& request);
    // `amp` is null when the amplifier could not be read.
    HRESULT copySceneToClipboard(const QString& scenePath, const tagKXAMP* amp);
    HRESULT pasteSceneFromClipboard(const QString& scenePath, const tagKXAMP& amp, const tagKXSCN& request);
    HRESULT getClipboardModel(Request& request);
    void clearClipboard();
    // The file path with every part the document numbers replaced by its
    // folder index, as the data folders below the device data folder are named.
    QString numberedPath(const QString& path) const;
    // <device data folder>/<amplifier path>/<memory>, numbered.
    QString sceneDataFolder(const QString& ampPath, DWORD memory) const;
    HRESULT setRecall(Request& request);
    HRESULT insertSceneLinkItem(Request& request);
    HRESULT componentDatabase(Request& request);
    HRESULT memoryEngine(Request& request);
    // The default area of a new project, made current and known to every user.
    void createDefaultArea();
    HRESULT getAutoLogin(Request& request);
    HRESULT setAutoLogin(Request& request);
    HRESULT getCustomPanel(Request& request);

    // The current selection (KXDocCoreSelection.cpp). A read fills the parts
    // the caller flags in `current` with deep copies; a write moves the
    // flagged selections, then hands the record to the collection part.
    HRESULT getCurrentState(Request& request);
    HRESULT setCurrentState(Request& request);

    // Link routes and the spreading of linked values (KXDocCoreLinks.cpp).
    // `status` is the device status of the request path.
    HRESULT insertLink(Request& request);
    HRESULT removeLink(Request& request);
    HRESULT setLink(Request& request);
    bool afterLinkSet(const QString& path, const tagKXLINK& link, LONG status);
    bool afterLinkInsert(const GUID& type, const QString& path, const void* record, LONG status);
    bool storedLinkMatches(DWORD mask, const QString& path, DWORD number);
    bool spreadLinkValue(const tagKXLINK_ITEMS& items, const tagKXLINK& link, LONG status);
    bool spreadOverLinks(DWORD mask, const QString& path, const tagKXLINK& link, LONG status, bool refresh);
    bool fillNewLinkItem(const QString& linkPath, const tagKXLINK_ITEM& item, LONG status);
    bool refreshLinkItemByKey(const QString& linkPath, const tagKXLINK_ITEM& reference, LONG status);
    // The source's stored value, written to the parameter `target` of the
    // source's component: sent while online, stored otherwise.
    bool writeLinkedValue(const tagKXLINK_ITEM& source, const KXPRM_ID& target, LONG status);

    // The link a parameter belongs to (KXDocCoreLinks.cpp): area links
    // first, then same-component links, then the device's own links. The
    // out record is written only when one is found.
    HRESULT getLinkOfParameter(Request& request);
    QString areaOfPath(const QString& path);
    // `area` is the lower-case area key of the parameter's device.
    bool findInAreaLinks(const QString& area, const QString& target, tagKXLINK* out);
    bool findInComponentLinks(const QString& area, const QString& target, tagKXLINK* out);
    bool findInDeviceLinks(const QString& target, tagKXLINK* out);

    KXDoc* m_doc;
    QString m_devicesFolder;
    DocCollections m_collections;
    KXComPtr<IKXTrans> m_translator;
    std::unique_ptr<LogSetup> m_logSetup = std::make_unique<LogSetup>(this);
    // The databases' subkeys as listed when the root was built; the
    // discovery is made from them when first needed.
    QStringList m_componentDatabases;
    QStringList m_cardDatabases;
    mutable std::unique_ptr<CMakeInterface> m_makeInterface;
    // The Translator's threads ask the document too: the first of them makes it.
    mutable std::once_flag m_makeInterfaceOnce;
    std::unique_ptr<CCptLockCore> m_cptLock;
    std::unique_ptr<SLinkMaps> m_sLinkMaps;
    GUID m_currentArea{};
    GUID m_currentDevice{};
    GUID m_currentAmp{};
    GUID m_currentUser{};
    // The scene clipboard: the model of the amplifier copied from (empty when
    // nothing is copied), the scene and its data files by memory number.
    QString m_clipboardModel;
    KXScnInfo m_clipboardScene;
    QMap<DWORD, QByteArray> m_clipboardData;
    // The component-preset work memory; null while no preset edit is under way.
    std::unique_ptr<Mem> m_presetWork;
    GUID m_autoLoginUser{};
    LONG m_autoLoginFlags = 0;
};
