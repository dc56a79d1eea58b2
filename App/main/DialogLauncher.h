#pragma once
// The dialogs the main window's menus open: one table says for each which
// class with which window flags, whether it is open at most once (and then
// hears the document's notifications from the window table), when it is
// shown and what follows an accepted run; every run is guarded, so that a
// dialog and its opener deleted in its loop are touched no more. Besides the
// table: the synchronisation dialog with its remembered option and size, the
// firmware update's folder, the library converter with its folders, the
// synchronisation direction question and the parameter link window. It owns
// those folders, the option and size, and the power lines kept between
// openings. GUI thread.

#include "KXInterfaces.h"
#include "SubWindows.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class MainDocument;
class QDomElement;

// The dialogs of the table, in its order.
enum class MainDialog {
    AlertSetup,
    Preference,
    CustomControlNew,
    Utility,
    IPAddress,
    ExternalDevicePort,
    Clock,
    Language,
    EventScheduler,
    Gpi,
    FirmwareUpdate,
    UserDefinedManager,
    CustomControlManager,
    PanelCreator,
    AccessManagement,
    PowerSequenceSetup,
    SPLibraryManager,
    ReconstructDevice,
    WordClock,
    About,
};

class DialogLauncher : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(DialogLauncher)
public:
    // What the launcher asks of the rest of the window.
    struct Asks {
        // A dialog of the window table, held there from now on; null while
        // one of that row is open.
        std::function<QWidget*(SubWindowId id)> makeTracked;
        // The folder chooser of the firmware update.
        std::function<QString(const QString& start)> askFirmwareFolder;
        // The library files the user picks for conversion ("/" separated,
        // none when cancelled).
        std::function<QStringList(const QString& start)> askLibraryFiles;
    };
    // The state the window also names as its own (MainPanel.h), and the
    // folders the panel state carries.
    struct State {
        // The synchronisation dialog's close option and its rectangle.
        int syncDialogFlag = 0;
        QRect syncDialogRect;
        QPointer<QWidget> synchronizationDlg;
        QPointer<QWidget> syncDirectDlg;
        QMutex subWindowMutex;
        QString spConvertOpenPath;
        QString spConvertSavePath;
        QString firmUpdatePath;
        QString spLibraryManagerAddPath;
    };

    DialogLauncher(const MainDocument& document, Asks asks);
    ~DialogLauncher() override;

    [[nodiscard]] State& state() { return m_state; }

    // Opens a dialog of the table with what the opener hands over; takenNames
    // are the names a new custom control panel must not repeat.
    void open(MainDialog dialog, const QString& argument = QString(), const QStringList& takenNames = {});
    void openPowerSequenceSetup();
    // The synchronisation dialog, by the menu or by a window request.
    void openSynchronization();
    // Firmware and recovery update (mode 0 and 1): the folder, checked, then
    // the dialog.
    void seqFirmUpdate(int mode, const QStringList& devices);
    bool chooseFirmwareFolder(QString& folder);
    // The library converter: the files, then their conversion.
    void convertLibraries();
    void openSPLibraryConvertDialog(const QStringList& files);
    [[nodiscard]] QString spConvertStartFolder();
    // The folder Add Item lists under "User Library", made when missing;
    // empty when the preference cannot be read or the folder not made.
    [[nodiscard]] QString spConvertSaveFolder() const;
    void openParameterLinkDialog();
    // The direction question: 1 devices to project, 0 project to devices,
    // -1 skipped; and the Translator's answer to it.
    int askSyncDirection(const QStringList& devices);
    void answerSyncDirection(int answer);

    // The panel state's folder and synchronisation elements.
    void saveConverterFolders(QDomElement& element) const;
    void saveFirmwareFolder(QDomElement& element) const;
    void saveSynchronization(QDomElement& element) const;
    void saveLibraryManagerFolder(QDomElement& element) const;
    void readFolders(const QDomElement& element);

signals:
    // An accepted dialog changed the custom control panels.
    void panelsChanged();
    // The new panel dialog made this panel in the current area; it comes
    // before panelsChanged, and the record lives only during the call.
    void panelCreated(const tagKXCCPANEL& panel);
    // The synchronisation dialog runs (true) or ran (false): no auto-save
    // while it is open.
    void autoSaveHeld(bool held);

private:
    const MainDocument& m_document;
    Asks m_asks;
    State m_state;
    // The power lines of the power-on sequence dialog (decimal texts), kept
    // from one opening to the next; the project does not hold them.
    QStringList m_powerLineNumbers;
};
