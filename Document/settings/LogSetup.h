#pragma once
// The project's log setup: whether the devices' event logs are collected, the
// day counts of recording and automatic deletion, the folder the logs are
// saved in and the filter of log kinds. The root owns it, answers the log-setup
// request type by calling it directly and has it write and read its element
// of the project file; no request reaches it through routing.
//
// Records cross with the task-memory convention: getRecord hands out a record
// with its own folder string, which the receiver frees; setRecord takes a deep
// copy and leaves the given record to its caller.

#include "DocItem.h"
#include "KXInfo.h"

#include <QDomElement>

class KXDocCore;

class LogSetup : public DocItem {
public:
    // `parent` is kept only as the owner's identity.
    explicit LogSetup(KXDocCore* parent);
    ~LogSetup() override;

    // Enable 0, recording days 1, automatic deletion 0, deletion days 3,
    // filter 15, the folder the user's documents folder. Always S_OK.
    HRESULT resetToDefaults();
    // E_POINTER for a null record; E_FAIL when the copy fails.
    HRESULT getRecord(tagKXLOGSETUP* record) const;
    // Every successful set reports the change, also when nothing differs;
    // `change` may be null. E_FAIL, nothing changed, when the copy fails.
    HRESULT setRecord(const tagKXLOGSETUP* record, GUID* change);

    // Appends "Logsetup" to the parent. Always S_OK.
    HRESULT writeXml(QDomElement& parent) const;
    // Overwrites every field from the element's attributes (absent ones read
    // as 0 or as the empty folder, not as the defaults). Always S_OK.
    HRESULT readXml(const QDomElement& element);

    [[nodiscard]] const tagKXLOGSETUP& record() const { return *m_info.record(); }

private:
    [[maybe_unused]] KXDocCore* m_parent;
    KXLogSetup m_info;
};
