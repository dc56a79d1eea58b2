#pragma once
// The device information window against the whole document in this process
// and the Translator it makes through the registry, with simulated devices
// of the fixture model "TestAmp" on loopback, whose card slot the tests make
// removable. The
// document's notifications reach the window as the main window hands them
// on. The Translator's answers are its own; the requests the window sends
// are recorded and not carried out, so that no device really reboots.

#include "DeviceInformationDlg.h"
#include "DocTestSupport.h"

#include <DeviceSimulator.h>

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QStringList>

#include <functional>
#include <memory>

// One request the window sent.
struct SentRequest {
    QString command;
    QString key;
    int size = 0;
    QStringList devices; // the GUID texts of a device array, in order
};

// The Translator as the window sees it: answers from the real one, requests
// recorded.
class TranslatorRecorder final : public IKXTrans {
public:
    explicit TranslatorRecorder(IKXTrans* real) : m_real(real) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return answerAs<IKXTrans>(this, riid, ppv); }
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override { return m_refs.decrement(); }
    HRESULT Configure(const GUID* command, tagKXSTR* path, int size, void* data) override
    {
        return m_real->Configure(command, path, size, data);
    }
    HRESULT Query(const GUID* command, tagKXSTR* path, int size, void* data) override
    {
        return m_real->Query(command, path, size, data);
    }
    HRESULT Request(const GUID* command, tagKXSTR* path, int size, void* data) override;

    QList<SentRequest> sent;

private:
    IKXTrans* m_real;
    KXRefCount m_refs;
};

// The document as the main window holds it, handing out the recorder in
// place of its Translator.
class DocumentView final : public ForwardingServices {
public:
    DocumentView(IKXClientServices* services, IKXEventList* list, TranslatorRecorder* translator)
        : ForwardingServices(services), m_list(list), m_translator(translator)
    {
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    HRESULT Get(const GUID* key, tagKXSTR* path, int size, void* data) override;

    // Set: the document hands out no Translator, as one whose Translator
    // could not be made.
    bool withoutTranslator = false;

private:
    IKXEventList* m_list;
    TranslatorRecorder* m_translator;
};

// Answers the modal windows that open while it lives, one step each, in
// order, from inside their event loops.
class ModalSteps : public QObject {
public:
    using Step = std::function<void(QWidget*)>;
    explicit ModalSteps(QList<Step> steps);
    [[nodiscard]] int remaining() const { return int(m_steps.size()); }

    // The save-file dialog: the name typed into it, then accepted; its folder
    // when it showed goes to shownFolder when that is given.
    static Step chooseFile(const QString& name, QString* shownFolder = nullptr);
    // A message box: its text kept, then the button of the program's code.
    static Step press(int code, QString* text = nullptr);

private:
    void poll();

    QList<Step> m_steps;
    QTimer m_timer;
    // Windows already answered: one that shows again when the window it
    // opened closes gets no second step.
    QList<QPointer<QWidget>> m_answered;
};

class DevInfoFixture : public DocFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts `count` simulated devices and the document, discovers them into
    // the new project's area, makes that area current and opens the window
    // on the document. False when a step fails.
    bool startDevices(int count);
    // Device n's GUID (in the order of their simulated addresses) and text.
    [[nodiscard]] GUID device(int n) const { return devices.at(n); }
    [[nodiscard]] QString key(int n) const;
    // The device's state as the Translator reports it to the document.
    void setState(int n, DWORD state);
    // A device record change written through the document.
    void changeDevice(int n, const std::function<void(tagKXDEV&)>& change);
    // The ID display preference written and its list announced as changed.
    void setHexIds(bool on);
    // Hands the window what the document posted to it.
    void deliver();
    // Lets the event loop run until done holds; false after timeoutMs.
    static bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 10000);

    [[nodiscard]] QTreeWidgetItem* rowOf(int n) const;
    [[nodiscard]] QStringList column(int column) const;

    DeviceSimulator sim;
    KXComPtr<IKXTrans> trans;
    std::unique_ptr<TranslatorRecorder> recorder;
    std::unique_ptr<DocumentView> view;
    std::unique_ptr<DeviceInformationDlg> dialog;
    QList<GUID> devices;
    GUID area{};
};
