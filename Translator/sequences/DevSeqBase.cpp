#include "DevSeqBase.h"

#include "SequencesLog.h"

#include <DeviceInterface.h>
#include <DeviceManager.h>
#include <DocumentAccess.h>
#include <GuidPath.h>
#include <KXInfo.h>
#include <TranslatorGuids.h>

DevSeqBase::DevSeqBase(DeviceManager* owner, const GUID& requestGuid) : DevSeq(owner, requestGuid) {}

DevSeqBase::~DevSeqBase() = default;

int DevSeqBase::mapEvent(int kind, int code, std::initializer_list<int> startCodes,
                         std::initializer_list<int> replyCodes, int startKind)
{
    const int none = kFirstReplyEvent + int(replyCodes.size());
    if (kind == 0 && code == 0)
        return kAbortEvent;
    if (kind == startKind) {
        for (int start : startCodes) {
            if (code == start)
                return kStartEvent;
        }
    }
    if (kind == 1) {
        int event = kFirstReplyEvent;
        for (int reply : replyCodes) {
            if (code == reply)
                return event;
            ++event;
        }
    }
    return none;
}

bool DevSeqBase::send(SendOp op, int index, const SeqParams& params, quint32 tracked)
{
    DeviceInterface* device = owner() ? owner()->deviceInterface() : nullptr;
    if (!device || !params.ok())
        return false;
    return device->send(op, index, params.list(), tracked);
}

bool DevSeqBase::sendFileRead(const QString& devicePath)
{
    SeqParams params;
    params.text(devicePath);
    return send(DeviceCommand::Cmd0200, kReadCommand, params);
}

bool DevSeqBase::sendFileWrite(const QString& devicePath, const QByteArray& bytes)
{
    SeqParams params;
    params.text(devicePath).block(bytes);
    return send(DeviceCommand::Cmd0201, kChangeCommand, params);
}

void DevSeqBase::finish(quint32 result, const QString& message)
{
    notifyResult(TransGuid::Result, resultPath(), result, message, resultGuid());
    m_state = 0;
}

QString DevSeqBase::resultPath() const
{
    return managerPath();
}

GUID DevSeqBase::resultGuid() const
{
    return requestGuid();
}

QString DevSeqBase::managerPath(const QString& rest) const
{
    const QString manager = owner() ? owner()->guidString() : QString();
    // Not appendPath: without a manager the path still starts with "/".
    return rest.isEmpty() ? manager : concatPath(manager, rest);
}

namespace {

using ServicesCall = HRESULT (IKXClientServices::*)(const GUID*, tagKXSTR*, int, void*);

bool callServices(ServicesCall call, const GUID& guid, const QString& path, int size, void* record)
{
    IKXClientServices* services = getClientServices();
    if (!services)
        return false;
    KXStrInfo pathRecord(path);
    return SUCCEEDED((services->*call)(&guid, pathRecord.record(), size, record));
}

} // namespace

bool DevSeqBase::postReceived(const GUID& type, const QString& path, int size, void* record)
{
    return callServices(&IKXClientServices::PostReceived, type, path, size, record);
}

bool DevSeqBase::notify(const GUID& event, const QString& path, int size, void* record)
{
    return callServices(&IKXClientServices::Notify, event, path, size, record);
}

bool DevSeqBase::unitReachable(const QString& unitKey) const
{
    return owner() && owner()->devStatus(unitKey) >= 2;
}
