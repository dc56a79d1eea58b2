#include "KXInfo.h"

#include <cstring>

KXInfo::KXInfo()
{
    std::memset(m_area.bytes, 0, sizeof m_area.bytes);
}

KXInfo::~KXInfo() = default;

KXStrInfo::KXStrInfo(const QString& text)
{
    record()->str = toWideString(text);
}

bool KXAreaInfo::setName(const QString& name)
{
    return replaceText(&tagKXAREA::name, name);
}

bool KXDevInfo::setLabel(const QString& label)
{
    return replaceText(&tagKXDEV::label, label);
}

bool KXDevInfo::setMac(const QString& mac)
{
    return replaceText(&tagKXDEV::mac, mac);
}

bool KXGpInfo::setName(const QString& name)
{
    return replaceText(&tagKXGP::label, name);
}

bool KXAmpInfo::setName(const QString& name)
{
    return replaceText(&tagKXAMP::label, name);
}

KXCptInfo::KXCptInfo(DWORD number, const QString& label, const QString& name, const QString& dbName,
                     const QString& dbType, const DWORD& version, const DWORD& inputs, const DWORD& outputs,
                     const ULONGLONG& inMask, const ULONGLONG& outMask)
{
    tagKXCPT* r = record();
    r->number = number;
    r->label = toWideString(label);
    r->name = toWideString(name);
    r->dbName = toWideString(dbName);
    r->dbType = toWideString(dbType);
    r->version = version;
    r->inputs = inputs;
    r->outputs = outputs;
    r->inMask = inMask;
    r->outMask = outMask;
}

bool KXScnInfo::setName(const QString& name)
{
    return replaceText(&tagKXSCN::label, name);
}

KXScnItemInfo::KXScnItemInfo(DWORD mem, const QString& data)
{
    record()->mem = mem;
    record()->data = toWideString(data);
}

bool KXSLinkInfo::setName(const QString& name)
{
    return replaceText(&tagKXSLINK::label, name);
}

bool KXRoleInfo::setName(const QString& name)
{
    return replaceText(&tagKXROLE::label, name);
}

bool KXRoleInfo::setPassword(const QString& password)
{
    return replaceText(&tagKXROLE::password, password);
}

bool KXCCPanelInfo::setName(const QString& name)
{
    return replaceText(&tagKXCCPANEL::label, name);
}

bool KXUserInfo::setRecord(const tagKXUESR& source)
{
    freeUserRecord(record());
    return copyUserRecord(&source, record());
}

KXMemTypeInfo::KXMemTypeInfo(LPCWSTR path)
{
    record()->path = duplicateWideString(path);
}
