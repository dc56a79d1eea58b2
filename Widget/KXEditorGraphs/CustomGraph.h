#pragma once
// The base of every graph of the graph plug-in: a background picture (the
// graph's scale and grid) with a curve drawn over it, bound to device
// parameters like any control of an editor window.
//
// The window talks to a graph only through the properties, slots and the
// signal below, by signature text. It sets the named address first (the full
// address of the first parameter, "_<device>_..._"), then the other
// parameters' relative addresses ("namedAddressList", joined with ","), then
// each parameter's description ("prmInfo" for the first, "prmInfoList" with
// an index for any) and values ("valueString"). Replacing the addresses
// recreates the range controls, dropping their descriptions and values.
//
// Access: 0 editable, 1 shown but not editable, 2 hidden (picture and
// graph-rect lines only). Worked out from each parameter's mode bits for the
// current role, the flag words and the device's online state; a role
// identifier other than the document's 0, 1, 2, 4 and 8 is view only.
//
// GUI thread only. The current role identifier is one value for every graph
// of the process.

#include "CustomRangeControl.h"
#include "KXSignalTypes.h"

#include <QPixmap>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class CustomGraph : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int valueType READ valueType WRITE setValueType DESIGNABLE false)
    Q_PROPERTY(QStringList prmInfo READ prmInfo WRITE setPrmInfo DESIGNABLE false)
    Q_PROPERTY(QStringList prmInfoList READ prmInfoList WRITE setPrmInfoList DESIGNABLE false)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(QString namedAddressList READ namedAddressList WRITE setAddressList)
    Q_PROPERTY(QString baseImageName READ baseImageName WRITE setBaseImageName)
    Q_PROPERTY(int lineWidth READ lineWidth WRITE setLineWidth)
    Q_PROPERTY(QRect graphRect READ graphRect WRITE setGraphRect)
    Q_PROPERTY(QStringList valueString READ valueString WRITE setValueStr DESIGNABLE false)
    Q_PROPERTY(bool drawSelectFrame READ drawSelectFrame WRITE setDrawSelectFrame DESIGNABLE false)
    Q_PROPERTY(bool drawPrmLinkFrame READ drawPrmLinkFrame WRITE setDrawPrmLinkFrame DESIGNABLE false)
    Q_DISABLE_COPY(CustomGraph)

public:
    enum AccessState { Editable = 0, ReadOnly = 1, Hidden = 2 };

    explicit CustomGraph(QWidget* parent = nullptr, const char* name = nullptr);
    ~CustomGraph() override;

    [[nodiscard]] int valueType() const;
    [[nodiscard]] QStringList prmInfo() const { return {}; }
    [[nodiscard]] QStringList prmInfoList() const { return {}; }
    [[nodiscard]] const QString& namedAddress() const { return m_namedAddress; }
    [[nodiscard]] const QString& namedAddressList() const { return m_namedAddressList; }
    [[nodiscard]] const QString& baseImageName() const { return m_baseImageName; }
    [[nodiscard]] int lineWidth() const { return m_lineWidth; }
    [[nodiscard]] const QRect& graphRect() const { return m_graphRect; }
    [[nodiscard]] QStringList valueString() const { return {}; }
    [[nodiscard]] bool drawSelectFrame() const { return m_drawSelectFrame; }
    [[nodiscard]] bool drawPrmLinkFrame() const { return m_drawPrmLinkFrame; }
    [[nodiscard]] QObject* qObject() { return this; }

    // What the window and the tests read back.
    [[nodiscard]] int accessState() const { return m_accessState; }
    [[nodiscard]] int onlineState() const { return m_onlineState; }
    [[nodiscard]] const QStringList& addressList() const { return m_addressList; }
    [[nodiscard]] int parameterCount() const { return int(m_controls.size()); }
    // The range control of a parameter (index into the address list); null
    // outside 0 .. parameterCount() - 1.
    [[nodiscard]] const CustomRangeControl* rangeControl(int index) const;
    [[nodiscard]] const QPolygon& linePoints() const { return m_linePoints; }
    [[nodiscard]] static DWORD currentRoleID();

    // The text from the first "_" at or after position 1 to the end:
    // "_6_1_0_2_" for "_3_6_1_0_2_"; empty when there is none.
    [[nodiscard]] static QString relativeAddress(const QString& address);

public slots:
    virtual void setBaseImageName(const QString& name);
    virtual void setLineWidth(const int w);
    virtual void setGraphRect(const QRect& rect);
    virtual void setValueType(int value);
    virtual void setPrmInfo(const QStringList& list);
    virtual void setPrmInfoList(const QStringList& list);
    virtual void setAddressList(const QString& list);
    virtual void setNamedAddress(const QString& address);
    virtual void setNamedAddressList(const QStringList& list);
    virtual void setValueStr(const QStringList& list);
    virtual void setDrawSelectFrame(const bool b);
    virtual void setDrawPrmLinkFrame(const bool b);
    virtual void setCurrentRoleID(DWORD role);
    virtual void widgetCategory(const QWidget* w, int kind, bool* result);
    // 0 holds repainting back while the window sends a batch of values, 1
    // ends the batch; anything else does nothing.
    void updateParam(int status);
    virtual void setOnlineList(QStringList stateList);

signals:
    // A curve the user dragged: the full named address of the parameter, its
    // new value, prmStatus 0, fixedStatus 1 while the drag goes on and 0 for
    // the final value on release.
    void valueChanged(QString namedAddress, KXPRM_VAL val, int prmStatus, int fixedStatus);

protected:
    // Fills the curve points from the collected values; the base draws a
    // straight diagonal of four points across the graph rect.
    virtual void calcLinePoints();
    // Copies the range controls' values into the subclass's own members.
    virtual void collectValue() {}

    void paintEvent(QPaintEvent* e) override;

    // The background picture, decoded once per name for the process; null
    // when there is none of that name.
    [[nodiscard]] QPixmap baseImage() const;
    // The access state worked out again from the controls, the flag words,
    // the current role and the online state.
    void checkAccess();
    // The selection and parameter-link frames over the widget.
    void drawFrames(QPainter* p) const;
    [[nodiscard]] CustomRangeControl* control(int index);
    // "_%1%2": the first component of the graph's named address and a
    // relative address.
    [[nodiscard]] QString fullAddress(const QString& relative) const;
    // The address list setAddressList makes of a list text: the named
    // address's relative address first when namedAddressLeads(), then every
    // entry of the text with at least five "_".
    [[nodiscard]] QStringList candidateAddresses(const QString& list) const;
    [[nodiscard]] bool namedAddressLeads() const;

    QString m_baseImageName;
    int m_lineWidth = 1;
    QPolygon m_linePoints;
    QRect m_graphRect;
    QString m_namedAddress;
    QString m_namedAddressList;
    QStringList m_addressList;
    std::vector<CustomRangeControl> m_controls;
    bool m_drawSelectFrame = false;
    bool m_drawPrmLinkFrame = false;
    int m_accessState = Editable;
    int m_onlineState = 0;
};
