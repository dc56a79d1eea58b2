// The memory collection's side of the data files: which memories write and
// read which files, for the amplifier (current values, extra bits) and the
// scene collection (scene files, recall-safe files).

#include "Mems.h"

#include "DevDesc.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "MyAttrs.h"

namespace {

constexpr DWORD currentFiles = 1;
constexpr DWORD alertExBits = 4;
constexpr DWORD roleExBits = 8;
constexpr DWORD plainRecallBit = 0x80000000u;

// The memory ids whose "ExBit" file the flags ask for; false when the
// description's memories cannot be read.
bool flaggedMemories(DWORD flags, const QString& descName, QStringList& flagged)
{
    DevDesc desc;
    desc.load(deviceFilePath(descName));
    MyMemToAttrs mems;
    if (!desc.getMemAttrs(mems))
        return false;
    const QLatin1String on("1");
    for (auto it = mems.cbegin(); it != mems.cend(); ++it) {
        // storage/role/alert/linkmax/label/safe
        if (((flags & alertExBits) && pathPart(it.value(), 2) == on)
            || ((flags & roleExBits) && pathPart(it.value(), 1) == on))
            flagged << it.key();
    }
    return true;
}

thread_local Mems::MissingFiles* missingFiles = nullptr;

} // namespace

Mems::MissingFiles::MissingFiles()
{
    if (missingFiles)
        m_nested = true;
    else
        missingFiles = this;
}

Mems::MissingFiles::~MissingFiles()
{
    if (!m_nested)
        missingFiles = nullptr;
}

HRESULT Mems::writeMemFiles(DWORD flags, const QString& folder, const QString& descName)
{
    QStringList flagged;
    if (!flaggedMemories(flags, descName, flagged))
        return E_FAIL;
    for (auto it = begin(); it != end(); ++it) {
        Mem* mem = it.value();
        if ((flags & currentFiles) && FAILED(mem->writeCurrent(folder)))
            return E_FAIL;
        if (flagged.contains(it.key()) && FAILED(mem->writeExBit(folder)))
            return E_FAIL;
    }
    return S_OK;
}

HRESULT Mems::readMemFiles(DWORD flags, const QString& descName, CurrentSource source)
{
    const DWORD currentFlag = source == CurrentSource::Device ? KXMEM_RECALL_KEEP_ACCESS : 0;
    QStringList flagged;
    if (!flaggedMemories(flags, descName, flagged))
        return E_FAIL;
    for (auto it = begin(); it != end(); ++it) {
        Mem* mem = it.value();
        if (!mem)
            return E_FAIL;
        // A memory without its files, or with one it cannot load, keeps what
        // it has: not a failure, but one who asked is told of it.
        auto note = [&](HRESULT read, bool absent, const char* name) {
            if (!missingFiles || (!absent && SUCCEEDED(read)))
                return;
            const QString path = mem->memoryFolder(mem->folder()) + QLatin1Char('/') + QLatin1String(name);
            (absent ? missingFiles->m_paths : missingFiles->m_damaged) << path;
        };
        bool absent = false;
        if (flags & currentFiles) {
            const HRESULT read = mem->recallFile(QStringLiteral("current"), currentFlag, &absent);
            note(read, absent, "current");
        }
        if (flagged.contains(it.key())) {
            const HRESULT read = mem->readExBit(QStringLiteral("ExBit"), &absent);
            note(read, absent, "ExBit");
        }
    }
    return S_OK;
}

HRESULT Mems::storeSceneFiles(const GUID& sceneId, const QMap<DWORD, QString>& existing, QMap<DWORD, QString>& stored,
                              const QStringList& memoryList)
{
    for (auto it = begin(); it != end(); ++it) {
        if (!memoryList.contains(it.key()))
            continue;
        Mem* mem = it.value();
        const QString name = existing.value(mem->record()->number, guidToString(sceneId));
        if (FAILED(mem->storeFile(name, stored)))
            return E_FAIL;
    }
    return S_OK;
}

HRESULT Mems::recallSceneFile(DWORD sceneFlags, const tagKXSCN_ITEM& item)
{
    // A scene holds the rights of the time it was stored: the roles keep
    // the ones the project has now.
    const DWORD recallFlag = KXMEM_RECALL_KEEP_ACCESS | ((sceneFlags & plainRecallBit) ? 0 : KXMEM_RECALL_KEEP_SAFE);
    return withSceneMemory(item, [&](Mem& mem) { return mem.recallSceneData(wideToString(item.data), recallFlag); });
}

HRESULT Mems::deleteSceneFile(const tagKXSCN_ITEM& item)
{
    return withSceneMemory(item, [&](Mem& mem) { return mem.removeFile(wideToString(item.data)); });
}

HRESULT Mems::withSceneMemory(const tagKXSCN_ITEM& item, const std::function<HRESULT(Mem&)>& work)
{
    const QString key = QString::number(item.mem);
    if (!contains(key))
        return S_FALSE;
    Mem* mem = this->item(key);
    return mem ? work(*mem) : E_FAIL;
}

HRESULT Mems::writeRecallSafe(const QString& folder, const QStringList& memoryList)
{
    for (auto it = begin(); it != end(); ++it) {
        if (memoryList.contains(it.key()) && FAILED(it.value()->writeRecallSafe(folder)))
            return E_FAIL;
    }
    return S_OK;
}

HRESULT Mems::readRecallSafe(const QString& folder, const QStringList& memoryList)
{
    for (auto it = begin(); it != end(); ++it) {
        if (memoryList.contains(it.key()) && FAILED(it.value()->readRecallSafe(folder)))
            return E_FAIL;
    }
    return S_OK;
}
