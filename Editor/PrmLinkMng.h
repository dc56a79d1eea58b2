#pragma once
// The parameter-link manager of the editor manager: it owns the link window,
// turns the document's link notifications into link events posted to itself
// (so that the window never changes inside the document's transaction),
// keeps the window's editable state and geometry, and reads and writes link
// data for the window through the editor manager.

#include "KXInfo.h"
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
    bool readLocalLink(const QString& dev, const QString& amp, int memory, int link, KXLinkInfo& record);
    bool setPrmLinkOn(const QString& linkPath, bool on, bool local, const tagKXLINK_ITEM* source);
    bool setPrmLinkKeepOffset(const QString& linkPath, bool keep, bool local);
    bool setPrmLinkAbsolute(const QString& linkPath, bool absolute, bool local, const tagKXLINK_ITEM* source);
    bool removeCptLinkCpt(const QString& cptPath, bool local);

protected:
    void customEvent(QEvent* event) override;

private:
    void createLinkDialog();
    void updateEditable();
    void post(KXEPrmLinkCustomEvent* event, bool always = false);
    void deliver(const KXEPrmLinkCustomEvent& event);
    bool writePrmLink(const QString& linkPath, DWORD mode, bool local, const tagKXLINK_ITEM* source);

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
