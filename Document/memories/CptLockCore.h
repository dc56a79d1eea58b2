#pragma once
// The component-lock service of the document: whenever a component preset is
// stored in a memory or a memory is recalled, it copies the lock bits of
// every locked block of a component into the flag word of the block's
// parameters, switches off the parameter links that hold a parameter that
// has become locked, and keeps the common parameters of the component (name,
// protection and read-only bits) in step with the preset, honouring the
// memory's recall-safe marks. The clients hear one begin and one end
// notification around each such operation, so that they read the memory
// again once.
//
// Which parameters make up a block is read from the "CptLock<n>" files of the
// devices folder when the service is made; which file a model uses, and its
// common parameters, from the model's description the first time one of its
// amplifiers is worked on.
//
// Paths: "<device>/<amplifier>" is an amplifier path, "/<memory>" follows for
// a memory path; a component address is "<memory>/<component>". The root owns
// the service and calls it inside the document's update transaction; not
// thread-safe.

#include "ComBase.h"
#include "DevDesc.h"
#include "DocItem.h"
#include "KXInfo.h"
#include "KXInterfaces.h"

#include <QMap>
#include <QSet>
#include <QStringList>

#include <map>
#include <memory>

class Mem;
class MyCmnCptToAttrs;

// The lock layout of one component: block id text -> the "Prm" addresses of
// the block, in file order.
class CLockSecurity {
public:
    virtual ~CLockSecurity();
    void addBlock(const QString& id, const QStringList& prmAddresses) { m_blocks.insert(id, prmAddresses); }
    // Text order: block 10 comes before block 2.
    void blockIds(QStringList& ids) const { ids = m_blocks.keys(); }
    bool prmAddresses(const QString& id, QStringList& addresses) const;

private:
    QMap<QString, QStringList> m_blocks;
};

// The document into which a lock file is read.
class CptLockDesc : public DevDesc {
public:
    ~CptLockDesc() override;
};

// The common parameters of one device description.
class CCommonParams {
public:
    virtual ~CCommonParams();
    // Appends the role to the component key's roles and keeps its element
    // address (a later one replaces an earlier).
    void addRole(const QString& role, const QString& cptKey, const QString& element);
    void rolesOf(const QString& cptKey, QStringList& roles) const { roles = m_roles.value(cptKey); }
    // The element address under "<component key>/<role>"; null when none.
    [[nodiscard]] QString elementOf(const QString& cptKeyRole) const { return m_elements.value(cptKeyRole); }
    [[nodiscard]] QStringList componentKeys() const { return m_roles.keys(); }

private:
    QMap<QString, QStringList> m_roles;
    QMap<QString, QString> m_elements;
};

class CCptLockCore {
public:
    // Component address -> its lock layout.
    using LockMap = std::map<QString, std::unique_ptr<CLockSecurity>>;
    // Member key -> a copy of the link that holds the member.
    using SameLinkMap = std::map<QString, std::unique_ptr<KXLinkInfo>>;

    // `doc` is the document object, `devs` the device collection and `areas`
    // the area collection; none owned. Reads the lock files at once.
    CCptLockCore(IUnknown* doc, DocItem* devs, DocItem* areas);
    virtual ~CCptLockCore();
    CCptLockCore(const CCptLockCore&) = delete;
    CCptLockCore& operator=(const CCptLockCore&) = delete;

    void loadLockFiles();
    void loadLockFile(const QString& name);
    // The first registration of a description stays; "" and "0" mean none.
    void registerLockFile(const QString& description, const QString& number);
    void registerCommonParams(const QString& description, const QMap<QString, MyCmnCptToAttrs*>& holder);
    // Reads the model's description once and registers its lock file and
    // common parameters.
    void registerDescription(const QString& description);
    // The same with the model's description already read into `desc`.
    void registerDescription(const QString& description, const DevDesc& desc);
    [[nodiscard]] const LockMap* findLockDescription(const QString& lockFile) const;
    [[nodiscard]] QString ampDescription(const QString& ampPath) const;

    // A component preset stored in the memory at "<device>/<amplifier>/<memory>/<component>".
    HRESULT filterCptPreset(const QString& path, const tagKXCPT_PRESET& preset, GUID* change, bool fromDevice);
    // A recall of the amplifier at the path's first two parts.
    HRESULT filterRecall(const GUID* type, const QString& path, void* record, GUID* change);

    // The common parameters (CommonParams.cpp).
    bool applyCommonParams(const QString& description, const QString& ampPath, const GUID* type, const void* record);
    bool applyComponentCommonParams(const QString& description, const QString& ampPath, const QString& memory,
                                    const QString& component, const tagKXELM_SAFES& safeList);
    static bool findRecallSafe(const QString& component, const QString& element, const tagKXELM_SAFES& safeList,
                               bool& safe);
    bool copyParamToPreset(const QString& role, const QString& ampPath, const QString& memory, const QString& component,
                           const QString& element, QString& name, DWORD& mask);
    bool copyPresetToParam(const QString& role, const QString& ampPath, const QString& memory, const QString& component,
                           const QString& element, QString& name, DWORD& mask);

    // The link switch-off (CptLockLinks.cpp).
    void mapMemoryLinks(const QString& memoryPath, const QString& component, QMap<QString, QString>& map) const;
    void mapSameLinks(const QString& area, const QString& device, const QString& amp, SameLinkMap& map) const;
    void mapSameCptLinks(const QString& area, const QString& device, const QString& amp, SameLinkMap& map) const;
    bool deactivateMemoryLink(const QString& memoryPath, const tagKXPRM& parameter, const QMap<QString, QString>& map);
    bool deactivateSameLink(const QString& area, const QString& prmPath, const SameLinkMap& map, QSet<QString>& done);
    bool deactivateSameCptLink(const QString& area, const QString& prmPath, const SameLinkMap& map,
                               QSet<QString>& done);

private:
    struct LinkWork {
        SameLinkMap same;
        SameLinkMap sameCpt;
        QSet<QString> sameDone;
        QSet<QString> sameCptDone;
    };
    bool services();
    void notify(const GUID& event, const QString& path, int size = 0, const void* record = nullptr);
    // The device record and its area's link maps, for one operation.
    bool prepareLinkWork(const QString& device, const QString& amp, KXDevInfo& record, LinkWork& work) const;
    bool applyComponentLock(const tagKXDEV& device, const QString& ampPath, const QString& address, Mem* scratch,
                            const CLockSecurity& lock, LinkWork& work);
    bool deactivateInArea(const QString& area, const QString& prmPath, const SameLinkMap& map, QSet<QString>& done,
                          bool componentLinks);

    IUnknown* m_doc;
    KXComPtr<IKXClientServices> m_services;
    DocItem* m_devs;
    DocItem* m_areas;
    QMap<QString, QString> m_lockFiles;
    QMap<QString, std::shared_ptr<LockMap>> m_lockDescs;
    QMap<QString, std::shared_ptr<CCommonParams>> m_commonParams;
    QSet<QString> m_registered;
};
