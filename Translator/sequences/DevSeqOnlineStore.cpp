// The online synchronisation's amplifier setup files and selective-store
// elements.
//
// In both directions the setup data of each Offline unit (current data of
// its setup memories, its role files and its extended amplifier status) is
// digested on the device and every file that differs from the project's copy
// is read into the project; the units whose data changed are remembered in
// the recall masks. The selective-store elements of the description are then
// written to or read from the devices one at a time.
//
// What a step takes into the project is held back until its last reply has
// been accepted, so that a step that fails half-way leaves the project as it
// found it.

#include "DevSeqOnline.h"
#include "DevSeqOnlineWire.h"
#include "SharedGuids.h"

#include <MemoryFileNames.h>
#include <RoleParameterFile.h>

#include <DSDReceiveMsg.h>
#include <DeviceInterface.h>
#include <DeviceManager.h>
#include <DocumentAccess.h>
#include <FileDigest.h>
#include <GuidPath.h>
#include <KXInfo.h>
#include <MyAttrs.h>

#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <limits>
#include <utility>

namespace {

inline constexpr GUID kElementPresetType = DocGuid::ElmPreset;

// Sections of a memory's attribute text.
constexpr unsigned kMemRoleSection = 1;
constexpr unsigned kMemAlertSection = 2;
// Section of an element's store text that holds its synchronisation flags.
constexpr unsigned kElementFlagSection = 1;

// Synchronisation flags of a selective-store element.
constexpr quint32 kReadWhenProjectWins = 1;
constexpr quint32 kWriteWhenProjectWins = 2;
constexpr quint32 kReadWhenDevicesWin = 4;
constexpr quint32 kWriteWhenDevicesWin = 8;

const QString kSetupExtraFile = QString::fromLatin1(kxMemExBitFileName);
const QString kSetupRoleFile = QStringLiteral("ROLE_PRM.PST");
// The current data of every "Amp Status" memory goes to this project folder.
const QString kAmpStatusFolder = QStringLiteral("2");

constexpr int kSetupDigestReplyCount = 4;
constexpr int kSetupReadReplyCount = 3;
// The two numbers of an element preset that a read for storing leaves open.
constexpr WORD kElementAnyPosition = 0xFFFF;

// The sections of an element key: device key, amplifier number, memory
// number and element number.
constexpr unsigned kElementAmpPart = 1;
constexpr unsigned kElementMemoryPart = 2;
constexpr unsigned kElementNumberPart = 3;

QString setupAmpFolder(int deviceIndex)
{
    return QStringLiteral("g:\\AMP%1").arg(deviceIndex, 2, 10, QLatin1Char('0'));
}

// The last part of a device file name, whichever separator precedes it.
QString setupFileBaseName(const QString& name)
{
    const qsizetype cut = qMax(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/')));
    return name.mid(cut + 1);
}

// The local path held in a preset-path entry after its unit key and memory.
QString setupLocalPath(const QString& entry)
{
    return entry.section(QLatin1Char('/'), 2);
}

// Frees the element maps the description reader allocated.
void clearElementAttrMap(QMap<QString, MyElmToStore*>& elements)
{
    qDeleteAll(elements);
    elements.clear();
}

} // namespace

// ---- amplifier setup files ------------------------------------------------------------------

const QString DevSeqOnline::kSetupCurrentFileName = QString::fromLatin1(kxMemCurrentFileName);

QString DevSeqOnline::currentSetupFileName(const QString& key, const QString& memory) const
{
    const QString address = QString::number(owner()->unitAddress(key, memory), 16).toUpper();
    return QStringLiteral("CURRENT:\\%1\\CURRENT.PST").arg(address.rightJustified(4, QLatin1Char('0')));
}

void DevSeqOnline::startSetDeviceSetupFiles()
{
    m_pending.clear();
    m_deviceDigests.clear();
    m_presetPaths.clear();
    m_current.clear();
    if (!buildSetupFileList())
        failStart();
    else if (m_pending.isEmpty())
        nextStep();
    else
        requestSetupFileDigests();
}

bool DevSeqOnline::buildSetupFileList()
{
    bool read = true;
    forOfflineUnits([this, &read](const QString& key, int index, const DevExistInfo& unit) {
        MyMemToAttrs memories;
        if (!read || !readUnitMemories(unit, memories)) {
            read = false;
            return;
        }
        for (auto it = memories.cbegin(); it != memories.cend(); ++it) {
            const QString& memory = it.key();
            const QString label = pathPart(it.value(), kMemoryLabelSection);
            const QString current = currentSetupFileName(key, memory);
            if (label == QLatin1String("Device Setup") || label == QLatin1String("Amp Setup"))
                addSetupFile(key, memory, current, memory, kSetupCurrentFileName);
            else if (label == QLatin1String("Amp Status"))
                addSetupFile(key, memory, current, kAmpStatusFolder, kSetupCurrentFileName);
            if (pathPart(it.value(), kMemRoleSection) == QLatin1String("1")) {
                // The name the role send wrote the file under.
                bool number = false;
                const QString roleFile = roleParameterFileName(index, memory.toInt(&number));
                if (number && !roleFile.isEmpty())
                    addSetupFile(key, memory, roleFile, memory, kSetupExtraFile);
            }
            if (pathPart(it.value(), kMemAlertSection) == QLatin1String("1") && label == QLatin1String("Amp Status"))
                addSetupFile(key, memory, setupAmpFolder(index) + QStringLiteral("\\MEMAPI\\EXT_AMPSTS.PST"), memory,
                             kSetupExtraFile);
        }
    });
    return read;
}

bool DevSeqOnline::readUnitMemories(const DevExistInfo& unit, MyMemToAttrs& memories) const
{
    if (readDevDescMemAttrs(unit.ampName, memories))
        return true;
    m_failure = QStringLiteral("The device description \"%1\" could not be read.").arg(unit.ampName);
    return false;
}

void DevSeqOnline::addSetupFile(const QString& key, const QString& memory, const QString& deviceName,
                                const QString& folder, const QString& file)
{
    const QString local = QDir::toNativeSeparators(appendPath(appendPath(unitFolder(key), folder), file));
    // A name asked twice would be answered twice, and the second answer would
    // find its name already taken off the work list.
    if (!m_pending.contains(deviceName))
        m_pending.append(deviceName);
    m_presetPaths.insert(deviceName, key + QLatin1Char('/') + memory + QLatin1Char('/') + local);
}

bool DevSeqOnline::requestSetupFileDigests()
{
    const bool sent =
        sendPendingLists(DeviceCommand::Cmd0204, kReadCommand, [](const QString& name, SeqParams& params) {
            params.text(name);
            return params.ok();
        });
    if (!sent)
        failStart();
    return sent;
}

bool DevSeqOnline::checkSetupFileDigestReply(DevSeqData* data)
{
    const DSDReceiveMsg* message = receivedMessage(data);
    if (!message || message->timedOut || message->parameters.count() < kSetupDigestReplyCount)
        return false;
    const ParameterDatas& p = message->parameters;
    if (!p.at(0) || !p.at(1) || !p.at(3))
        return false;
    m_current = OnlineWire::bytesToText(blockBytes(*p.at(1)));
    if (!m_pending.contains(m_current))
        return false;
    const quint32 status = p.at(0)->toUInt32();
    if (status & 0x80000000u)
        return status == kNoSuchFile;
    m_deviceDigests.insert(m_current, QString::fromLatin1(blockBytes(*p.at(3)).toHex().toUpper()));
    return true;
}

void DevSeqOnline::onSetupFileDigestReply(DevSeqData* data)
{
    if (!checkSetupFileDigestReply(data)) {
        failReply();
        return;
    }
    m_pending.removeAll(m_current);
    if (m_pending.isEmpty())
        nextStep();
}

void DevSeqOnline::startReadAmpSetupFiles()
{
    m_pending.clear();
    m_current.clear();
    m_staged.clear();
    if (!selectChangedSetupFiles())
        failStart();
    else if (m_pending.isEmpty())
        nextStep();
    else if (!requestNextSetupFile())
        failStart();
}

bool DevSeqOnline::selectChangedSetupFiles()
{
    for (auto it = m_deviceDigests.cbegin(); it != m_deviceDigests.cend(); ++it) {
        const auto entry = m_presetPaths.constFind(it.key());
        if (entry == m_presetPaths.cend())
            continue;
        const QString local = setupLocalPath(*entry);
        QString digest;
        // An empty copy (a device may send an empty file) counts as none:
        // the digest reader refuses it, which would fail every later run.
        const QFileInfo file(local);
        if (file.size() > 0 && !fileMd5(local, digest, file.fileName() == kSetupCurrentFileName))
            return false;
        if (digest.isEmpty() || digest.compare(it.value(), Qt::CaseInsensitive) != 0)
            m_pending.append(it.key());
    }
    m_deviceDigests.clear();
    return true;
}

bool DevSeqOnline::requestNextSetupFile()
{
    m_current.clear();
    if (m_pending.isEmpty() || !requestDeviceFile(kReadFile, m_pending.first(), QByteArray()))
        return false;
    m_current = m_pending.first();
    return true;
}

bool DevSeqOnline::storeSetupFileReply(DevSeqData* data)
{
    const DSDReceiveMsg* message = receivedMessage(data);
    if (!message || message->timedOut || message->parameters.count() < kSetupReadReplyCount)
        return false;
    const ParameterDatas& p = message->parameters;
    if (!p.at(0) || !p.at(1) || !p.at(2) || OnlineWire::bytesToText(blockBytes(*p.at(1))) != m_current)
        return false;
    const quint32 status = p.at(0)->toUInt32();
    if (status & 0x80000000u)
        return status == kNoSuchFile;
    const auto entry = m_presetPaths.constFind(m_current);
    if (entry == m_presetPaths.cend())
        return false;
    const QString key = firstPathPart(*entry);
    const QString local = setupLocalPath(*entry);
    const QByteArray bytes = blockBytes(*p.at(2));
    const QFileInfo file(local);
    // Files are written only once the last one has come; a folder that
    // cannot be made now would make that write fail after others had gone in.
    if (!makeLocalFolder(file.path()))
        return false;
    const bool current = file.fileName() == kSetupCurrentFileName;
    quint32 mask = kRecallCurrent;
    if (!current)
        mask = setupFileBaseName(m_current) == kSetupRoleFile ? kRecallRole : kRecallAmpStatus;
    m_staged.append([this, key, local, bytes, current, mask] {
        const bool written = writeLocalFile(local, bytes, current);
        if (written)
            m_recallMasks[key] |= mask;
        return written;
    });
    return true;
}

void DevSeqOnline::onReadSetupFileReply(DevSeqData* data)
{
    if (!storeSetupFileReply(data)) {
        failReply();
        return;
    }
    m_pending.removeAll(m_current);
    m_presetPaths.remove(m_current);
    m_current.clear();
    if (!m_pending.isEmpty()) {
        if (!requestNextSetupFile())
            failReply();
    } else if ((m_state == kToDeviceState || m_state == kFromDeviceState) && commitStaged()) {
        nextStep();
    } else {
        failReply();
    }
}

bool DevSeqOnline::commitStaged()
{
    const QList<std::function<bool()>> staged = std::exchange(m_staged, {});
    for (const auto& commit : staged) {
        if (!commit())
            return false;
    }
    return true;
}

// ---- selective-store elements ---------------------------------------------------------------

void DevSeqOnline::checkSelectiveStoreElements()
{
    m_pending.clear();
    m_current.clear();
    // Cleared once for all units: every unit adds its own elements.
    m_elementsToGet.clear();
    m_elementsToSet.clear();
    forOfflineUnits([this](const QString& key, int, const DevExistInfo& unit) {
        collectSelectiveStoreElements(unit.ampName, key);
    });
    nextStep();
}

void DevSeqOnline::collectSelectiveStoreElements(const QString& model, const QString& key)
{
    MyMemToAttrs memories;
    QMap<QString, MyElmToStore*> elements;
    const bool described = readDevDescMemAttrs(model, memories) && readDevDescElmToStore(model, elements);
    const bool projectWins = m_subMode == 0 || m_subMode == 2;
    // Only the sub-modes that name a side say which flags count; any other
    // moves no element.
    const bool devicesWin = m_subMode == 1 || m_subMode == 3;
    for (auto memory = memories.cbegin(); described && (projectWins || devicesWin) && memory != memories.cend();
         ++memory) {
        const MyElmToStore* stores = elements.value(memory.key());
        if (!storesElementsOf(memory.value()) || !stores)
            continue;
        for (auto element = stores->cbegin(); element != stores->cend(); ++element) {
            const quint32 flags = pathPart(element.value(), kElementFlagSection).toUInt();
            const QString elementKey = key + QLatin1Char('/') + memory.key() + QLatin1Char('/') + element.key();
            // When both flags of a direction are set, the side that wins
            // keeps its preset: the write when the project wins, the read
            // when the devices do.
            bool write = false;
            bool read = false;
            if (projectWins) {
                write = flags & kWriteWhenProjectWins;
                read = !write && (flags & kReadWhenProjectWins);
            } else {
                read = flags & kReadWhenDevicesWin;
                write = !read && (flags & kWriteWhenDevicesWin);
            }
            // What a monitored device would be sent is the project's: an
            // edit, which monitoring never makes.
            if (write && !monitoring())
                m_elementsToSet.append(elementKey);
            else if (read)
                m_elementsToGet.append(elementKey);
        }
    }
    clearElementAttrMap(elements);
}

void DevSeqOnline::startSetSelectiveStoreElements()
{
    if (m_elementsToSet.isEmpty()) {
        nextStep();
        return;
    }
    m_pending = m_elementsToSet;
    if (!sendSelectiveStoreElement())
        failStart();
}

void DevSeqOnline::startGetSelectiveStoreElements()
{
    if (m_elementsToGet.isEmpty()) {
        nextStep();
        return;
    }
    m_pending = m_elementsToGet;
    m_staged.clear();
    if (!requestSelectiveStoreElement())
        failStart();
}

bool DevSeqOnline::buildElementRequest(SeqParams& params)
{
    m_current.clear();
    if (m_pending.isEmpty())
        return false;
    m_current = m_pending.first();
    const int index = owner()->indexOfKey(firstPathPart(m_current));
    return buildParameterReadRequest(index, pathPart(m_current, kElementAmpPart),
                                     pathPart(m_current, kElementMemoryPart).toUInt(),
                                     quint16(pathPart(m_current, kElementNumberPart).toUInt()), params);
}

bool DevSeqOnline::sendSelectiveStoreElement()
{
    SeqParams params;
    if (!buildElementRequest(params))
        return false;
    KXElmPresetInfo preset;
    tagKXELM_PRESET& record = *preset.record();
    record.mem = pathPart(m_current, kElementMemoryPart).toUInt();
    record.elm = WORD(pathPart(m_current, kElementNumberPart).toUInt());
    record.x = kElementAnyPosition;
    record.y = kElementAnyPosition;
    KXStrInfo path(managerPath(m_current));
    return eventListGet(kElementPresetType, path.record(), &record) && appendRecordBytes(record, params)
           && send(DeviceCommand::Cmd0100, kChangeCommand, params);
}

bool DevSeqOnline::appendRecordBytes(const tagKXELM_PRESET& record, SeqParams& params)
{
    const tagKXPRESET& preset = record.preset;
    if ((preset.size > 0 && !preset.data) || preset.size > quint32(std::numeric_limits<int>::max()))
        return false;
    params.block(QByteArray(reinterpret_cast<const char*>(preset.data), qsizetype(preset.size)));
    return params.ok();
}

bool DevSeqOnline::requestSelectiveStoreElement()
{
    SeqParams params;
    return buildElementRequest(params) && send(DeviceCommand::Cmd0100, kReadCommand, params);
}

bool DevSeqOnline::storesElementsOf(const QString& memoryAttributes) const
{
    return pathPart(memoryAttributes, 0) == QLatin1String("scn");
}

bool DevSeqOnline::toleratesElementRefusal(const QString&, const KXPRM_ID&) const
{
    return false;
}

bool DevSeqOnline::checkSelectiveStoreElementReply(DevSeqData* data, ParameterReply& reply) const
{
    if (!parseParameterReply(data, reply))
        return false;
    // A refusal the family tolerates is an answer that brings nothing.
    if (reply.status < 0)
        return toleratesElementRefusal(reply.ampNumber, reply.id);
    const QString key = owner()->keyOfIndex(reply.deviceIndex) + QLatin1Char('/') + reply.ampNumber + QLatin1Char('/')
                        + QString::number(reply.id.cpt) + QLatin1Char('/') + QString::number(reply.id.elm);
    return key == m_current;
}

bool DevSeqOnline::checkGetSelectiveStoreElementReply(DevSeqData* data)
{
    ParameterReply reply;
    if (!checkSelectiveStoreElementReply(data, reply))
        return false;
    if (reply.status < 0)
        return true;
    m_staged.append([this, reply] {
        return storeSelectiveStoreElement(reply.deviceIndex, reply.ampNumber, reply.id.cpt, reply.id.elm, reply.value);
    });
    return true;
}

bool DevSeqOnline::storeSelectiveStoreElement(int deviceIndex, const QString& ampNumber, quint32 memory,
                                              quint16 element, const QByteArray& bytes)
{
    KXElmPresetInfo preset;
    tagKXELM_PRESET& record = *preset.record();
    record.preset.data = static_cast<BYTE*>(CoTaskMemAlloc(size_t(qMax<qsizetype>(bytes.size(), 1))));
    if (!record.preset.data)
        return false;
    if (!bytes.isEmpty())
        std::memcpy(record.preset.data, bytes.constData(), size_t(bytes.size()));
    record.preset.size = DWORD(bytes.size());
    record.mem = memory;
    record.elm = element;
    const QString path = managerPath(owner()->keyOfIndex(deviceIndex)) + QLatin1Char('/') + ampNumber + QLatin1Char('/')
                         + QString::number(memory) + QLatin1Char('/') + QString::number(element)
                         + QStringLiteral("/0/0");
    return postReceived(kElementPresetType, path, int(kxElmPresetRecordSize), &record);
}

void DevSeqOnline::onSetSelectiveStoreElementReply(DevSeqData* data)
{
    ParameterReply reply;
    if (!checkSelectiveStoreElementReply(data, reply))
        failReply();
    else
        nextElement(&DevSeqOnline::sendSelectiveStoreElement);
}

void DevSeqOnline::onGetSelectiveStoreElementReply(DevSeqData* data)
{
    if (!checkGetSelectiveStoreElementReply(data))
        failReply();
    else
        nextElement(&DevSeqOnline::requestSelectiveStoreElement);
}

void DevSeqOnline::nextElement(bool (DevSeqOnline::*send)())
{
    m_pending.removeAll(m_current);
    m_current.clear();
    if (!m_pending.isEmpty()) {
        if (!(this->*send)())
            failReply();
    } else if (commitStaged()) {
        nextStep();
    } else {
        failReply();
    }
}
