#pragma once
// The keeper of the device property dialogs, owned by the editor manager:
// one entry per amplifier whose properties were opened (keyed by its item
// path "<device>/<amplifier>", in text order), one visible dialog at a time
// (showing one hides the others, which come back when their amplifier
// becomes current again), at most four dialog objects (the one hidden
// longest ago goes first; its entry stays to make it again with its page),
// captions from the device and amplifier records, and the dialogs' only road
// to the document. The manager shows no message.
//
// The editor manager's dispatch calls openDialog, currentChanged,
// prmsChanged, deviceStateChanged, refreshAll, closeDialog,
// postDeviceLabelUpdates and postLabelUpdate (other components call the last
// seven parametersChanged, currentStateChanged, deviceStateChanged,
// preferencesChanged, ampRemoved, deviceChanged and ampChanged).
//
// Item paths are compared as the GUID texts they hold, whatever their letter
// case: the open requests bring them in upper case, the document's
// notifications in lower case. Keys and the dialogs' item paths are in upper
// case.
//
// Which family dialog a model gets is decided by the model text alone, by
// ordered, exact and case-sensitive tests (familyOf); a model of no family
// opens nothing. A new dialog opens over the dialog of the first entry (in
// key order) that holds one.
//
// GUI thread only. Captions are rebuilt from posted events (1001), so that
// the records are read after the notification that changed them.

#include "KXRecords.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class CKXEditorMngCore;
class CPropDlg;

// The families of property dialogs, by model text.
enum class PropFamily { None, Hy, LMZ, QN, DW, RLQ, FJ, GRx };

// What the RLQ dialog is built for, read off its model text.
struct RlqModel {
    int channels = 0;
    int outputVariant = 0;
    bool dante = false;
};

struct PropDlgEntry {
    QString model;
    QString caption;
    bool reshow = false;
    CPropDlg* dialog = nullptr;
    // Whole seconds since 1970 of the last hide; 0xFFFFFFFF never hidden or
    // just made again.
    quint32 hiddenAt = 0xFFFFFFFF;
    int lastPage = 0;
};

class CPropertyMng : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(CPropertyMng)

public:
    // Makes the family dialog of a model for the item path; with deferLoad
    // the dialog loads from the event loop (event 1002). Null: no dialog.
    using DialogMaker = std::function<CPropDlg*(CPropertyMng* manager, const QString& path, bool deferLoad)>;
    // The seconds since 1970 that hide times are taken from.
    using Clock = std::function<quint32()>;

    explicit CPropertyMng(CKXEditorMngCore* core);
    ~CPropertyMng() override;

    // A dialog of the tests' own for a model text, in place of the model's
    // family; an empty maker removes it.
    static void setDialogMaker(const QString& model, const DialogMaker& maker);

    // The family whose dialog a model text gets.
    [[nodiscard]] static PropFamily familyOf(const QString& model);
    // The project preference of the speaker output unit (0 volts, 1 dBu) of
    // the model's series group; null for a model of no family.
    [[nodiscard]] static const GUID* speakerOutputUnitKey(const QString& model);
    // The fourth and fifth characters as digits (0 when missing or not a
    // digit) and whether the text ends with "-D".
    [[nodiscard]] static RlqModel rlqModelOf(const QString& model);
    // A customised top-level dialog window with title bar, system menu and
    // normal border, without minimise, maximise or help buttons.
    [[nodiscard]] static Qt::WindowFlags dialogWindowFlags();

    // ---- from the editor manager --------------------------------------------------------------
    void openDialog(const QString& path, const tagKXDEV& device, const tagKXAMP& amp, int page);
    void currentChanged(const tagKXCUR& cur);
    void prmsChanged(const QString& path, const tagKXPRMS& prms);
    void deviceStateChanged(const QString& path, int state);
    void refreshAll();
    void closeDialog(const QString& path);
    void postDeviceLabelUpdates(const QString& devicePath);
    void postLabelUpdate(const QString& path);

    // ---- from the dialogs ---------------------------------------------------------------------
    void dialogHidden(CPropDlg* dialog);
    bool getPrm(const QString& path, tagKXPRM* record);
    // The write is one update transaction of the document; it is refused
    // unless the parameter's access field for the current role says
    // editable (the editor windows' rule).
    void setPrm(const QString& path, const tagKXPRM* record);
    [[nodiscard]] bool isOnline(const QString& path);
    // -1 when the project has no such preference.
    [[nodiscard]] int preferenceValue(const GUID& key) const;
    // Starts (or stops) the amplifier's calibration: `pilotTone` by its pilot
    // tone, else by the program source.
    bool requestCalibration(const QString& path, bool pilotTone, bool start);
    // The access field the dialogs use: the current user's role value while
    // the project manages access, else 0.
    [[nodiscard]] int currentAccessLevel();

    // "%1(%2h):%3" of the device, " - %1(%2h):%3" of the amplifier when its
    // number is not 0 (counted from 0 in the text).
    [[nodiscard]] static QString captionText(const tagKXDEV& device, const tagKXAMP& amp);
    [[nodiscard]] static QString windowCaption(const QString& model, const QString& caption);

    [[nodiscard]] const QMap<QString, PropDlgEntry>& entries() const { return m_dialogs; }
    [[nodiscard]] CKXEditorMngCore* core() const { return m_core; }
    void setClock(const Clock& clock) { m_clock = clock; }

protected:
    void customEvent(QEvent* event) override;

private:
    bool showDialog(const QString& path, bool raise, bool create, int page);
    void trimDialogs();
    CPropDlg* createDialog(const QString& path, const QString& model, const QString& caption, bool deferLoad);
    void setupLabel(const QString& path);

    CKXEditorMngCore* m_core;
    QString m_currentDevice;
    QString m_currentAmp;
    QMap<QString, PropDlgEntry> m_dialogs;
    Clock m_clock;
};
