/*
 * Carries the lock bits of component presets into the flag words of the parameters in each block,
 * when a preset is stored or a memory recalled. The constructor reads the lock files into
 * m_lockDescs; registering a description fills m_lockFiles, which tells which of those layouts
 * applies, so both filters register before they look anything up. A preset store works out the new
 * locks in a scratch memory and applies them before the preset is written, while a recall applies
 * them afterwards from the devices' own state.
 */
#include "CptLockCore.h"

#include "DescAttrMaps.h"
#include "DeviceGuids.h"
#include "DocLog.h"
#include "FolderFunctions.h"
#include "LinkRecords.h"
#include "Mem.h"
#include "MemoryGuids.h"
#include "PrmValue.h"
#include "SceneGuids.h"

#include <QDir>

#include <cstring>

namespace {

// The select word that asks a component preset read for everything.
constexpr DWORD kWholePreset = 7;
// The part selector that reads and writes a parameter's flag word.
constexpr DWORD kFlagWord = 256;
// The low bit takes the lower bit of a block's pair in the lock mask and the high bit the upper
// one; the two are always replaced together.
constexpr DWORD kLockBitLow = 0x1000;
constexpr DWORD kLockBitHigh = 0x2000;
// Field 6 of a description's device key names its lock file.
constexpr int kLockNumberField = 6;

} // namespace

CLockSecurity::~CLockSecurity() = default;

// An unknown block gives false and leaves `addresses` untouched.
bool CLockSecurity::prmAddresses(const QString& id, QStringList& addresses) const
{
    const auto it = m_blocks.constFind(id);
    if (it == m_blocks.constEnd())
        return false;
    addresses = it.value();
    return true;
}

CptLockDesc::~CptLockDesc() = default;

// The client services aren't fetched here; services() asks the document for them on first need.
CCptLockCore::CCptLockCore(IUnknown* doc, DocItem* devs, DocItem* areas) : m_doc(doc), m_devs(devs), m_areas(areas)
{
    loadLockFiles();
}

CCptLockCore::~CCptLockCore() = default;

void CCptLockCore::loadLockFiles()
{
    const QDir folder(devicesDirPath());
    // File names are matched with case: a "cptlock1" is not a lock file.
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        if (name.startsWith(QLatin1String("CptLock")))
            loadLockFile(name);
    }
}

// A file that yields no component addresses isn't entered, so findLockDescription returns null for
// it and a preset or recall goes through without lock work.
void CCptLockCore::loadLockFile(const QString& name)
{
    CptLockDesc desc;
    desc.load(deviceFilePath(name));
    QStringList addresses;
    if (!getCptAddresses(desc, addresses) || addresses.isEmpty())
        return;
    auto map = std::make_shared<LockMap>();
    for (const QString& address : addresses) {
        auto lock = std::make_unique<CLockSecurity>();
        QMap<QString, QString> labels;
        getBlockLabels(desc, address, labels);
        for (auto it = labels.constBegin(); it != labels.constEnd(); ++it) {
            QStringList prms;
            getBlockPrmAddresses(desc, address, it.key(), prms);
            lock->addBlock(it.key(), prms);
        }
        (*map)[address] = std::move(lock);
    }
    // The map holds unique_ptr values and can't be copied, while QMap needs copyable values, hence
    // the shared_ptr. Loading the same name again replaces the layout and invalidates pointers
    // handed out by findLockDescription.
    m_lockDescs.insert(name, map);
}

void CCptLockCore::registerLockFile(const QString& description, const QString& number)
{
    if (m_lockFiles.contains(description) || number.isEmpty() || number == QLatin1String("0"))
        return;
    // The text must equal the file name used as key in m_lockDescs, case included: number "12"
    // looks for "CptLock12".
    m_lockFiles.insert(description, QStringLiteral("CptLock%1").arg(number));
}

void CCptLockCore::registerDescription(const QString& description)
{
    // Tested before loading so that a known description doesn't cost a file read; the overload
    // tests again because it can be called directly.
    if (description.isEmpty() || m_registered.contains(description))
        return;
    DevDesc desc;
    desc.load(deviceFilePath(description));
    registerDescription(description, desc);
}

void CCptLockCore::registerDescription(const QString& description, const DevDesc& desc)
{
    if (description.isEmpty() || m_registered.contains(description))
        return;
    // Marked before parsing, so a description without a device key or common parameters isn't
    // tried again.
    m_registered.insert(description);
    QString key;
    // Fields count from zero, so this is the seventh: "a/b/c/d/e/f/12" gives "12".
    if (desc.deviceKey(key))
        registerLockFile(description, key.section(QLatin1Char('/'), kLockNumberField, kLockNumberField));
    QMap<QString, MyCmnCptToAttrs*> common;
    if (getCmnCptAttrs(desc, common))
        registerCommonParams(description, common);
    // registerCommonParams has copied what it needs, and the objects are freed even when it wasn't
    // called.
    qDeleteAll(common);
}

const CCptLockCore::LockMap* CCptLockCore::findLockDescription(const QString& lockFile) const
{
    const auto it = m_lockDescs.constFind(lockFile);
    return it == m_lockDescs.constEnd() ? nullptr : it.value().get();
}

// A failed read gives a null string, which registerDescription ignores.
QString CCptLockCore::ampDescription(const QString& ampPath) const
{
    KXAmpInfo amp;
    if (!m_devs || FAILED(m_devs->Get(&DocGuid::Amplifier, ampPath.toLower(), amp.record())))
        return QString();
    return wideToString(amp.record()->desc);
}

// A successful query is kept for later calls; after a failure the next call tries again.
bool CCptLockCore::services()
{
    if (!m_services && m_doc)
        m_doc->QueryInterface(IID_IKXClientServices, m_services.putVoid());
    return bool(m_services);
}

// Uses m_services without a test, so services() must have succeeded first. The event is copied
// because Notify takes a non-const pointer.
void CCptLockCore::notify(const GUID& event, const QString& path, int size, const void* record)
{
    KXStrInfo text(path);
    GUID key = event;
    m_services->Notify(&key, text.record(), size, const_cast<void*>(record));
}

// On failure both link maps stay empty.
bool CCptLockCore::prepareLinkWork(const QString& device, const QString& amp, KXDevInfo& record, LinkWork& work) const
{
    if (!m_devs || FAILED(m_devs->Get(&DocGuid::Device, device, record.record())))
        return false;
    const QString area = guidToString(record.record()->area).toLower();
    mapSameLinks(area, device, amp, work.same);
    mapSameCptLinks(area, device, amp, work.sameCpt);
    return true;
}

// Order matters: the locks are computed and applied, the preset is stored, and the common
// parameters follow from the stored preset. The error returns all come before the begin
// notification and leave the devices' preset unwritten.
HRESULT CCptLockCore::filterCptPreset(const QString& path, const tagKXCPT_PRESET& preset, GUID* change, bool fromDevice)
{
    if (!services())
        return E_FAIL;
    KXCptPresetInfo readBack;
    readBack.record()->number = preset.number;
    readBack.record()->select = kWholePreset;
    bool readBackValid = false;

    // The lower-case path serves lookups and device access; the notifications carry the caller's
    // spelling.
    const QString lower = path.toLower();
    const QString device = pathPart(lower, 0);
    const QString amp = pathPart(lower, 1);
    const QString memory = pathPart(lower, 2);
    const QString component = pathPart(lower, 3);
    const QString ampPath = concatPath(device, amp);
    const QString description = ampDescription(ampPath);
    registerDescription(description);
    const LockMap* locks =
        m_lockFiles.contains(description) ? findLockDescription(m_lockFiles.value(description)) : nullptr;
    const QString address = concatPath(memory, component);
    // Without a layout this is a default iterator, which must not be compared; the test of `locks`
    // below comes first for that reason.
    const auto lock = locks ? locks->find(address) : LockMap::const_iterator();

    if (locks && lock != locks->end()) {
        KXDevInfo deviceRecord;
        LinkWork work;
        prepareLinkWork(device, amp, deviceRecord, work);
        KXCptInfo cpt;
        cpt.record()->number = component.toUInt();
        if (FAILED(m_devs->Get(&DocGuid::Component, lower, cpt.record())))
            return E_FAIL;
        // The lock record of the component as the preset leaves it comes
        // from a scratch memory that takes the preset first.
        Mem scratch;
        if (!scratch.open(nullptr, QString(), 1)
            || !scratch.findCptDb(QString::number(cpt.record()->number), wideToString(cpt.record()->name).toLower(),
                                  wideToString(cpt.record()->dbName).toLower()))
            return E_FAIL;
        // Once the scratch memory has taken the preset, its lock record shows the mask the preset
        // will produce, although the devices still hold the old one.
        KXCptPresetInfo copy(preset);
        if (FAILED(scratch.Set(&DocGuid::CptPreset, memory, copy.record(), nullptr)))
            return E_FAIL;
        if (fromDevice)
            readBackValid = SUCCEEDED(scratch.Get(&DocGuid::CptPreset, memory, readBack.record()));
        // No return lies between here and the end notification, so each begin gets its end.
        notify(DocGuid::LockWorkBegins, path);
        applyComponentLock(*deviceRecord.record(), concatPath(pathPart(path, 0), pathPart(path, 1)), address, &scratch,
                           *lock->second, work);
    } else {
        notify(DocGuid::LockWorkBegins, path);
    }

    KXCptPresetInfo stored(preset);
    const HRESULT hr = m_devs ? m_devs->Set(&DocGuid::CptPreset, lower, stored.record(), change) : E_FAIL;
    // An empty list marks nothing as recall-safe, so after a store the parameters take the
    // preset's values.
    tagKXELM_SAFES noSafeList{};
    applyComponentCommonParams(description, ampPath, memory, component, noSafeList);
    notify(DocGuid::LockWorkEnds, path);
    // A device's preset for a locked component is announced as the scratch
    // memory reads it back; the root then has nothing left to announce.
    if (readBackValid && SUCCEEDED(hr) && change && *change != GUID_NULL) {
        notify(*change, path, int(kxCptPresetRecordSize), readBack.record());
        *change = GUID_NULL;
    }
    return hr;
}

// Recalls the amplifier, then brings common parameters and locks into line with the recalled
// state. The begin and end notifications go out per memory that has a lock layout.
HRESULT CCptLockCore::filterRecall(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (!services() || !type)
        return E_FAIL;
    const QString lower = path.toLower();
    const QString device = pathPart(lower, 0);
    const QString amp = pathPart(lower, 1);
    const QString ampPath = concatPath(pathPart(path, 0), pathPart(path, 1));
    const QString lowerAmpPath = ampPath.toLower();
    const QString description = ampDescription(lowerAmpPath);
    registerDescription(description);
    const LockMap* locks =
        m_lockFiles.contains(description) ? findLockDescription(m_lockFiles.value(description)) : nullptr;
    // Several components can share a memory: addresses "0/1" and "0/2" list "0" once, giving it
    // one begin and one end.
    QStringList memories;
    if (locks) {
        for (const auto& entry : *locks) {
            const QString memory = firstPathPart(entry.first);
            if (!memories.contains(memory))
                memories << memory;
        }
        for (const QString& memory : memories)
            notify(DocGuid::LockWorkBegins, concatPath(ampPath, memory));
    }

    // Every type except RecallVariant is stored as SceneRecall; applyCommonParams still gets the
    // caller's type to decide about the marks.
    const GUID& storeType = *type == DocGuid::RecallVariant ? DocGuid::RecallVariant : DocGuid::SceneRecall;
    const HRESULT hr = m_devs ? m_devs->Set(&storeType, lower, record, change) : E_FAIL;
    applyCommonParams(description, lowerAmpPath, type, record);

    KXDevInfo deviceRecord;
    LinkWork work;
    const bool haveDevice = prepareLinkWork(device, amp, deviceRecord, work);
    if (locks) {
        // The locks need both the recalled state and the device's area. When either is lacking
        // they are skipped, but the end notifications below still go out.
        if (SUCCEEDED(hr) && haveDevice) {
            // One LinkWork serves all components, so its maps are built once and its done sets
            // carry over from one component to the next.
            for (const auto& entry : *locks)
                applyComponentLock(*deviceRecord.record(), ampPath, entry.first, nullptr, *entry.second, work);
        }
        for (const QString& memory : memories)
            notify(DocGuid::LockWorkEnds, concatPath(ampPath, memory));
    }
    return hr;
}

// Writes the lock state of each block into its parameters. The first failure ends the work with
// false; parameters written before it keep their new flags.
bool CCptLockCore::applyComponentLock(const tagKXDEV& device, const QString& ampPath, const QString& address,
                                      Mem* scratch, const CLockSecurity& lock, LinkWork& work)
{
    const QString component = lastPathPart(address);
    KXCptLockInfo lockRecord;
    // The scratch memory is itself the memory, so the component number is enough there; the device
    // collection needs the full path.
    const HRESULT read =
        scratch ? scratch->Get(&DocGuid::CptLock, component, lockRecord.record())
                : m_devs->Get(&DocGuid::CptLock, concatPath(ampPath.toLower(), address), lockRecord.record());
    if (FAILED(read))
        return false;
    const DWORD mask = lockRecord.record()->mask;
    const QString memoryPath = concatPath(ampPath.toLower(), firstPathPart(address));
    const QString requestMemoryPath = concatPath(ampPath, firstPathPart(address));
    QMap<QString, QString> memoryLinks;
    mapMemoryLinks(memoryPath, component, memoryLinks);
    const QString area = guidToString(device.area);

    QStringList blocks;
    lock.blockIds(blocks);
    for (const QString& block : blocks) {
        // Text that is no number gives 0 and is skipped as well.
        const DWORD d = block.toUInt();
        // Blocks 1 to 16 have their two bits in the 32-bit mask; others none.
        if (d == 0 || d > 16)
            continue;
        // Block 3 uses mask bits 4 and 5 (0x10 and 0x20), so a mask of 0x20 gives flags 0x2000.
        // Block 16 ends at bit 31, the last one available.
        const DWORD lower = DWORD(1) << (2 * d - 2);
        const DWORD upper = lower << 1;
        const DWORD flags = (mask & lower ? kLockBitLow : 0) | (mask & upper ? kLockBitHigh : 0);
        QStringList prms;
        lock.prmAddresses(block, prms);
        for (const QString& prm : prms) {
            KXPrmInfo parameter;
            if (!stringToPrmId(&parameter.record()->id, pathTail(6, prm)))
                return false;
            // The flag word is read first because its other bits must survive the write.
            parameter.record()->select = kFlagWord;
            if (FAILED(m_devs->Get(&DocGuid::Parameter, memoryPath, parameter.record())))
                return false;
            // Clearing both bits first also unlocks: with flags 0 an old lock disappears. A word
            // of 0x1005 with new flags 0x2000 becomes 0x2005.
            parameter.record()->flags = (parameter.record()->flags & ~(kLockBitLow | kLockBitHigh)) | flags;
            // Links are touched only for a locked parameter, and before the flag word is written:
            // if the memory link can't be switched off, this parameter's flags stay as they were.
            // The results of the two same-link calls aren't checked.
            if (flags != 0) {
                if (!deactivateMemoryLink(requestMemoryPath, *parameter.record(), memoryLinks))
                    return false;
                const QString prmPath = concatPath(memoryPath, prmIdToString(parameter.record()->id).toLower());
                deactivateSameLink(area, prmPath, work.same, work.sameDone);
                deactivateSameCptLink(area, prmPath, work.sameCpt, work.sameCptDone);
            }
            tagKXPRM write{};
            std::memcpy(&write, parameter.record(), sizeof write);
            write.select = kFlagWord;
            if (FAILED(m_devs->Set(&DocGuid::Parameter, memoryPath, &write, nullptr)))
                return false;
        }
    }
    return true;
}
