#pragma once
// The library image of one device's speaker-processor library: the chunked
// file "LIB.DAT" that the library window keeps and moves to and from the
// device. makeImage writes a list into an image, fetching each entry's
// parameter data from the editor server; readImage parses an image (which may
// come from a device) into a list of its own and the entries' data.
//
// Every number of the image is big-endian; names are Windows-1252. An object
// serves one job on one thread (the conversion thread builds, the GUI thread
// reads); the entry cache belongs to its caller and has no lock.

#include "KXInterfaces.h"
#include "LibListManager.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

// Entry data by an entry's file path, kept by the caller across images so
// that a list written for several devices asks the editor for each entry once.
using LibraryEntryCache = QMap<QString, QByteArray>;

// The request code of speaker-processor library entries.
constexpr quint32 kLibraryEntryRequest = 10013;
// The component type and the element of the speaker processor whose library
// the images hold, and the memory that has it in every model.
inline const QString kSpeakerProcessorType = QStringLiteral("Speaker Processor  1 Way");
inline const QString kSpeakerProcessorElement = QStringLiteral("SpkProc");
inline const QString kSignalPathMemory = QStringLiteral("3");

class CLibraryData {
public:
    CLibraryData();
    ~CLibraryData();
    CLibraryData(const CLibraryData&) = delete;
    CLibraryData& operator=(const CLibraryData&) = delete;

    // Takes the editor server's interface from the document and releases
    // the reference to services it was given; false without an editor.
    bool connectEditor(IKXClientServices* services);

    // The image of sourceList: a new task-memory block (the caller frees it
    // with CoTaskMemFree) and its length. basePath is the speaker processor's
    // path "<device>/<memory>/<component>/<element>" under which entries are
    // fetched. False, and no block, without an editor, a request code, a list
    // or a base path, or when any entry cannot be fetched.
    bool makeImage(const QString& basePath, quint32 requestCode, const CLibListManager* sourceList,
                   LibraryEntryCache& cache, BYTE** data, DWORD* length);

    // Parses an image into a new list and entry data; false at the first
    // missing or wrong tag or length that passes the bytes left. What was
    // read before stays readable.
    bool readImage(const BYTE* data, DWORD length);

    // The entries read, or 0 when their number differs from the data blocks'.
    [[nodiscard]] int itemCount() const;
    [[nodiscard]] QString itemName(int index) const;
    [[nodiscard]] quint16 itemCategoryIndex(int index, int which) const;
    [[nodiscard]] QStringList categoryList(int kind, int index) const;
    [[nodiscard]] const CLibListManager* readListOf() const { return readList.get(); }
    // A new task-memory copy of the data read for the entry; false when there
    // is none or memory runs out.
    bool copyItemData(int index, BYTE** data, DWORD* length) const;

    // One entry's data under the path of the four sections, for the library
    // export: a new task-memory block and its length. Releases the reference
    // to editor it was given.
    static bool fetchLibraryEntryData(IKXEditor* editor, const QString& file, const QStringList& sections, BYTE** data,
                                      DWORD* length);

private:
    static bool fetchEntry(IKXEditor* editor, const QString& basePath, quint32 requestCode, const QString& file,
                           QByteArray& block);
    [[nodiscard]] QByteArray categoryChunk() const;
    [[nodiscard]] QByteArray itemChunk() const;
    bool dataChunk(LibraryEntryCache& cache, QByteArray& chunk) const;

    bool readCategories(const char* bytes, qint64 end);
    bool readItems(const char* bytes, qint64 end);
    bool readData(const char* bytes, qint64 end);

    IKXEditor* editor = nullptr;
    QString basePath;
    const CLibListManager* sourceList = nullptr;
    quint32 requestCode = 0;
    std::unique_ptr<CLibListManager> readList;
    QMap<quint32, QByteArray> itemData;
};
