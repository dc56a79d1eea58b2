/*
 * Keeps the registry tree in memory and in step with its JSON file. A read compares the file's
 * stamp with the stamp of the loaded tree, reloads on a difference, then hands one hive to a
 * callback; inside a read scope the comparison is normally made once. A write takes the lock file,
 * brings the tree up to date, lets the callback edit a hive and saves the whole tree through a
 * temporary file. The tree, its stamp and the counters are shared by all threads and used under
 * one mutex, while the scope state belongs to each thread.
 */
#include "RegistryStore.h"

#include "PlatformLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>

#include <mutex>
#include <sys/stat.h>

namespace {

const char* const kFormat = "Tarnel registry";
constexpr int kVersion = 1;
// Indexed by the numeric value of KXRegHive, just as m_hives is, so the enumeration and this table
// must keep the same order. These strings are also the keys in the file: renaming one makes
// existing files load that hive as empty.
const char* const kHiveNames[3] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"};

// Held while the callbacks of read() and write() run. It is not recursive, so a callback that
// calls back into the store would deadlock.
std::mutex& storeMutex()
{
    static std::mutex m;
    return m;
}

// The read scope of this thread: how deep it is nested and which version of
// the tree its first read found current (a tree of another file is another
// load). Plain data, so that it outlives nothing it refers to.
struct ReadScopeState {
    int depth = 0;
    // Stays false until a read inside the scope leaves a nonempty stamp, so a failed first read
    // does not count as the look at the file.
    bool checked = false;
    quint64 loads = 0;
};

thread_local ReadScopeState readScope;

// Identity of the file's current version: a rename or rewrite changes it.
QByteArray fileStamp(const QString& file)
{
    struct stat st {};
    // Any failure of stat gives this same nonempty word, so a missing file counts as a version
    // too: repeated reads without a file match it and load nothing, and the file's appearance
    // changes the stamp.
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return QByteArray("absent");
    // Size and seconds alone would miss a rewrite of equal length within one second; the inode and
    // the nanoseconds tell such versions apart.
    return QByteArray::number(static_cast<qulonglong>(st.st_dev)) + ':'
           + QByteArray::number(static_cast<qulonglong>(st.st_ino)) + ':'
           + QByteArray::number(static_cast<qlonglong>(st.st_size)) + ':'
           + QByteArray::number(static_cast<qlonglong>(st.st_mtim.tv_sec)) + '.'
           + QByteArray::number(static_cast<qlonglong>(st.st_mtim.tv_nsec));
}

QJsonObject nodeToJson(const KXRegNode& node)
{
    QJsonArray values;
    for (const KXRegValue& v : node.values) {
        QJsonObject o;
        o["name"] = v.name;
        o["type"] = static_cast<qint64>(v.type);
        // Texts are stored by UTF-16 unit, including any terminator the data holds. A 32-bit value
        // is put together from its lowest byte up: 78 56 34 12 becomes 0x12345678. The top byte is
        // widened to unsigned before the shift, so 00 00 00 80 gives 2147483648 and not a negative
        // number, which nodeFromJson would reject.
        if (v.type == REG_SZ || v.type == REG_EXPAND_SZ)
            o["string"] = QString(reinterpret_cast<const QChar*>(v.data.constData()), v.data.size() / 2);
        else if (v.type == REG_DWORD && v.data.size() == 4)
            o["dword"] = static_cast<qint64>(static_cast<quint8>(v.data[0]) | static_cast<quint8>(v.data[1]) << 8
                                             | static_cast<quint8>(v.data[2]) << 16
                                             | static_cast<quint32>(static_cast<quint8>(v.data[3])) << 24);
        else
            o["hex"] = QString::fromLatin1(v.data.toHex());
        values.append(o);
    }
    QJsonObject keys;
    for (const KXRegNode& child : node.children)
        keys[child.name] = nodeToJson(child);
    QJsonObject o;
    o["values"] = values;
    o["keys"] = keys;
    return o;
}

// Fills node recursively and stops at the first fault, with error set and node possibly half
// filled; loadFile then discards all hives. The caller sets node.name beforehand, because the
// messages quote it.
bool nodeFromJson(const QJsonObject& o, KXRegNode& node, QString& error)
{
    const QJsonValue values = o.value("values");
    const QJsonValue keys = o.value("keys");
    if (!values.isArray() || !keys.isObject()) {
        error = QStringLiteral("key \"%1\" lacks its values or keys").arg(node.name);
        return false;
    }
    for (const QJsonValue& item : values.toArray()) {
        const QJsonObject vo = item.toObject();
        const QJsonValue type = vo.value("type");
        if (!item.isObject() || !vo.value("name").isString() || !type.isDouble() || type.toDouble() < 0
            || type.toDouble() > 0xFFFFFFFF) {
            error = QStringLiteral("a value of key \"%1\" is malformed").arg(node.name);
            return false;
        }
        KXRegValue v;
        v.name = vo.value("name").toString();
        v.type = static_cast<DWORD>(type.toDouble());
        if (v.type == REG_SZ || v.type == REG_EXPAND_SZ) {
            if (!vo.value("string").isString()) {
                error = QStringLiteral("string value \"%1\" has no text").arg(v.name);
                return false;
            }
            const QString s = vo.value("string").toString();
            // The length is in bytes and adds no terminator: "ab" gives 4 bytes.
            v.data = QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
        } else if (v.type == REG_DWORD) {
            const double d = vo.value("dword").toDouble(-1);
            if (!vo.value("dword").isDouble() || d < 0 || d > 0xFFFFFFFF) {
                error = QStringLiteral("value \"%1\" is no 32-bit number").arg(v.name);
                return false;
            }
            const quint32 n = static_cast<quint32>(d);
            v.data = QByteArray(4, '\0');
            // Lowest byte first, whatever the machine's byte order, as nodeToJson expects:
            // 0x12345678 gives 78 56 34 12.
            for (int i = 0; i < 4; ++i)
                v.data[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
        } else {
            const QByteArray hex = vo.value("hex").toString().toLatin1();
            if (!vo.value("hex").isString() || hex.size() % 2 != 0) {
                error = QStringLiteral("value \"%1\" has no valid bytes").arg(v.name);
                return false;
            }
            v.data = QByteArray::fromHex(hex);
        }
        // The lower-case name is only the lookup key; v.name keeps the spelling that is written
        // back.
        node.values.insert(v.name.toLower(), v);
    }
    const QJsonObject children = keys.toObject();
    for (auto it = children.begin(); it != children.end(); ++it) {
        // An empty name or one containing the path separator could not be reached as a single path
        // component.
        if (!it.value().isObject() || it.key().isEmpty() || it.key().contains('\\')) {
            error = QStringLiteral("subkey \"%1\" of \"%2\" is malformed").arg(it.key(), node.name);
            return false;
        }
        KXRegNode child;
        child.name = it.key();
        if (!nodeFromJson(it.value().toObject(), child, error))
            return false;
        node.children.insert(child.name.toLower(), child);
    }
    return true;
}

} // namespace

// An empty path gives root itself. The result points into the tree, so it must not be kept beyond
// the callback that received root: a later reload replaces the nodes.
const KXRegNode* kxRegFind(const KXRegNode& root, const QStringList& path)
{
    const KXRegNode* node = &root;
    for (const QString& part : path) {
        auto it = node->children.constFind(part.toLower());
        if (it == node->children.constEnd())
            return nullptr;
        node = &it.value();
    }
    return node;
}

KXRegNode* kxRegFind(KXRegNode& root, const QStringList& path)
{
    return const_cast<KXRegNode*>(kxRegFind(static_cast<const KXRegNode&>(root), path));
}

KXRegistryStore& KXRegistryStore::instance()
{
    static KXRegistryStore* store = new KXRegistryStore; // used by static destructors of servers too
    return *store;
}

LSTATUS KXRegistryStore::loadFile(const QString& file)
{
    // Cleared before anything can fail, so no content of a previously loaded file remains when
    // this one is absent or unreadable.
    for (KXRegNode& hive : m_hives)
        hive = KXRegNode();
    m_damaged = false;
    QFile f(file);
    if (!f.exists())
        return ERROR_SUCCESS; // no registry yet: empty
    if (!f.open(QIODevice::ReadOnly)) {
        qCWarning(lcPlatform) << "cannot read the registry file" << file << ":" << f.errorString();
        return ERROR_CANTREAD;
    }
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &parseError);
    QString error;
    // A file of zero length is not valid JSON and so counts as damaged, unlike a missing one. A
    // version that is absent or no integer reads as 0 and is refused as well.
    if (doc.isNull())
        error = parseError.errorString();
    else if (!doc.isObject() || doc.object().value("format").toString() != QLatin1String(kFormat))
        error = QStringLiteral("not a registry file");
    else if (doc.object().value("version").toInt() != kVersion)
        error = QStringLiteral("unknown version %1").arg(doc.object().value("version").toInt());
    else if (!doc.object().value("hives").isObject())
        error = QStringLiteral("no hives");
    if (error.isEmpty()) {
        const QJsonObject hives = doc.object().value("hives").toObject();
        for (int i = 0; i < 3 && error.isEmpty(); ++i) {
            m_hives[i].name = QString::fromLatin1(kHiveNames[i]);
            const QJsonValue h = hives.value(QLatin1String(kHiveNames[i]));
            // A hive missing from the file is simply empty; only one of the wrong kind is damage.
            if (h.isUndefined())
                continue;
            if (!h.isObject())
                error = QStringLiteral("hive %1 is malformed").arg(kHiveNames[i]);
            else
                nodeFromJson(h.toObject(), m_hives[i], error);
        }
    }
    if (!error.isEmpty()) {
        qCWarning(lcPlatform).noquote() << "the registry file" << file
                                        << "is damaged (" + error
                                               + "); it is left as it is and the registry is unavailable";
        for (KXRegNode& hive : m_hives)
            hive = KXRegNode();
        m_damaged = true;
        return ERROR_BADDB;
    }
    return ERROR_SUCCESS;
}

LSTATUS KXRegistryStore::ensureCurrent(const QString& file)
{
    // The stamp is taken before the load. If the file is replaced in between, the older stamp is
    // kept with the newer content, and the next check reloads; the other order could hide the
    // change.
    const QByteArray stamp = fileStamp(file);
    // A damaged file with an unchanged stamp is answered from m_damaged, without parsing it or
    // logging the warning again.
    if (file == m_file && stamp == m_stamp)
        return m_damaged ? ERROR_BADDB : ERROR_SUCCESS;
    const LSTATUS status = loadFile(file);
    ++m_loads;
    ++m_generation;
    m_file = file;
    // A file that could not be read is tried again on the next call.
    m_stamp = (status == ERROR_CANTREAD) ? QByteArray() : stamp;
    return status;
}

LSTATUS KXRegistryStore::saveFile(const QString& file)
{
    QJsonObject hives;
    for (int i = 0; i < 3; ++i)
        hives[QLatin1String(kHiveNames[i])] = nodeToJson(m_hives[i]);
    QJsonObject root;
    root["format"] = QLatin1String(kFormat);
    root["version"] = kVersion;
    root["hives"] = hives;

    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        qCWarning(lcPlatform) << "cannot write the registry file" << file << ":" << out.errorString();
        return ERROR_CANTWRITE;
    }
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    // Errors from the preceding write() surface here too, since commit() then refuses to replace
    // the old file.
    if (!out.commit()) {
        qCWarning(lcPlatform) << "cannot write the registry file" << file << ":" << out.errorString();
        return ERROR_CANTWRITE;
    }
    // Taking the new file's stamp spares the next read from reloading what this process just
    // wrote. m_loads stays as it is, so open read scopes go on with the edited tree.
    m_stamp = fileStamp(file);
    return ERROR_SUCCESS;
}

// Example: a scope recorded load 4 and another thread's read reloads the tree as load 5. The
// numbers differ, so the scope's next read checks the stamp again and records 5. An empty stamp,
// left by a failed read or save, also forces a new check.
LSTATUS KXRegistryStore::currentForRead(const QString& file)
{
    // Inside a read scope the stamp was looked at by an earlier read; the tree
    // is still that version unless another thread has reloaded it since.
    const bool current =
        readScope.depth > 0 && readScope.checked && readScope.loads == m_loads && file == m_file && !m_stamp.isEmpty();
    const LSTATUS status = current ? (m_damaged ? ERROR_BADDB : ERROR_SUCCESS) : ensureCurrent(file);
    if (readScope.depth > 0 && !current && !m_stamp.isEmpty()) {
        readScope.checked = true;
        readScope.loads = m_loads;
    }
    return status;
}

LSTATUS KXRegistryStore::read(const std::function<LSTATUS(const KXRegNode&)>& fn, KXRegHive hive)
{
    std::lock_guard<std::mutex> lock(storeMutex());
    const LSTATUS status = currentForRead(QString::fromStdString(kxRegistryFilePath()));
    if (status != ERROR_SUCCESS)
        return status;
    return fn(m_hives[static_cast<int>(hive)]);
}

std::uint64_t KXRegistryStore::generation()
{
    std::lock_guard<std::mutex> lock(storeMutex());
    // The status can be ignored: a load that fails advances m_generation as well.
    currentForRead(QString::fromStdString(kxRegistryFilePath()));
    return m_generation;
}

LSTATUS KXRegistryStore::write(const std::function<LSTATUS(KXRegNode&, bool&)>& fn, KXRegHive hive)
{
    std::lock_guard<std::mutex> lock(storeMutex());
    const QString file = QString::fromStdString(kxRegistryFilePath());
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return ERROR_CANTWRITE;

    // The lock file serialises writers of all processes; each writer works on
    // the file as the previous writer left it.
    QLockFile fileLock(file + QStringLiteral(".lock"));
    // The stale time is shorter than the wait below, so a lock left by a crashed process can be
    // taken over before tryLock gives up.
    fileLock.setStaleLockTime(30000);
    if (!fileLock.tryLock(60000)) {
        qCWarning(lcPlatform) << "cannot lock the registry file" << file;
        return ERROR_CANTWRITE;
    }
    // Must follow the locking: a tree checked earlier could lack another process's last write, and
    // saving it would undo that write.
    LSTATUS status = ensureCurrent(file);
    if (status != ERROR_SUCCESS)
        return status;

    KXRegNode& root = m_hives[static_cast<int>(hive)];
    const KXRegNode before = root;
    bool changed = false;
    status = fn(root, changed);
    // The callback must set changed itself; otherwise nothing is saved and the generation does not
    // advance, even if it returns success.
    if (status != ERROR_SUCCESS || !changed) {
        root = before;
        return status;
    }
    status = saveFile(file);
    // A write that failed may still have replaced the file: the next read
    // loads it again either way.
    ++m_generation;
    if (status != ERROR_SUCCESS) {
        root = before;
        m_stamp.clear();
    }
    return status;
}

KXRegistryReadScope::KXRegistryReadScope()
{
    ++readScope.depth;
}

KXRegistryReadScope::~KXRegistryReadScope()
{
    // Only the outermost scope resets the state, so the next one looks at the file afresh. The
    // state is per thread, so a scope must end on the thread that began it.
    if (--readScope.depth == 0)
        readScope = ReadScopeState();
}
