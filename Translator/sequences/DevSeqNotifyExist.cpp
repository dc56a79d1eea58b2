#include "DevSeqNotifyExist.h"

#include "SequencesLog.h"

#include <DSDReceiveMsg.h>
#include <DeviceManager.h>
#include <DocumentAccess.h>
#include <GuidPath.h>
#include <KXData.h>
#include <KXInfo.h>
#include <RequestCodes.h>
#include <TranslatorGuids.h>
#include <UnitTable.h>

namespace {

// Every parameter present, and each a text block or a status word that is
// not an error.
bool checkExistMessage(const DevSeqData* data)
{
    const DSDReceiveMsg* message = receivedMessage(data);
    if (!message || message->parameters.count() < 1)
        return false;
    const ParameterDatas& p = message->parameters;
    for (int i = 0; i < p.count(); ++i) {
        const ParameterData* parameter = p.at(i);
        if (!parameter)
            return false;
        const bool block = parameter->type() == DevSeqBase::kBlock;
        const bool word = parameter->type() == DevSeqBase::kU32 && parameter->toInt32() >= 0;
        if (!block && !word)
            return false;
    }
    return true;
}

// An amplifier's name and model as the model-change message shows them.
QString nameAndModel(const QString& name, const QString& model)
{
    return QStringLiteral("%1<%2>").arg(name, model);
}

} // namespace

int DevSeqNotifySenseExist::handle(int kind, int code, DevSeqData* data)
{
    setState(0);
    if (kind != 1 || code != MessageCode::ExistenceNotification || !owner() || !checkExistMessage(data))
        return 0;
    DevExistInfo info;
    UnitTable::parseIdentify(receivedMessage(data)->parameters, info);
    announce(info);
    return 0;
}

void DevSeqNotifySenseExist::announce(DevExistInfo& info)
{
    if (info.ampNo.isEmpty())
        return;
    // The number keys the unit in the manager and in the document: a text
    // that is no 16-bit number would alias amplifier 0.
    bool ok = false;
    const quint16 number = info.ampNo.toUShort(&ok, 10);
    if (!ok) {
        qCWarning(lcSequences) << "existence message with an amplifier number that is no number ignored:" << info.ampNo;
        return;
    }
    // The unit address carries the number in one byte below the mark of an
    // unknown unit: a unit at a higher number could never be reached.
    if (number >= UnitTable::kUnknownUnitIndex) {
        qCWarning(lcSequences) << "existence message with an amplifier number no unit address can carry ignored:"
                               << number;
        return;
    }
    if (info.ampLabel.isEmpty())
        info.ampLabel = info.ampName;

    KXAmpData amps;
    KXStrInfo listPath(managerPath());
    const bool listed = eventListGetList(TransGuid::Amplifier, listPath.record(), amps.list());
    const tagKXAMP* found = nullptr;
    for (ULONG i = 0; listed && i < amps.count(); ++i) {
        const tagKXAMP& amp = amps.items()[i];
        if (amp.id != GUID_NULL && amp.no == number) {
            found = &amp;
            break;
        }
    }
    const QString model = found ? wideToString(found->desc) : QString();
    const bool matched = found && (info.ampName.isEmpty() || info.ampName == model);

    if (matched) {
        const QString key = guidToString(found->id);
        if (info.ampName.isEmpty())
            owner()->removeUnit(number);
        else if (owner()->devStatus(key) == 0)
            registerUnit(number, key, info);
        return;
    }
    if (info.ampName.isEmpty())
        return;
    if (found) {
        KXStrInfo oldPath(managerPath(guidToString(found->id)));
        // The document reads a whole record area from what it is handed.
        const KXAmpInfo removed(*found);
        if (eventListRemove(TransGuid::Amplifier, oldPath.record(), removed.record()))
            postModelChange(*found, info);
    }
    addAmplifier(number, info);
}

void DevSeqNotifySenseExist::addAmplifier(quint16 number, const DevExistInfo& info)
{
    KXAmpInfo holder;
    tagKXAMP& amp = *holder.record();
    if (FAILED(CoCreateGuid(&amp.id)))
        return;
    amp.no = number;
    amp.label = toWideString(info.ampLabel);
    amp.desc = toWideString(info.ampName);
    const QString key = guidToString(amp.id);
    const QString path = managerPath(key);
    KXStrInfo pathRecord(path);
    if (!eventListInsert(TransGuid::Amplifier, pathRecord.record(), &amp, nullptr))
        return;
    registerUnit(number, key, info);
    notify(TransGuid::ChannelLabels, path, int(kxAmpRecordSize), &amp);
}

void DevSeqNotifySenseExist::registerUnit(quint16 number, const QString& key, const DevExistInfo& info)
{
    // The unit a number stood for before (an amplifier whose model changed)
    // is gone from the document: keeping its entry would leave a unit
    // behind that no record names.
    const QString previous = owner()->keyOfIndex(number);
    if (!previous.isEmpty() && previous != key)
        owner()->removeUnit(number);
    owner()->registerUnit(number, key, info);
    owner()->notifyDevStatus(key, 1);
}

void DevSeqNotifySenseExist::postModelChange(const tagKXAMP& old, const DevExistInfo& info)
{
    const QString text =
        QStringLiteral("Changed amplifier #%1 from \"%2\" to \"%3\"")
            .arg(QString::number(int(old.no) - 1), nameAndModel(wideToString(old.label), wideToString(old.desc)),
                 nameAndModel(info.ampLabel, info.ampName));
    const QString path = managerPath(DeviceManager::kMainUnitKey);
    notifyResult(TransGuid::Message, path, kFailed, path + QLatin1Char('/') + text, TransGuid::Message);
}
