#include "PreferenceGroup.h"

#include "DocLog.h"
#include "GuidPath.h"
#include "Preference.h"
#include "PreferenceGuids.h"
#include "PrmValue.h"

#include <QDir>
#include <QLocale>

PreferenceGroup::PreferenceGroup(const GUID& singleType, const GUID& listType)
    : m_singleType(singleType), m_listType(listType)
{
}

PreferenceGroup::~PreferenceGroup() = default;

namespace {

GUID kindOf(const char* text)
{
    GUID kind{};
    stringToGuid(QLatin1String(text), kind);
    return kind;
}

} // namespace

void PreferenceGroup::addNumber(const char* kind, DWORD value)
{
    add(std::make_unique<Preference>(kindOf(kind), value));
}

void PreferenceGroup::addText(const char* kind, const QString& value)
{
    add(std::make_unique<Preference>(kindOf(kind), value));
}

void PreferenceGroup::add(std::unique_ptr<Preference> item)
{
    const QString key = item->key();
    storeItem(key, std::move(item));
}

HRESULT PreferenceGroup::Get(const GUID* type, const QString& path, void* out)
{
    return DocObjMap::Get(type, path, out);
}

HRESULT PreferenceGroup::GetList(const GUID* type, const QString& path, void* out)
{
    if (type && *type == m_listType) {
        if (!out)
            return E_POINTER;
        return getList(static_cast<tagKXPREFERENCES*>(out));
    }
    return DocObjMap::GetList(type, path, out);
}

HRESULT PreferenceGroup::Set(const GUID* type, const QString& path, void* record, GUID* change)
{
    reportChange(change, m_singleType);
    return DocObjMap::Set(type, path, record, change);
}

HRESULT PreferenceGroup::setList(const GUID* type, const tagKXPREFERENCES* list, GUID* change)
{
    if (!list || (list->count != 0 && !list->items))
        return E_FAIL;
    for (ULONG i = 0; i < list->count; ++i) {
        tagKXPREFERENCE& record = list->items[i];
        QString rest;
        Preference* item = findItem(guidToString(record.kind), rest);
        if (!item || FAILED(item->Set(type, rest, &record, nullptr)))
            return E_FAIL;
    }
    reportChange(change, m_listType);
    return S_OK;
}

HRESULT PreferenceGroup::writeXml(QDomElement& parent) const
{
    for (const Preference* item : *this) {
        if (FAILED(item->writeXml(parent)))
            return E_FAIL;
    }
    return S_OK;
}

HRESULT PreferenceGroup::readXml(const QDomElement& parent)
{
    for (QDomElement e = parent.firstChildElement(QStringLiteral("Preference")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("Preference"))) {
        if (FAILED(readPreference(e)))
            return E_FAIL;
    }
    return S_OK;
}

HRESULT PreferenceGroup::readPreference(const QDomElement& element)
{
    const QString id = element.attribute(QStringLiteral("ID"));
    const DWORD type = element.attribute(QStringLiteral("Type")).toUInt();
    const QString value = element.attribute(QStringLiteral("Value"));
    const bool isText = type == KXPrmType::Text;
    const LONG number = isText ? 0 : Preference::numberFromText(type, value);
    const QString text = isText ? value : QString();

    GUID kind{};
    if (!stringToGuid(id, kind)) {
        qCWarning(lcDoc) << "settings: a preference has no usable ID:" << id;
        return E_FAIL;
    }
    tagKXPREFERENCE record{};
    if (FAILED(Get(&m_singleType, id, &record))) {
        qCWarning(lcDoc) << "settings: no preference of this group has the ID" << id;
        return E_FAIL;
    }
    // The value keeps the preference's own type; the file's type only says
    // how its text is to be read.
    setPrmValue(&record.value, number, text);
    const HRESULT hr = Set(&m_singleType, id, &record, nullptr);
    freePrefRecord(&record);
    return hr;
}

// ---- the three sets ---------------------------------------------------------------------

AppPreferences::AppPreferences(const QString& documentsFolder)
    : PreferenceGroup(DocGuid::AppPreference, DocGuid::AppPreferences)
{
    if (!documentsFolder.isEmpty())
        QDir().mkpath(documentsFolder);
    const QString libraryFolder = documentsFolder.isEmpty() ? QString() : QDir::cleanPath(documentsFolder);
    const bool japanese = QLocale::system().language() == QLocale::Japanese;

    addNumber("{7AF1B0E0-B498-4775-A84F-273DDEBA2E98}", 0);  // automatic save on
    addNumber("{5E539E81-313C-4B78-9ECF-C6C05E8BF04F}", 30); // automatic save interval, minutes
    addNumber("{76D6DA72-15C6-42EF-8586-0975390D21AA}", 1);  // start-up choice
    addNumber("{7624C1F8-2F06-4783-994C-9C84D99CC70A}", 0);  // confirm a scene store
    addNumber("{30F439C8-B27B-4A45-8E4F-6F92E92B6DD2}", 0);  // save after a synchronisation
    addNumber("{CD0B2D26-2072-4361-BC60-B44F6929767E}", 0);  // device matching strict
    // The eight recently used projects, the most recent first.
    addText("{326267D2-C0B6-44FB-A608-30BC5A2D54B0}", QString());
    addText("{6EE7C232-9702-4117-A2E4-5676980EC4B3}", QString());
    addText("{8718E908-45BA-43C7-85A2-92B0597056E0}", QString());
    addText("{5DD1CE6C-B0CD-4BE4-8CF6-81792EF1F140}", QString());
    addText("{FBFF0ED6-FE87-452D-B824-F6889694B5A5}", QString());
    addText("{4A3E0C96-B961-4B95-93DE-025B91348723}", QString());
    addText("{95764005-F4F1-43FF-96A8-6BBA7F5D60F4}", QString());
    addText("{38CE5D62-47ED-40A7-8C54-5A3887C5E32B}", QString());
    addText("{73D3200C-6923-4B70-8842-258EAAF9A6D2}", QString()); // main window, kept
    addText("{94CE8F7C-C5A4-4B8A-A539-0B6B31F88798}", QString()); // main-window settings
    addText("{E127E16E-BB46-423F-9C7B-E2A9C612F679}", QString()); // editor server, kept
    addText("{D464A18A-0A5D-4C31-9FD9-3465236AEA35}", QString());
    addText("{CE4FDF53-3A0F-4CC6-B37C-7C9F1854E406}", QString());
    addNumber("{A5946B23-317D-4A42-8DFC-1BFE68F89626}", 0); // main program, kept
    addNumber("{07C21E45-146E-4E15-A997-F76734B5E209}", 0); // close progress after a recall
    addNumber("{497FFD37-0113-4CD8-8A37-37EF31813DCD}", 0); // close progress after a scene edit
    addText("{8CC679DE-E4DA-40B7-95E6-32751C2375D4}", libraryFolder); // user library folder
    addText("{F02A7431-5962-453A-B69B-C503AD34843C}", QString());     // editor server, kept
    addNumber("{579D8FEB-70AF-4948-B329-B9A74869DAA9}", 0);           // device identifiers in hexadecimal
    addNumber("{82E4585D-4151-426E-AE5C-D87F15CD34F2}", japanese ? 1 : 0); // language choice
}

EditorPreferences::EditorPreferences() : PreferenceGroup(DocGuid::EditorPreference, DocGuid::EditorPreferences)
{
    addNumber("{68C802D4-63C7-4107-BC55-E9BD74801826}", 0); // knob mouse mode
    addNumber("{318356E9-79FE-4C14-828D-E65DF7C856D5}", 0); // slider mouse mode
}

MeterPreferences::MeterPreferences() : PreferenceGroup(DocGuid::MeterPreference, DocGuid::MeterPreferences)
{
    addNumber("{CE1817F5-C1D5-4D05-97B5-09100332CB42}", 1); // analog-input meter point, first series group
    addNumber("{DEA590C4-A01E-4686-943C-3936005F7167}", 1); // analog-input meter point, second series group
    addNumber("{D5EE9BD7-AB4F-4701-BE16-D156694E78CD}", 1); // speaker-output meter point, first series group
    addNumber("{6C3BB922-8A57-4772-92AD-E398739BB5BA}", 1); // second
    addNumber("{F886A440-4EF9-4B6D-9BB0-2A28A295FE32}", 1); // third
    addNumber("{00437D02-F85F-4DC1-85A0-B43C74239141}", 1); // fourth
    addNumber("{E8BE62B5-2178-4735-8DDA-7A7A0073F393}", 0); // peak hold
    addNumber("{37F52B1C-C180-4578-8C9B-7DCCAE662D6F}", 1); // level meters enabled
    addNumber("{3AC53ED3-D4C4-4C64-B961-A0E0CFB282EF}", 150); // meter request time
}
