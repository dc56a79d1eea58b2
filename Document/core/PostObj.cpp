#include "PostObj.h"

#include "BackgroundFileWork.h"
#include "CoreGuids.h"
#include "KXClientServices.h"
#include "KXEventList.h"
#include "KXRxEvent.h"
#include "SceneGuids.h"

namespace {

enum class Write { Set, Remove };

struct ReceivedMapping {
    GUID deviceType;
    Write write;
    GUID documentType;
};

const ReceivedMapping receivedMappings[] = {
    {DocGuid::SceneRecall, Write::Set, DocGuid::ReceivedRecall},
    {DocGuid::SceneSet, Write::Set, DocGuid::ReceivedScene},
    {DocGuid::SceneDeleted, Write::Remove, DocGuid::SceneRemoved},
    {DocGuid::Parameter, Write::Set, DocGuid::ReceivedParameter},
    {DocGuid::CptPreset, Write::Set, DocGuid::ReceivedCptPreset},
    {DocGuid::ElmPreset, Write::Set, DocGuid::ReceivedElmPreset},
    {DocGuid::PresetHeader, Write::Set, DocGuid::PresetHeader},
    {DocGuid::MemoryValue, Write::Set, DocGuid::MemoryValue},
};

} // namespace

PostObj::PostObj(KXClientServices* services) : m_services(services) {}

PostObj::~PostObj() = default;

void PostObj::customEvent(QEvent* event)
{
    if (event->type() != KXRxEvent::Received)
        return;
    auto* received = static_cast<KXRxEvent*>(event);
    if (BackgroundFileWork::running() || !m_held.empty()) {
        m_held.push_back(received->copy());
        writeHeld();
        return;
    }
    write(*received);
}

void PostObj::writeHeld()
{
    // A write may run a loop of its own that brings more records: they join
    // the end of the queue.
    while (!m_held.empty() && !BackgroundFileWork::running()) {
        std::unique_ptr<KXRxEvent> next = std::move(m_held.front());
        m_held.pop_front();
        write(*next);
    }
}

void PostObj::write(KXRxEvent& event)
{
    KXRxEvent* received = &event;
    KXEventList* list = m_services->eventList();
    if (!list)
        return;

    // Inside a transaction this thread already holds, the record is written in
    // that transaction and its owner's EndUpdate announces it; ending it here
    // would close the owner's transaction under it.
    const bool own = SUCCEEDED(list->BeginUpdate(1));
    for (const ReceivedMapping& m : receivedMappings) {
        if (m.deviceType != received->dataType())
            continue;
        if (m.write == Write::Set)
            list->Set(&m.documentType, received->path(), received->record());
        else
            list->Remove(&m.documentType, received->path(), received->record());
        break;
    }
    if (own)
        list->EndUpdate();
}
