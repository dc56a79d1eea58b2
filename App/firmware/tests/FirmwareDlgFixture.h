#pragma once
// The firmware dialog against the whole document in this process, the real
// Translator the document makes through the registry, and simulated devices
// on loopback. The dialog reaches the Translator through a recording stand-in
// that passes calls on (or refuses or swallows requests), its timers are
// stepped by hand, and its message boxes are answered as a user would.

#include "DocTestSupport.h"
#include "FirmwareUpdateDlg.h"
#include "ManualDialogTimer.h"

#include <DeviceSimulator.h>

#include <QMap>
#include <QStringList>
#include <QTimer>

#include <memory>

// The Translator as the dialog sees it: every call goes to the real one,
// except the requests it refuses or swallows and the addresses it is told.
class RecordingTrans final : public IKXTrans {
public:
    enum class Requests { Forward, Swallow, Refuse };
    struct Sent {
        GUID command;
        QString key;
        int size;
        QStringList devices;
    };

    explicit RecordingTrans(IKXTrans* real) : m_real(real) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override { return m_refs.decrement(); }
    HRESULT Configure(const GUID* command, tagKXSTR* path, int size, void* data) override;
    HRESULT Query(const GUID* command, tagKXSTR* path, int size, void* data) override
    {
        return m_real->Query(command, path, size, data);
    }
    HRESULT Request(const GUID* command, tagKXSTR* path, int size, void* data) override;

    Requests requests = Requests::Forward;
    // Addresses answered here, by device GUID text.
    QMap<QString, DWORD> addresses;
    QList<Sent> sent;

private:
    IKXTrans* m_real;
    KXRefCount m_refs;
};

// The document as the main window hands it to the dialog, with the
// recording Translator in place of the document's own.
class DocumentWithTrans final : public ForwardingServices {
public:
    DocumentWithTrans(IKXEventList* list, IKXClientServices* services, RecordingTrans* trans)
        : ForwardingServices(services), m_list(list), m_trans(trans)
    {
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    HRESULT Get(const GUID* key, tagKXSTR* path, int size, void* data) override;

private:
    IKXEventList* m_list;
    RecordingTrans* m_trans;
};

// Answers every message box that opens while it lives: the next code of
// answers, else OK. Each box is kept as "<icon>:<text>".
class BoxAnswers : public QObject {
public:
    explicit BoxAnswers(QList<int> answers = {});

    QStringList seen;

private:
    void poll();

    QList<int> m_answers;
    QTimer m_timer;
};

class FirmwareDlgFixture : public DocFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts `count` simulated "TestAmp" devices and the document, and waits
    // until every device is present and offline in the document; the package
    // folder holds the description `description` and its files.
    void startDevices(int count, const QByteArray& description);
    // A dialog prepared by the main window's road; null when it does not open.
    FirmwareUpdateDlg* open(int mode, const QStringList& ticked = {});
    // Sets a device's main-unit state through the document.
    void setState(int device, DWORD state);
    [[nodiscard]] QString deviceKey(int device) const { return guidToString(deviceIds.at(device)); }
    // The row showing the device's address; null when none does.
    [[nodiscard]] QTreeWidgetItem* rowOf(int device) const;
    [[nodiscard]] QStringList statusTexts() const;
    // Lets the event loop run until done holds; false after five seconds.
    bool pumpUntil(const std::function<bool()>& done);
    // A request result of the dialog's command as the Translator reports it.
    void report(int device, DWORD code, const QString& text, const GUID* command = nullptr);

    DeviceSimulator sim;
    QString folder;
    QList<GUID> deviceIds;
    KXComPtr<IKXTrans> realTrans;
    std::unique_ptr<RecordingTrans> trans;
    std::unique_ptr<DocumentWithTrans> document;
    std::unique_ptr<FirmwareUpdateDlg> dialog;
    ManualTimer* progress = nullptr;
    ManualTimer* timeOut = nullptr;
};
