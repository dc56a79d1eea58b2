// The components of a memory: their database records, adding one by name,
// card components, removal, and the component record requests.

#include "Mem.h"

#include "DocLog.h"
#include "DocXml.h"
#include "GuidPath.h"
#include "MemEngineAccess.h"
#include "MemoryGuids.h"

#include <cstring>
#include <new>

namespace {

// Maps are tried from the last appended to the first, so when two hold the same name the later one
// answers. The name must match exactly, which is why callers pass it in lower case. Null means
// that no held map knows the name.
const tagKXCPTDB* searchedRecord(const QList<KXCptDBRecords>& searches, const QString& cptName)
{
    for (auto search = searches.crbegin(); search != searches.crend(); ++search) {
        const auto found = search->constFind(cptName);
        if (found != search->constEnd())
            return found.value()->record();
    }
    return nullptr;
}

} // namespace

// dbName and key matter only when the name is in none of the maps already held; a hit in m_cptDbs
// is returned without looking at either.
const tagKXCPTDB* Mem::cptDbRecord(const QString& dbName, const QString& cptName, const QString& key)
{
    if (const tagKXCPTDB* found = searchedRecord(m_cptDbs, cptName))
        return found;
    return loadCptDbs(dbName, cptName, key);
}

const tagKXCPTDB* Mem::loadCptDbs(const QString& dbName, const QString& cptName, const QString& key)
{
    // The callers lower-case both names; a caller that does not is a fault
    // worth seeing, but the search still runs with what it was given.
    if (dbName != dbName.toLower())
        qCWarning(lcDoc, "ASSERT: \"%s\" in %s (%d)", "dbName == dbName.lower()", __FILE__, 361);
    if (cptName != cptName.toLower())
        qCWarning(lcDoc, "ASSERT: \"%s\" in %s (%d)", "cptName == cptName.lower()", __FILE__, 362);

    const KXCptDBRecords records = CMakeInterface::databaseRecords(key, dbName);
    // An empty result is not kept, so a database that gave nothing is asked again at the next
    // miss.
    if (!records.isEmpty()) {
        // The same map again stands before the later ones now, as its
        // records would had they been merged once more.
        m_cptDbs.removeIf([&](const KXCptDBRecords& held) { return held.isSharedWith(records); });
        m_cptDbs.append(records);
    }
    // The map just loaded was appended last and so is searched first; if nothing was loaded, this
    // goes through the older maps alone.
    return searchedRecord(m_cptDbs, cptName);
}

// Makes sure that a component of this number exists, adding it from the database if needed. A
// number already in m_cpts succeeds at once, without comparing the names.
bool Mem::findCptDb(const QString& number, const QString& cptName, const QString& dbName)
{
    if (m_cpts.contains(number))
        return true;
    // Lower case serves the lookup only: the Cpt below is given both names as the caller spelled
    // them.
    const tagKXCPTDB* record = cptDbRecord(dbName.toLower(), cptName.toLower(), QLatin1String(kxComponentsKey));
    if (!record || !m_engine)
        return false;
    // The engine comes first, so that m_cpts does not list a component the engine refused.
    if (FAILED(m_engine->addCpt(pathNumber(number), record)))
        return false;
    try {
        m_cpts.storeItem(number, Cpt::fromDatabaseRecord(number, QString(), cptName, dbName, *record));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Reads `in` as a tagKXCPT and takes only its number, label and names; the rest comes from the
// database record. Unlike findCptDb, it does not look in m_cpts first, so a number already held
// goes to the engine again.
HRESULT Mem::insertCardCpt(void* in, GUID* change)
{
    if (!in)
        return E_POINTER;
    const auto* cpt = static_cast<const tagKXCPT*>(in);
    const QString number = QString::number(cpt->number);
    const QString label = wideToString(cpt->label);
    const QString name = wideToString(cpt->name);
    const QString dbName = wideToString(cpt->dbName);
    const tagKXCPTDB* record = cptDbRecord(dbName.toLower(), name.toLower(), QLatin1String(kxCardsKey));
    if (!record || !m_engine)
        return E_FAIL;
    if (FAILED(m_engine->addCpt(cpt->number, record)))
        return E_FAIL;
    try {
        m_cpts.storeItem(number, Cpt::fromDatabaseRecord(number, label, name, dbName, *record));
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    // Reached only when both the engine and m_cpts have the component; the failing ways out leave
    // `change` untouched.
    reportChange(change, DocGuid::CardCptAdded);
    return S_OK;
}

HRESULT Mem::removeCpt(const QString& path, GUID* change)
{
    const QString key = firstPathPart(path);
    if (!m_engine)
        return E_FAIL;
    if (FAILED(m_engine->removeCpt(pathNumber(key))))
        return E_FAIL;
    // Dropped only after the engine agreed, so a refused removal leaves m_cpts as it was.
    m_cpts.removeItem(key);
    reportChange(change, DocGuid::CptRemoved);
    return S_OK;
}

// Answers from m_cpts without asking the engine. `out` must have room for a whole tagKXCPT.
HRESULT Mem::getCpt(const QString& path, void* out) const
{
    if (!out)
        return E_POINTER;
    const Cpt* cpt = m_cpts.item(firstPathPart(path));
    if (!cpt)
        return E_FAIL;
    return copyCptRecord(cpt->record(), static_cast<tagKXCPT*>(out)) ? S_OK : E_FAIL;
}

HRESULT Mem::writeCardCpts(QDomElement& cardMem, const QStringList& skip, const QString& memId) const
{
    for (const Cpt* cpt : m_cpts) {
        const tagKXCPT* r = cpt->record();
        // Entries of `skip` join memory and component number: with memId "4", the entry "4/7"
        // leaves out component 7 of this memory.
        if (skip.contains(memId + QLatin1Char('/') + QString::number(r->number)))
            continue;
        QDomElement element = docxml::appendElement(cardMem, QStringLiteral("CardCpt"));
        element.setAttribute(QStringLiteral("No"), QString::number(r->number));
        element.setAttribute(QStringLiteral("Label"), wideToString(r->label));
        element.setAttribute(QStringLiteral("cptName"), wideToString(r->name));
        element.setAttribute(QStringLiteral("dbName"), wideToString(r->dbName));
        element.setAttribute(QStringLiteral("version"), QString::number(r->version));
    }
    return S_OK;
}
