#pragma once
// The memories of one amplifier, keyed by the memory ids of the device
// description ("1", "2", "10" ...; listed in text order "1", "10", "2"). The
// amplifier creates the collection and fills it once with createFromDesc;
// every request whose type the collection does not answer itself goes to the
// memory named by the first path part.
//
// Not thread-safe: called inside the document's update transaction.

#include "DocObjMap.h"
#include "Mem.h"

#include <QDomElement>
#include <QMap>
#include <QStringList>

#include <functional>

class Mems : public DocItem, public DocObjMap<Mem, tagKXMEM> {
public:
    Mems() = default;
    ~Mems() override;

    // Creates the memories of the device model `descName` (a file of the
    // devices folder) with `host` and `ampPath` (Mem::init). With `withSlots` the
    // components of the model's card slots are left out of their memories
    // (they come with a card). A missing description gives no memories and
    // S_OK; a memory that cannot be set up gives E_FAIL and is not stored, the
    // ones before it stay.
    HRESULT createFromDesc(const QString& descName, IUnknown* host, const QString& ampPath, bool withSlots);
    // The same with the amplifier's data folder (Mem::amplifierFolder) worked
    // out by the caller, which needs it too.
    HRESULT createFromDesc(const QString& descName, IUnknown* host, const QString& ampPath, const QString& ampFolder,
                           bool withSlots);
    // Whether createFromDesc with slots finds in the installation what the
    // model's memories take from it: a description it can read and the
    // database record of every built-in component. `error` names the
    // description and the first component missing. The engine's part is not
    // checked.
    static bool checkDesc(const QString& descName, QString& error);

    HRESULT Get(const GUID* type, const QString& path, void* out) override;
    HRESULT GetList(const GUID* type, const QString& path, void* out) override;
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override;
    HRESULT Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change) override;
    HRESULT Remove(const GUID* type, const QString& path, void* record, GUID* change) override;
    // ---- data files (MemsFiles.cpp) ----
    // Flags: 1 the "current" file of every memory; 4 the "ExBit" file of the
    // memories whose "alert" is "1"; 8 of those whose "role" is "1". Writing
    // stops at the first failing memory; reading ignores single failures.
    HRESULT writeMemFiles(DWORD flags, const QString& folder, const QString& descName);
    // Where the "current" files being read come from: the project's own
    // files carry its roles' rights; a device's current state hands back
    // the rights as they were when it was sent, so those stay as they are.
    enum class CurrentSource { Project, Device };
    HRESULT readMemFiles(DWORD flags, const QString& descName, CurrentSource source = CurrentSource::Project);
    // While one stands on a thread, readMemFiles there enters in it the path
    // of each file it found missing and of each it could not load (cut
    // short, garbled, not of the container's form), so that the one who
    // asked for the read can tell the user which memories kept their
    // defaults. The outermost one collects for those inside it.
    class MissingFiles {
    public:
        MissingFiles();
        ~MissingFiles();
        MissingFiles(const MissingFiles&) = delete;
        MissingFiles& operator=(const MissingFiles&) = delete;
        [[nodiscard]] const QStringList& paths() const { return m_paths; }
        [[nodiscard]] const QStringList& damaged() const { return m_damaged; }

    private:
        friend class Mems;
        bool m_nested = false;
        QStringList m_paths;
        QStringList m_damaged;
    };
    // Each memory whose id is in `memoryList` writes its scene file: under its
    // name in `existing`, else under the scene id's text; `stored` receives
    // number -> name of what was written.
    HRESULT storeSceneFiles(const GUID& sceneId, const QMap<DWORD, QString>& existing, QMap<DWORD, QString>& stored,
                            const QStringList& memoryList);
    // One scene item: S_FALSE when no memory has its number. The recall is a
    // plain one (flag 0) when bit 31 of `sceneFlags` is set.
    HRESULT recallSceneFile(DWORD sceneFlags, const tagKXSCN_ITEM& item);
    HRESULT deleteSceneFile(const tagKXSCN_ITEM& item);
    // The recall-safe file of each memory whose id is in the list, in key order.
    HRESULT writeRecallSafe(const QString& folder, const QStringList& memoryList);
    HRESULT readRecallSafe(const QString& folder, const QStringList& memoryList);

    // ---- card components in the project file ----
    // Appends "NZCardMap" with a "CardMem" per memory of a slot that takes a
    // card, when the model has such a slot; nothing otherwise.
    HRESULT writeCardsXml(QDomElement& ampElement, const QString& descName) const;
    // Inserts the "CardCpt" components of every "CardMem" into its memory; a
    // "CardMem" naming no memory is passed over. Stops at the first refused
    // component with E_FAIL.
    HRESULT readCardsXml(const QDomElement& cardMap);

    // Broadcast stays two: through DocItem it reaches nothing (the collection
    // registers nothing), through DocObjMap every memory.
    using DocItem::Broadcast;

private:
    // ampFolder null: looked up when the model has memories.
    HRESULT create(const QString& descName, IUnknown* host, const QString& ampPath, const QString* ampFolder,
                   bool withSlots);
    // S_FALSE without a memory of the item's number, E_FAIL for an entry
    // without object, otherwise what `work` answers.
    HRESULT withSceneMemory(const tagKXSCN_ITEM& item, const std::function<HRESULT(Mem&)>& work);
};
