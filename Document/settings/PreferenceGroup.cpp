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

void PreferenceGroup::addNumber(const GUID& kind, DWORD value)
{
    add(std::make_unique<Preference>(kind, value));
}

void PreferenceGroup::addText(const GUID& kind, const QString& value)
{
    add(std::make_unique<Preference>(kind, value));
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

    addNumber(DocGuid::AutoSaveOn, 0);         // automatic save on
    addNumber(DocGuid::AutoSaveMinutes, 30);   // automatic save interval, minutes
    addNumber(DocGuid::StartupChoice, 1);      // start-up choice
    addNumber(DocGuid::ConfirmSceneStore, 0);  // confirm a scene store
    addNumber(DocGuid::SaveAfterSync, 0);      // save after a synchronisation
    addNumber(DocGuid::KeepBindingOffline, 0); // device matching strict
    // The eight recently used projects, the most recent first.
    for (const GUID& recent : DocGuid::RecentProjects)
        addText(recent, QString());
    addText(DocGuid::LastProject, QString()); // main window, kept
    addText(DocGuid::PanelState, QString());
    addText(DocGuid::LinkDialogGeometry, QString()); // editor server, kept
    addText(kxGuid("{D464A18A-0A5D-4C31-9FD9-3465236AEA35}"), QString());
    addText(kxGuid("{CE4FDF53-3A0F-4CC6-B37C-7C9F1854E406}"), QString());
    addNumber(DocGuid::ModeReminder, 0);                      // main program, kept
    addNumber(DocGuid::CloseAfterRecall, 0);                  // close progress after a recall
    addNumber(DocGuid::CloseAfterSceneEdit, 0);               // close progress after a scene edit
    addText(DocGuid::LibraryFolder, libraryFolder);           // user library folder
    addText(DocGuid::LastLibraryFolder, QString());           // editor server, kept
    addNumber(DocGuid::HexIdPreference, 0);                   // device identifiers in hexadecimal
    addNumber(DocGuid::LanguagePreference, japanese ? 1 : 0); // language choice
}

EditorPreferences::EditorPreferences() : PreferenceGroup(DocGuid::EditorPreference, DocGuid::EditorPreferences)
{
    addNumber(DocGuid::KnobMouseMode, 0);   // knob mouse mode
    addNumber(DocGuid::SliderMouseMode, 0); // slider mouse mode
}

MeterPreferences::MeterPreferences() : PreferenceGroup(DocGuid::MeterPreference, DocGuid::MeterPreferences)
{
    addNumber(DocGuid::AnalogInMeterPoint[0], 1);   // analog-input meter point, first series group
    addNumber(DocGuid::AnalogInMeterPoint[1], 1);   // analog-input meter point, second series group
    addNumber(DocGuid::SpeakerOutMeterPoint[0], 1); // speaker-output meter point, first series group
    addNumber(DocGuid::SpeakerOutMeterPoint[1], 1); // second
    addNumber(DocGuid::SpeakerOutMeterPoint[2], 1); // third
    addNumber(DocGuid::SpeakerOutMeterPoint[3], 1); // fourth
    addNumber(DocGuid::PeakHold, 0);                // peak hold
    addNumber(DocGuid::MeterSwitch, 1);             // level meters enabled
    addNumber(DocGuid::MeterRequestTime, 150);      // meter request time
}
