#pragma once
// KXERangeControlWidget: the base of every control bound to a device
// parameter, and the contract between such a control and its host (an editor
// window or a custom control panel).
//
// A bound control never keeps a value the user makes: the range control puts
// the confirmed value back at once and the requested one goes to the host
// through valueChanged; the control shows a new value only when the host sends
// it back as a value-string list ("valueString").
//
// Whatever the control does not own it asks the host through signals with
// reference arguments (getEditorType, isEditMode, valueToStr). The host must
// connect them directly: the answer has to be in the argument when the emit
// returns. An unanswered query falls back to a logged default.
//
// GUI thread only.

#include "AssignQuestionHost.h"
#include "CustomRangeControl.h"
#include "KXSignalTypes.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

class KXEGroupAddressControl;
class QBitmap;
class QPainter;
class QRegion;

class KXERangeControlWidget : public QWidget, public CustomRangeControl, public AssignQuestionHost {
    Q_OBJECT
    Q_INTERFACES(AssignQuestionHost)
    Q_PROPERTY(int valueType READ valueType WRITE setValueType DESIGNABLE false)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(QStringList prmInfo READ prmInfo WRITE setPrmInfo DESIGNABLE false)
    Q_PROPERTY(QStringList valueString READ valueStringList WRITE setValueStr DESIGNABLE false)
    Q_PROPERTY(bool drawSelectFrame READ isShownSelectFrame WRITE setShownSelectFrame DESIGNABLE false)
    Q_PROPERTY(bool drawPrmLinkFrame READ isShownPrmLinkFrame WRITE setShownPrmLinkFrame DESIGNABLE false)
    Q_DISABLE_COPY(KXERangeControlWidget)

public:
    // Bits of frameFlags.
    static constexpr int kSelectFrame = 0x1;
    static constexpr int kPrmLinkFrame = 0x2;
    // The online state in which every bound control is disabled.
    static constexpr int kOnlineDisabled = 2;

    explicit KXERangeControlWidget(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXERangeControlWidget() override;

    using CustomRangeControl::setValueStr;

    [[nodiscard]] const QStringList& prmInfo() const { return m_prmInfoList; }
    [[nodiscard]] const QStringList& valueStringList() const { return m_valueStringList; }
    [[nodiscard]] bool isShownSelectFrame() const { return (m_frameFlags & kSelectFrame) != 0; }
    [[nodiscard]] bool isShownPrmLinkFrame() const { return (m_frameFlags & kPrmLinkFrame) != 0; }
    [[nodiscard]] int frameFlags() const { return m_frameFlags; }
    [[nodiscard]] bool isInitialised() const { return m_initialised; }
    [[nodiscard]] const QStringList& idList() const { return m_idList; }
    [[nodiscard]] int prmStatus() const { return m_prmStatus; }
    [[nodiscard]] int onlineFlag() const { return m_onlineFlag; }
    [[nodiscard]] bool hasOverlayFrame() const { return m_overlayFrame; }
    [[nodiscard]] QObject* qObject() { return this; }

    // The role shared by every bound control.
    [[nodiscard]] static DWORD currentRole();

    // Press status sent with valueChanged: 1 from a mouse press on the
    // control until its release.
    [[nodiscard]] virtual int fixedStatus() const;
    virtual void setFrameFlags(int flags);
    // Emits valueChanged with v, unless signals are blocked, the named
    // address is empty or no complete description has been applied.
    virtual void notifyValueChanged(const KXPRM_VAL& v);
    // Repaint hooks; address is null for the control's own address.
    virtual void currentValueChanged(const QString& address);
    virtual void currentRangeChanged(const QString& address);
    virtual void refreshSelectFrame();
    virtual void mousePress(QMouseEvent* e);
    virtual void mouseRelease(QMouseEvent* e);
    virtual void mouseMove(QMouseEvent* e);
    virtual void mouseDoubleClick(QMouseEvent* e);
    virtual void drawControl(QPainter* p);
    // Runs when the first description arrives; the base only marks the
    // control initialised.
    virtual void initWidget();
    virtual void controlResized();

    // Shapes the control; shown at once unless it is explicitly hidden.
    virtual void setMask(const QRegion& region);
    virtual void setMask(const QBitmap& bitmap);

    void checkFlags() override;

    // The number after the first "_" of the named address is looked up among
    // the entries "<number>/<state>" of the list; -1 when none matches.
    [[nodiscard]] int onlineStateFromList(const QStringList& list) const;

public slots:
    void setValueType(int type) override;
    void setNamedAddress(const QString& addr) override;
    void setPrmInfo(const QStringList& info) override;
    void setValueStr(const QStringList& info) override;
    virtual void setShownSelectFrame(bool shown);
    virtual void setShownPrmLinkFrame(bool shown);
    virtual void setIdList(const QStringList& list);
    virtual void setCurrentRoleID(DWORD role);
    // Opens the control's property dialog; nothing in the base.
    virtual void openProperty();

public:
    // An assignment dialog's questions, passed on to the host.
    void answerCptList(int type, QStringList& list) override { emit getCptList(type, list); }
    void answerParameterList(const QString& id, QStringList& list) override { emit getParameterList(id, list); }
    void answerID(const QString& address, QString& id) override { emit getID(address, id); }

signals:
    void getEditorType(int& type);
    void isEditMode(bool& editMode);
    void valueToStr(QString namedAddress, KXPRM_VAL val, QString& strValue);
    void valueChanged(QString namedAddress, QStringList idList, KXPRM_VAL val, int prmStatus, int fixedStatus);
    void propertiesChanged(QStringList list);
    void grid(QPoint& point);
    void resizeEnd(QRect oldRect, QRect newRect);
    void getCptList(int type, QStringList& cptList);
    void getParameterList(QString id, QStringList& list);
    void assignParameter(QString id, QString addr);
    void getID(QString addr, QString& id);

protected:
    // The editor kind; 0, logged, when no host answers.
    [[nodiscard]] int queryEditorType();
    // False when no host answers.
    [[nodiscard]] bool queryEditMode();
    // The host's display text of v; the value's own text form, logged, when
    // the host answers nothing.
    [[nodiscard]] QString queryValueText(const KXPRM_VAL& v);
    // Emits propertiesChanged for a non-empty list.
    void emitPropertiesChanged(const QStringList& list);
    // Draws the frames that frameFlags asks for; drawControl calls it last.
    void drawFrames(QPainter* p);
    // Read once from the first control that asks, then shared.
    [[nodiscard]] int paintResolution() const;
    void setOnlineFlag(int flag) { m_onlineFlag = flag; }
    // Hidden by an explicit hide() or setVisible(false).
    [[nodiscard]] bool isExplicitlyHidden() const;
    // The rules that every bound control shares after its own: the access
    // mode of the current role (1 disables, 2 hides), the dead name that
    // hides, and edit mode, which enables again.
    void finishFlagRules(int accessMode, bool* enabled, bool* shown);
    // Shows or hides unless the control already is so.
    void applyShown(bool shown);
    // The state of a control over a group: disabled when every address of
    // the first column is missing or disabled (and then shown only outside
    // the fixed editor windows), disabled by the online state, then the
    // shared rules with the column's access mode.
    void groupFlagState(const KXEGroupAddressControl& group, bool* enabled, bool* shown);
    // The host's bracket around a burst of updates: 0 stops repainting, 1
    // re-checks the flags and repaints.
    void bracketUpdates(int status);
    // The widget's rectangle as an outline one pixel inside its edges, as
    // the frames are drawn.
    [[nodiscard]] QRect outlineRect() const;

    void valueChange() override;
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

    bool m_initialised = false;
    int m_prmStatus = 0;
    int m_fixedStatus = 0;
    int m_frameFlags = 0;
    // The selection frame is drawn by the window's overlay in a custom
    // control panel, and dotted.
    bool m_overlayFrame = false;
    bool m_pressed = false;
    bool m_moved = false;
    QStringList m_idList;
    QStringList m_prmInfoList;
    QStringList m_valueStringList;
    int m_onlineFlag = 0;

private:
    // The current value differs from the previous one.
    [[nodiscard]] bool valueMoved() const;
};
