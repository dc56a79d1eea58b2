/*
 * Holds one log-setup record and moves it between callers, the defaults and the project file's
 * XML. The record owns its folder string, so the methods that replace that string also release the
 * old one. The constructor fills in the defaults, which means a record is complete before anything
 * is read or set.
 */
#include "LogSetup.h"

#include "KXDoc.h"
#include "LogGuids.h"

#include <QDir>

namespace {

DWORD unsignedAttr(const QDomElement& element, const char* name)
{
    return element.attribute(QLatin1String(name)).toUInt();
}

// The switches are written signed; reading them unsigned would turn a
// negative (that is, on) switch into 0.
LONG signedAttr(const QDomElement& element, const char* name)
{
    return element.attribute(QLatin1String(name)).toInt();
}

} // namespace

LogSetup::LogSetup(KXDocCore* parent) : m_parent(parent)
{
    resetToDefaults();
}

LogSetup::~LogSetup() = default;

HRESULT LogSetup::resetToDefaults()
{
    tagKXLOGSETUP* r = m_info.record();
    // Releases the old folder string first; the assignments below would otherwise lose the only
    // pointer to it. All six fields are then set again, so nothing depends on what the freed
    // record still contains.
    freeLogSetupRecord(r);
    r->enable = 0;
    r->recDay = 1;
    r->autoDel = 0;
    r->delDay = 3;
    r->folder = toWideString(QDir::cleanPath(KXDoc::personalFolder()));
    r->filter = 15;
    return S_OK;
}

HRESULT LogSetup::getRecord(tagKXLOGSETUP* record) const
{
    if (!record)
        return E_POINTER;
    return copyLogSetupRecord(m_info.record(), record) ? S_OK : E_FAIL;
}

HRESULT LogSetup::setRecord(const tagKXLOGSETUP* record, GUID* change)
{
    // The copy is complete before the current record is freed. A failed copy therefore leaves the
    // setup as it was, and a caller may even pass this object's own record. The assignment hands
    // the copy's folder string over to the member, so the local must not be freed here.
    tagKXLOGSETUP copy{};
    if (!record || !copyLogSetupRecord(record, &copy))
        return E_FAIL;
    freeLogSetupRecord(m_info.record());
    *m_info.record() = copy;
    reportChange(change, DocGuid::LogSetup);
    return S_OK;
}

HRESULT LogSetup::writeXml(QDomElement& parent) const
{
    const tagKXLOGSETUP& r = record();
    QDomElement element = parent.ownerDocument().createElement(QStringLiteral("Logsetup"));
    element.setAttribute(QStringLiteral("Enable"), QString::number(r.enable));
    element.setAttribute(QStringLiteral("RecDay"), QString::number(r.recDay));
    element.setAttribute(QStringLiteral("AutoDel"), QString::number(r.autoDel));
    element.setAttribute(QStringLiteral("DelDay"), QString::number(r.delDay));
    element.setAttribute(QStringLiteral("Folder"), wideToString(r.folder));
    element.setAttribute(QStringLiteral("Filter"), QString::number(r.filter));
    parent.appendChild(element);
    return S_OK;
}

HRESULT LogSetup::readXml(const QDomElement& element)
{
    tagKXLOGSETUP* r = m_info.record();
    r->enable = signedAttr(element, "Enable");
    r->recDay = unsignedAttr(element, "RecDay");
    r->autoDel = signedAttr(element, "AutoDel");
    r->delDay = unsignedAttr(element, "DelDay");
    // Never null: readers of the record take a missing folder as an empty one.
    LPWSTR folder = toWideString(element.attribute(QStringLiteral("Folder")));
    // The old string goes only after the new one has been made from the attribute; CoTaskMemFree
    // accepts a null pointer.
    CoTaskMemFree(r->folder);
    r->folder = folder;
    r->filter = unsignedAttr(element, "Filter");
    return S_OK;
}
