// The data files of a memory: its current values, its scene files, its extra
// bits and its recall-safe data, each one buffer of the memory engine, kept in
// <amplifier data folder>/<memory number>. "current" and scene files are
// scrambled, the others plain.

#include "Mem.h"

#include "CopyInFlight.h"
#include "DeviceGuids.h"
#include "DocLog.h"
#include "FileStamp.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "ScopedBuffer.h"

#include <MemoryFileNames.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* currentFileName = kxMemCurrentFileName;
constexpr const char* exBitFileName = kxMemExBitFileName;
constexpr const char* recallSafeFileName = kxMemRecallSafeFileName;
constexpr char modelSafeFileName[] = "safe";
// A memory's own recall-safe file first, else its model's.
constexpr const char* recallSafeNames[] = {recallSafeFileName, modelSafeFileName};

// No memory writes anything near this; a larger file is damaged or not ours,
// and reading it whole would only exhaust memory.
constexpr qint64 maxDataFileSize = qint64(64) * 1024 * 1024;

// The engine's buffer, freed on every way out.
struct EngineBuffer {
    tagKXPRESET preset{};
    EngineBuffer() = default;
    EngineBuffer(const EngineBuffer&) = delete;
    EngineBuffer& operator=(const EngineBuffer&) = delete;
    ~EngineBuffer() { freePresetRecord(&preset); }
};

// An open holds one descriptor, closed with it.
struct ReadFd {
    int fd;
    ~ReadFd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// An open reads thousands of these small files: straight into one buffer of
// the size the file has, and on to its end in case it grew meanwhile.
// `absent`, when given, tells whether the file was not there at all.
bool readWholeFile(const QString& path, QByteArray& bytes, bool* absent = nullptr)
{
    // A FIFO or a device would block the read or never end it: regular files
    // only. Memory files are never links (copies refuse them), and one in a
    // project's setup folder is read before the open has refused it.
    const QByteArray name = QFile::encodeName(path);
    constexpr int flags = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    // Without touching the access time where the owner reads: each open
    // links the saved files into the working folder and each new project
    // unlinks them, which changes their status, so that every read would
    // otherwise write each file's status anew. Another user's file, or one
    // on a file system that refuses the flag, is read as any file.
    int fd = ::open(name.constData(), flags | O_NOATIME);
    if (fd < 0 && errno != ENOENT)
        fd = ::open(name.constData(), flags);
    const ReadFd file{fd};
    if (absent)
        *absent = file.fd < 0 && errno == ENOENT;
    struct stat status {};
    if (file.fd < 0 || ::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    if (status.st_size > maxDataFileSize) {
        qCWarning(lcDoc) << "memory file" << path << "is larger than any memory file";
        return false;
    }
    return readToEnd(file.fd, qsizetype(status.st_size), maxDataFileSize, bytes);
}

// A 128-bit seeded digest of some bytes: what is kept of a file's content
// in place of a copy.
void digestOf(const char* bytes, qsizetype length, size_t (&digest)[2])
{
    const size_t seed = QHashSeed::globalSeed();
    digest[0] = qHashBits(bytes, size_t(length), seed);
    digest[1] = qHashBits(bytes, size_t(length), seed ^ size_t(0x9E3779B97F4A7C15ull));
}

// The engine's set that loads what its get gave.
const GUID& engineSetOf(const GUID& engineGet)
{
    if (engineGet == DocGuid::EngineCurrentGet)
        return DocGuid::EngineCurrentSet;
    if (engineGet == DocGuid::EngineExBitGet)
        return DocGuid::EngineExBitSet;
    return engineGet;
}

// The bit of Mem::m_metFiles that stands for a file of this name; 0 for
// any other name.
quint8 metBitOf(const QString& name)
{
    if (name == QLatin1String(currentFileName))
        return 1;
    if (name == QLatin1String(exBitFileName))
        return 2;
    if (name == QLatin1String(recallSafeFileName))
        return 4;
    return 0;
}

// What memory files were found to hold, by path, with the stamp the file had
// then: a save asks this of every memory file, and a settled file whose stamp
// is unchanged still holds what it held. The payload is kept as its length
// and a 128-bit seeded digest, not as a copy: a project's memories can come
// to many megabytes, and the memo lives as long as the thread.
struct HeldPayload {
    FileStamp stamp;
    qsizetype length = 0;
    size_t digest[2] = {};

    HeldPayload() = default;
    HeldPayload(const FileStamp& fileStamp, const QByteArray& payload) : stamp(fileStamp), length(payload.size())
    {
        digestOf(payload.constData(), payload.size(), digest);
    }
    [[nodiscard]] bool operator==(const HeldPayload& other) const
    {
        return stamp == other.stamp && length == other.length && digest[0] == other.digest[0]
               && digest[1] == other.digest[1];
    }
};

thread_local FileMemo<HeldPayload> heldPayloads;

// Whether the file already holds `length` bytes of payload equal to `bytes`.
// A scrambled file is compared by its payload, since each write picks its key
// row anew. `stamp` is the file's stamp taken before it was read, `now` the
// clock before that.
bool holdsPayload(const QString& path, const BYTE* bytes, DWORD length, bool scrambled, FileStamp& stamp,
                  struct timespec& now, bool& present)
{
    now = FileStamp::now();
    const qint64 expected = qint64(length) + (scrambled ? qint64(sizeof(DWORD)) : 0);
    present = stamp.read(path, true);
    if (!present || !stamp.isRegularFile() || stamp.size != expected)
        return false;
    const QByteArray payload = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), qsizetype(length));
    const HeldPayload* known = heldPayloads.find(path);
    if (known && known->stamp == stamp && *known == HeldPayload(stamp, payload))
        return true;
    QByteArray held;
    if (!readWholeFile(path, held) || held.size() != expected)
        return false;
    bool same = false;
    if (!scrambled) {
        same = std::memcmp(held.constData(), bytes, length) == 0;
    } else {
        ScopedBuffer plain;
        DWORD heldLength = DWORD(held.size());
        BYTE* out = nullptr;
        same = plain.unscramble(held.constData(), &heldLength, &out) && heldLength == length
               && std::memcmp(out, bytes, length) == 0;
    }
    if (same && stamp.memorable(path, now))
        heldPayloads.remember(path, HeldPayload(stamp, payload));
    return same;
}

} // namespace

QString Mem::memoryFolder(const QString& folder) const
{
    return folder + QLatin1Char('/') + QString::number(record()->number);
}

HRESULT Mem::writeBuffer(const GUID& engineGet, const QString& folder, const QString& name, FileForm form)
{
    if (!m_engine)
        return E_FAIL;
    const QString target = memoryFolder(folder);
    const QString path = target + QLatin1Char('/') + name;
    // A memory that has not changed since this file was found to hold the
    // buffer, while the file is still that version, holds it still: the
    // buffer is neither fetched nor compared, which is most of a re-save's
    // work on the memories. An engine that keeps no count is compared every
    // time.
    quint64 changes = 0;
    const bool counted = SUCCEEDED(m_engine->get(&KXMEM_CHANGE_COUNT, &changes));
    if (counted) {
        const auto held = m_heldBuffers.constFind(path);
        FileStamp stamp;
        if (held != m_heldBuffers.constEnd() && held->engineGet == engineGet && held->changes == changes
            && stamp.read(path, true) && stamp.sameContent(held->stamp))
            return S_OK;
    }
    m_heldBuffers.remove(path);
    const bool ownFolder = folder == m_folder;
    const quint8 metBit = ownFolder ? metBitOf(name) : 0;
    // Only the memory's own files in its own folder are kept track of; any
    // other file counts as met.
    const bool seen = metBit == 0 || (m_metFiles & metBit) != 0;
    EngineBuffer buffer;
    if (FAILED(m_engine->get(&engineGet, &buffer.preset)))
        return E_FAIL;
    const BYTE* bytes = buffer.preset.data;
    const DWORD length = buffer.preset.size;
    ScopedBuffer scrambled;
    QByteArray content;
    bool made = false;
    const auto makeContent = [&] {
        made = true;
        const BYTE* out = bytes;
        DWORD outLength = length;
        if (form == FileForm::Scrambled) {
            BYTE* scrambledOut = nullptr;
            if (!scrambled.scramble(bytes, length, &scrambledOut, &outLength))
                return false;
            out = scrambledOut;
        }
        content = QByteArray::fromRawData(reinterpret_cast<const char*>(out), qsizetype(outLength));
        return true;
    };
    const auto written = [&] {
        noteMet(folder, name);
        if (counted)
            keepWritten(engineGet, form, changes, content);
        return S_OK;
    };
    // A file this memory has not met is most often not there yet (the first
    // save, the mark of an online synchronisation): made at once, it costs
    // one call where a look first costs two, and one whose folder is
    // missing is made after the folder. Only a file found there after all is
    // compared, as one met is, first. The memory's own folder, while none
    // of its files was met there, is most often not made yet either (the
    // scene memories' folders stand from the model's presets, which their
    // memories read at once): made first, it spares the failing try.
    if (!seen) {
        if (!makeContent())
            return E_FAIL;
        if (ownFolder && !m_folderMet && !makePath(target))
            return E_FAIL;
        switch (writeNewWorkingFile(path, content)) {
        case NewWorkingFile::Written:
            return written();
        case NewWorkingFile::Failed:
            return E_FAIL;
        case NewWorkingFile::NoFolder:
            if (!makePath(target) || !replaceWorkingFileContent(path, content))
                return E_FAIL;
            return written();
        case NewWorkingFile::Exists:
            break;
        }
    }
    // Every save writes every memory's files: one that holds these values
    // already is left alone, so that the project's copy of it need not be
    // written again either. Its folder then stands too.
    FileStamp stamp;
    struct timespec now {};
    bool present = false;
    if (length != 0 && holdsPayload(path, bytes, length, form == FileForm::Scrambled, stamp, now, present)) {
        // Only a file settled when it was read stands for what it held: a
        // write in the same tick of its clock would keep its stamp.
        if (counted && stamp.contentMemorable(path, now))
            m_heldBuffers.insert(path, HeldBuffer{engineGet, changes, stamp});
        noteMet(folder, name);
        return S_OK;
    }
    if (!made && !makeContent())
        return E_FAIL;
    // The folder is looked for only when the file cannot be written without
    // it: after its first file a memory's folder stands. A file just seen
    // there (a link included) is replaced without first trying to make it.
    const bool replaced =
        present ? replaceExistingWorkingFileContent(path, content) : replaceWorkingFileContent(path, content);
    if (!replaced && (!makePath(target) || !replaceWorkingFileContent(path, content)))
        return E_FAIL;
    return written();
}

void Mem::noteMet(const QString& folder, const QString& name)
{
    if (folder != m_folder)
        return;
    m_folderMet = true;
    m_metFiles |= metBitOf(name);
}

void Mem::keepWritten(const GUID& engineGet, FileForm form, quint64 changes, const QByteArray& content)
{
    WrittenBuffer written{engineGet, form, changes, content.size(), {}};
    digestOf(content.constData(), content.size(), written.digest);
    for (WrittenBuffer& kept : m_writtenBuffers) {
        if (kept.engineGet == engineGet && kept.form == form) {
            kept = written;
            return;
        }
    }
    m_writtenBuffers.append(written);
}

bool Mem::holdsWhatItWrote(FileForm form, const GUID& engineSet, const QByteArray& bytes) const
{
    quint64 changes = 0;
    bool counted = false;
    for (const WrittenBuffer& written : m_writtenBuffers) {
        if (written.form != form || engineSetOf(written.engineGet) != engineSet || written.length != bytes.size())
            continue;
        if (!counted && FAILED(m_engine->get(&KXMEM_CHANGE_COUNT, &changes)))
            return false;
        counted = true;
        if (changes != written.changes)
            continue;
        size_t digest[2];
        digestOf(bytes.constData(), bytes.size(), digest);
        if (digest[0] == written.digest[0] && digest[1] == written.digest[1])
            return true;
    }
    return false;
}

HRESULT Mem::readBuffer(const QString& path, FileForm form, const GUID& engineSet, DWORD recallFlag, bool* absent)
{
    if (absent)
        *absent = false;
    if (!m_engine)
        return E_FAIL;
    // A file found to hold the engine's buffer at the count the engine
    // still has, while it is that version, would leave the engine as it is:
    // it is not even read. Whatever a recall's flags keep of the engine's
    // state (the roles' rights, the recall-safe parts), they keep what that
    // same state put into the buffer. Not while a copy into the folder runs,
    // whose source the read would take instead.
    const QString readFrom = CopyInFlight::readPath(path);
    const auto held = m_heldBuffers.constFind(path);
    if (held != m_heldBuffers.constEnd() && engineSetOf(held->engineGet) == engineSet && readFrom == path) {
        quint64 changes = 0;
        FileStamp stamp;
        if (SUCCEEDED(m_engine->get(&KXMEM_CHANGE_COUNT, &changes)) && changes == held->changes
            && stamp.read(path, true) && stamp.sameContent(held->stamp))
            return S_OK;
    }
    QByteArray bytes;
    bool gone = false;
    if (!readWholeFile(readFrom, bytes, &gone)) {
        if (gone)
            m_heldBuffers.remove(path);
        if (absent)
            *absent = gone;
        return E_FAIL;
    }
    // The very bytes this memory wrote, while it has not changed since: the
    // engine's state at one count makes its buffer, so loading the buffer
    // back would only leave that state as it is (an online synchronisation
    // reads every memory file it had the memories write, whether or not the
    // device sent another in the meantime).
    if (holdsWhatItWrote(form, engineSet, bytes))
        return S_OK;
    return setBuffer(std::move(bytes), form, engineSet, recallFlag);
}

HRESULT Mem::setBuffer(QByteArray bytes, FileForm form, const GUID& engineSet, DWORD recallFlag)
{
    tagKXPRESET preset{DWORD(bytes.size()), reinterpret_cast<BYTE*>(bytes.data()), recallFlag};
    ScopedBuffer plain;
    if (form == FileForm::Scrambled) {
        DWORD length = DWORD(bytes.size());
        BYTE* out = nullptr;
        if (!plain.unscramble(bytes.constData(), &length, &out))
            return E_FAIL;
        preset.size = length;
        preset.data = out;
    }
    return m_engine->set(&engineSet, &preset);
}

HRESULT Mem::writeCurrent(const QString& folder)
{
    return writeBuffer(DocGuid::EngineCurrentGet, folder, QLatin1String(currentFileName), FileForm::Scrambled);
}

HRESULT Mem::writeExBit(const QString& folder)
{
    return writeBuffer(DocGuid::EngineExBitGet, folder, QLatin1String(exBitFileName), FileForm::Plain);
}

HRESULT Mem::writeRecallSafe(const QString& folder)
{
    return writeBuffer(DocGuid::RecallSafe, folder, QLatin1String(recallSafeFileName), FileForm::Plain);
}

HRESULT Mem::readExBit(const QString& dataName, bool* absent)
{
    if (absent)
        *absent = false;
    if (!isPlainFileName(dataName))
        return E_FAIL;
    const HRESULT hr = readBuffer(memoryFolder(m_folder) + QLatin1Char('/') + dataName, FileForm::Plain,
                                  DocGuid::EngineExBitSet, 0, absent);
    if (SUCCEEDED(hr))
        noteMet(m_folder, dataName);
    return hr;
}

QString Mem::recallSafeFile(const QString& memoryFolder)
{
    for (const char* name : recallSafeNames) {
        const QString file = memoryFolder + QLatin1Char('/') + QLatin1String(name);
        if (QFileInfo::exists(CopyInFlight::readPath(file)))
            return file;
    }
    return QString();
}

namespace {

// What a memory folder's recall-safe file held, or that it had none.
struct RecallSafeRead {
    bool found = false;
    bool own = false; // the memory's own file, not the model's

    QByteArray bytes;
};

struct RecallSafeScope {
    QString savedFolder; // clean, with a closing separator
    QHash<QString, RecallSafeRead> reads;
};

thread_local RecallSafeScope* recallSafeScope = nullptr;

} // namespace

Mem::RecallSafeReads::RecallSafeReads(const QString& savedFolder)
{
    // The outermost scope holds for those inside it.
    if (!recallSafeScope)
        recallSafeScope = new RecallSafeScope{QDir::cleanPath(savedFolder) + QLatin1Char('/'), {}};
    else
        m_nested = true;
}

Mem::RecallSafeReads::~RecallSafeReads()
{
    if (!m_nested) {
        delete recallSafeScope;
        recallSafeScope = nullptr;
    }
}

HRESULT Mem::readRecallSafe(const QString& folder)
{
    if (!m_engine)
        return E_FAIL;
    const QString memory = memoryFolder(folder);
    // By the folder read, so that a working folder read from the saved copy
    // while it is copied finds what the check read there.
    const QString key = recallSafeScope ? QDir::cleanPath(CopyInFlight::readPath(memory)) : QString();
    if (!recallSafeScope || !key.startsWith(recallSafeScope->savedFolder)) {
        const QString file = recallSafeFile(memory);
        if (file.isEmpty())
            return S_OK;
        const HRESULT hr = readBuffer(file, FileForm::Plain, DocGuid::RecallSafe, 0);
        if (SUCCEEDED(hr) && file.endsWith(QLatin1String(recallSafeFileName)))
            noteMet(folder, QLatin1String(recallSafeFileName));
        return hr;
    }
    auto kept = recallSafeScope->reads.constFind(key);
    if (kept == recallSafeScope->reads.constEnd()) {
        // Each name opened at once, without looking whether it is there
        // first: a project's thousands of memory folders each cost a call less.
        RecallSafeRead read;
        for (const char* name : recallSafeNames) {
            bool absent = false;
            const QString file = memory + QLatin1Char('/') + QLatin1String(name);
            read.found = readWholeFile(CopyInFlight::readPath(file), read.bytes, &absent);
            read.own = read.found && name == recallSafeFileName;
            if (read.found)
                break;
            if (!absent)
                return E_FAIL;
        }
        kept = recallSafeScope->reads.insert(key, read);
    }
    if (kept->own)
        noteMet(folder, QLatin1String(recallSafeFileName));
    return kept->found ? setBuffer(kept->bytes, FileForm::Plain, DocGuid::RecallSafe, 0) : S_OK;
}

HRESULT Mem::storeFile(const QString& dataName, QMap<DWORD, QString>& names)
{
    if (!isPlainFileName(dataName)) {
        qCWarning(lcDoc) << "scene data name" << dataName << "is no plain file name";
        return E_FAIL;
    }
    const HRESULT hr = writeBuffer(DocGuid::EngineCurrentGet, m_folder, dataName, FileForm::Scrambled);
    if (SUCCEEDED(hr))
        names.insert(record()->number, dataName);
    return hr;
}

HRESULT Mem::recallFile(const QString& dataName, DWORD recallFlag, bool* absent)
{
    if (absent)
        *absent = false;
    if (!isPlainFileName(dataName)) {
        qCWarning(lcDoc) << "scene data name" << dataName << "is no plain file name";
        return E_FAIL;
    }
    const HRESULT hr = readBuffer(memoryFolder(m_folder) + QLatin1Char('/') + dataName, FileForm::Scrambled,
                                  DocGuid::EngineCurrentSet, recallFlag, absent);
    if (SUCCEEDED(hr))
        noteMet(m_folder, dataName);
    return hr;
}

HRESULT Mem::removeFile(const QString& dataName)
{
    if (!m_engine || !isPlainFileName(dataName))
        return E_FAIL;
    const QString path = memoryFolder(m_folder) + QLatin1Char('/') + dataName;
    m_heldBuffers.remove(path);
    return QFile::remove(path) ? S_OK : E_FAIL;
}
