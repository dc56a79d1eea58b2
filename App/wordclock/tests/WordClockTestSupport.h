#pragma once
// The word clock dialog's tests: the document made by class id from the
// test's registry, with the component databases, the Translator built for
// tests and the device models of the fixtures folder; a sink that hands the
// document's notifications to the dialog as the main window does; and the
// project steps the tests build their cases from.

#include "DocServerFixture.h"
#include "KXInfo.h"
#include "WordClockDlg.h"

#include <DeviceSimulator.h>

#include <QPointer>

#include <memory>

// Device models of the fixtures folder.
namespace WordClockModels {
// A removable card slot, the word clock source and the auto scan mode.
inline const QString slot = QStringLiteral("WcSlot");
// A card slot that cannot be removed.
inline const QString fixedSlot = QStringLiteral("WcFixed");
// A removable card slot without a word clock source.
inline const QString noSource = QStringLiteral("WcNoSource");
} // namespace WordClockModels

// Hands every notification to the dialog it watches, while there is one.
class DialogSink final : public IKXNotificationSink {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override { return m_refs.decrement(); }
    HRESULT Notify(const GUID* event, tagKXSTR* path, int size, const void* data) override;

    [[nodiscard]] ULONG refs() const { return m_refs.value(); }
    QPointer<WordClockDlg> dialog;

private:
    KXRefCount m_refs;
};

class WordClockFixture : public DocServerFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    void releaseDocument() override;

    // The document with its Translator; simulated devices must be started
    // before, so that the Translator knows their port.
    void startDocument();
    // A device of the current area inserted as the tree inserts one: offline.
    void addDevice(const QString& id, const QString& model, WORD number = 1,
                   const QString& label = QStringLiteral("Rack"));
    // Puts the named card of a card database into the device's slot memory 4.
    void insertCard(const QString& device, const QString& cardName, const QString& database);
    // The device's word clock source parameter, written through the document.
    void setSource(const QString& device, WORD source);
    [[nodiscard]] int storedSource(const QString& device);
    void setRate(const QString& device, DWORD rate);
    [[nodiscard]] DWORD storedRate(const QString& device);
    // The device's state as the Translator reports it.
    void setState(const QString& device, DWORD state);
    [[nodiscard]] GUID currentArea();

    // A dialog attached to the document; its notifications come through the sink.
    WordClockDlg& openDialog();
    // Runs what the dialog posted to itself.
    static void deliver();
    // The texts of the source buttons that are on / enabled.
    [[nodiscard]] QStringList sourcesOn() const;
    [[nodiscard]] QStringList sourcesEnabled() const;
    // Saves a picture of the dialog for a look by eye.
    void grab(const QString& name) const;

    QString appDir;
    DialogSink sink;
    DWORD sinkCookie = 0;
    std::unique_ptr<WordClockDlg> dialog;
};

// Ids the tests give their devices.
inline const QString kDevice1 = QStringLiteral("{0C000000-0000-4000-8000-000000000001}");
inline const QString kDevice2 = QStringLiteral("{0C000000-0000-4000-8000-000000000002}");
