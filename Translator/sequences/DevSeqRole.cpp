/*
 * Prepares a set of device files in memory and then writes them one at a time, each answer
 * releasing the next write. Preparation fills a map from device file name to content and queues
 * the units by kind of file. A unit stays in its queue until the device echoes its file name, and
 * when both queues are empty the units are told to take the data. The state number matters twice:
 * it selects the handler and it tells apart file answers that arrive under one shared code.
 */
#include "DevSeqRole.h"

#include "SeqProjectFolders.h"
#include "SequencesLog.h"

#include <CommandGuids.h>
#include <CommandRequests.h>
#include <DSDReceiveMsg.h>
#include <DeviceInterface.h>
#include <DeviceManager.h>
#include <DocumentAccess.h>
#include <FolderFunctions.h>
#include <GuidPath.h>
#include <KXInfo.h>
#include <RoleParameterFile.h>
#include <RequestCodes.h>
#include <RoleListData.h>
#include <TranslatorGuids.h>
#include <Windows1252.h>

#include <QDir>

namespace {

constexpr int kFileReply = 14;
constexpr int kUnitReply = 4;

constexpr int kWaitRoleList = 1;
constexpr int kWaitControlFile = 2;
constexpr int kWaitGroupFile = 3;
constexpr int kWaitUnits = 4;

constexpr int kRoleListEvent = 2;
constexpr int kControlFileEvent = 3;
constexpr int kGroupFileEvent = 4;
constexpr int kUnitEvent = 5;
constexpr int kNoEvent = 6;

// What the (0x00, 0x05) command asks of the unit: take the role data.
constexpr quint16 kTakeRoles = 7;
// Both kinds of answer are read up to their third parameter at most, so a shorter one is refused
// before any parameter is touched.
constexpr int kMinimumAnswer = 3;

const QString kRoleList = QStringLiteral("g:\\ROLE_LST.DAT");
// The first two are memory ids, used as keys and folder names. The third has the same text as the
// first but is compared with a field of a memory's attributes, so the two must not be merged.
const QString kControlMemory = QStringLiteral("1");
const QString kGroupMemory = QStringLiteral("3");
const QString kRoleMemory = QStringLiteral("1");

// The local form of a project path: parts the document numbers replaced by
// their numbers, this platform's separators.
QString localPath(const QString& path)
{
    return QDir::toNativeSeparators(numberedProjectPath(path));
}

} // namespace

DevSeqSetRole::DevSeqSetRole(DeviceManager* owner, const GUID& requestGuid) : DevSeqSteps(owner, requestGuid) {}

DevSeqSetRole::~DevSeqSetRole() = default;

// Not static, unlike a mapping by code alone: the three file answers share one code, and only the
// current state says which file was answered. A file answer in any other state becomes kNoEvent,
// for which the table has no row.
int DevSeqSetRole::eventOf(int kind, int code) const
{
    if (kind == 1 && code == kFileReply) {
        switch (m_state) {
        case kWaitRoleList:
            return kRoleListEvent;
        case kWaitControlFile:
            return kControlFileEvent;
        case kWaitGroupFile:
            return kGroupFileEvent;
        default:
            return kNoEvent;
        }
    }
    // No reply codes are handed over, so only start and abort are taken from the shared mapping;
    // the units' reply is mapped by hand below.
    const int event = mapEvent(kind, code, {RequestCode::SetRole}, {});
    if (event == kStartEvent || event == kAbortEvent)
        return event;
    return kind == 1 && code == kUnitReply ? kUnitEvent : kNoEvent;
}

const DevSeqSetRole::Table& DevSeqSetRole::table()
{
    static const Table rows{
        {0, kStartEvent, &DevSeqSetRole::start},
        {kWaitRoleList, kRoleListEvent, &DevSeqSetRole::roleListWritten},
        {kWaitControlFile, kControlFileEvent, &DevSeqSetRole::roleFileWritten},
        {kWaitGroupFile, kGroupFileEvent, &DevSeqSetRole::roleFileWritten},
        {kWaitUnits, kUnitEvent, &DevSeqSetRole::unitAnswered},
    };
    return rows;
}

QString DevSeqSetRole::roleFileName(const QString& unit, const QString& memory)
{
    bool number = false;
    const int index = unit.toInt(&number);
    if (!number || (memory != kControlMemory && memory != kGroupMemory))
        return QString();
    return roleParameterFileName(index, memory.toInt());
}

QString DevSeqSetRole::resultPath() const
{
    return appendPath(managerPath(), owner() ? owner()->keyOfIndex(0) : QString());
}

GUID DevSeqSetRole::resultGuid() const
{
    return CommandGuid::SetRole;
}

void DevSeqSetRole::start(DevSeqData* data)
{
    // The object can be started again, and entries left from a run that stopped early would
    // otherwise be sent along with the new ones.
    m_files.clear();
    m_units.clear();
    m_controlUnits.clear();
    m_groupUnits.clear();
    m_pendingUnits.clear();
    // Preparation runs to its end before the first write, so a missing file or unit is found while
    // the device is still untouched.
    if (!prepare(data) || !owner() || !owner()->deviceInterface()) {
        finish(kFailed);
        return;
    }
    writeFile(kRoleList, kWaitRoleList);
}

bool DevSeqSetRole::prepare(DevSeqData* data)
{
    const auto* request = dynamic_cast<DSDSetRole*>(data);
    if (!request || !owner())
        return false;
    // Units are held as plain decimal text without padding. Later removals compare that text, so
    // whatever is looked up must be formed with QString::number as well.
    for (int index : owner()->unitIndexes().keys())
        m_units.append(QString::number(index));

    KXUserInfo administrator;
    // The administrator's user record is the one stored under the null GUID.
    KXStrInfo administratorKey{QString::fromLatin1(kxNullGuidText)};
    if (!eventListGet(DocGuid::User, administratorKey.record(), administrator.record()))
        return false;
    // The list's title field would cut a longer password silently, and the
    // device would check against one the user never set.
    const QString password = wideToString(administrator.record()->password);
    if (encodeWindows1252(password).size() > RoleListData::kTextLength) {
        qCWarning(lcSequences) << "The administrator's password is longer than a device keeps; roles not sent.";
        return false;
    }
    const auto* roles = request->roles.list();
    void* image = nullptr;
    int length = 0;
    RoleListData builder;
    // The builder hands over a buffer that must be released with CoTaskMemFree on each path. That
    // call accepts null, so the failure branch needs no test of its own.
    if (!builder.build(password, roles->count, roles->items, &image, &length) || !image || length <= 0) {
        CoTaskMemFree(image);
        return false;
    }
    // This QByteArray constructor copies the bytes, which is why the buffer can be freed right
    // after.
    m_files.insert(kRoleList, QByteArray(static_cast<const char*>(image), length));
    CoTaskMemFree(image);

    const QString dataFolder = projectDataFolder();
    for (const QString& unit : std::as_const(m_units)) {
        if (!prepareUnit(unit, dataFolder))
            return false;
    }
    return true;
}

// Queues the role files of one unit. Returning false abandons the whole sequence, while a unit
// without role memories is no failure and simply adds nothing.
bool DevSeqSetRole::prepareUnit(const QString& unit, const QString& dataFolder)
{
    const int index = unit.toInt();
    const DevExistInfo* info = owner()->deviceOfIndex(index);
    if (!info)
        return false;
    // Index 0 is described by the device model, the other indexes by their amplifier name.
    const QString name = index == 0 ? info->model : info->ampName;
    MyMemToAttrs memories;
    if (!readDevDescMemAttrs(name, memories))
        return false;
    const QString key = owner()->keyOfIndex(index);
    // The role mark is the second field between slashes: "a/1/b" is taken, "a/0/b" is skipped, and
    // a text without a slash yields an empty field and is skipped too.
    for (auto it = memories.cbegin(); it != memories.cend(); ++it) {
        const QString& memory = it.key();
        // Only a memory marked role "1" keeps role data: the project writes
        // its "ExBit" file for those alone, and a unit's other memories have
        // nothing to send.
        if (it.value().section(QLatin1Char('/'), 1, 1) != kRoleMemory)
            continue;
        // The memory id becomes a folder name of the project.
        if (!isPlainFileName(memory) || localPath(dataFolder).isEmpty())
            return false;
        const QString file = localPath(dataFolder + QStringLiteral("Devs/") + managerPath() + QLatin1Char('/') + key
                                       + QLatin1Char('/') + memory + QStringLiteral("/ExBit"));
        QByteArray content;
        // A marked memory must have a readable file with content; sending an incomplete set of
        // roles is ruled out by failing here.
        if (!readLocalBytes(file, content) || content.isEmpty())
            return false;
        // A marked memory other than "1" or "3" has no file on the device and is passed over, but
        // only after its project file has been read successfully.
        const QString name = roleFileName(unit, memory);
        if (name.isEmpty())
            continue;
        // The map, one of the two queues and the pending list grow together, one entry per file. A
        // unit with both memories is therefore pending twice and later gets two commands.
        m_files.insert(name, content);
        (memory == kControlMemory ? m_controlUnits : m_groupUnits).append(unit);
        m_pendingUnits.append(unit);
    }
    return true;
}

void DevSeqSetRole::writeFile(const QString& name, int waitState)
{
    sendFileWrite(name, m_files.value(name));
    // The state decides what eventOf makes of the next file answer, so it must name the kind of
    // file just sent.
    setState(waitState);
}

// Takes the head of the control queue while there is one, then the head of the group queue. The
// entry is only read here; roleFileWritten removes it once the device has answered for it.
void DevSeqSetRole::nextFile()
{
    const bool control = !m_controlUnits.isEmpty();
    if (!control && m_groupUnits.isEmpty()) {
        sendFinalCommands();
        return;
    }
    const QString unit = control ? m_controlUnits.first() : m_groupUnits.first();
    const QString name = roleFileName(unit, control ? kControlMemory : kGroupMemory);
    // The name is looked up before writing because QMap::value would return empty content for an
    // unknown name, and an empty file would be sent.
    if (!owner() || !owner()->deviceInterface() || !m_files.contains(name)) {
        finish(kFailed);
        return;
    }
    writeFile(name, control ? kWaitControlFile : kWaitGroupFile);
}

// There are three outcomes: true for an accepted answer, false after finishing as failed, and
// false with typed cleared for an answer of another form. In the last case the state is untouched
// and the sequence goes on waiting.
bool DevSeqSetRole::writeAnswered(DevSeqData* data, bool& typed)
{
    typed = true;
    const DSDReceiveMsg* reply = receivedMessage(data);
    if (!reply || reply->parameters.count() < kMinimumAnswer) {
        finish(kFailed);
        return false;
    }
    const ParameterDatas& p = reply->parameters;
    if (!p.at(0) || !p.at(1) || p.at(0)->type() != kU32 || p.at(1)->type() != kBlock) {
        typed = false;
        return false;
    }
    // The status is read as a signed number: 0 and 1 pass, while 0xFFFFFFFF is -1 and fails.
    if (reply->timedOut || qint32(p.at(0)->toUInt32()) < 0) {
        finish(kFailed);
        return false;
    }
    return true;
}

void DevSeqSetRole::roleListWritten(DevSeqData* data)
{
    bool typed = true;
    if (writeAnswered(data, typed))
        nextFile();
}

void DevSeqSetRole::roleFileWritten(DevSeqData* data)
{
    bool typed = true;
    if (!writeAnswered(data, typed))
        return;
    // The unit's folder "AMP<nn>" is the echoed name's second part.
    const QString echoed = QString::fromLatin1(blockBytes(*receivedMessage(data)->parameters.at(1)));
    // For "g:\AMP05\..." the second part is "AMP05", its characters 3 and 4 are "05", and the
    // conversion gives 5. Going back through QString::number drops the leading zero, so "5"
    // matches the queued text.
    bool number = false;
    const uint unit = echoed.section(QLatin1Char('\\'), 1, 1).mid(3, 2).toUInt(&number);
    QStringList& units = m_state == kWaitControlFile ? m_controlUnits : m_groupUnits;
    // An echo of a unit that is not waiting would send the same file again
    // and again.
    if (!number || units.removeAll(QString::number(unit)) == 0) {
        finish(kFailed);
        return;
    }
    nextFile();
}

void DevSeqSetRole::sendFinalCommands()
{
    // With no role memory in any unit, the role list was the only thing to send and the sequence
    // has already succeeded.
    if (m_pendingUnits.isEmpty()) {
        finish(kSucceeded);
        return;
    }
    if (!owner() || !owner()->deviceInterface()) {
        finish(kFailed);
        return;
    }
    for (const QString& unit : std::as_const(m_pendingUnits)) {
        SeqParams params;
        params.u8(quint8(unit.toUInt())).u16(kTakeRoles);
        if (!params.ok()) {
            finish(kFailed);
            return;
        }
        send(DeviceCommand::Cmd0005, kChangeCommand, params);
    }
    // Set once, after the whole loop, because the commands do not wait for one another and their
    // answers may come in any order.
    setState(kWaitUnits);
}

void DevSeqSetRole::unitAnswered(DevSeqData* data)
{
    const DSDReceiveMsg* reply = receivedMessage(data);
    if (!reply || reply->parameters.count() < kMinimumAnswer) {
        finish(kFailed);
        return;
    }
    if (!checkReplyPrefix(data, {kU32, kU8, kU16}, kMinimumAnswer)) {
        const ParameterDatas& p = reply->parameters;
        // Tells a refusal from a stray answer. Correct types that still failed the check, or a
        // time-out, end the sequence; anything else is ignored and the wait continues.
        const bool typed = p.at(0) && p.at(1) && p.at(2) && p.at(0)->type() == kU32 && p.at(1)->type() == kU8
                           && p.at(2)->type() == kU16;
        if (typed || reply->timedOut)
            finish(kFailed);
        return;
    }
    // All entries of the answering unit go at once, so one answer settles a unit that was listed
    // twice.
    m_pendingUnits.removeAll(QString::number(reply->parameters.at(1)->toUInt8()));
    if (m_pendingUnits.isEmpty())
        finish(kSucceeded);
}
