#pragma once
// The power-on sequence dialog against the whole document in this process:
// authored device models with and without the power switch in their UI
// descriptions, the power switch values the document would hold (the event
// list overlay's parameter words), the addresses the Translator would know
// (the Translator fake's), and answers to the boxes the dialog asks, given
// as a user would give them.

#include "AppDocTestSupport.h"
#include "KXInfo.h"
#include "ManualDialogTimer.h"
#include "ModalAnswerScript.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class PowerSequenceSetupDlg;
class QTreeWidget;
class QTreeWidgetItem;

// Answers the modal windows that open while it lives, one step each, in
// order, from inside their own loops; `passOver` is left alone, and a window
// beyond the steps is closed at once. Each box's texts (the message and every
// label, joined by "|") or other window's title are kept in `seen`.
class ModalAnswers : public ModalAnswerScript {
public:
    explicit ModalAnswers(QList<Step> steps, QWidget* passOver = nullptr);

    // The numeric entry dialog: its shown value kept in shownValue, then the
    // value set and OK, or Cancel when value is negative.
    static Step enterValue(int value, int* shownValue = nullptr);
};

// Device models of these tests.
namespace PowerModels {
// A power switch in its UI description ("UIType41").
inline const QString switched = QStringLiteral("PwrSwitched");
// A UI description ("UIType42") without the power switch.
inline const QString unswitched = QStringLiteral("PwrPlain");
// The address of the power switch in "UIType41": memory 17, then the address.
inline const QString switchAddress = QStringLiteral("3/0/0/1/0");
// The power sequencer's parameters in "UIType41", memory 17, full addresses.
inline const QString executionAddress = QStringLiteral("5/0/0/2/0/0");
inline const QString lineNoAddress = QStringLiteral("5/0/0/3/0/0");
inline const QString delayAddress = QStringLiteral("5/0/0/4/0/0");
} // namespace PowerModels

// The Translator as the transfer sees it: every request is recorded and
// accepted, except those of the refused device keys' prefixes; addresses come
// from the fake.
class RequestTranslator final : public IKXTrans {
public:
    struct Sent {
        GUID command;
        QString key;
        std::shared_ptr<KXPrmInfo> record;
    };

    explicit RequestTranslator(IKXTrans* addresses) : m_addresses(addresses) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override { return m_refs.decrement(); }
    HRESULT Configure(const GUID* command, tagKXSTR* path, int size, void* data) override
    {
        return m_addresses->Configure(command, path, size, data);
    }
    HRESULT Query(const GUID*, tagKXSTR*, int, void*) override { return E_NOTIMPL; }
    HRESULT Request(const GUID* command, tagKXSTR* path, int size, void* data) override;

    [[nodiscard]] ULONG refs() const { return m_refs.value(); }
    // "<read|write>:<key>:<value>" per request, in order.
    [[nodiscard]] QStringList journal() const;

    QList<Sent> sent;
    // Requests whose key starts with one of these fail.
    QStringList refused;

private:
    IKXTrans* m_addresses;
    KXRefCount m_refs;
};

class PowerFixture : public AppDocFixture {
public:
    // Grabs a widget to a picture under TARNEL_POWER_GRABS when it names a
    // folder, for a look by eye.
    static void grab(QWidget* widget, const QString& name);

protected:
    void SetUp() override;

    // A device of the switched model in the current area with its own entry
    // in `state`, its power switch read as `power`.
    void addSwitchedDevice(int n, WORD number, const QString& label, DWORD state, WORD power = 0);
    // An amplifier of device n, with its state and power switch value.
    void addSwitchedAmp(int device, int amp, WORD number, const QString& label, DWORD state, WORD power = 0);
    void setEntryState(const QString& path, DWORD state);
    // A dialog initialised with the line numbers; the test owns it.
    std::unique_ptr<PowerSequenceSetupDlg> openDialog(const QStringList& lines = {});

    // The document's power switch, line number and delay of an entry.
    void holdPowerValues(const QString& path, WORD power);

    static QString devicePath(int n);
    static QString ampPath(int device, int amp);
    // The texts of a list's column, depth first.
    static QStringList columnTexts(const QTreeWidget* list, int column);
    // Selects exactly the rows of the paths in the list, the buttons following.
    static void selectPaths(PowerSequenceSetupDlg& dialog, QTreeWidget* list, const QStringList& paths);
};

// The transfer against the request-recording Translator, with the dialog's
// timers stepped by hand; the devices' answers are handed to the dialog as
// the main window hands on the document's notifications.
class PowerTransferFixture : public PowerFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A dialog as openDialog makes it, with manual timers.
    std::unique_ptr<PowerSequenceSetupDlg> openTransferDialog(const QStringList& lines = {});
    // The device's answer to a request: the read value, or the written one
    // confirmed.
    static void answer(PowerSequenceSetupDlg& dialog, const RequestTranslator::Sent& request, WORD value);
    static void confirm(PowerSequenceSetupDlg& dialog, const RequestTranslator::Sent& request);
    // The Translator's result of the request.
    static void result(PowerSequenceSetupDlg& dialog, const RequestTranslator::Sent& request, DWORD code);
    // A parameter change of the entry as the document announces it.
    static void changed(PowerSequenceSetupDlg& dialog, const QString& path, const QString& address, WORD value,
                        const QString& memory = QStringLiteral("17"));
    // The requests of one entry.
    [[nodiscard]] QList<RequestTranslator::Sent> requestsOf(const QString& path) const;
    [[nodiscard]] ManualTimer* sendTimer(const PowerSequenceSetupDlg& dialog) const;
    [[nodiscard]] ManualTimer* waitTimer(const PowerSequenceSetupDlg& dialog) const;

    std::optional<RequestTranslator> requests;
};
