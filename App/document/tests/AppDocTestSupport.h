#pragma once
// What the tests of the main program's document side share: the whole
// document in this process with the fixture device models, helpers that build
// a project through the document's own requests, and the stand-ins for what
// the document does not answer itself in these tests: the current selection,
// parameter writes to the devices and the Translator.

#include "DocTestSupport.h"
#include "KXInterfaces.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

// The document's event list with the current-selection record and parameter
// writes answered here; everything else, transactions included, goes to the
// document. Owned by the test: Release never deletes it.
class EventListOverlay final : public ForwardingEventList {
public:
    using ForwardingEventList::ForwardingEventList;

    // The selection: the current area's, device's and amplifier's GUIDs and
    // the current user's record, read from the document at the user's GUID
    // text.
    HRESULT Get(const GUID* type, tagKXSTR* path, void* out) override;
    // The device list fails while deviceListFails is set.
    HRESULT GetList(const GUID* type, tagKXSTR* path, void* out) override;
    // Parameter reads answered with parameterTexts while that is not empty.
    // Parameter writes are recorded as "path=value" and succeed; so are
    // selection writes.
    HRESULT Set(const GUID* type, tagKXSTR* path, const void* in) override;

    GUID currentArea = GUID_NULL;
    GUID currentDevice = GUID_NULL;
    GUID currentAmp = GUID_NULL;
    GUID currentUser = GUID_NULL;
    // The flags word of every current-selection write, which sets the parts
    // it names here (area, device and amplifier).
    QList<DWORD> currentWrites;
    bool selectionFails = false;
    bool deviceListFails = false;
    // Paths whose single-record reads fail.
    QStringList failingReads;
    // Paths whose list reads fail.
    QStringList failingListReads;
    // "path|selector|type:value" per parameter write, path as sent; a text
    // value as its text.
    QStringList parameterWrites;
    // "path|cpt/elm/x/y/prm/index|flags" per parameter write that carries the
    // flag word (select 256), the word at offset 148 in hexadecimal.
    QStringList flagWrites;
    // Text values by "path|cpt/elm/x/y/prm/index|selector"; a key not listed fails.
    QMap<QString, QString> parameterTexts;
    // While not empty, parameter reads are answered with these 16-bit values
    // by "path|cpt/elm/x/y/prm/index" instead; a key not listed fails, as the
    // document fails for a record it does not hold.
    QMap<QString, WORD> parameterWords;
    // While not empty, range reads (select 255) are answered with the
    // minimum, maximum, step and value (32-bit) by
    // "path|cpt/elm/x/y/prm/index"; a key not listed fails.
    QMap<QString, QList<DWORD>> parameterRanges;
};

// The Translator's firmware-version command: answers the version set for a
// device GUID text, fails for any other device. Its component command answers
// the card set for a slot path <device>/<amp>/<mem>/<uid>, fails for others;
// its device-address command the address set for a device key.
class TranslatorFake final : public IKXTrans {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override { return m_refs.decrement(); }
    HRESULT Configure(const GUID* command, tagKXSTR* path, int size, void* data) override;
    HRESULT Query(const GUID*, tagKXSTR*, int, void*) override { return E_NOTIMPL; }
    // Recorded in requests and accepted, unless requestsFail is set.
    HRESULT Request(const GUID* command, tagKXSTR* path, int size, void* data) override;

    [[nodiscard]] ULONG refs() const { return m_refs.value(); }

    QMap<QString, QString> versions;
    // Slot path -> the card's component name and component text.
    QMap<QString, QPair<QString, QString>> cards;
    // Device key -> IPv4 address, first octet in the most significant byte.
    QMap<QString, DWORD> addresses;
    // Device GUID texts asked for, in order.
    QStringList asked;
    // "<command GUID>|<path>|<data bytes in hex>" per request, in order; for
    // the online-direction command the listed devices' GUID texts joined by
    // ",", for the get-log command the listed amplifiers' GUID texts, for
    // the alert setup send and password commands the amplifier keys, for the
    // library commands the library file's path.
    QStringList requests;
    bool requestsFail = false;
    // When set, answers each request once it is recorded, in place of
    // requestsFail: a test refuses single requests or posts their results.
    std::function<HRESULT(const GUID& command, const QString& path)> answer;

private:
    KXRefCount m_refs;
};

// The document as the main program holds it (its IUnknown), with the event
// list overlay and a Translator stand-in (the fake, or a test's own) in place
// of the document's own.
class DocumentOverlay final : public ForwardingServices {
public:
    DocumentOverlay(IKXInitialize* document, IKXClientServices* services, IKXEventList* list, IKXTrans* translator)
        : ForwardingServices(services), m_document(document), m_list(list), m_translator(translator)
    {
    }

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    HRESULT Get(const GUID* key, tagKXSTR* path, int size, void* data) override;

    bool withoutTranslator = false;
    // The editor server handed out in place of the document's, when set; the
    // test keeps it alive.
    IUnknown* editor = nullptr;

private:
    IKXInitialize* m_document;
    IKXEventList* m_list;
    IKXTrans* m_translator;
};

// Ids the tests give their devices and amplifiers (braced, upper case).
QString deviceId(int n);
QString ampId(int n);

// The whole document, with its own collections, in this process and the
// stand-ins above around it. Only the memory engine is registered, no
// component database: the fixture model "TestNamed" needs none, which keeps
// each test fast.
class AppDocFixture : public DocFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A "TestNamed" device (ID 7) in the area, inserted through the access functions.
    void addDevice(const QString& id, const GUID& area, const QString& label = QStringLiteral("Rack"),
                   const QString& model = QStringLiteral("TestNamed"), WORD number = 7);
    // An amplifier labelled "Amp" (number 0) of the model, inserted the same way.
    void addAmp(const QString& device, const QString& amp, const QString& model = QStringLiteral("TestNamed"),
                WORD number = 0, const QString& label = QStringLiteral("Amp"));
    // The device's status through the access functions.
    void setStatus(const QString& id, DWORD status);
    // The project's preference to show device and amp IDs in hexadecimal.
    void setHexIds(bool on);
    // A numeric application preference of that kind.
    void setPreference(const GUID& kind, DWORD value);
    // The user (GUID text) holds the role in the area, and the role the
    // function rights.
    void setUserRole(const QString& user, const GUID& area, DWORD role, DWORD rights);
    // A user "Operator" of that id (GUID text), other than the
    // administrator, with the role in the area holding the rights; logged
    // on when asked. A user the document holds already keeps its record; a
    // null password leaves the record without one.
    void addUser(const QString& id, const QString& password, const GUID& area, DWORD role, DWORD rights,
                 bool logOn);
    // The user "Operator" (operatorId) with role 1 in area 1 holding the
    // rights; logged on when asked.
    void addOperator(DWORD rights, bool logOn);
    static const QString operatorId;
    // An area's GUID by number.
    static GUID areaGuid(int n);

    QString appDir;
    std::optional<EventListOverlay> overlay;
    TranslatorFake translator;
    std::optional<DocumentOverlay> document;
};
