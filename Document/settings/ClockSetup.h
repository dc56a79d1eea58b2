#pragma once
// The project's clock setup: a time of day with option bits and the site's
// daylight-saving rule, kept as one 40-byte record. The document object owns
// it and calls it directly (it is not part of the request tree); a new project
// starts from the daylight-saving rule of the time zone.
//
// The document stores, copies, saves and loads the record; it interprets
// none of its fields. Used on the thread that calls the document.

#include "KXInfo.h"

#include <QDomElement>
#include <QObject>
#include <QTimeZone>

class KXDoc;

class CClockSetup : public QObject {
public:
    // `doc` is kept only as the owner's identity. `zone` is the zone whose
    // rule new projects start from: the system's unless a test gives another.
    explicit CClockSetup(KXDoc* doc, const QTimeZone& zone = QTimeZone::systemTimeZone());
    ~CClockSetup() override;

    // The record from the zone's rule in force now: the transitions' month,
    // week and weekday (week mode), their local times and the daylight offset.
    // A zone without daylight saving gives a zero record in day mode.
    HRESULT resetToDefaults();
    // E_FAIL for a null record.
    HRESULT getClock(tagKXCLOCK* record) const;
    HRESULT setClock(const tagKXCLOCK* record);

    // Appends "ClockSetup", "DST" and "DSTDay" to the parent. Always S_OK.
    HRESULT writeXml(QDomElement& parent) const;
    // Reads back what writeXml writes; an absent element leaves its fields as
    // they were. Always S_OK.
    HRESULT readXml(const QDomElement& parent);

    void setTimeZone(const QTimeZone& zone) { m_zone = zone; }

private:
    void readDstDay(const QDomElement& element, bool byDay);

    KXClockInfo m_info;
    [[maybe_unused]] KXDoc* m_doc;
    QTimeZone m_zone;
};
