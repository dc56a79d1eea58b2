#include "DocumentAccess.h"

#include "CTLLock.h"
#include "TranslatorGuids.h"

#include <DevDesc.h>
#include <FolderFunctions.h>
#include <GuidPath.h>
#include <KXInfo.h>
#include <RecordRoutines.h>
#include <UpdateGuard.h>

#include <QDomElement>
#include <QDomNodeList>
#include <QList>
#include <QSet>

#include <memory>

namespace {

// Every attachment alive, the latest last; the pointers are theirs.
QList<const DocumentAccess*>& attachments()
{
    static QList<const DocumentAccess*> living;
    return living;
}

std::unique_ptr<DocumentAccess>& ownerlessAttachment()
{
    static std::unique_ptr<DocumentAccess> attachment;
    return attachment;
}

const DocumentAccess* currentDocument()
{
    const QList<const DocumentAccess*>& living = attachments();
    return living.isEmpty() ? nullptr : living.last();
}

QMutex g_descriptionLock;

quint32 number(const QDomElement& element, const char* attribute)
{
    bool ok = false;
    const quint32 value = element.attribute(QLatin1String(attribute)).toUInt(&ok);
    return ok ? value : 0;
}

// One lookup: a fresh description of the file, the query, all under the lock.
// A description that is missing or no XML fails the lookup: read as an empty
// one it would let a caller pass its device over without a word.
template <class Query>
bool lookUp(const QString& name, Query query)
{
    CTLLock lock(&g_descriptionLock);
    DevDesc description;
    description.load(deviceFilePath(name));
    if (description.documentElement().isNull())
        return false;
    return query(static_cast<const DevDesc&>(description));
}

} // namespace

DocumentAccess::DocumentAccess(IUnknown* host)
{
    void* services = nullptr;
    void* list = nullptr;
    if (host && SUCCEEDED(host->QueryInterface(IID_IKXClientServices, &services)))
        m_services = static_cast<IKXClientServices*>(services);
    if (m_services && SUCCEEDED(host->QueryInterface(IID_IKXEventList, &list)))
        m_eventList = static_cast<IKXEventList*>(list);
    if (!isAttached()) {
        release();
        return;
    }
    attachments().append(this);
}

DocumentAccess::~DocumentAccess()
{
    attachments().removeOne(this);
    release();
}

void DocumentAccess::release()
{
    if (m_services) {
        m_services->Release();
        m_services = nullptr;
    }
    if (m_eventList) {
        m_eventList->Release();
        m_eventList = nullptr;
    }
}

bool attachDocument(IUnknown* host)
{
    releaseDocument();
    if (!host)
        return false;
    auto attachment = std::make_unique<DocumentAccess>(host);
    if (!attachment->isAttached())
        return false;
    ownerlessAttachment() = std::move(attachment);
    return true;
}

void releaseDocument()
{
    ownerlessAttachment().reset();
}

IKXClientServices* getClientServices()
{
    const DocumentAccess* document = currentDocument();
    return document ? document->clientServices() : nullptr;
}

IKXEventList* getEventList()
{
    const DocumentAccess* document = currentDocument();
    return document ? document->eventList() : nullptr;
}

bool eventListGet(const GUID& type, tagKXSTR* path, void* out)
{
    return getDocRecord(getEventList(), &type, path, out);
}

HRESULT eventListRead(const GUID& type, tagKXSTR* path, void* out)
{
    return readDocRecord(getEventList(), &type, path, out);
}

bool eventListGetList(const GUID& type, tagKXSTR* path, void* out)
{
    return getDocRecords(getEventList(), &type, path, out);
}

bool eventListSet(const GUID& type, tagKXSTR* path, const void* in)
{
    return setDocRecord(getEventList(), &type, path, in);
}

bool eventListInsert(const GUID& type, tagKXSTR* path, const void* in, int* index)
{
    return insertDocRecord(getEventList(), &type, path, in, index);
}

bool eventListRemove(const GUID& type, tagKXSTR* path, const void* in)
{
    return removeDocRecord(getEventList(), &type, path, in);
}

bool notifyResult(const GUID& event, const QString& path, quint32 code, const QString& message, const GUID& requestGuid,
                  quint32 progress)
{
    IKXClientServices* services = getClientServices();
    if (!services)
        return false;
    KXStrInfo pathRecord(path);
    KXRecordArea area{};
    auto* result = reinterpret_cast<KXRESULT*>(area.bytes);
    result->result = code;
    result->progress = progress;
    result->message = toWideString(message);
    result->guid = requestGuid;
    const HRESULT hr = services->Notify(&event, pathRecord.record(), int(kxResultRecordSize), result);
    CoTaskMemFree(result->message);
    return SUCCEEDED(hr);
}

QString uniqueDeviceLabel(const QString& label)
{
    IKXEventList* list = getEventList();
    const UpdateGuard transaction(list, UpdateMode::Write);
    if (!transaction.isOpen())
        return label;
    KXStrInfo empty(QString{});
    tagKXDEVS devices{};
    if (FAILED(list->GetList(&TransGuid::Device, empty.record(), &devices)))
        return label;
    QSet<QString> taken;
    for (ULONG i = 0; i < devices.count; ++i)
        taken.insert(wideToString(devices.items[i].label));
    freeDevRecords(&devices);
    if (!taken.contains(label))
        return label;
    for (int n = 1;; ++n) {
        const QString candidate = label + QStringLiteral(" #") + QString::number(n);
        if (!taken.contains(candidate))
            return candidate;
    }
}

bool queryDevDesc(const QString& name, const QString& parameter, int& memory, QString& address,
                  DevDescPosition& position, QString& label)
{
    return lookUp(name, [&](const DevDesc& d) {
        const QDomNodeList prms = d.elementsByTagName(QStringLiteral("Prm"));
        if (prms.isEmpty())
            return true;
        for (int i = 0; i < prms.size(); ++i) {
            const QDomElement prm = prms.item(i).toElement();
            if (prm.attribute(QStringLiteral("id")) != parameter)
                continue;
            memory = int(number(prm, "mem"));
            address = prm.attribute(QStringLiteral("address"));
            position.x = quint16(number(prm, "x"));
            position.y = quint16(number(prm, "y"));
            position.box = number(prm, "box");
            label = prm.attribute(QStringLiteral("label"));
            return true;
        }
        return false;
    });
}

bool readDevDescPrmAddress(const QString& name, const QString& parameter, int& memory, QString& address)
{
    return lookUp(name, [&](const DevDesc& d) {
        unsigned int number = 0;
        QString text;
        if (!d.getPrmAddress(parameter, number, text))
            return false;
        // A description without any "Prm" leaves the outputs as they were.
        if (!text.isNull()) {
            memory = int(number);
            address = text;
        }
        return true;
    });
}

bool readDevDescMemAttrs(const QString& name, MyMemToAttrs& attrs)
{
    return lookUp(name, [&](const DevDesc& d) { return d.getMemAttrs(attrs); });
}

bool readDevDescElmToStore(const QString& name, QMap<QString, MyElmToStore*>& stores)
{
    return lookUp(name, [&](const DevDesc& d) { return d.getElmStores(stores); });
}

bool readDevDescGpiPorts(const QString& name, int& inputs, int& outputs)
{
    unsigned int in = 0;
    unsigned int out = 0;
    const bool result = lookUp(name, [&](const DevDesc& d) { return d.getGpiPorts(in, out); });
    inputs = int(in);
    outputs = int(out);
    return result;
}

bool getDevDescGpiPorts(const QString& name, int& inputs, int& outputs)
{
    return readDevDescGpiPorts(name, inputs, outputs);
}

bool readDevDescEventLimits(const QString& name, int& eventMax, int& exceptionMax)
{
    unsigned int events = 0;
    unsigned int exceptions = 0;
    return lookUp(name, [&](const DevDesc& d) {
        if (d.elementsByTagName(QStringLiteral("Dev")).isEmpty())
            return true;
        const bool result = d.getEventMax(events, exceptions);
        eventMax = int(events);
        exceptionMax = int(exceptions);
        return result;
    });
}

bool readDevDescMasterSelect(const QString& name, QString& id)
{
    return lookUp(name, [&](const DevDesc& d) { return d.getMasterSelectsId(id); });
}

bool readDevDescScnAttrs(const QString& name, int& count, QString& startup, MyScnToAttrs& scenes)
{
    unsigned int number = 0;
    const bool result = lookUp(name, [&](const DevDesc& d) { return d.getScnAttrs(number, startup, scenes); });
    count = int(number);
    return result;
}
