#pragma once
// A fixed set of preferences, created with their defaults and never added to
// or removed from: the application's, the editor's and the meters'. Each set
// answers one request type for a single preference and one for the whole list.
//
// Preferences are keyed by their kind's upper-case GUID text exactly as
// guidToString writes it, never lower-cased, so the list and the settings file
// run in the order of those texts.

#include "DocItem.h"
#include "DocObjMap.h"
#include "KXRecords.h"
#include "Preference.h"

#include <QDomElement>

#include <memory>

class PreferenceGroup : public DocItem, public DocObjMap<Preference, tagKXPREFERENCE> {
public:
    ~PreferenceGroup() override;

    // The operations of both bases are these; Insert, Remove and Broadcast
    // reach the preferences, which answer none of them.
    using DocObjMap::Broadcast;
    using DocObjMap::Insert;
    using DocObjMap::Remove;

    // The preference named by the path's first part; the type is not looked at.
    HRESULT Get(const GUID* type, const QString& path, void* out) override;
    // The list type: every record in key order (the caller frees the list);
    // E_POINTER for a null out. Other types go to the preference the path names.
    HRESULT GetList(const GUID* type, const QString& path, void* out) override;
    // Writes the single type as change, then lets the preference the path
    // names take the record.
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override;
    // Applies the records in order. A record whose kind is not in the set
    // stops with E_FAIL: the ones before it stay applied and no change is
    // written. An empty list succeeds.
    HRESULT setList(const GUID* type, const tagKXPREFERENCES* list, GUID* change);

    // One "Preference" element per preference, in key order.
    HRESULT writeXml(QDomElement& parent) const;
    // Reads the "Preference" children in order; the first one that names no
    // preference of the set stops the reading with E_FAIL (earlier ones stay read).
    HRESULT readXml(const QDomElement& parent);

    [[nodiscard]] const GUID& singleType() const { return m_singleType; }
    [[nodiscard]] const GUID& listType() const { return m_listType; }

protected:
    PreferenceGroup(const GUID& singleType, const GUID& listType);

    void addNumber(const GUID& kind, DWORD value);
    void addText(const GUID& kind, const QString& value);

private:
    void add(std::unique_ptr<Preference> item);
    HRESULT readPreference(const QDomElement& element);

    GUID m_singleType;
    GUID m_listType;
};

class AppPreferences : public PreferenceGroup {
public:
    // `documentsFolder`: the suite's folder in the user's documents
    // (".../SORVEK/Tarnel/"), made when missing; the user library's default.
    explicit AppPreferences(const QString& documentsFolder);
};

class EditorPreferences : public PreferenceGroup {
public:
    EditorPreferences();
};

class MeterPreferences : public PreferenceGroup {
public:
    MeterPreferences();
};
