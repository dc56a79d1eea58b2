#include "DevDesc.h"

#include "CommonLog.h"
#include "FileStamp.h"
#include "GuidPath.h"
#include "RecordRoutines.h"
#include "SafeXml.h"

#include "ComRuntime.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPair>

#include <cstring>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <utility>

namespace {

// Missing and empty attributes both read as an empty, non-null text, so that
// packFields keeps their place.
QString textOf(const QDomElement& element, const QString& name)
{
    const QString value = element.attribute(name);
    return value.isNull() ? QStringLiteral("") : value;
}

unsigned int numberOf(const QDomElement& element, const QString& name)
{
    return element.attribute(name).toUInt();
}

int signedNumberOf(const QDomElement& element, const QString& name)
{
    return element.attribute(name).toInt();
}

QList<QDomElement> elements(const QDomDocument& document, const QString& tag)
{
    QList<QDomElement> found;
    const QDomNodeList nodes = document.elementsByTagName(tag);
    for (int i = 0; i < nodes.count(); ++i)
        found.append(nodes.at(i).toElement());
    return found;
}

QList<QDomElement> childElements(const QDomElement& parent, const QString& tag)
{
    QList<QDomElement> found;
    for (QDomElement child = parent.firstChildElement(tag); !child.isNull(); child = child.nextSiblingElement(tag))
        found.append(child);
    return found;
}

// The documents parsed under this thread's load scope, by path; made by the
// outermost scope and deleted with it.
thread_local int loadScopeDepth = 0;
thread_local QHash<QString, QDomDocument>* loadScopeParsed = nullptr;
// The read failures of prefetched files not yet asked for, by path: the load
// that first asks logs them, as it would had it read the file itself.
thread_local QHash<QString, QPair<QString, int>>* loadScopeUntold = nullptr;
// The memories of each shared description, as getMemAttrs first read them
// under the scope: an open asks them of one description for every device.
thread_local QHash<QString, QMap<QString, QString>>* loadScopeMemAttrs = nullptr;
// The elements of each tag in each shared description, as the first reader
// under the scope listed them: the start's windows ask every description for
// its "Dev" and "Prm" elements several times each, and every listing walks
// the whole document.
thread_local QHash<QString, QHash<QString, QList<QDomElement>>>* loadScopeElements = nullptr;
// What isFile found under the scope, by path: a search asks it of its
// model's description for every device that answers.
thread_local QHash<QString, bool>* loadScopeIsFile = nullptr;

// The descriptions this thread has parsed, each with the bytes it was parsed
// from: a later load outside a scope that reads the same bytes shares the
// document instead of parsing them again. Windows and inserts ask for the same
// few models over and over, and reading a description costs a small part of
// parsing it. Only successful parses are kept, so that a broken file is
// reported on every load, as before. Per thread, as a document is never read
// by two threads at once.
//
// A description that was settled when it was read (an installed one) is not
// read again while its file keeps the stamp it had then: Going Online asks
// each device's description outside any load scope, and each of those reads
// was an open, a read and a close of the same unchanged file.
//
// What the readers find in a kept document (the elements of a tag, the
// memories) is kept with it: the document is read only, so it holds for as
// long as the entry keeps that document, and goes with the entry when a
// changed file is parsed anew. Going Online's sequencer runs each pass under
// a scope of its own, and every pass listed the same elements again.
struct ParsedBytes {
    QByteArray bytes;
    QDomDocument document;
    FileStamp stamp;
    bool stamped = false;
    QHash<QString, QList<QDomElement>> elements;
    std::optional<QMap<QString, QString>> memAttrs;
};
constexpr int kParsedFilesKept = 512;
thread_local QHash<QString, ParsedBytes> parsedFiles;

// The prefetch a scope made with TakePrefetched takes; null once taken.
std::mutex prefetchOfferLock;
DevDescPrefetch* prefetchOffered = nullptr;

// `stamp`, when given, is the file's stamp taken before these bytes were
// read, and settled then.
void keepParsed(const QString& path, const QByteArray& bytes, const QDomDocument& document,
                const FileStamp* stamp = nullptr)
{
    if (parsedFiles.size() >= kParsedFilesKept && !parsedFiles.contains(path))
        parsedFiles.clear();
    parsedFiles.insert(path, {bytes, document, stamp ? *stamp : FileStamp(), stamp != nullptr});
}

// The kept parse whose document this is, or null: only a document the
// entry still holds may take or give what its readers found.
ParsedBytes* keptParseOf(const QString& path, const QDomDocument& document)
{
    if (path.isEmpty() || document.isNull())
        return nullptr;
    const auto found = parsedFiles.find(path);
    return found != parsedFiles.end() && found->document == document ? &found.value() : nullptr;
}

// The elements of the tag, listed once for the document kept for the path;
// afresh for any other document.
QList<QDomElement> keptElements(const QString& path, const QDomDocument& document, const QString& tag)
{
    ParsedBytes* kept = keptParseOf(path, document);
    if (!kept)
        return elements(document, tag);
    const auto found = kept->elements.constFind(tag);
    if (found != kept->elements.constEnd())
        return found.value();
    return kept->elements.insert(tag, elements(document, tag)).value();
}

void warnUnreadable(const QString& path, const QString& error, int line)
{
    qCWarning(lcCommon) << "Device description" << path << "cannot be read:" << error << "line" << line;
}

template <class Map>
void storeOwned(QMap<QString, Map*>& map, const QString& key, Map* value)
{
    const auto it = map.find(key);
    if (it != map.end()) {
        // The map owns its objects: replacing one without deleting it leaks it.
        if (it.value() != value)
            delete it.value();
        it.value() = value;
    } else {
        map.insert(key, value);
    }
}

} // namespace

DevDesc::~DevDesc() = default;

bool DevDesc::load(const QString& path)
{
    QDomDocument::operator=(QDomDocument());
    m_path = path;
    if (loadScopeParsed) {
        const auto found = loadScopeParsed->constFind(path);
        if (found != loadScopeParsed->constEnd()) {
            QDomDocument::operator=(found.value());
            if (loadScopeUntold) {
                const auto untold = loadScopeUntold->constFind(path);
                if (untold != loadScopeUntold->constEnd()) {
                    warnUnreadable(path, untold->first, untold->second);
                    loadScopeUntold->erase(untold);
                }
            }
            return true;
        }
    }
    // The stamp is taken before the read, so that a change while it reads
    // leaves the file another stamp than the one kept. A kept stamp was
    // settled when it was taken: a file that has it still is unchanged since.
    const struct timespec now = FileStamp::now();
    FileStamp stamp;
    const bool stamped = stamp.read(path, true) && stamp.isRegularFile();
    const auto known = stamped ? parsedFiles.find(path) : parsedFiles.end();
    if (known != parsedFiles.end() && known->stamped && known->stamp == stamp) {
        QDomDocument::operator=(known->document);
        if (loadScopeParsed)
            loadScopeParsed->insert(path, *this);
        return true;
    }
    QByteArray bytes;
    QString error;
    int line = 0;
    const WholeFileRead read = readWholeFile(path, bytes, &error, xmlLimits.size);
    const auto parsed = read == WholeFileRead::Done ? parsedFiles.find(path) : parsedFiles.end();
    const bool settled = read == WholeFileRead::Done && stamped && stamp.memorable(path, now);
    if (parsed != parsedFiles.end() && parsed->bytes == bytes) {
        QDomDocument::operator=(parsed->document);
        parsed->stamp = stamp;
        parsed->stamped = settled;
    } else if (read == WholeFileRead::Done && setXmlContent(*this, bytes, &error, &line)) {
        keepParsed(path, bytes, *this, settled ? &stamp : nullptr);
    } else {
        parsedFiles.remove(path);
        // A file that is missing or cannot be opened passes in silence.
        if (read != WholeFileRead::Unopened && !error.isEmpty())
            warnUnreadable(path, error, line);
        // Nothing of a failed read may pass for a description.
        QDomDocument::operator=(QDomDocument());
    }
    if (loadScopeParsed)
        loadScopeParsed->insert(path, *this);
    return true;
}

QDomElement DevDesc::firstElement(const QString& tag) const
{
    if (!sharedUnderScope() && !keptParseOf(m_path, document()))
        return elementsByTagName(tag).item(0).toElement();
    return elementsNamed(tag).value(0);
}

bool DevDesc::sharedUnderScope() const
{
    return loadScopeParsed && !m_path.isEmpty() && loadScopeParsed->value(m_path) == document();
}

QList<QDomElement> DevDesc::elementsNamed(const QString& tag) const
{
    if (sharedUnderScope())
        return scopeElements(tag);
    return keptElements(m_path, document(), tag);
}

QList<QDomElement> DevDesc::scopeElements(const QString& tag) const
{
    if (!loadScopeElements)
        loadScopeElements = new QHash<QString, QHash<QString, QList<QDomElement>>>;
    QHash<QString, QList<QDomElement>>& tags = (*loadScopeElements)[m_path];
    const auto found = tags.constFind(tag);
    if (found != tags.constEnd())
        return found.value();
    return tags.insert(tag, keptElements(m_path, document(), tag)).value();
}

bool DevDesc::hasElement(const QString& tag) const
{
    return !firstElement(tag).isNull();
}

QDomElement DevDesc::findPrm(const QString& id) const
{
    for (const QDomElement& prm : elementsNamed(QStringLiteral("Prm"))) {
        if (prm.attribute(QStringLiteral("id")) == id)
            return prm;
    }
    return QDomElement();
}

bool DevDesc::deviceKey(QString& key) const
{
    const QDomElement dev = firstElement(QStringLiteral("Dev"));
    if (dev.isNull())
        return false;
    static const char* const fields[] = {"model",   "version", "type",  "ch",     "ui_type",         "series",
                                         "cptlock", "meter",   "alert", "evtmax", "evtexceptionmax", "exbits"};
    QStringList values;
    for (const char* field : fields)
        values.append(textOf(dev, QLatin1String(field)));
    key = values.join(QLatin1Char('/'));
    return true;
}

bool DevDesc::devAttribute(const QString& name, QString& value) const
{
    const QDomElement dev = firstElement(QStringLiteral("Dev"));
    if (dev.isNull())
        return false;
    value = textOf(dev, name);
    return true;
}

bool DevDesc::isMaster() const
{
    const QDomElement dev = firstElement(QStringLiteral("Dev"));
    return !dev.isNull() && dev.attribute(QStringLiteral("type")) == QLatin1String("Master");
}

bool DevDesc::isSlave() const
{
    const QDomElement dev = firstElement(QStringLiteral("Dev"));
    return !dev.isNull() && dev.attribute(QStringLiteral("type")) == QLatin1String("Slave");
}

bool DevDesc::getMasters(QStringList& masters) const
{
    if (isMaster())
        return true;
    for (const QDomElement& master : elementsNamed(QStringLiteral("Master")))
        masters.append(textOf(master, QStringLiteral("type")));
    return true;
}

bool DevDesc::getSlaves(QStringList& slaves) const
{
    if (!isMaster())
        return true;
    for (const QDomElement& slave : elementsNamed(QStringLiteral("Slave"))) {
        slaves.append(QStringLiteral("%1/%2/%3/%4")
                          .arg(textOf(slave, QStringLiteral("type")), textOf(slave, QStringLiteral("label")),
                               textOf(slave, QStringLiteral("idmin")), textOf(slave, QStringLiteral("idmax"))));
    }
    return true;
}

bool DevDesc::getMasterSelectsId(QString& id) const
{
    const QDomElement selects = firstElement(QStringLiteral("MasterSelects"));
    if (selects.isNull())
        return false;
    id = textOf(selects, QStringLiteral("id"));
    return true;
}

bool DevDesc::getEventMax(unsigned int& eventMax, unsigned int& exceptionMax) const
{
    const QDomElement dev = firstElement(QStringLiteral("Dev"));
    if (dev.isNull())
        return true;
    eventMax = numberOf(dev, QStringLiteral("evtmax"));
    exceptionMax = numberOf(dev, QStringLiteral("evtexceptionmax"));
    return true;
}

bool DevDesc::getGpiPorts(unsigned int& inputs, unsigned int& outputs) const
{
    inputs = 0;
    outputs = 0;
    const QDomElement gpi = firstElement(QStringLiteral("GPI"));
    if (gpi.isNull())
        return true;
    inputs = numberOf(gpi, QStringLiteral("inputs"));
    outputs = numberOf(gpi, QStringLiteral("outputs"));
    return true;
}

bool DevDesc::getMemAttrs(MyMemToAttrs& mems) const
{
    // Only the document the scope shares for the path is the one read there.
    const bool shared = sharedUnderScope();
    const QMap<QString, QString>* kept = nullptr;
    if (shared && loadScopeMemAttrs) {
        const auto found = loadScopeMemAttrs->constFind(m_path);
        kept = found == loadScopeMemAttrs->constEnd() ? nullptr : &found.value();
    }
    ParsedBytes* parse = kept ? nullptr : keptParseOf(m_path, document());
    if (parse && parse->memAttrs)
        kept = &*parse->memAttrs;
    QMap<QString, QString> read;
    if (kept) {
        read = *kept;
    } else {
        for (const QDomElement& mem : elementsNamed(QStringLiteral("Mem"))) {
            read.insert(textOf(mem, QStringLiteral("id")),
                        packFields(textOf(mem, QStringLiteral("storage")), textOf(mem, QStringLiteral("role")),
                                   textOf(mem, QStringLiteral("alert")), textOf(mem, QStringLiteral("linkmax")),
                                   textOf(mem, QStringLiteral("label")), textOf(mem, QStringLiteral("safe"))));
        }
        if (parse)
            parse->memAttrs = read;
    }
    if (shared && !(loadScopeMemAttrs && loadScopeMemAttrs->contains(m_path))) {
        if (!loadScopeMemAttrs)
            loadScopeMemAttrs = new QHash<QString, QMap<QString, QString>>;
        loadScopeMemAttrs->insert(m_path, read);
    }
    if (mems.isEmpty()) {
        static_cast<QMap<QString, QString>&>(mems) = read;
        return true;
    }
    for (auto it = read.cbegin(); it != read.cend(); ++it)
        mems.insert(it.key(), it.value());
    return true;
}

bool DevDesc::getSlotAttrs(MySlotToAttrs& slotAttrs) const
{
    const QList<QDomElement> found = elementsNamed(QStringLiteral("Slot"));
    if (found.isEmpty())
        return false;
    for (const QDomElement& slot : found) {
        slotAttrs.insert(textOf(slot, QStringLiteral("label")),
                         packFields(textOf(slot, QStringLiteral("type")), textOf(slot, QStringLiteral("mem")),
                                    textOf(slot, QStringLiteral("uid")), textOf(slot, QStringLiteral("reg"))));
    }
    return true;
}

bool DevDesc::getScnAttrs(unsigned int& number, QString& startup, MyScnToAttrs& scenes) const
{
    number = 0;
    const QDomElement scns = firstElement(QStringLiteral("Scns"));
    if (scns.isNull())
        return true;
    number = numberOf(scns, QStringLiteral("num"));
    startup = textOf(scns, QStringLiteral("startup"));
    for (const QDomElement& scn : elementsNamed(QStringLiteral("Scn"))) {
        scenes.insert(textOf(scn, QStringLiteral("id")),
                      packFields(textOf(scn, QStringLiteral("type")), textOf(scn, QStringLiteral("label")),
                                 textOf(scn, QStringLiteral("no"))));
    }
    return true;
}

bool DevDesc::getCopyCptAttrs(MyCopyToAttrs& copies) const
{
    for (const QDomElement& copy : elementsNamed(QStringLiteral("CopyCpt"))) {
        copies.insert(textOf(copy, QStringLiteral("id")),
                      appendPath(textOf(copy, QStringLiteral("label")), textOf(copy, QStringLiteral("tree"))));
    }
    return true;
}

bool DevDesc::getAlertMemIds(QStringList& ids) const
{
    for (const QDomElement& mem : elementsNamed(QStringLiteral("Mem"))) {
        if (signedNumberOf(mem, QStringLiteral("alert")) == 1)
            ids.append(textOf(mem, QStringLiteral("id")));
    }
    return true;
}

bool DevDesc::getMemCptAttrs(QMap<QString, MyCptToAttrs*>& mems, bool byOrdinal) const
{
    for (const QDomElement& mem : elementsNamed(QStringLiteral("Mem"))) {
        auto* cpts = new MyCptToAttrs;
        int ordinal = 0;
        for (const QDomElement& cpt : childElements(mem, QStringLiteral("Cpt"))) {
            const QString uid = textOf(cpt, QStringLiteral("uid"));
            const QString key = byOrdinal ? QString::number(ordinal) : uid;
            ++ordinal;
            cpts->insert(key,
                         packFields(textOf(cpt, QStringLiteral("type")), textOf(cpt, QStringLiteral("db")),
                                    textOf(cpt, QStringLiteral("cpt")), textOf(cpt, QStringLiteral("label")),
                                    textOf(cpt, QStringLiteral("library")), textOf(cpt, QStringLiteral("link")), uid));
        }
        storeOwned(mems, textOf(mem, QStringLiteral("id")), cpts);
    }
    return true;
}

QMap<QString, int> DevDesc::cptLinkRestrictions() const
{
    QMap<QString, int> restrictions;
    for (const QDomElement& mem : elementsNamed(QStringLiteral("Mem"))) {
        const QString memId = textOf(mem, QStringLiteral("id"));
        for (const QDomElement& cpt : childElements(mem, QStringLiteral("Cpt")))
            restrictions.insert(memId + QLatin1Char('/') + textOf(cpt, QStringLiteral("uid")),
                                textOf(cpt, QStringLiteral("link")).toInt());
    }
    return restrictions;
}

template <class Map, class F>
void DevDesc::memChildMaps(QMap<QString, Map*>& mems, const QString& childTag, F entry) const
{
    for (const QDomElement& mem : elementsNamed(QStringLiteral("Mem"))) {
        auto* map = new Map;
        for (const QDomElement& child : childElements(mem, childTag))
            entry(*map, child);
        storeOwned(mems, textOf(mem, QStringLiteral("id")), map);
    }
}

bool DevDesc::getElmStores(QMap<QString, MyElmToStore*>& mems) const
{
    memChildMaps(mems, QStringLiteral("ElmStore"), [](MyElmToStore& stores, const QDomElement& store) {
        stores.insert(textOf(store, QStringLiteral("elm")),
                      packFields(textOf(store, QStringLiteral("store")), textOf(store, QStringLiteral("sync"))));
    });
    return true;
}

bool DevDesc::libModifyValues(QMap<QString, MyLibModifyToVal*>& mems) const
{
    memChildMaps(mems, QStringLiteral("LibModifyValue"), [](MyLibModifyToVal& values, const QDomElement& value) {
        values.insert(textOf(value, QStringLiteral("id")),
                      appendPath(textOf(value, QStringLiteral("modifyType")), textOf(value, QStringLiteral("val"))));
    });
    return true;
}

bool DevDesc::prmLinkAttrs(MyMemToPrmLinks& links) const
{
    memChildMaps(links, QStringLiteral("PrmLink"), [](MyPrmLinkToAttrs& memLinks, const QDomElement& link) {
        memLinks.insert(textOf(link, QStringLiteral("prm")), textOf(link, QStringLiteral("link")));
    });
    return true;
}

bool DevDesc::findSetupAmpCpt(QString& memId, QString& uid) const
{
    for (const QDomElement& mem : elementsNamed(QStringLiteral("Mem"))) {
        for (const QDomElement& cpt : childElements(mem, QStringLiteral("Cpt"))) {
            if (cpt.attribute(QStringLiteral("db")) == QLatin1String("SetupAmp")) {
                memId = textOf(mem, QStringLiteral("id"));
                uid = textOf(cpt, QStringLiteral("uid"));
                return true;
            }
        }
    }
    return false;
}

bool DevDesc::getAmpSetupChLabel(QString& mem, QString& address, QString& label) const
{
    if (!hasElement(QStringLiteral("Prm")))
        return true;
    const QDomElement prm = findPrm(QStringLiteral("ampSetupChLabel"));
    if (prm.isNull())
        return false;
    mem = textOf(prm, QStringLiteral("mem"));
    address = textOf(prm, QStringLiteral("address"));
    label = textOf(prm, QStringLiteral("label"));
    return true;
}

bool DevDesc::getPrmAddress(const QString& id, unsigned int& mem, QString& address) const
{
    if (!hasElement(QStringLiteral("Prm")))
        return true;
    const QDomElement prm = findPrm(id);
    if (prm.isNull())
        return false;
    mem = numberOf(prm, QStringLiteral("mem"));
    address = textOf(prm, QStringLiteral("address"));
    return true;
}

bool DevDesc::getPrmRecords(const QString& id, bool& amp, unsigned int& mem, tagKXPRMS& records) const
{
    if (!hasElement(QStringLiteral("Prm")))
        return true;
    const QDomElement prm = findPrm(id);
    if (prm.isNull())
        return false;
    amp = prm.attribute(QStringLiteral("amp")) == QLatin1String("0");
    mem = numberOf(prm, QStringLiteral("mem"));
    const quint64 xs = numberOf(prm, QStringLiteral("x"));
    const quint64 ys = numberOf(prm, QStringLiteral("y"));
    const quint64 boxes = numberOf(prm, QStringLiteral("box"));
    const QString address = textOf(prm, QStringLiteral("address"));
    const DWORD type = prmTypeCode(prm.attribute(QStringLiteral("type")));
    const QString def = textOf(prm, QStringLiteral("def"));
    const LONG defNumber = def.toInt();

    records.count = 0;
    records.items = nullptr;
    // Every record gets its own copy of a text default.
    const quint64 textBytes = type == KXPrmType::Text ? (quint64(def.size()) + 1) * sizeof(WCHAR) : 0;
    const quint64 recordBytes = sizeof(tagKXPRM) + textBytes;
    const quint64 maxRecords = kxPrmRecordByteBudget / recordBytes;
    // Checked factor by factor: the product of three 32-bit counts can overflow
    // even 64 bits.
    if (xs > maxRecords || ys > maxRecords || boxes > maxRecords || xs * ys > maxRecords
        || xs * ys * boxes > maxRecords) {
        qCWarning(lcCommon).nospace() << "Device description " << m_path << ": parameter " << id << " asks for " << xs
                                      << " x " << ys << " x " << boxes << " records of " << recordBytes
                                      << " bytes, more than the " << kxPrmRecordByteBudget << " bytes allowed";
        return false;
    }
    const quint64 count = xs * ys * boxes;
    if (count == 0)
        return true;
    auto* items = static_cast<tagKXPRM*>(CoTaskMemAlloc(count * sizeof(tagKXPRM)));
    if (!items)
        return false;
    std::memset(static_cast<void*>(items), 0, count * sizeof(tagKXPRM));
    records.items = items;
    records.count = static_cast<ULONG>(count);

    KXPRM_ID base{};
    stringToPrmId(&base, address);
    tagKXPRM* record = items;
    for (quint64 k = 0; k < xs; ++k) {
        for (quint64 l = 0; l < ys; ++l) {
            for (quint64 m = 0; m < boxes; ++m, ++record) {
                record->id = base;
                record->id.x = static_cast<WORD>(k);
                record->id.y = static_cast<WORD>(l);
                record->id.index = static_cast<DWORD>(m);
                KXPRM_VAL& value = record->vals[kxPrmValueSlot];
                value.type = type;
                setPrmDefault(&value, defNumber, def);
                if (type == KXPrmType::Text && !value.value.str) {
                    freePrmRecords(&records);
                    return false;
                }
            }
        }
    }
    return true;
}

DevDescLoadScope::DevDescLoadScope()
{
    if (loadScopeDepth++ == 0)
        loadScopeParsed = new QHash<QString, QDomDocument>;
}

DevDescLoadScope::DevDescLoadScope(TakePrefetchedTag) : DevDescLoadScope()
{
    DevDescPrefetch* prefetch = nullptr;
    {
        const std::lock_guard<std::mutex> lock(prefetchOfferLock);
        prefetch = std::exchange(prefetchOffered, nullptr);
    }
    if (!prefetch)
        return;
    for (DevDescPrefetch::File& file : prefetch->take()) {
        // A file this scope has read already keeps what it read.
        if (loadScopeParsed->contains(file.path))
            continue;
        // Kept for this thread's later loads as its own parses are, so that
        // the scope's end lets none of them go: that took as long as making
        // one of the start's windows.
        if (!file.bytes.isEmpty())
            keepParsed(file.path, file.bytes, file.document);
        loadScopeParsed->insert(file.path, std::move(file.document));
        if (!file.error.isEmpty()) {
            if (!loadScopeUntold)
                loadScopeUntold = new QHash<QString, QPair<QString, int>>;
            loadScopeUntold->insert(file.path, {file.error, file.line});
        }
    }
}

bool DevDescLoadScope::active()
{
    return loadScopeDepth > 0;
}

bool DevDescLoadScope::isFile(const QString& path)
{
    if (loadScopeDepth > 0 && loadScopeIsFile) {
        const auto found = loadScopeIsFile->constFind(path);
        if (found != loadScopeIsFile->constEnd())
            return found.value();
    }
    struct stat status {};
    const bool file =
        !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
    if (loadScopeDepth > 0) {
        if (!loadScopeIsFile)
            loadScopeIsFile = new QHash<QString, bool>;
        loadScopeIsFile->insert(path, file);
    }
    return file;
}

DevDescLoadScope::~DevDescLoadScope()
{
    if (--loadScopeDepth == 0) {
        delete loadScopeParsed;
        loadScopeParsed = nullptr;
        delete loadScopeUntold;
        loadScopeUntold = nullptr;
        delete loadScopeMemAttrs;
        loadScopeMemAttrs = nullptr;
        delete loadScopeElements;
        loadScopeElements = nullptr;
        delete loadScopeIsFile;
        loadScopeIsFile = nullptr;
    }
}

DevDescPrefetch::DevDescPrefetch()
{
    {
        const std::lock_guard<std::mutex> lock(prefetchOfferLock);
        if (prefetchOffered)
            return;
    }
    // The names are picked here: the thread only reads and parses files.
    const QDir folder(devicesDirPath());
    QStringList paths;
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        if (isModelDescriptionName(name))
            paths.append(folder.filePath(name));
    }
    m_thread = std::thread([this, paths] {
        // Wanted only once the main window has painted: the reading takes
        // what the start leaves idle rather than a core from it.
        const sched_param idle{};
        pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
        m_files.reserve(std::size_t(paths.size()));
        for (const QString& path : paths) {
            // As a load reads a file, keeping the bytes of a document parsed.
            File file;
            file.path = path;
            QString why;
            const WholeFileRead read = readWholeFile(path, file.bytes, &why, xmlLimits.size);
            if (read != WholeFileRead::Done)
                file.error = read == WholeFileRead::Unopened ? QString() : why;
            if (read != WholeFileRead::Done || !setXmlContent(file.document, file.bytes, &file.error, &file.line)) {
                file.document = QDomDocument();
                file.bytes.clear();
            }
            m_files.push_back(std::move(file));
        }
    });
    // Offered once the thread runs, so that a taker always has one to wait for.
    const std::lock_guard<std::mutex> lock(prefetchOfferLock);
    if (!prefetchOffered)
        prefetchOffered = this;
}

DevDescPrefetch::~DevDescPrefetch()
{
    {
        const std::lock_guard<std::mutex> lock(prefetchOfferLock);
        if (prefetchOffered == this)
            prefetchOffered = nullptr;
    }
    if (m_thread.joinable())
        m_thread.join();
}

std::vector<DevDescPrefetch::File> DevDescPrefetch::take()
{
    if (m_thread.joinable())
        m_thread.join();
    return std::exchange(m_files, {});
}

DWORD prmTypeCode(const QString& name)
{
    static const char* const names[] = {"sb", "ss", "sl", "ub", "us", "ul", "bb", "bs", "bl", "f", "str", "d"};
    for (DWORD code = 0; code < sizeof(names) / sizeof(names[0]); ++code) {
        if (name == QLatin1String(names[code]))
            return code + 1;
    }
    return 0;
}

void setPrmDefault(KXPRM_VAL* value, LONG number, const QString& text)
{
    setPrmValue(value, number, text);
}
