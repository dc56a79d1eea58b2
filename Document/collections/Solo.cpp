#include "Solo.h"

#include "DocLog.h"
#include "DocXml.h"
#include "LinkRecords.h"
#include "PrmValue.h"

#include <new>

namespace {

const QString soloItemTag = QStringLiteral("SoloItem");

// The three values of an item with their attribute names.
struct ValueAttrs {
    KXPRM_VAL tagKXSOLO_ITEM::*member;
    const char* type;
    const char* value;
};
constexpr ValueAttrs valueAttrs[] = {
    {&tagKXSOLO_ITEM::onValue, "OnType", "OnValue"},
    {&tagKXSOLO_ITEM::offValue, "OffType", "OffValue"},
    {&tagKXSOLO_ITEM::value, "ValType", "ValValue"},
};

void freeValues(tagKXSOLO_ITEM& item)
{
    for (const ValueAttrs& v : valueAttrs)
        freePrmVal(&(item.*v.member));
}

} // namespace

QString soloItemKey(const tagKXSOLO_ITEM& item)
{
    return QStringLiteral("%1/%2/%3/%4")
        .arg(guidToString(item.device), guidToString(item.amp), QString::number(item.mem), prmIdToString(item.prm))
        .toLower();
}

// ---- SoloItemInfo --------------------------------------------------------------------------

SoloItemInfo::SoloItemInfo(const tagKXSOLO_ITEM& source) : KXSoloItemInfo(source)
{
    // The base copied the bytes; each text value now gets its own string.
    for (const ValueAttrs& v : valueAttrs) {
        KXPRM_VAL& value = record()->*v.member;
        if (value.type == KXPrmType::Text)
            value.value.str = duplicateWideString((source.*v.member).value.str);
    }
}

SoloItemInfo::~SoloItemInfo()
{
    freeValues(*record());
}

// ---- Solo ----------------------------------------------------------------------------------

Solo::~Solo() = default;

HRESULT Solo::Get(const GUID* type, const QString& path, void* out)
{
    if (!out)
        return E_POINTER;
    if (isRequestType(type, stateType)) {
        std::memcpy(out, m_state.record(), sizeof(tagKXSOLO));
        return S_OK;
    }
    if (isRequestType(type, itemType)) {
        const SoloItemInfo* item = m_items.item(path);
        if (!item)
            return E_FAIL;
        std::memcpy(out, item->record(), sizeof(tagKXSOLO_ITEM));
        return S_OK;
    }
    return E_FAIL;
}

HRESULT Solo::GetList(const GUID* type, const QString&, void* out)
{
    if (!isRequestType(type, itemType))
        return E_FAIL;
    if (!out)
        return E_POINTER;
    return m_items.getList(static_cast<tagKXSOLO_ITEMS*>(out));
}

HRESULT Solo::Set(const GUID* type, const QString&, void* record, GUID* change)
{
    if (!isRequestType(type, stateType))
        return E_FAIL;
    if (!record)
        return E_POINTER;
    std::memcpy(m_state.record(), record, sizeof(tagKXSOLO));
    reportChange(change, stateSet);
    return S_OK;
}

HRESULT Solo::Insert(const GUID* type, const QString& path, void* record, int*, GUID*)
{
    if (!isRequestType(type, itemType))
        return E_FAIL;
    if (!record)
        return E_POINTER;
    if (m_items.contains(path))
        return E_FAIL;
    try {
        m_items.storeItem(path, std::make_unique<SoloItemInfo>(*static_cast<const tagKXSOLO_ITEM*>(record)));
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    return S_OK;
}

HRESULT Solo::Broadcast(const GUID*, const QString& path, void*, GUID*)
{
    m_items.removeItemsWithPrefix(path);
    return S_OK;
}

QString Solo::valueToText(const KXPRM_VAL& value)
{
    switch (value.type) {
    case KXPrmType::Int8:
    case KXPrmType::UInt8:
    case KXPrmType::Bits8:
        // The 8-bit codes share one signed form: 200 is written "-56".
        return QString::number(value.value.i8);
    case KXPrmType::Int16:
        return QString::number(value.value.i16);
    case KXPrmType::UInt16:
    case KXPrmType::Bits16:
        return QString::number(value.value.u16);
    case KXPrmType::Int32:
        return QString::number(value.value.i32);
    case KXPrmType::UInt32:
    case KXPrmType::Bits32:
        return QString::number(value.value.u32);
    case KXPrmType::Float:
        return QString::asprintf("%f", double(value.value.f));
    case KXPrmType::Text:
        return wideToString(value.value.str);
    case KXPrmType::Double:
        return QString::asprintf("%lf", value.value.d);
    default:
        return QString();
    }
}

HRESULT Solo::textToValue(const QString& text, KXPRM_VAL& value)
{
    bool ok = false;
    KXPRM_VAL parsed{};
    parsed.type = value.type;
    parsed.reserved = value.reserved;
    switch (value.type) {
    case KXPrmType::Int8:
    case KXPrmType::UInt8:
    case KXPrmType::Bits8:
        // Read as a signed 16-bit number and keep the low 8 bits, so that "-56"
        // and "200" both give 200 to an unsigned code.
        parsed.value.u8 = static_cast<BYTE>(text.toShort(&ok));
        break;
    case KXPrmType::Int16:
        parsed.value.i16 = text.toShort(&ok);
        break;
    case KXPrmType::Int32:
        parsed.value.i32 = text.toInt(&ok);
        break;
    case KXPrmType::UInt16:
    case KXPrmType::Bits16:
        parsed.value.u16 = text.toUShort(&ok);
        break;
    case KXPrmType::UInt32:
    case KXPrmType::Bits32:
        parsed.value.u32 = text.toUInt(&ok);
        break;
    case KXPrmType::Float:
        parsed.value.f = text.toFloat(&ok);
        break;
    case KXPrmType::Text:
        parsed.value.str = toWideString(text);
        ok = parsed.value.str != nullptr;
        break;
    case KXPrmType::Double:
        parsed.value.d = text.toDouble(&ok);
        break;
    default:
        return E_FAIL;
    }
    if (!ok)
        return E_FAIL;
    value = parsed;
    return S_OK;
}

HRESULT Solo::writeXml(QDomElement& soloMap) const
{
    for (const SoloItemInfo* info : m_items) {
        const tagKXSOLO_ITEM* r = info->record();
        QDomElement e = docxml::appendElement(soloMap, soloItemTag);
        e.setAttribute(QStringLiteral("Dev"), guidToString(r->device));
        e.setAttribute(QStringLiteral("Amp"), guidToString(r->amp));
        e.setAttribute(QStringLiteral("Mem"), QString::number(r->mem));
        e.setAttribute(QStringLiteral("Cpt"), QString::number(r->prm.cpt));
        e.setAttribute(QStringLiteral("Elm"), QString::number(r->prm.elm));
        e.setAttribute(QStringLiteral("X"), QString::number(r->prm.x));
        e.setAttribute(QStringLiteral("Y"), QString::number(r->prm.y));
        e.setAttribute(QStringLiteral("Prm"), QString::number(r->prm.prm));
        e.setAttribute(QStringLiteral("Index"), QString::number(r->prm.index));
        for (const ValueAttrs& v : valueAttrs) {
            const KXPRM_VAL& value = r->*v.member;
            e.setAttribute(QLatin1String(v.type), QString::number(static_cast<LONG>(value.type)));
            e.setAttribute(QLatin1String(v.value), valueToText(value));
        }
    }
    return S_OK;
}

HRESULT Solo::readXml(const QDomElement& soloMap)
{
    QString error;
    if (FAILED(readItems(soloMap, error))) {
        qCWarning(lcDoc).noquote() << "Solo section:" << error;
        return E_FAIL;
    }
    return S_OK;
}

bool Solo::checkXml(const QDomElement& soloMap, QString& error)
{
    Solo scratch;
    return SUCCEEDED(scratch.readItems(soloMap, error));
}

HRESULT Solo::readItems(const QDomElement& soloMap, QString& error)
{
    for (QDomElement e = soloMap.firstChildElement(soloItemTag); !e.isNull(); e = e.nextSiblingElement(soloItemTag)) {
        if (FAILED(readSoloItem(e, error)))
            return E_FAIL;
    }
    return S_OK;
}

HRESULT Solo::readSoloItem(const QDomElement& element, QString& error)
{
    auto attr = [&element](const char* name) { return element.attribute(QLatin1String(name)); };
    tagKXSOLO_ITEM item{};
    if (!stringToGuid(attr("Dev"), item.device) || !stringToGuid(attr("Amp"), item.amp)) {
        error = QStringLiteral("the item \"%1/%2\" names no device and amplifier").arg(attr("Dev"), attr("Amp"));
        return E_FAIL;
    }
    item.mem = docxml::toDword(attr("Mem"));
    item.prm.cpt = static_cast<WORD>(docxml::toDword(attr("Cpt")));
    item.prm.elm = attr("Elm").toUShort();
    item.prm.x = attr("X").toUShort();
    item.prm.y = attr("Y").toUShort();
    item.prm.prm = attr("Prm").toUShort();
    item.prm.index = docxml::toDword(attr("Index"));
    for (const ValueAttrs& v : valueAttrs) {
        KXPRM_VAL& value = item.*v.member;
        value.type = static_cast<DWORD>(attr(v.type).toInt());
        if (FAILED(textToValue(attr(v.value), value))) {
            error = QStringLiteral("the value \"%1\" of the item \"%2/%3\" does not fit its type code %4")
                        .arg(attr(v.value), attr("Dev"), attr("Amp"), attr(v.type));
            freeValues(item);
            return E_FAIL;
        }
    }
    HRESULT hr = S_OK;
    try {
        m_items.storeItem(soloItemKey(item), std::make_unique<SoloItemInfo>(item));
    } catch (const std::bad_alloc&) {
        hr = E_FAIL;
    }
    freeValues(item);
    return hr;
}
