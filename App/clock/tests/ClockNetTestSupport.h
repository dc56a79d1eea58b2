#pragma once
// What the clock and network dialog tests share: the whole document in this
// process (AppDocFixture) with a recording Translator double in place of the
// document's own, devices of the current area in a given state, and answers
// for the message boxes the dialogs open.

#include "AppDocTestSupport.h"
#include "ModalAnswerScript.h"
#include "SharedGuids.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

class ClockSetupDlg;
class QTimer;

// Slot 3 answers the device address scripted per device key; slot 4 records
// the address it is handed and answers queryAnswer. Every call is recorded as
// "<slot>:<command>:<key>" (slot 4 adds ":" and the address in hexadecimal).
class RecordingTranslator final : public IKXTrans {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override { return m_refs.decrement(); }
    HRESULT Configure(const GUID* command, tagKXSTR* path, int size, void* data) override;
    HRESULT Query(const GUID* command, tagKXSTR* path, int size, void* data) override;
    HRESULT Request(const GUID* command, tagKXSTR* path, int size, void* data) override;

    [[nodiscard]] ULONG refs() const { return m_refs.value(); }
    // The calls of slot 4 only.
    [[nodiscard]] QStringList queries() const;

    QMap<QString, quint32> addresses;
    HRESULT queryAnswer = S_OK;
    QStringList calls;

private:
    KXRefCount m_refs;
};

// Answers the modal windows that open, in order, from inside their loops; a
// window beyond the answers is rejected and noted as "unexpected". seen holds
// "<icon>:<text>" for message boxes, "dialog:<title>" for other windows.
class ModalAnswers : public ModalAnswerScript {
public:
    explicit ModalAnswers(QList<Answer> answers = {});

    // Closes a box that offers a single button.
    static Answer dismiss();
};

class ClockNetFixture : public AppDocFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A device of area 1 (the current area) with the number, label, model and state.
    void addDeviceInState(int n, DWORD state, WORD number, const QString& label = QStringLiteral("Rack"),
                          const QString& model = QStringLiteral("TestNamed"));
    // A logged-on user whose role in area 1 holds the rights.
    void logOnWithRights(DWORD rights);
    [[nodiscard]] tagKXCLOCK storedClock();
    void storeClock(const tagKXCLOCK& clock);
    // A result notification of the clock request for the device, as the
    // main window hands it on.
    static void tellResult(ClockSetupDlg& dialog, int device, DWORD code, const GUID& request = DocGuid::Clock,
                           int size = int(kxResultRecordSize));
    // Runs the timer's tick now.
    static void fireTimer(QTimer* timer);
    // Delivers what the dialog posted to itself.
    static void deliverPosted();
    // Saves a picture of the widget under the build tree's screenshot folder.
    static void grabTo(QWidget& widget, const QString& name);

    RecordingTranslator recorder;
};
