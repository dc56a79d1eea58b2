#pragma once
// The word clock dialog: where each device of the current area with a
// removable card slot takes its word clock from (one of four internal rates or
// a channel pair of its card), the rate it runs at, a lock lamp per source and
// its auto scan mode. Every change is written at once as a device parameter
// into the document, which passes it on to a connected device; there is
// nothing to confirm, only Close.
//
// Document notifications arrive synchronously, also from inside the dialog's
// own writes, so notify only copies what it needs and posts it to the dialog;
// the work runs later from the event loop, never inside a document call. It
// shows no message box: a failure leaves the controls as they are or disabled.
// GUI thread.

#include "KXInfo.h"
#include "KXInterfaces.h"
#include "FormDialog.h"
#include "ui_WordClockDlg.h"

#include <QDialog>
#include <QPixmap>

#include <array>
#include <memory>

class QButtonGroup;
class QLabel;
class QPushButton;

class WordClockDlg : public FormDialog<Ui_WordClockDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(WordClockDlg)
public:
    static constexpr int sourceCount = 12;
    static constexpr int internalCount = 4;
    // The rates of the internal sources in Hz, in source-index order; also
    // the rates a measured rate must be one of to be shown.
    static constexpr DWORD rateTable[internalCount] = {44100, 48000, 88200, 96000};

    // The codes lockStateOf gives, which index the four lock pictures.
    enum LockState { Unknown = 0, Unlock = 1, Lock = 2, NotSync = 3 };

    WordClockDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false, Qt::WindowFlags flags = {});
    ~WordClockDlg() override;

    // Takes the document object and fills the dialog; false for a null
    // document or when its interfaces, the Translator or the ID display
    // preference cannot be had (the dialog then has no effect).
    virtual bool attachDocument(IUnknown* document);
    // The main window's preparation: attachDocument; the argument is unused.
    bool setDocument(IUnknown* document, const QString& argument = QString());
    // Every document notification while the dialog is open; the ones it
    // cares for are posted to itself.
    virtual void notify(const GUID* event, LPCWSTR path, int size, const void* data);
    // notify in the main window's form.
    void documentNotify(const GUID* event, tagKXSTR* path, int size, const void* data);

    // The lock-state code of a device's status byte: bit 0 present, bit 1
    // locked, bit 2 synchronised.
    [[nodiscard]] virtual int lockStateOf(DWORD status) const;

    // The picture a source's lamp shows (tests look at lamps through it).
    [[nodiscard]] LockState lampState(int source) const;
    [[nodiscard]] QPushButton* sourceButton(int source) const { return m_sourceButtons[std::size_t(source)]; }
    [[nodiscard]] const KXDevInfo& shownDevice() const { return m_device; }

public slots:
    virtual void pushButtonKHzTooltip_clicked();
    virtual void buttonCh1_clicked();
    virtual void buttonCh2_clicked();
    virtual void buttonCh3_clicked();
    virtual void buttonCh4_clicked();
    virtual void buttonCh5_clicked();
    virtual void buttonCh6_clicked();
    virtual void buttonCh7_clicked();
    virtual void buttonCh8_clicked();
    virtual void buttonInter441_clicked();
    virtual void buttonInter48_clicked();
    virtual void buttonInter882_clicked();
    virtual void buttonInter96_clicked();
    virtual void AutoScanOnButton_clicked();
    virtual void AutoScanOffButton_clicked();
    virtual void pushButtonClose_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void customEvent(QEvent* event) override;

    virtual void showAutoScanMode();
    virtual void initWidgets();
    virtual void initPixmaps();
    virtual void initConnections();
    virtual bool loadDevices();
    virtual void showDevice();
    virtual void disableAll();
    virtual void disableChannels();
    virtual bool readCard(const GUID& device, const QString& model, QString& cardName);
    virtual bool isDeviceConnected();
    virtual void showCardSource();
    virtual void showNoCardSource();
    virtual void resetSources();
    virtual bool readAutoScanMode(const GUID& device, const QString& model, int& mode);
    virtual bool readRate(DWORD& rate);
    virtual bool storeRate(DWORD rate);
    virtual void clearLockStates();
    virtual void showRate(DWORD rate);
    virtual void selectInternal(int index);
    virtual void selectChannel(int index);
    virtual bool writeSource(int index);
    virtual bool writeAutoScanMode(bool on);
    virtual void exclusiveSelect(QPushButton* button);
    virtual bool readSource(const GUID& device, const QString& model, int& index);

    void init();
    void destroy();

protected slots:
    virtual void comboBoxAmp_activated(const QString& text);

private:
    [[nodiscard]] QString deviceKey() const;
    [[nodiscard]] bool isShownDevicePath(const QString& path) const;
    [[nodiscard]] bool hasRight();
    void requestLockStates();
    void setLamp(int source, LockState state);
    void showLockStates(const KXRawList& states);
    // The held record (source or auto scan) whose address a parameter
    // notification names, or null.
    [[nodiscard]] KXPrmInfo* heldRecordFor(const KXPRM_ID& id) const;
    void select(int index);

    KXComPtr<IUnknown> m_document;
    KXComPtr<IKXEventList> m_eventList;
    KXComPtr<IKXClientServices> m_clientServices;
    KXComPtr<IKXTrans> m_trans;

    KXDevInfo m_device;
    std::unique_ptr<KXPrmInfo> m_sourcePrm;
    QString m_sourcePath;
    std::unique_ptr<KXPrmInfo> m_autoScanPrm;
    QString m_autoScanPath;
    bool idHex = false;

    std::array<QPushButton*, sourceCount> m_sourceButtons{};
    std::array<QLabel*, sourceCount> m_lampLabels{};
    std::array<LockState, sourceCount> m_lampStates{};
    std::array<QPixmap, 4> m_lockPixmaps;
    QButtonGroup* m_autoScanGroup = nullptr;
};
