#pragma once
// The parameter-link manager of the editor manager: it owns the link window,
// turns the document's link notifications into link events posted to itself
// (so that the window never changes inside the document's transaction),
// keeps the window's editable state and geometry, and reads and writes link
// data for the window through the editor manager.

#include "KXData.h"
#include "KXInfo.h"
#include "KXMemData.h"
#include "KXRecords.h"

#include <QEvent>
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class CKXEditorMngCore;
class KXEPrmLinkDevDesc;
class KXEPrmLinkDlgOps;
class QKeyEvent;

// The mode words of the manager's own writes: the change mask in the upper
// half, the values in the lower half.
namespace LinkMode {
inline constexpr DWORD On = 0x8000;
inline constexpr DWORD KeepOffset = 0x0001;
inline constexpr DWORD Absolute = 0x0010;
inline constexpr DWORD ChangeShift = 16;
} // namespace LinkMode

// A link event: its type is the event number (1000 to 1028); it carries a
// path and a deep copy of at most one record.
class KXEPrmLinkCustomEvent : public QEvent {
public:
    explicit KXEPrmLinkCustomEvent(int number, const QString& path = QString());
    KXEPrmLinkCustomEvent(int number, const QString& path, const tagKXLINK& link);
    KXEPrmLinkCustomEvent(int number, const QString& path, const tagKXLINK_ITEM& item);
    KXEPrmLinkCustomEvent(int number, const QString& path, const tagKXDEV& device);
    KXEPrmLinkCustomEvent(int number, const QString& path, const tagKXAMP& amp);

    [[nodiscard]] int number() const { return int(type()); }
    QString path;
    KXLinkItemInfo item;
    KXLinkInfo link;
    KXDevInfo device;
    KXAmpInfo amp;
};

// The two texts of a member's range, first the one shown on the left, and
// whether the range holds exactly one step.
struct PrmRangeTexts {
    QString first;
    QString second;
    bool twoState = false;
};

class CPrmLinkMng : public QObject {
public:
    explicit CPrmLinkMng(CKXEditorMngCore* mng);
    ~CPrmLinkMng() override;
    Q_DISABLE_COPY(CPrmLinkMng)

    // Makes the link window on first need; until the window exists there is
    // nothing to make and the manager only records.
    using DialogFactory = std::function<std::unique_ptr<KXEPrmLinkDlgOps>(CPrmLinkMng*)>;
    void setDialogFactory(DialogFactory factory) { m_dialogFactory = std::move(factory); }
    // The factory of every manager that was given none: the link window
    // library installs its window here (once per process).
    static void setDefaultDialogFactory(DialogFactory factory);
    [[nodiscard]] KXEPrmLinkDlgOps* dialog() const { return m_pPrmLinkDlg.get(); }

    // Shows and raises (true) or hides (false) the link window.
    void showLinkDialog(bool show);
    // Places the window as the project saved it, without showing it.
    void restoreDialogGeometry();
    // Stores the window's geometry "x/y/w/h" as the project's preference.
    void saveDialogGeometry();
    void storeDialogGeometry() { saveDialogGeometry(); }
    void setDeviceState(int state);
    void reselectDialogPage();
    void hideDialogPopups();
    // Every tree of the open window is read again.
    void refreshDialog();
    // The key presses of the window go to the editor as accelerators.
    void accelKeyEvent(QKeyEvent* event);

    // Hands a link notification of the document to its notify operation;
    // false for a GUID that is no link notification. The dispatcher has
    // checked the record's size.
    bool takeLinkNotification(const GUID& event, const QString& path, const void* data);

    // Notify operations: each posts one link event while the window exists.
    void notifyGPLinkChanged(const QString& path, const tagKXLINK& link);
    void notifyLocalLinkChanged(const QString& path, const tagKXLINK& link);
    void notifyGCLinkChanged(const QString& path, const tagKXLINK& link);
    void notifyGCLinkMemberChanged(const QString& path, const tagKXLINK& link);
    void notifyAreaChanged(const QString& path);
    void notifyDeviceChanged(const QString& path, const tagKXDEV& device);
    void notifyAmpChanged(const QString& path, const tagKXAMP& amp);
    void notifyLocalLinksReload(const QString& path);
    void notifyGPLinkAdded(const QString& path, const tagKXLINK& link);
    void notifyGPLinkItemAdded(const QString& path, const tagKXLINK_ITEM& item);
    void notifyLPLinkAdded(const QString& path, const tagKXLINK& link);
    void notifyLPLinkItemAdded(const QString& path, const tagKXLINK_ITEM& item);
    void notifyGCLinkAdded(const QString& path, const tagKXLINK& link);
    void notifyGCComponentAdded(const QString& path, const tagKXLINK_ITEM& item);
    void notifyLCComponentAdded(const QString& path, const tagKXLINK& link);
    // Posted whether or not the window exists; path: the current area.
    void notifyCurrentChanged(const tagKXCUR& current);
    void notifyGPLinkRemoved(const QString& path);
    void notifyGPLinkItemRemoved(const QString& path);
    void notifyLPLinkRemoved(const QString& path);
    void notifyLPLinkItemRemoved(const QString& path);
    void notifyGCLinkRemoved(const QString& path);
    void notifyGCComponentRemoved(const QString& path);
    void notifyLCLinkRemoved(const QString& path, const tagKXLINK& link);
    void notifyDeviceRemoved(const QString& path);
    void notifyAmpRemoved(const QString& path);
    void notifyAreaRemoved(const QString& path);

    // The editor manager's entry points for the workspace notifications, by
    // the names its dispatcher uses; each reaches the link event above.
    void areaChanged(const QString& path, const tagKXAREA&) { notifyAreaChanged(path); }
    void deviceChanged(const QString& path, const tagKXDEV& device) { notifyDeviceChanged(path, device); }
    void ampChanged(const QString& path, const tagKXAMP& amp) { notifyAmpChanged(path, amp); }
    void areaRemoved(const QString& path) { notifyAreaRemoved(path); }
    void deviceRemoved(const QString& path) { notifyDeviceRemoved(path); }
    void ampRemoved(const QString& path) { notifyAmpRemoved(path); }
    void deviceStateChanged(int state) { setDeviceState(state); }
    void linksRewritten(const QString& path) { notifyLocalLinksReload(path); }
    void currentStateChanged(const QString&, const tagKXCUR& current) { notifyCurrentChanged(current); }
    // An item is about to be rewritten in bulk: the window's open popups,
    // which may show its old records, close.
    void bulkUpdateBegins(const QString&) { hideDialogPopups(); }

    // ---- document services of the link window ----
    // The current area's GUID text, else the first area's, else "".
    [[nodiscard]] QString currentAreaId();
    // A member's memory label, else its element's name, else "".
    [[nodiscard]] QString elementName(const QString& dev, const QString& amp, int memory, int component, int e1, int e2,
                                      int e3);
    [[nodiscard]] PrmRangeTexts prmRangeTexts(const QString& dev, const QString& amp, int memory,
                                              const KXPRM_ID& prmAddress);
    [[nodiscard]] static bool isTwoState(const KXPRM_VAL& min, const KXPRM_VAL& max, const KXPRM_VAL& step);
    [[nodiscard]] int cptRestrictions(const QString& devicePath, int memory, int component);
    // Reads: true when the document call succeeds; the holder then owns what
    // it read. dev and amp are GUID texts.
    bool getDeviceList(KXDevData& list);
    bool getDev(const QString& devicePath, KXDevInfo& device);
    bool getAmpList(const QString& devicePath, KXAmpData& list);
    bool getAmp(const QString& dev, const QString& amp, KXAmpInfo& record);
    bool getMemList(const QString& dev, const QString& amp, KXMemData& list);
    bool getComponent(const QString& dev, const QString& amp, int memory, int component, KXCptInfo& record);
    // The component record's name field; "" when it cannot be read.
    [[nodiscard]] QString cptName(const QString& dev, const QString& amp, int memory, int component);
    // A null text when the parameter cannot be read.
    [[nodiscard]] QString prmName(const QString& dev, const QString& amp, int memory, const KXPRM_ID& prmAddress);
    // 0 not linked, 1 linked, 2 linked otherwise (bits 12-13 of the
    // attribute word); 0 when the parameter cannot be read.
    [[nodiscard]] int prmLinkState(const QString& dev, const QString& amp, int memory, const KXPRM_ID& prmAddress);
    bool getGPLinks(const QString& area, KXLinkData& list);
    bool getGPLinkItems(const QString& area, int link, KXLinkItemData& list);
    bool getLocalLinks(const QString& dev, const QString& amp, int memory, KXLinkData& list);
    bool getLocalLinkItems(const QString& dev, const QString& amp, int memory, int link, KXLinkItemData& list);
    // A memory's component link rows are records of its link list.
    bool getLCLinkRecords(const QString& dev, const QString& amp, int memory, KXLinkData& list)
    {
        return getLocalLinks(dev, amp, memory, list);
    }
    bool getLCLinkRecordItems(const QString& dev, const QString& amp, int memory, int link, KXLinkItemData& list)
    {
        return getLocalLinkItems(dev, amp, memory, link, list);
    }
    bool getGCLinks(const QString& area, KXLinkData& list);
    bool getGCLinkRecords(const QString& area, int link, KXLinkData& list);
    bool getGCLinkRecordItems(const QString& area, int link, int row, KXLinkItemData& list);
    bool readLocalLink(const QString& dev, const QString& amp, int memory, int link, KXLinkInfo& record);
    bool setPrmLinkOn(const QString& linkPath, bool on, bool local, const tagKXLINK_ITEM* source);
    bool setPrmLinkKeepOffset(const QString& linkPath, bool keep, bool local);
    bool setPrmLinkAbsolute(const QString& linkPath, bool absolute, bool local, const tagKXLINK_ITEM* source);
    // A row r of component link c under `basePath` (a memory, or an area for
    // a global link); a global row carries no source item.
    bool setCptRowOn(const QString& basePath, int cptLink, int row, bool on, bool local, const tagKXLINK_ITEM* source);
    // Rows of a local component link only: false, writing nothing, for a
    // global one.
    bool setCptRowMode(const QString& basePath, int cptLink, int row, DWORD mode, bool local,
                       const tagKXLINK_ITEM* source);
    bool setCptLinkMode(const QString& cptLinkPath, DWORD mode, bool local, const tagKXLINK_ITEM* source);
    bool removePrmLink(const QString& linkPath, const tagKXLINK& link, bool local);
    bool removePrmLinkItem(const QString& memberPath, bool local);
    bool removeCptLink(const QString& cptLinkPath, const tagKXLINK& link, bool local);
    bool removeCptLinkCpt(const QString& cptPath, bool local);
    // The link's members are marked in the open editor windows, from the
    // editor manager's event loop.
    void selectLinkGroup(int kind, const QString& linkPath);

protected:
    void customEvent(QEvent* event) override;

private:
    void createLinkDialog();
    void updateEditable();
    // Whether a link write may go to the document now: the user's right and
    // the device state are read again at every write, since the window's
    // editable flag may lag behind both. path is the write's path; a local
    // link's begins with its device and amplifier.
    [[nodiscard]] bool linkWritesAllowed(const QString& path, bool local);
    void post(KXEPrmLinkCustomEvent* event, bool always = false);
    void deliver(const KXEPrmLinkCustomEvent& event);
    bool writePrmLink(const QString& linkPath, DWORD mode, bool local, const tagKXLINK_ITEM* source);
    // One write of a component link record: a local one carries the local
    // mark and the source item, a global one neither and goes to `globalSet`.
    using GlobalLinkSet = bool (CKXEditorMngCore::*)(const QString&, const tagKXLINK*);
    bool writeCptLink(const QString& path, int row, int cptLink, DWORD mode, bool local, const tagKXLINK_ITEM* source,
                      GlobalLinkSet globalSet);
    // A parameter record of the member read with `request`; false when the
    // document cannot answer.
    bool readPrm(const QString& dev, const QString& amp, int memory, const KXPRM_ID& prmAddress, DWORD request,
                 KXPrmInfo& prm);

    CKXEditorMngCore* m_pEditorMngCore;
    std::unique_ptr<KXEPrmLinkDlgOps> m_pPrmLinkDlg;
    int m_nDevState = 0;
    KXEPrmLinkDevDesc* m_pLinkDevDesc;
    DialogFactory m_dialogFactory;
};

// Where a saved window lands on a screen of `screen`'s size: moved back so
// that its right and bottom edges lie on the screen, never left of or above
// it, and no larger than the screen.
[[nodiscard]] QRect placeOnScreen(const QRect& saved, const QSize& screen);
// "x/y/w/h" of a window's geometry, and back (parts that do not parse read as
// 0, parts beyond the fourth are ignored).
[[nodiscard]] QString geometryText(const QRect& geometry);
[[nodiscard]] QRect geometryFromText(const QString& text);
