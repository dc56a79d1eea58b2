#pragma once
// The base of every device property dialog: a top-level window that shows
// the settings of one amplifier. The family class builds the form and fills
// m_bindings (which control stands for which parameter); the base reads every
// bound parameter through the property manager, hands the values to the
// controls, writes a user change at once (flags 0x10) and once more as final
// (0x80000010) 150 ms after the last change, follows the document's parameter
// notifications and enables, disables or hides each control by the
// parameter's access field; a control whose parameter the document never
// gave a value stays disabled and writes nothing. 300 ms after the last change every control whose
// change the document did not confirm falls back to the value last read.
//
// The access field is the one of the logged-on user's role while the project
// manages access (the level is read again on every load, on every change of
// the current state and before every write); without access management it
// is field 0.
//
// Binding texts: "prmNo/prmIdHead/_a_b_c_d_e_" names the parameter
// (prmIdHead, b, c, d, e, a) under the item path m_path + "/" + prmNo. In a
// binding text the element b and the parameter e count from 0, in the order
// of the component's database; the document counts both from 1, so the
// dialog adds 1 on the way to the document and takes it off on the way back.
//
// A family dialog's bindings are one constant table of (object name, binding
// text) rows; bindTable makes the map from it. A row may name a second
// parameter after ",": the control's offset (OffsetLink), never written.
//
// GUI thread only. The two timers are the dialog's own single-shot timers;
// a test hands it timers it fires itself (setTimerFactory).

#include "ElementCopies.h"
#include "KXRecords.h"

#include <QMap>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>

class CDBUSpinBox;
class CPropertyMng;
class DialogTimer;

// A second parameter whose value a dBFS control takes as its offset.
struct OffsetLink {
    int prmNo = 0;
    int prmIdHead = 0;
    QString address;
};

// One row of a family dialog's binding table.
struct PropBindingRow {
    const char* objectName;
    const char* binding;
};

// A family dialog's binding table: a constant array of rows.
struct PropBindingTable {
    const PropBindingRow* rows;
    std::size_t count;
    [[nodiscard]] const PropBindingRow* begin() const { return rows; }
    [[nodiscard]] const PropBindingRow* end() const { return rows + count; }
};

template <std::size_t N>
constexpr PropBindingTable propBindingTable(const PropBindingRow (&rows)[N])
{
    return PropBindingTable{rows, N};
}

namespace PropCommit {
constexpr DWORD Committed = 0x80000000;
constexpr DWORD Changed = 0x04000000;
} // namespace PropCommit

struct PrmBinding {
    QWidget* control = nullptr;
    int prmNo = 0;
    int prmIdHead = 0;
    QString address;
    // As last read from the document, not inverted.
    int value = 0;
    // Last handed to the control or taken from it, in parameter terms.
    int shownValue = 0;
    int valueType = 0;
    DWORD commitState = PropCommit::Committed;
    std::shared_ptr<OffsetLink> offsetLink;
    int inverted = 0;
    int min = 0;
    int max = 0;
    DWORD access = 0;
};

// The record flags the dialog reads and writes.
namespace PropFlag {
constexpr DWORD ReadAll = 0x1FF;
constexpr DWORD Value = 0x10;
constexpr DWORD Final = 0x80000000;
constexpr DWORD Inverted = 0x00400000;
constexpr DWORD RangeChanged = 0x00800000;
constexpr DWORD ReadOnly = 0x01000000;
} // namespace PropFlag

// The parts loadPrms reads.
namespace PropParts {
constexpr int Range = 1;
constexpr int Step = 2;
constexpr int Value = 4;
constexpr int Unit = 8;
constexpr int All = 15;
} // namespace PropParts

namespace PropEvent {
constexpr int Reload = 1001;
constexpr int DeferredLoad = 1002;
} // namespace PropEvent

class CPropDlg : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(CPropDlg)

public:
    using TimerFactory = std::function<DialogTimer*(QObject* parent)>;

    CPropDlg(CPropertyMng* manager, const QString& path, QWidget* parent, const char* name, Qt::WindowFlags flags);
    ~CPropDlg() override;

    [[nodiscard]] const QString& itemPath() const { return m_path; }
    [[nodiscard]] bool isReady() const { return m_ready; }
    [[nodiscard]] int accessLevel() const { return m_accessLevel; }

    virtual bool prmsChanged(const QString& path, const tagKXPRMS& prms);
    virtual bool deviceStateChanged(const QString& path, int state);
    virtual void setCurrentPage(int index);
    [[nodiscard]] virtual int currentPage() const;
    virtual void refresh();
    virtual void syncControls();
    virtual void loadPrms(int parts);
    virtual void setControlValue(QWidget* control, int value);
    virtual void setControlValueText(QWidget* control, int value, const QString& text);
    virtual void setControlOffset(QWidget* control, int value, bool asOffset);
    virtual void setControlRange(QWidget* control, int min, int max);
    virtual void setControlStep(QWidget* control, int step, int min, int max);
    virtual void setControlUnit(QWidget* control, const QString& unit);

    // A user change of a bound control: 0 when written or ignored, else the
    // access field that forbids the write.
    int onControlChanged(QWidget* control, int value);

    // The logged-on user's role changed: the access field follows it.
    void updateAccessLevel();

    // ---- for family dialogs -----------------------------------------------------------------
    // The identifier a binding address names, in the binding's numbering.
    static bool prmFromAddress(const QString& address, int prmIdHead, KXPRM_ID& id);
    [[nodiscard]] static QString addressFromPrmId(const KXPRM_ID& id);
    // Between the binding's numbering and the document's (element and
    // parameter one higher).
    [[nodiscard]] static KXPRM_ID documentPrmId(const KXPRM_ID& bound);
    [[nodiscard]] static KXPRM_ID boundPrmId(const KXPRM_ID& document);
    // "x/y/_a_b_c_d_e_" into prmNo, prmIdHead and address; false, binding
    // untouched, for another form.
    static bool parseBindingText(const QString& text, PrmBinding& binding);
    static int prmValToInt(const KXPRM_VAL& value, bool* ok = nullptr);
    [[nodiscard]] static KXPRM_VAL intToPrmVal(int type, int value);
    [[nodiscard]] int accessBits(DWORD accessWord) const;
    [[nodiscard]] int accessMode(DWORD flags, DWORD accessWord) const;
    void applyAccessMode(QWidget* control, int mode);
    int accessModeOf(int prmNo, int prmIdHead, const QString& address);
    void setPrmChecked(const QString& path, const tagKXPRM& record, bool check);
    [[nodiscard]] bool isOnline() const;

    // Replaces both timers (stopped) by ones the factory makes.
    void setTimerFactory(const TimerFactory& factory);
    [[nodiscard]] DialogTimer* refreshTimer() const { return m_refreshTimer; }
    [[nodiscard]] DialogTimer* commitTimer() const { return m_commitTimer; }
    [[nodiscard]] const QMap<QString, PrmBinding>& bindings() const { return m_bindings; }

protected:
    void customEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // Family constructors: after building the form and filling m_bindings,
    // either post the deferred load or load at once.
    void finishConstruction(bool deferLoad);
    // One binding per control, keyed by its object name; a second binding
    // text after "," is its offset link.
    void bind(QWidget* control, const QString& bindingText);
    // Every row of the table, in order, bound to the child of its object
    // name; a row whose text does not name a parameter, or whose control the
    // form lacks, stays unbound.
    void bindTable(const PropBindingTable& table);
    // Reads one binding's parameter and hands the control the parts asked
    // for; false, binding untouched, when it cannot be read. `shown` gets the
    // value as the control shows it (mirrored for an inverted parameter),
    // `mode` the record's access mode, which is not applied here.
    bool loadBinding(PrmBinding& binding, int parts, int* shown, int* mode);
    // One binding's load step of loadPrms: the parts asked for, its access
    // mode (off while never loaded) and its offset.
    void loadControlOf(PrmBinding& binding, int parts);
    // A notified value (mirrored for an inverted parameter) reaches its
    // control: its value and text, then its access mode.
    virtual void showNotifiedValue(const PrmBinding& binding, int value, const QString& text, int mode);
    // The unit mode of the project preference `key` for every spin box; a
    // preference the project lacks leaves them as they are.
    void applyUnitPreference(const GUID& key, std::initializer_list<CDBUSpinBox*> spinBoxes);

    // One record of the binding's parameter with the value in its loaded type
    // and the flags given; nothing for a binding never loaded.
    void writeValue(const PrmBinding& binding, int value, DWORD flags);

    CPropertyMng* m_propertyMng;
    QString m_path;
    QMap<QString, PrmBinding> m_bindings;
    // Single-shot: each user change restarts both; owned by the dialog.
    DialogTimer* m_refreshTimer = nullptr;
    DialogTimer* m_commitTimer = nullptr;
    bool m_ready = false;
    int m_accessLevel = 0;
    bool m_readOnly = false;
    std::unique_ptr<ElementCopies> m_copies;
    bool m_reloadPosted = false;

private:
    bool readBinding(int prmNo, int prmIdHead, const QString& address, tagKXPRM* record);
    // The document address of the copy of the element that applies in the
    // amplifier's current mode, in memory `prmNo`.
    [[nodiscard]] KXPRM_ID appliedCopy(int prmNo, const KXPRM_ID& documentId);
    void commit();
    void refreshFired();
    void commitFired();
};
