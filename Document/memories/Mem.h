#pragma once
// One memory of an amplifier: a processing block of the device model. The
// memory computes nothing itself; it keeps a memory engine and forwards almost
// every request to it, adding the routing by request type, its components, the
// numbering of new links and the element names of the device description.
//
// A memory is closed (no engine) until init, openEngine or open succeeds, and
// stays open until it is deleted; every request that needs the engine answers
// E_FAIL while it is closed. Besides the memories of the project, other parts
// of the document make free-standing scratch memories (open, findCptDb) for
// their own work.
//
// Paths below a memory: the first part is the text before the first "/", a
// number is a text read as an unsigned decimal number (0 when it is none).
// Records of the types the memory only forwards pass unchanged in the caller's
// record area. Not thread-safe: called inside the document's update transaction.

#include "CMakeInterface.h"
#include "Cpt.h"
#include "DescAttrMaps.h"
#include "DocObjMap.h"
#include "FileStamp.h"
#include "KXInfo.h"
#include "KXMemEngine.h"

#include <QDomElement>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class Mem : public DocItem {
public:
    Mem();
    explicit Mem(const tagKXMEM& record);
    ~Mem() override;

    // The set-up of a memory of the project: its engine (openEngine), the
    // built-in and default components of `cpts` ("0", "1", ... ->
    // type/db/cpt/label/library/link/uid) other than those whose uid is in
    // `skip`, the element names and the element stores ("cpt/elm" ->
    // "store/sync"). `ampFolder` is the amplifier's data folder
    // (amplifierFolder), which all its memories share. The tables may be null
    // (none). False at the first failing step; components added before stay.
    bool init(const MyCptToAttrs& cpts, IUnknown* host, const QString& ampPath, const QString& ampFolder,
              const MyPrmToName* elmNames, const MyElmToStore* elmStores, const MyPrmToName* prmNames,
              const MyPrmToMin* prmMins, const QStringList& skip);
    // The data folder of the amplifier `ampPath` in the working setup folder,
    // by index path; false when `host` does not answer IKXClientServices and
    // IKXEventList.
    static bool amplifierFolder(IUnknown* host, const QString& ampPath, QString& folder);
    // Creates the engine of a memory of the project, initialised with `host`,
    // typed with "<ampPath>/<number>" and flag 1, and given the name and
    // minimum tables when they are not null. True when already open.
    bool openEngine(IUnknown* host, const QString& ampPath, const MyPrmToName* prmNames, const MyPrmToMin* prmMins);
    // Creates the engine of a scratch memory: initialised with `host` when it
    // is not null, typed with `path` and `flag`. True when already open.
    bool open(IUnknown* host, const QString& path, DWORD flag);
    // Adds the component `cptName` of the component database `dbName` under
    // the number text; true at once when the number is taken.
    bool findCptDb(const QString& number, const QString& cptName, const QString& dbName);

    HRESULT Get(const GUID* type, const QString& path, void* out) override;
    HRESULT GetList(const GUID* type, const QString& path, void* out) override;
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override;
    HRESULT Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change) override;
    HRESULT Remove(const GUID* type, const QString& path, void* record, GUID* change) override;

    // Link and link-item numbers 1..65535; 0 means none is free (or the memory
    // is closed). A reserved number stays reserved while the memory lives.
    WORD reserveLinkNumber();
    WORD reserveItemNumber();
    [[nodiscard]] WORD freeLinkNumber() const;
    [[nodiscard]] WORD freeItemNumber() const;
    // n when the engine has no link n, else 0.
    [[nodiscard]] WORD linkNumberIfFree(WORD n) const;

    // The database record of a component (both names lower case) from the
    // records this memory has read, reading the first database under `key`
    // (kxComponentsKey or kxCardsKey) whose registered type is `dbName` when
    // it has not; null when there is none. Valid while the memory lives.
    const tagKXCPTDB* cptDbRecord(const QString& dbName, const QString& cptName, const QString& key);
    // Whether init would find the database record of every built-in
    // component of `cpts` that `skip` leaves in, looking them up as init
    // does; `missing` then names the first that has none. Needs no engine, so
    // that an open can check a model before it lets the open project go.
    bool findsComponents(const MyCptToAttrs& cpts, const QStringList& skip, QString& missing);

    [[nodiscard]] const tagKXMEM* record() const { return m_info.record(); }
    [[nodiscard]] bool isOpen() const { return bool(m_engine); }
    // The amplifier's data folder, in which this memory keeps its files below
    // its number (set by init).
    [[nodiscard]] const QString& folder() const { return m_folder; }
    // <folder>/<number>: where the memory's files lie below an amplifier's data folder.
    [[nodiscard]] QString memoryFolder(const QString& folder) const;

    // The memory's data files (MemFiles.cpp). Writers take the amplifier's
    // data folder and make <folder>/<number> when it is missing; scene files
    // and "ExBit" are read from the memory's own folder. A data name must be
    // one plain file name (E_FAIL otherwise). Every operation gives E_FAIL
    // while the memory is closed.
    HRESULT writeCurrent(const QString& folder);
    HRESULT writeExBit(const QString& folder);
    HRESULT writeRecallSafe(const QString& folder);
    // `absent`, when given, tells whether a failure was the file's absence.
    HRESULT readExBit(const QString& dataName, bool* absent = nullptr);
    // "recallsafe", else the model's "safe"; S_OK untouched when neither exists.
    HRESULT readRecallSafe(const QString& folder);
    // The file readRecallSafe reads in a memory's own folder; empty when neither exists.
    [[nodiscard]] static QString recallSafeFile(const QString& memoryFolder);
    // While one stands on a thread, readRecallSafe keeps what it read there
    // below `savedFolder` by the folder it read, and a second read of that
    // folder takes it: an open reads every recall-safe file of the project's
    // saved copy to check it before it lets the open project go, then again
    // to load the memories. Nothing writes there while the open runs.
    class RecallSafeReads {
    public:
        explicit RecallSafeReads(const QString& savedFolder);
        ~RecallSafeReads();
        RecallSafeReads(const RecallSafeReads&) = delete;
        RecallSafeReads& operator=(const RecallSafeReads&) = delete;

    private:
        bool m_nested = false;
    };
    // Writes the scene file and enters number -> data name into `names`.
    HRESULT storeFile(const QString& dataName, QMap<DWORD, QString>& names);
    HRESULT recallFile(const QString& dataName, DWORD recallFlag, bool* absent = nullptr);
    // recallFile for a scene's file, which may be a preset this thread has
    // just placed: its bytes then come from the placing, not from a read.
    HRESULT recallSceneData(const QString& dataName, DWORD recallFlag);
    HRESULT removeFile(const QString& dataName);

    // Appends a "CardCpt" element per component whose "<memId>/<number>" is
    // not in `skip`, in number-text order.
    HRESULT writeCardCpts(QDomElement& cardMem, const QStringList& skip, const QString& memId) const;
    // The components by number text, in text order.
    [[nodiscard]] const DocItemMap<Cpt, tagKXCPT>& components() const { return m_cpts; }

private:
    enum class FileForm { Plain, Scrambled };
    HRESULT writeBuffer(const GUID& engineGet, const QString& folder, const QString& name, FileForm form);
    HRESULT readBuffer(const QString& file, FileForm form, const GUID& engineSet, DWORD recallFlag,
                       bool* absent = nullptr);
    HRESULT setBuffer(QByteArray bytes, FileForm form, const GUID& engineSet, DWORD recallFlag);

    const tagKXCPTDB* loadCptDbs(const QString& dbName, const QString& cptName, const QString& key);
    bool addComponent(const QString& attrsText, const QStringList& skip);
    // A built-in component's record among the components' databases, else the cards'.
    const tagKXCPTDB* builtInRecord(const QString& db, const QString& cpt);
    HRESULT getElementName(const QString& path, void* out) const;
    HRESULT getElementNames(void* out) const;

    // Links (MemLinks.cpp).
    HRESULT setLink(const GUID* type, void* record, GUID* change);
    // The masked write on one numbered link, and on every link of the
    // component link the record's cLinkId names (E_INVALIDARG when it has
    // none); the engine must be open.
    HRESULT setNumberedLink(void* record);
    HRESULT setComponentLink(const tagKXLINK& request);
    HRESULT createLink(const GUID* type, const QString& path, void* record, int* index, GUID* change);
    HRESULT insertSecondKind(const QString& path, void* record, int* index, GUID* change);
    HRESULT insertLinkItem(const QString& path, void* record, const GUID* change, GUID* out);
    HRESULT removeLinkItemByPath(const QString& path, GUID* change);
    void updateRange(DWORD link);

    // Card components (MemCpts.cpp).
    HRESULT insertCardCpt(void* record, GUID* change);
    HRESULT removeCpt(const QString& path, GUID* change);
    HRESULT getCpt(const QString& path, void* out) const;

    std::unique_ptr<MyPrmToName> m_attrs;
    KXMemInfo m_info;
    KXComPtr<IKXMemEngine> m_engine;
    // The records of every database search this memory made, in order; a
    // later search's record of a name stands before an earlier one's. Kept
    // apart rather than merged: the searches hand out maps they share with
    // every memory of the model, and a merge would copy them all for each.
    QList<KXCptDBRecords> m_cptDbs;
    DocItemMap<Cpt, tagKXCPT> m_cpts;
    QString m_folder;
    QMap<WORD, bool> m_itemNumbers;
    QMap<WORD, bool> m_linkNumbers;
    // The files found to hold one of the engine's buffers, by path: which
    // buffer, the engine's change count then and the file's stamp. A write
    // that finds both as they were fetches nothing (writeBuffer), nor does a
    // recall read anything (readBuffer). A map, not a hash: a memory holds a
    // few such files, and a hash's first entry takes room for dozens, in
    // each of a project's thousands of memories.
    struct HeldBuffer {
        GUID engineGet;
        quint64 changes;
        FileStamp stamp;
    };
    QMap<QString, HeldBuffer> m_heldBuffers;
    // Which of its own files ("current", "ExBit", "recallsafe") the memory
    // has met in its own folder (read, written or found there), one bit
    // each, and whether it has met any file there: hints of the order of
    // calls alone (writeBuffer), never of what is written. Bits, not paths:
    // a project's thousands of memories each keep them from the open on.
    quint8 m_metFiles = 0;
    bool m_folderMet = false;
    void noteMet(const QString& folder, const QString& name);
    // What this memory last wrote of each buffer, in each form: the engine's
    // change count then and a digest of the bytes written. A read that finds
    // those bytes while the count stands loads nothing (readBuffer). Kept by
    // buffer, not by file: the same buffer at one count is the same bytes
    // in every file it went to, and a large project writes many files per
    // memory.
    struct WrittenBuffer {
        GUID engineGet;
        FileForm form;
        quint64 changes;
        qsizetype length;
        size_t digest[2];
    };
    QList<WrittenBuffer> m_writtenBuffers;
    void keepWritten(const GUID& engineGet, FileForm form, quint64 changes, const QByteArray& content);
    [[nodiscard]] bool holdsWhatItWrote(FileForm form, const GUID& engineSet, const QByteArray& bytes) const;
};
