/*
 * Runs four scene actions through one class, on top of a base that handles a single command and
 * its answer. The action given at construction selects the fixed shape for the base and also
 * becomes the first word of the command. The prepare step reads the request and remembers the
 * device index and scene number, and the answer check and the result path depend on those
 * remembered values.
 */
#include "DevSeqScene.h"

#include <CommandGuids.h>
#include <TranslatorGuids.h>
#include <CommandRequests.h>
#include <DSDReceiveMsg.h>
#include <DeviceInterface.h>
#include <DeviceManager.h>
#include <DocumentAccess.h>
#include <GuidPath.h>
#include <KXInfo.h>
#include <RequestCodes.h>

namespace {

constexpr int kSceneReply = 5;
constexpr quint32 kProtected = 1;

using Shape = DevSeqOneStep::Shape;
using At = DevSeqOneStep::ResultAt;

// The four shapes differ only in the request code they serve and the GUID of their result;
// command, reply code and result place are the same.
const Shape kStore{RequestCode::StoreScene,
                   DeviceCommand::Cmd0006,
                   DevSeqBase::kChangeCommand,
                   kSceneReply,
                   CommandGuid::StoreScene,
                   At::Unit,
                   false};
const Shape kRecall{RequestCode::RecallScene,
                    DeviceCommand::Cmd0006,
                    DevSeqBase::kChangeCommand,
                    kSceneReply,
                    CommandGuid::RecallScene,
                    At::Unit,
                    false};
const Shape kSetScn{RequestCode::SetScene,
                    DeviceCommand::Cmd0006,
                    DevSeqBase::kChangeCommand,
                    kSceneReply,
                    CommandGuid::SetScene,
                    At::Unit,
                    false};
const Shape kDelScn{RequestCode::DeleteScene,
                    DeviceCommand::Cmd0006,
                    DevSeqBase::kChangeCommand,
                    kSceneReply,
                    CommandGuid::DeleteScene,
                    At::Unit,
                    false};

const Shape& shapeOf(DevSeqScene::Action action)
{
    switch (action) {
    case DevSeqScene::Action::Recall:
        return kRecall;
    case DevSeqScene::Action::Store:
        return kStore;
    case DevSeqScene::Action::Delete:
        return kDelScn;
    // Set leaves the switch and is returned below it, so the function has a result for every value
    // of the parameter.
    case DevSeqScene::Action::Set:
        break;
    }
    return kSetScn;
}

} // namespace

DevSeqScene::DevSeqScene(DeviceManager* owner, const GUID& requestGuid, Action action)
    : DevSeqOneStep(owner, requestGuid, shapeOf(action)), m_action(action)
{
}

DevSeqScene::~DevSeqScene() = default;

void DevSeqScene::lookUpIndex(const QString& path)
{
    // The signed index keeps -1 for an unknown device, while the byte beside it wraps to 255.
    m_index = owner() ? owner()->indexOfKey(pathPart(path, 1)) : -1;
    m_deviceIndex = quint8(m_index);
}

// Serves the three requests that bring a scene record along. They are separate types without a
// common cast here, so the caller names the one that fits its action. False leaves the members as
// prepare reset them.
template <class Request>
bool DevSeqScene::takeScene(DevSeqData* data)
{
    const auto* request = dynamic_cast<const Request*>(data);
    if (!request || !request->scene)
        return false;
    const tagKXSCN& scene = *request->scene.get()->record();
    lookUpIndex(request->path);
    m_number = scene.no;
    m_name = wideToString(scene.label);
    m_flags = scene.flags;
    return true;
}

// A deletion names its scene by path alone, so the number the device needs is fetched from the
// document. The scene must therefore still be stored there when this runs.
bool DevSeqScene::takeDeletion(DevSeqData* data)
{
    const auto* request = dynamic_cast<const DSDDelScn*>(data);
    if (!request || request->path.isEmpty())
        return false;
    lookUpIndex(request->path);
    KXScnInfo scene;
    KXStrInfo path(request->path);
    if (!eventListGet(TransGuid::Scene, path.record(), scene.record())) {
        // The lookup has already set the index; going back to 0 makes the failure result carry the
        // key of index 0, as for other requests that cannot be read.
        m_index = 0;
        m_deviceIndex = 0;
        return false;
    }
    m_number = scene.record()->no;
    return true;
}

DevSeqOneStep::Prepared DevSeqScene::prepare(DevSeqData* data, SeqParams& params)
{
    // Values from an earlier run must not reach the result path when the request turns out to be
    // unusable.
    m_index = 0;
    m_deviceIndex = 0;
    bool taken = false;
    switch (m_action) {
    case Action::Recall:
        taken = takeScene<DSDRecall>(data);
        break;
    case Action::Store:
        taken = takeScene<DSDStore>(data);
        break;
    case Action::Set:
        taken = takeScene<DSDSetScn>(data);
        break;
    case Action::Delete:
        taken = takeDeletion(data);
        break;
    }
    if (!taken)
        return Prepared::Failed;
    // Storing scene 7 on unit 2 gives the words 1, 2 and 7, followed by the two texts below.
    // Recall and delete end after the number.
    params.u16(quint16(m_action)).u8(quint8(m_index)).u16(quint16(m_number));
    if (m_action == Action::Store || m_action == Action::Set) {
        // Only bit 0 decides protection: flags of 3 send PROTECT=ON, flags of 2 send PROTECT=OFF.
        params.text(QStringLiteral("NAME=") + m_name)
            .text((m_flags & kProtected) ? QStringLiteral("PROTECT=ON") : QStringLiteral("PROTECT=OFF"));
    }
    return Prepared::Ready;
}

bool DevSeqScene::replyPasses(const DSDReceiveMsg& reply) const
{
    if (!checkReplyPrefix(&reply, {kU32, kU16, kU8, kU16}, 4))
        return false;
    const ParameterDatas& p = reply.parameters;
    // The echoed byte is widened to int and the index is not narrowed; otherwise 255 would equal
    // an index of -1 and an unknown device would seem to have answered. The number is compared in
    // the 16 bits it was sent with.
    return p.at(1)->toUInt16() == quint16(m_action) && int(p.at(2)->toUInt8()) == m_index
           && p.at(3)->toUInt16() == quint16(m_number);
}

QString DevSeqScene::resultPath() const
{
    return appendPath(managerPath(), owner() ? owner()->keyOfIndex(m_index) : QString());
}

// This class and the three after it only fix the action, which in turn fixes the request type that
// prepare accepts.
DevSeqStore::DevSeqStore(DeviceManager* owner, const GUID& requestGuid) : DevSeqScene(owner, requestGuid, Action::Store)
{
}

DevSeqRecall::DevSeqRecall(DeviceManager* owner, const GUID& requestGuid)
    : DevSeqScene(owner, requestGuid, Action::Recall)
{
}

DevSeqSetScn::DevSeqSetScn(DeviceManager* owner, const GUID& requestGuid) : DevSeqScene(owner, requestGuid, Action::Set)
{
}

DevSeqDelScn::DevSeqDelScn(DeviceManager* owner, const GUID& requestGuid)
    : DevSeqScene(owner, requestGuid, Action::Delete)
{
}
