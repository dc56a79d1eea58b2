#pragma once
// The description of one device model: an XML file in the application's
// "Devices" folder, named after the model. A DevDesc is made on the stack,
// loaded, asked and destroyed. Under a DevDescLoadScope each file is read
// once; outside one, a file whose bytes this thread has parsed before is not
// parsed again.
//
// Readers return a boolean and fill their reference arguments. Elements are
// found by tag name anywhere in the document, in document order; "Cpt" and
// "ElmStore" only among the direct children of each "Mem". A missing attribute
// reads as an empty text, or 0 where a number is taken. Readers marked "true
// when empty" answer true with their outputs untouched when the document has no
// element of the kind they look for.

#include "FolderFunctions.h" // devicesDirPath, deviceFilePath
#include "KXRecords.h"
#include "MyAttrs.h"
#include "PrmValue.h" // stringToPrmId

#include <QDomDocument>
#include <QMap>
#include <QString>
#include <QStringList>

#include <thread>
#include <vector>

// The most bytes getPrmRecords asks of the allocator for one parameter: its
// records and the copies of a text default, one per record. A parameter is a
// few channels times at most a few hundred boxes, well under a megabyte; the
// budget is far above that, yet keeps what one crafted description of a
// kilobyte can make the suite allocate (gigabytes, unchecked) to a size every
// supported machine has to spare.
constexpr quint64 kxPrmRecordByteBudget = quint64(64) << 20;

// The document is read only: under a DevDescLoadScope it is the one every
// later load of the same path shares, so no changing member of QDomDocument
// is reachable through a DevDesc. The nodes its readers hand out are Qt's
// shared handles all the same: read them, never change them.
class DevDesc : private QDomDocument {
public:
    DevDesc() = default;
    virtual ~DevDesc();

    // The parsed description, for readers of their own.
    [[nodiscard]] const QDomDocument& document() const { return *this; }
    using QDomDocument::documentElement;
    using QDomDocument::elementsByTagName;

    // Replaces the document with the file's content. Always true: a missing,
    // unreadable or malformed file leaves an empty document, on which every
    // reader finds nothing.
    bool load(const QString& path);

    // model/version/type/ch/ui_type/series/cptlock/meter/alert/evtmax/
    // evtexceptionmax/exbits of the first "Dev", eleven separators always.
    // False without "Dev".
    bool deviceKey(QString& key) const;
    // False without "Dev"; a missing attribute gives the empty text.
    bool devAttribute(const QString& name, QString& value) const;
    // "type" of the first "Dev" is exactly "Master" / "Slave".
    [[nodiscard]] bool isMaster() const;
    [[nodiscard]] bool isSlave() const;
    // Appends the "type" of every "Master" element; nothing for a master.
    bool getMasters(QStringList& masters) const;
    // Appends type/label/idmin/idmax of every "Slave" element; nothing unless
    // this is a master.
    bool getSlaves(QStringList& slaves) const;
    // False without "MasterSelects"; else the first one's "id".
    bool getMasterSelectsId(QString& id) const;
    // "evtmax" and "evtexceptionmax" of the first "Dev"; true when empty.
    bool getEventMax(unsigned int& eventMax, unsigned int& exceptionMax) const;
    // Both zeroed first; "inputs" and "outputs" of the first "GPI".
    bool getGpiPorts(unsigned int& inputs, unsigned int& outputs) const;
    // One entry per "Mem" by "id"; always true.
    bool getMemAttrs(MyMemToAttrs& mems) const;
    // False without "Slot"; else one entry per "Slot" by "label" (a later slot
    // of the same label replaces an earlier one).
    bool getSlotAttrs(MySlotToAttrs& slotAttrs) const;
    // number zeroed first; true without "Scns" (startup untouched). Otherwise
    // "num" and "startup" of the first "Scns" and one entry per "Scn".
    bool getScnAttrs(unsigned int& number, QString& startup, MyScnToAttrs& scenes) const;
    // One entry per "CopyCpt" by "id"; always true.
    bool getCopyCptAttrs(MyCopyToAttrs& copies) const;
    // Appends the "id" of every "Mem" whose "alert" reads as 1; always true.
    bool getAlertMemIds(QStringList& ids) const;
    // A new MyCptToAttrs per "Mem" under its "id", with one entry per "Cpt"
    // child keyed by "uid", or by the child's ordinal ("0", "1", ...) when
    // byOrdinal is set. The map owns its objects and so does the caller, who
    // deletes them; an object that a repeated memory id replaces is deleted
    // here. Always true.
    bool getMemCptAttrs(QMap<QString, MyCptToAttrs*>& mems, bool byOrdinal) const;
    // The "link" attribute of every "Cpt" as a number, keyed by the memory's
    // "id" and the component's "uid" joined by "/"; an empty attribute, or one
    // that is no decimal number, reads as 0. A later entry of the same key
    // replaces an earlier one.
    [[nodiscard]] QMap<QString, int> cptLinkRestrictions() const;
    // As getMemCptAttrs with one MyElmToStore per "Mem" and one entry per
    // "ElmStore" child keyed by "elm". Always true.
    bool getElmStores(QMap<QString, MyElmToStore*>& mems) const;
    // As getElmStores with one MyLibModifyToVal per "Mem" and one entry per
    // "LibModifyValue" child: "id" -> "modifyType" and "val" joined by
    // appendPath. Always true.
    bool libModifyValues(QMap<QString, MyLibModifyToVal*>& mems) const;
    // The same with MyPrmLinkToAttrs and one entry per "PrmLink" child:
    // "prm" -> "link". Always true.
    bool prmLinkAttrs(MyMemToPrmLinks& links) const;
    // The first "Cpt" whose "db" is "SetupAmp": its memory's "id" and its "uid".
    bool findSetupAmpCpt(QString& memId, QString& uid) const;
    // The "Prm" with id "ampSetupChLabel": its "mem", "address" and "label".
    // True when empty; false when no "Prm" has that id.
    bool getAmpSetupChLabel(QString& mem, QString& address, QString& label) const;
    // The first "Prm" with the id: "mem" as a number and "address". True when
    // empty; false when no "Prm" has the id.
    bool getPrmAddress(const QString& id, unsigned int& mem, QString& address) const;
    // The x * y * box parameter records of the "Prm" with the id, box varying
    // fastest: the address with x, y and index replaced by the loop counters,
    // the type code and default in the value slot. The amp flag is true when
    // "amp" is exactly "0". True when empty; false when no "Prm" has the id or
    // memory runs out (records then empty). Records that would need more than
    // kxPrmRecordByteBudget are refused, with a warning, as if memory had run
    // out, before anything is allocated. Pass an empty list: the caller owns
    // the result and frees it with freePrmRecords.
    bool getPrmRecords(const QString& id, bool& amp, unsigned int& mem, tagKXPRMS& records) const;

private:
    [[nodiscard]] QDomElement firstElement(const QString& tag) const;
    // The elements of the tag in document order; under a scope, for the
    // document it shares, as the first reader there listed them.
    [[nodiscard]] QList<QDomElement> elementsNamed(const QString& tag) const;
    // elementsNamed for a document the scope shares.
    [[nodiscard]] QList<QDomElement> scopeElements(const QString& tag) const;
    // Whether the document is the one the living scope shares for the path.
    [[nodiscard]] bool sharedUnderScope() const;
    // One new `Map` per "Mem" under its "id", filled with `entry(map, child)`
    // for each direct child named `childTag`.
    template <class Map, class F>
    void memChildMaps(QMap<QString, Map*>& mems, const QString& childTag, F entry) const;
    [[nodiscard]] QDomElement findPrm(const QString& id) const;
    [[nodiscard]] bool hasElement(const QString& tag) const;

    QString m_path; // of the last load, for warnings
};

// While one lives on a thread, DevDesc::load on that thread reads and parses
// each file once and hands every later load of the same path the document it
// parsed then. Made around one document operation, which asks the description
// of a model for every device and amplifier of it: the Devices folder does not
// change under an operation, and the next operation reads the files afresh.
// Scopes nest; a DevDesc gives no way to change the document it shares.
//
// A scope made with TakePrefetched also hands its loads the documents that a
// DevDescPrefetch of the process has read, waiting for its reading to end;
// only the first such scope gets them, later ones read the files afresh.
class DevDescLoadScope {
public:
    enum TakePrefetchedTag { TakePrefetched };
    DevDescLoadScope();
    explicit DevDescLoadScope(TakePrefetchedTag);
    ~DevDescLoadScope();
    DevDescLoadScope(const DevDescLoadScope&) = delete;
    DevDescLoadScope& operator=(const DevDescLoadScope&) = delete;

    // Whether one lives on the calling thread: a load then costs no look at
    // the file after the first of its path, and the document it gives stays
    // the same until the outermost scope ends.
    [[nodiscard]] static bool active();
    // Whether the path names a regular file, links followed. Under a scope
    // the file system is asked once for each path while the scope lives.
    [[nodiscard]] static bool isFile(const QString& path);
};

// Reads and parses every model description of the Devices folder on a thread
// of its own, started by the constructor, for the first load scope made with
// TakePrefetched. The program makes one before its main window, whose tree
// window, made once the main window has painted, reads every description:
// the reading takes only the time the start leaves idle, instead of a core
// from the main window or making the tree wait for it. A load answers from
// it exactly as from the file: a description that cannot be read gives the
// empty document, and its warning is logged by the load that first asks for
// it. One is offered at a time (a second made while one waits reads nothing).
// It outlives every scope that may take it; the destructor waits for the
// thread.
class DevDescPrefetch {
public:
    DevDescPrefetch();
    ~DevDescPrefetch();
    DevDescPrefetch(const DevDescPrefetch&) = delete;
    DevDescPrefetch& operator=(const DevDescPrefetch&) = delete;

    struct File {
        QString path;
        QDomDocument document; // empty when the file could not be read
        QByteArray bytes;      // what the document was parsed from; empty with it
        QString error;         // the reader's, empty when it gave none
        int line = 0;
    };
    // The files read, once the thread has ended; empty on a later call.
    std::vector<File> take();

private:
    std::thread m_thread;
    std::vector<File> m_files;
};

// The KXPRM_VAL type code of a type name ("sb" 1 ... "d" 12), case-sensitive;
// 0 for any other name.
DWORD prmTypeCode(const QString& name);
// Stores a description's default into the value by its type code: the number
// for numeric types, a new task-memory copy of text for the text type.
void setPrmDefault(KXPRM_VAL* value, LONG number, const QString& text);
