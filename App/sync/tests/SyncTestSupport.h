#pragma once
// What the synchronisation dialogs' tests share: a Translator stand-in that
// records the requests it is handed (and can refuse them), devices of the
// current area built through the whole document, and answering the modal
// boxes the dialog opens as a user would.

#include "AppDocTestSupport.h"
#include "ModalAnswerScript.h"
#include "KXInterfaces.h"
#include "SynchronizationDlg.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <functional>
#include <memory>

// One request as the Translator received it, copied out during the call.
struct RecordedRequest {
    QString command;
    QString key;
    int size = 0;
    ULONG count = 0;
    // Per entry: device GUID text, label, description, MAC text, number,
    // whether each of the three strings was allocated.
    QStringList devices;
    QStringList labels;
    QStringList descs;
    QStringList macs;
    QList<int> numbers;
    bool stringsAllocated = true;
    bool fourthNull = true;
    QByteArray record;
};

// Records every Request and answers it with `answer` (the inner Translator's
// answer when one is set and answer is S_OK). The address command answers
// from `addresses`, or the inner Translator's; other Configure calls go to
// the inner Translator.
class RecordingTrans final : public IKXTrans {
public:
    explicit RecordingTrans(IKXTrans* inner = nullptr) : m_inner(inner) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override { return m_refs.decrement(); }
    HRESULT Configure(const GUID* command, tagKXSTR* path, int size, void* data) override;
    HRESULT Query(const GUID* command, tagKXSTR* path, int size, void* data) override;
    HRESULT Request(const GUID* command, tagKXSTR* path, int size, void* data) override;

    [[nodiscard]] ULONG refs() const { return m_refs.value(); }
    [[nodiscard]] QList<RecordedRequest> requestsOf(const GUID& command) const;

    QMap<QString, DWORD> addresses;
    QList<RecordedRequest> requests;
    HRESULT answer = S_OK;

private:
    IKXTrans* m_inner;
    KXRefCount m_refs;
};

// Answers the modal boxes that open while it lives, in order: each step gets
// the next active modal widget; what each showed is kept in `seen` (its
// text or caption). A box with no step left is rejected and noted.
class ModalAnswers : public ModalAnswerScript {
public:
    explicit ModalAnswers(QList<Step> steps);

    // The box's button of that code, its check box set to tick first where
    // it has one.
    static Step press(int code, bool tick = false);
    static Step accept();
};

class SyncDlgFixture : public AppDocFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A device of the current area with a MAC text, at IP 10.0.0.<n>.
    void addSyncDevice(int n, DWORD state, const QString& model = QStringLiteral("TestNamed"), WORD number = 7,
                       bool withMac = true);
    // The dialog attached to the document; false when attachDocument failed.
    bool openDialog();
    void deliver();
    // Posts a notification to the dialog as the main window's sink would,
    // returns notify's answer and applies the posted events.
    int tell(const GUID& event, const QString& path, int size, const void* record);
    int tellResult(const QString& path, DWORD code, DWORD percent, const QString& message);
    int tellState(const QString& path, DWORD state);
    [[nodiscard]] QString statusOf(int n) const;
    void setPreferenceValue(const GUID& kind, DWORD value);
    [[nodiscard]] DWORD preferenceValue(const GUID& kind);

    GUID area{};
    RecordingTrans trans;
    std::unique_ptr<SynchronizationDlg> dialog;
};
