/*
 * Prepares an application folder and registry for the list tests, then edits a document through
 * its event list. New areas and devices are built as records and go through insert(), which wraps
 * one Insert call in a write transaction. Parameter changes go through writeParameter(), which
 * opens the transaction, builds the memory path and hands both path and record to a callback that
 * does the actual Get or Set. The only state the steps share is the borrowed list pointer, which
 * must outlive the ListProject.
 */
#include "ListFixture.h"

#include "ListFixturePaths.h"
#include "TestDatabases.h"

#include "DocPath.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <functional>

namespace {

// The request word's bits: the attribute (access) word, and "not offered".
constexpr DWORD accessWordRequest = 0x100;
constexpr DWORD notOffered = 0x1000000;

} // namespace

namespace ListFixture {

// Stops at the first failure and undoes nothing: files copied before it stay in the target folder.
bool install(const QString& appDir, QString& error)
{
    const QDir source(QString::fromUtf8(TARNEL_LIST_FIXTURES) + QStringLiteral("/Devices"));
    const QString target = appDir + QStringLiteral("/Devices/");
    if (!QDir().mkpath(target)) {
        error = QStringLiteral("cannot make %1").arg(target);
        return false;
    }
    for (const QString& name : source.entryList(QDir::Files)) {
        // QFile::copy never overwrites, so an earlier copy has to go first. The result is ignored
        // because on a first install there is nothing to remove.
        QFile::remove(target + name);
        if (!QFile::copy(source.filePath(name), target + name)) {
            error = QStringLiteral("cannot copy %1 into %2").arg(name, target);
            return false;
        }
    }
    const QString library = testLibraryPath("ListFixture");
    if (runRegsvr({QStringLiteral("/s"), library}) != 0) {
        error = QStringLiteral("regsvr refused %1").arg(library);
        return false;
    }
    return true;
}

bool writeForm(const QString& path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    // The file is written only if it opened, and 5 is the byte count of "<UI/>"; a short or failed
    // write gives false.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write("<UI/>") == 5;
}

} // namespace ListFixture

// `size` must not exceed the record area, whose remaining bytes stay zero. The copy is bytewise,
// so whatever the record points to still belongs to the caller and must live until this returns.
HRESULT ListProject::insert(const GUID& type, const QString& path, const void* record, std::size_t size)
{
    KXRecordArea area{};
    std::memcpy(area.bytes, record, size);
    DocPath p(path);
    return callInTransaction(m_list, UpdateMode::Write,
                             [&](IKXEventList* list) { return list->Insert(&type, p.record(), area.bytes, nullptr); });
}

HRESULT ListProject::addArea(const QString& id, const QString& name)
{
    KXAreaInfo area;
    stringToGuid(id, area.record()->id);
    area.setName(name);
    return insert(DocGuid::Area, id, area.record(), sizeof(tagKXAREA));
}

// The device's path is its own id alone; it belongs to its area through the record's area field,
// not through the path.
HRESULT ListProject::addDevice(const QString& id, const QString& area, const QString& label, const QString& model)
{
    KXDevInfo device;
    stringToGuid(id, device.record()->id);
    stringToGuid(area, device.record()->area);
    device.setLabel(label);
    device.record()->desc = toWideString(model);
    return insert(DocGuid::Device, id, device.record(), sizeof(tagKXDEV));
}

bool ListProject::setAccessWord(const QString& ampPath, DWORD mem, const KXPRM_ID& id, DWORD word)
{
    return writeParameter(ampPath, mem, id, [&](tagKXSTR* path, tagKXPRM* parameter) {
        parameter->select = accessWordRequest;
        // The record is read first, so that the Set below returns it with only the access word
        // replaced. `select` is set again afterwards, so the write does not depend on what Get
        // left there.
        if (FAILED(m_list->Get(&DocGuid::Parameter, path, parameter)))
            return false;
        parameter->flags = word;
        parameter->select = accessWordRequest;
        return SUCCEEDED(m_list->Set(&DocGuid::Parameter, path, parameter));
    });
}

bool ListProject::withhold(const QString& ampPath, DWORD mem, const KXPRM_ID& id)
{
    // Nothing is read beforehand: the id names the parameter and the select bit carries the
    // request, sent to InitComponent instead of Parameter.
    return writeParameter(ampPath, mem, id, [&](tagKXSTR* path, tagKXPRM* parameter) {
        parameter->select = notOffered;
        return SUCCEEDED(m_list->Set(&DocGuid::InitComponent, path, parameter));
    });
}

// When the transaction does not open, `write` is not called and the result is false. Otherwise the
// guard outlives the callback, so everything it does falls into one transaction. Memory 2 of an
// amplifier at "X/Y" is addressed as "X/Y/2".
bool ListProject::writeParameter(const QString& ampPath, DWORD mem, const KXPRM_ID& id,
                                 const std::function<bool(tagKXSTR*, tagKXPRM*)>& write)
{
    const UpdateGuard guard(m_list, UpdateMode::Write);
    if (!guard.isOpen())
        return false;
    KXStrInfo path(ampPath + QLatin1Char('/') + QString::number(mem));
    KXPrmInfo parameter;
    parameter.record()->id = id;
    return write(path.record(), parameter.record());
}
