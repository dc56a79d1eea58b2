#include "CopyTestSupport.h"

#include "GuidPath.h"
#include "KXInfo.h"
#include "SharedGuids.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

QString typeName(const GUID* type)
{
    const struct {
        const GUID& type;
        const char* name;
    } names[] = {
        {DocGuid::SceneRecall, "values"},        {DocGuid::SceneStore, "values"},
        {DocGuid::EngineLinks, "links"},         {DocGuid::Link, "link"},
        {KXMEM_COMPONENTS, "components"},        {DocGuid::CptPreset, "component preset"},
        {DocGuid::Element, "elements"},          {DocGuid::ElmPreset, "element preset"},
        {DocGuid::PresetHeader, "preset block"},
    };
    for (const auto& entry : names) {
        if (type && *type == entry.type)
            return QLatin1String(entry.name);
    }
    return type ? guidToString(*type) : QStringLiteral("null");
}

// A memory model object that notes its calls and passes them on.
class RecordingEngine final : public IKXMemEngine {
public:
    RecordingEngine(IKXMemEngine* engine, QString name, QStringList& log)
        : m_engine(engine), m_name(std::move(name)), m_log(log)
    {
    }

    HRESULT QueryInterface(REFIID riid, void** ppv) override { return answerAs<IKXMemEngine>(this, riid, ppv); }
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override
    {
        const ULONG left = m_refs.decrement();
        if (left == 0) {
            m_log << m_name + " released";
            m_engine->Release();
            delete this;
        }
        return left;
    }
    HRESULT addCpt(DWORD number, const tagKXCPTDB* record) override { return m_engine->addCpt(number, record); }
    HRESULT removeCpt(DWORD number) override { return m_engine->removeCpt(number); }
    HRESULT get(const GUID* type, void* area) override { return note("get", type, m_engine->get(type, area)); }
    HRESULT set(const GUID* type, void* record) override { return note("set", type, m_engine->set(type, record)); }
    HRESULT getList(const GUID* type, void* key, void* list) override
    {
        return note("list", type, m_engine->getList(type, key, list));
    }
    HRESULT unused() override { return m_engine->unused(); }
    HRESULT getState(void* area) override { return m_engine->getState(area); }
    HRESULT insert(const GUID* type, void* record, void* second) override
    {
        return m_engine->insert(type, record, second);
    }
    HRESULT remove(const GUID* type, void* record, void* second) override
    {
        return note("remove", type, m_engine->remove(type, record, second));
    }
    HRESULT setStrings(const GUID* type, void* area, tagKXSTRS* strings) override
    {
        return m_engine->setStrings(type, area, strings);
    }

private:
    HRESULT note(const char* call, const GUID* type, HRESULT result)
    {
        m_log << QStringLiteral("%1 %2 %3%4")
                     .arg(m_name, QLatin1String(call), typeName(type), FAILED(result) ? " failed" : "");
        return result;
    }

    IKXMemEngine* m_engine;
    QString m_name;
    QStringList& m_log;
    KXRefCount m_refs;
};

const QByteArray lackingDescription = R"(<?xml version="1.0" encoding="UTF-8"?>
<DeviceDescription>
 <Dev model="CopyLacking" version="V1.0" type="Slave" ch="4" ui_type="2" series="RLQ"/>
 <Mems>
  <Mem id="2" storage="scn" role="0" alert="0" linkmax="16" label="Outputs" safe="0">
   <Cpt type="built_in" db="RLQ" cpt="UVO  4 Channel" label="Out" library="0" link="1" uid="2"/>
  </Mem>
 </Mems>
</DeviceDescription>
)";

} // namespace

// ---- RecordingEventList ---------------------------------------------------------------------

HRESULT RecordingEventList::GetList(const GUID* type, tagKXSTR* path, void* out)
{
    if (failSceneItems && type && *type == DocGuid::SceneItem)
        return E_FAIL;
    return m_list->GetList(type, path, out);
}

HRESULT RecordingEventList::Set(const GUID* type, tagKXSTR* path, const void* in)
{
    if (type && *type == DocGuid::AmpState)
        m_log << QStringLiteral("save %1").arg(firstWord(in));
    if (type && *type == DocGuid::RecallVariant)
        m_log << QStringLiteral("load %1").arg(firstWord(in));
    return m_list->Set(type, path, in);
}

// ---- RecordingServices ----------------------------------------------------------------------

HRESULT RecordingServices::QueryInterface(REFIID riid, void** ppv)
{
    return answerAs<IKXClientServices>(this, riid, ppv);
}

HRESULT RecordingServices::Get(const GUID* key, tagKXSTR* path, int size, void* data)
{
    if (key && *key == DocGuid::WorkingSetupFolder && (folderFails || !workingFolder.isEmpty())) {
        if (folderFails || !data)
            return E_FAIL;
        static_cast<tagKXSTR*>(data)->str = toWideString(workingFolder);
        return S_OK;
    }
    if (!key || *key != DocGuid::DeviceDescription)
        return m_services->Get(key, path, size, data);
    const QString name = wideToString(path ? path->str : nullptr);
    m_log << QStringLiteral("object %1").arg(name);
    IKXMemEngine* engine = nullptr;
    const HRESULT hr = m_services->Get(key, path, size, &engine);
    if (FAILED(hr) || !engine)
        return hr;
    IKXMemEngine* wrapped = new RecordingEngine(engine, name, m_log);
    std::memcpy(data, &wrapped, sizeof wrapped);
    return hr;
}

// ---- CopyFixture ----------------------------------------------------------------------------

void CopyFixture::SetUp()
{
    DeviceFixture::SetUp();
    if (HasFatalFailure())
        return;
    writeBytes(appDir + QStringLiteral("/Devices/") + copyLackingModel, lackingDescription);
    recordingList.emplace(list.get(), log);
    recordingServices.emplace(services.get(), log);
}

void CopyFixture::TearDown()
{
    // Every reference a manager took has come back.
    EXPECT_EQ(recordingList ? recordingList->refs() : 1u, 1u);
    EXPECT_EQ(recordingServices ? recordingServices->refs() : 1u, 1u);
    recordingList.reset();
    recordingServices.reset();
    DeviceFixture::TearDown();
}

std::unique_ptr<CCopyCtrManager> CopyFixture::manager()
{
    return std::make_unique<CCopyCtrManager>(&*recordingList, &*recordingServices);
}

QString CopyFixture::ampOf(const QString& device)
{
    return device + QLatin1Char('/') + QLatin1String(kxNullGuidText);
}

QByteArray CopyFixture::fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void CopyFixture::writeBytes(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}
