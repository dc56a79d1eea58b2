#pragma once
// A document that keeps devices, areas, device states and components in
// memory and records every notification, for the paths the document's own
// device collection does not serve yet.

#include "MeterManager.h"

#include <KXInterfaces.h>

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

class FakeDocument final : public IKXEventList, public IKXClientServices {
public:
    struct Device {
        GUID area{};
        GUID id{};
        QString label;
        QString model;
        QString mac;
        quint16 no = 0;
        QString version;
        quint32 dip = 0;
    };

    struct Note {
        GUID event{};
        QString path;
        int size = 0;
        quint32 value = 0;        // a status notification's or any 4-byte record's value
        quint32 result = 0;       // a result record's code
        quint32 progress = 0;     // a result record's progress in percent
        QString message;          // a result record's text
        GUID guid{};              // a result record's request GUID
        QList<tagKXMETER> meters; // a meter notification's records
        // A 152-byte parameter record (its text value in valueText, the
        // pointer cleared) or a 28-byte component preset.
        tagKXPRM parameter{};
        QString valueText;
        tagKXCPT_PRESET preset{};
        QByteArray presetData; // also the bytes of a plain preset record
        // A posted scene record (its name in sceneLabel, the pointer cleared).
        tagKXSCN scene{};
        QString sceneLabel;
    };

    FakeDocument();

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override { return m_refs.decrement(); }

    HRESULT BeginUpdate(int mode) override;
    HRESULT EndUpdate() override;
    HRESULT Get(const GUID* type, tagKXSTR* path, void* out) override;
    HRESULT GetList(const GUID* type, tagKXSTR* path, void* out) override;
    HRESULT Set(const GUID* type, tagKXSTR* path, const void* in) override;
    HRESULT SetParams(const GUID* type, tagKXSTR* path, void* data) override;
    HRESULT Insert(const GUID* type, tagKXSTR* path, const void* in, int* index) override;
    HRESULT Remove(const GUID* type, tagKXSTR* path, const void* in) override;

    HRESULT Get(const GUID* key, tagKXSTR* path, int size, void* data) override;
    HRESULT Set(const GUID* key, tagKXSTR* path, int size, void* data) override;
    HRESULT Notify(const GUID* key, tagKXSTR* path, int size, void* data) override;
    HRESULT PostReceived(const GUID* type, tagKXSTR* path, int size, void* data) override;

    [[nodiscard]] QList<Note> notesOf(const GUID& event) const;
    // Reads a whole record area from the record, as the document's event
    // list does with every record it is handed, so that the sanitizers catch
    // a caller that hands a bare record here as they would against it.
    static void readRecordArea(const void* in);
    [[nodiscard]] ULONG refs() const { return m_refs.value(); }

    // The current state (type {9FAECFC0-...}) the connection reads: the
    // current user and role. Without keepsCurrentState the document keeps
    // none and answers E_NOTIMPL; failCurrentState makes the read fail.
    // Without roleInArea the user has no role in the current area: a read
    // that asks for the role part fails, as the document's does.
    struct CurrentState {
        QString areaName;
        bool roleInArea = true;
        QString userName;
        QString userPassword;
        quint32 roleId = 0;
        quint32 roleSecurity = 0;
        QString roleText;
        bool absentRoleText = false;
    };
    bool keepsCurrentState = false;
    bool failCurrentState = false;
    CurrentState current;
    QList<quint32> currentStateMasks; // the part mask of every read
    // The built-in administrator's password ({00000000-...} of the user type).
    QString administratorPassword;

    QList<Device> devices;
    // Amplifier records by path (device GUID text/amplifier key).
    struct Amp {
        quint16 no = 0;
        QString label;
        QString model;
    };
    QMap<QString, Amp> amps;
    QList<GUID> areas;
    // A manager's amplifiers (listed under the manager's GUID text) and a
    // unit's scenes (under "<manager>/<unit key>"), with the scene items
    // inserted below a scene ("<scene path>/<memory>" -> memory, preset).
    struct Amplifier {
        QString manager;
        GUID id{};
        quint16 no = 0;
        QString label;
        QString model;
    };
    struct Scene {
        QString unit;
        GUID id{};
        quint32 no = 0;
        QString label;
        quint32 flags = 0;
    };
    QList<Amplifier> amplifiers;
    QList<Scene> scenes;
    QMap<QString, QPair<quint32, QString>> sceneItems;
    // The project's data folder the client services hand out; none when empty.
    QString dataFolder;
    QMap<QString, quint32> statuses;   // unit path -> status
    QMap<QString, QString> components; // component path -> display name
    QList<Note> notes;
    QList<Note> received; // every PostReceived, as a note
    // What PostReceived answers.
    HRESULT receivedResult = S_OK;
    // Off: notifications are seen and statuses stored, but not kept in notes.
    bool keepsNotes = true;
    // Sees every notification as it comes, before it is recorded.
    std::function<void(const GUID& event, const QString& path, int size, void* data)> onNotify;
    int inserts = 0;
    int reboundWrites = 0;
    int transactions = 0;
    bool listsFail = false;
    bool transactionOpen = false;

private:
    KXRefCount m_refs;
};

// A FakeDocument that the document access functions reach for the holder's
// length.
class AttachedDocument {
public:
    AttachedDocument();
    ~AttachedDocument();
    Q_DISABLE_COPY_MOVE(AttachedDocument)

    FakeDocument doc;
};
