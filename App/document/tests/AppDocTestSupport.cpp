#include "AppDocTestSupport.h"

#include "AppDocTestPaths.h"
#include "AppGuids.h"
#include "UpdateGuard.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "TestDatabases.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <cstring>

// ---- EventListOverlay -----------------------------------------------------------------------

namespace {

QString keyText(const KXPRM_ID& id)
{
    return QStringList{QString::number(id.cpt), QString::number(id.elm), QString::number(id.x),
                       QString::number(id.y),   QString::number(id.prm), QString::number(id.index)}
        .join(QLatin1Char('/'));
}

} // namespace

HRESULT EventListOverlay::Get(const GUID* type, tagKXSTR* path, void* out)
{
    if (type && *type == DocGuid::Parameter && !parameterRanges.isEmpty() && out
        && static_cast<tagKXPRM*>(out)->select == 255) {
        auto* prm = static_cast<tagKXPRM*>(out);
        const auto it = parameterRanges.constFind(wideToString(path ? path->str : nullptr) + "|" + keyText(prm->id));
        if (it == parameterRanges.cend() || it.value().size() != 4)
            return E_FAIL;
        const int places[] = {kxPrmMinSlot, kxPrmMaxSlot, kxPrmStepSlot, kxPrmValueSlot};
        for (int i = 0; i < 4; ++i) {
            prm->vals[places[i]].type = KXPrmType::UInt32;
            prm->vals[places[i]].value.u32 = it.value().at(i);
        }
        return S_OK;
    }
    if (type && *type == DocGuid::Parameter && !parameterWords.isEmpty() && out) {
        auto* prm = static_cast<tagKXPRM*>(out);
        const auto it = parameterWords.constFind(wideToString(path ? path->str : nullptr) + "|" + keyText(prm->id));
        if (it == parameterWords.cend())
            return E_FAIL;
        prm->vals[kxPrmValueSlot].type = KXPrmType::UInt16;
        prm->vals[kxPrmValueSlot].value.u16 = it.value();
        return S_OK;
    }
    if (type && *type == DocGuid::Parameter && !parameterTexts.isEmpty() && out) {
        auto* prm = static_cast<tagKXPRM*>(out);
        const QString key =
            wideToString(path ? path->str : nullptr) + "|" + keyText(prm->id) + "|" + QString::number(prm->select);
        const auto it = parameterTexts.constFind(key);
        if (it == parameterTexts.cend())
            return E_FAIL;
        prm->vals[kxPrmValueSlot].type = KXPrmType::Text;
        prm->vals[kxPrmValueSlot].value.str = toWideString(it.value());
        return S_OK;
    }
    if (failingReads.contains(wideToString(path ? path->str : nullptr)))
        return E_FAIL;
    if (!type || *type != DocGuid::CurrentState)
        return m_list->Get(type, path, out);
    if (selectionFails || !out)
        return E_FAIL;
    auto* current = static_cast<tagKXCUR*>(out);
    if (current->flags & CurrentPart::Area)
        current->area.id = currentArea;
    if (current->flags & CurrentPart::Device)
        current->dev.id = currentDevice;
    if (current->flags & CurrentPart::Amplifier)
        current->amp.id = currentAmp;
    if (current->flags & CurrentPart::User) {
        KXStrInfo userPath(guidToString(currentUser));
        KXUserInfo user;
        if (FAILED(m_list->Get(&DocGuid::User, userPath.record(), user.record())))
            return E_FAIL;
        if (!copyUserRecord(user.record(), &current->user))
            return E_FAIL;
    }
    return S_OK;
}

HRESULT EventListOverlay::GetList(const GUID* type, tagKXSTR* path, void* out)
{
    if (deviceListFails && type && *type == DocGuid::Device)
        return E_FAIL;
    if (path && failingListReads.contains(wideToString(path->str)))
        return E_FAIL;
    return m_list->GetList(type, path, out);
}

HRESULT EventListOverlay::Set(const GUID* type, tagKXSTR* path, const void* in)
{
    if (type && *type == DocGuid::CurrentState && in) {
        const auto* current = static_cast<const tagKXCUR*>(in);
        currentWrites.append(current->flags);
        if (current->flags & CurrentPart::Area)
            currentArea = current->area.id;
        if (current->flags & CurrentPart::Device)
            currentDevice = current->dev.id;
        if (current->flags & CurrentPart::Amplifier)
            currentAmp = current->amp.id;
        return S_OK;
    }
    if (!type || *type != DocGuid::Parameter)
        return m_list->Set(type, path, in);
    const auto* prm = static_cast<const tagKXPRM*>(in);
    const KXPRM_VAL& value = prm->vals[kxPrmValueSlot];
    const QString key = keyText(prm->id);
    const QString number = value.type == KXPrmType::Text    ? wideToString(value.value.str)
                           : value.type == KXPrmType::Int16 ? QString::number(value.value.i16)
                                                            : QString::number(value.value.u16);
    parameterWrites << QStringLiteral("%1|%2|select %3|%4:%5")
                           .arg(wideToString(path ? path->str : nullptr), key)
                           .arg(prm->select)
                           .arg(value.type)
                           .arg(number);
    if (prm->select & 256)
        flagWrites << QStringLiteral("%1|%2|%3")
                          .arg(wideToString(path ? path->str : nullptr), key)
                          .arg(prm->flags, 4, 16, QLatin1Char('0'));
    return S_OK;
}

// ---- TranslatorFake -------------------------------------------------------------------------

HRESULT TranslatorFake::QueryInterface(REFIID riid, void** ppv)
{
    return answerAs<IKXTrans>(this, riid, ppv);
}

HRESULT TranslatorFake::Request(const GUID* command, tagKXSTR* path, int size, void* data)
{
    QString recorded;
    if (command && *command == DocGuid::OnlineDirection && data) {
        // A device list: its record is the list, not size bytes.
        const auto* devices = static_cast<const tagKXDEVS*>(data);
        QStringList ids;
        for (ULONG i = 0; i < devices->count && devices->items; ++i)
            ids << guidToString(devices->items[i].id);
        recorded = ids.join(QLatin1Char(','));
    } else if (command && (*command == DocGuid::SetAlert || *command == DocGuid::SetAlertPassword) && data) {
        // A list of amplifier keys.
        const auto* keys = static_cast<const tagKXSTRS*>(data);
        QStringList texts;
        for (ULONG i = 0; i < keys->count && keys->items; ++i)
            texts << wideToString(keys->items[i].str);
        recorded = texts.join(QLatin1Char(','));
    } else if (command && (*command == DocGuid::SetLibrary || *command == DocGuid::GetLibrary) && data) {
        // A text record: the library file's path.
        recorded = wideToString(static_cast<const tagKXSTR*>(data)->str);
    } else if (command && *command == DocGuid::GetLog && data) {
        // An amplifier list whose size is that of one element.
        const auto* amps = static_cast<const tagKXAMPS*>(data);
        QStringList ids;
        for (ULONG i = 0; i < amps->count && amps->items; ++i)
            ids << guidToString(amps->items[i].id);
        recorded = ids.join(QLatin1Char(','));
    } else if (data && size > 0) {
        recorded = QString::fromLatin1(QByteArray(static_cast<const char*>(data), size).toHex());
    }
    requests << QStringLiteral("%1|%2|%3")
                    .arg(command ? guidToString(*command) : QString(), wideToString(path ? path->str : nullptr),
                         recorded);
    if (answer && command)
        return answer(*command, wideToString(path ? path->str : nullptr));
    return requestsFail ? E_FAIL : S_OK;
}

HRESULT TranslatorFake::Configure(const GUID* command, tagKXSTR* path, int size, void* data)
{
    if (command && *command == DocGuid::Component) {
        const auto card = cards.constFind(wideToString(path ? path->str : nullptr));
        if (size != int(kxCptRecordSize) || !data || card == cards.cend())
            return E_FAIL;
        auto* cpt = static_cast<tagKXCPT*>(data);
        cpt->label = toWideString(QStringLiteral("Reported"));
        cpt->name = toWideString(card->first);
        cpt->dbType = toWideString(card->second);
        return S_OK;
    }
    if (command && *command == DocGuid::DeviceAddress) {
        const auto address = addresses.constFind(wideToString(path ? path->str : nullptr));
        if (size != int(sizeof(DWORD)) || !data || address == addresses.cend())
            return E_FAIL;
        std::memcpy(data, &address.value(), sizeof(DWORD));
        return S_OK;
    }
    if (!command || *command != DocGuid::FirmwareVersion || size != int(kxStrRecordSize) || !data)
        return E_NOTIMPL;
    const QString device = wideToString(path ? path->str : nullptr);
    asked << device;
    const auto it = versions.constFind(device);
    if (it == versions.cend())
        return E_FAIL;
    static_cast<tagKXSTR*>(data)->str = toWideString(it.value());
    return S_OK;
}

// ---- DocumentOverlay ------------------------------------------------------------------------

HRESULT DocumentOverlay::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IKXEventList)
        return m_list->QueryInterface(riid, ppv);
    if (riid == IID_IUnknown || riid == IID_IKXClientServices)
        return answerAs<IKXClientServices>(this, riid, ppv);
    return m_document->QueryInterface(riid, ppv);
}

HRESULT DocumentOverlay::Get(const GUID* key, tagKXSTR* path, int size, void* data)
{
    if (key && *key == DocGuid::EditorInterface && editor && data) {
        editor->AddRef();
        *static_cast<IUnknown**>(data) = editor;
        return S_OK;
    }
    if (!key || *key != DocGuid::TranslatorInterface)
        return m_services->Get(key, path, size, data);
    if (withoutTranslator || !data || size != int(kxStrRecordSize))
        return E_FAIL;
    m_translator->AddRef();
    *static_cast<IKXTrans**>(data) = m_translator;
    return S_OK;
}

// ---- AppDocFixture --------------------------------------------------------------------------

QString deviceId(int n)
{
    return QStringLiteral("{DE000000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0'));
}

QString ampId(int n)
{
    return QStringLiteral("{A0000000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0'));
}

void AppDocFixture::SetUp()
{
    DocFixture::SetUp();
    if (HasFatalFailure())
        return;
    appDir = dir.filePath(QStringLiteral("app"));
    const QDir fixtures(QString::fromUtf8(TARNEL_APP_DOCUMENT_FIXTURES) + QStringLiteral("/Devices"));
    ASSERT_TRUE(QDir().mkpath(appDir + QStringLiteral("/Devices")));
    for (const QString& name : fixtures.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(fixtures.filePath(name), appDir + QStringLiteral("/Devices/") + name));
    setenv("TARNEL_APPDIR", appDir.toLocal8Bit().constData(), 1);
    // A device's memories live in the memory engine; no database is needed.
    ASSERT_EQ(runRegsvr({QStringLiteral("/s"), testLibraryPath("KXMemEngine")}), 0);
    createDocument(Core::Ordinary);
    if (HasFatalFailure())
        return;
    overlay.emplace(list.get());
    document.emplace(init.get(), services.get(), &*overlay, &translator);
}

void AppDocFixture::TearDown()
{
    // Every reference the code under test took must have come back.
    EXPECT_EQ(overlay ? overlay->refs() : 1u, 1u);
    EXPECT_EQ(document ? document->refs() : 1u, 1u);
    EXPECT_EQ(translator.refs(), 1u);
    document.reset();
    overlay.reset();
    DocFixture::TearDown();
}

GUID AppDocFixture::areaGuid(int n)
{
    GUID guid{};
    stringToGuid(QStringLiteral("{A2EA0000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0')), guid);
    return guid;
}

void AppDocFixture::addDevice(const QString& id, const GUID& area, const QString& label, const QString& model,
                              WORD number)
{
    KXDevInfo device;
    ASSERT_TRUE(stringToGuid(id, device.record()->id));
    device.record()->area = area;
    device.setLabel(label);
    device.record()->desc = toWideString(model);
    device.record()->no = number;
    KXStrInfo path(id);
    ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::Device, path.record(), device.record(), nullptr));
}

void AppDocFixture::addAmp(const QString& device, const QString& amp, const QString& model, WORD number,
                           const QString& label)
{
    KXAmpInfo record;
    ASSERT_TRUE(stringToGuid(amp, record.record()->id));
    record.setName(label);
    record.record()->desc = toWideString(model);
    record.record()->no = number;
    KXStrInfo path(device);
    ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::Amplifier, path.record(), record.record(), nullptr));
}

void AppDocFixture::setStatus(const QString& id, DWORD status)
{
    KXStrInfo path(appendPath(id, QLatin1String(kxNullGuidText)));
    KXRecordArea record{};
    std::memcpy(record.bytes, &status, sizeof status);
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::DeviceStatus, path.record(), record.bytes));
}

void AppDocFixture::setHexIds(bool on)
{
    setPreference(DocGuid::HexIdPreference, on ? 1 : 0);
}

void AppDocFixture::setPreference(const GUID& kind, DWORD value)
{
    KXPrefInfo preference;
    preference.record()->kind = kind;
    preference.record()->value.type = KXPrmType::UInt32;
    preference.record()->value.value.u32 = value;
    ASSERT_EQ(services->Set(&DocGuid::AppPreference, nullptr, int(kxPrefRecordSize), preference.record()), S_OK);
}

const QString AppDocFixture::operatorId = QStringLiteral("{05E20000-0000-4000-8000-000000000001}");

void AppDocFixture::addUser(const QString& id, const QString& password, const GUID& area, DWORD role, DWORD rights,
                            bool logOn)
{
    KXUserInfo user;
    ASSERT_TRUE(stringToGuid(id, user.record()->id));
    user.record()->name = toWideString(QStringLiteral("Operator"));
    if (!password.isNull())
        user.record()->password = toWideString(password);
    KXStrInfo userPath(id);
    KXUserInfo existing;
    if (!getDocRecord(list.get(), &DocGuid::User, userPath.record(), existing.record()))
        ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::User, userPath.record(), user.record(), nullptr));
    setUserRole(id, area, role, rights);
    if (logOn)
        overlay->currentUser = user.record()->id;
}

void AppDocFixture::addOperator(DWORD rights, bool logOn)
{
    addUser(operatorId, QStringLiteral("secret"), areaGuid(1), 1, rights, logOn);
}

void AppDocFixture::setUserRole(const QString& user, const GUID& area, DWORD role, DWORD rights)
{
    KXStrInfo rolePath(appendPath(user, guidToString(area)));
    KXRecordArea record{};
    std::memcpy(record.bytes, &role, sizeof role);
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::UserAreaRole, rolePath.record(), record.bytes));
    KXStrInfo roleNumber(QString::number(role));
    KXRoleInfo roleRecord;
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Role, roleNumber.record(), roleRecord.record()));
    roleRecord.record()->security = rights;
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Role, roleNumber.record(), roleRecord.record()));
}
