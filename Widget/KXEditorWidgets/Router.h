#pragma once
// The routing matrix: N columns across, M rows down; each column is one
// device parameter whose value is the row it is connected to (r + 1 for row
// r counted from 0) or 0 for none. A click connects a column to a row, or
// disconnects it when exactly that point was connected; a drag goes on
// connecting (or, after a disconnecting click, disconnecting) the points it
// passes. Changes are only requested: a column takes its value when the
// host echoes it through valueString, and the release confirms every
// touched column once more.
//
// Each column's access comes with its value: two bits per role of the
// logged-on user (one role for all routers of the process): 0 operable,
// 1 view only (a darker mark), 2 hidden (no mark), 3 fixed. A role the
// router does not know gets view only, as a missing role gets no right.
//
// The unscaled drawing (RouterBase.PNG, 18 pixels of labels, blocks of 4 x 4
// points 58 pixels apart) is its minimum size; a larger widget scales it.
// The row and column under the pointer are highlighted from a 50 ms poll
// while the window is active. In edit mode a selected router shows its own
// resize marker, which resizes it in steps of half its base size.

#include "KXSignalTypes.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class KXERouterCell;
class KXERouterResizeMarker;

class KXERouter : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(QStringList valueString READ valueStrList WRITE setValueStr DESIGNABLE false)
    Q_PROPERTY(QPoint cellNum READ cellNum WRITE setCellNum)
    Q_PROPERTY(bool drawSelectFrame READ drawSelectFrame WRITE setDrawSelectFrame DESIGNABLE false)
    Q_PROPERTY(bool drawPrmLinkFrame READ drawPrmLinkFrame WRITE setDrawPrmLinkFrame DESIGNABLE false)
    Q_PROPERTY(bool propertyStatus READ propertyStatus WRITE setPropertyStatus DESIGNABLE false)
    Q_DISABLE_COPY(KXERouter)

public:
    // The most columns or rows a matrix takes: its base size then still fits
    // the largest widget.
    static constexpr int kMaxLines = 136;

    explicit KXERouter(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXERouter() override;

    [[nodiscard]] const QString& namedAddress() const { return m_namedAddress; }
    [[nodiscard]] QStringList valueStrList() const { return {}; }
    [[nodiscard]] const QPoint& cellNum() const { return m_cellNum; }
    [[nodiscard]] bool drawSelectFrame() const { return m_drawSelectFrame; }
    [[nodiscard]] bool drawPrmLinkFrame() const { return m_drawPrmLinkFrame; }
    [[nodiscard]] bool propertyStatus() const { return true; }
    [[nodiscard]] QObject* qObject() { return this; }

    // The column's value (0 or row + 1); 0 for a column the matrix lacks.
    [[nodiscard]] int data(int column) const;
    [[nodiscard]] int dataCount() const { return int(m_dataList.size()); }
    // The column's access code for the current role; 2 for a column the
    // matrix lacks.
    [[nodiscard]] int role(int column) const;
    [[nodiscard]] QPoint selIndex() const { return m_selIndex; }
    // Requests a column's new value from the host (nothing when it is not
    // the column's to change or already its value); see the header comment.
    void setData(int column, int value);

    // The unscaled size and the scale factors of the drawing.
    [[nodiscard]] QSize baseSize() const { return {m_baseWidth, m_baseHeight}; }
    [[nodiscard]] float scaleX() const { return m_scaleX; }
    [[nodiscard]] float scaleY() const { return m_scaleY; }
    [[nodiscard]] const std::vector<std::unique_ptr<KXERouterCell>>& cells() const { return m_cellList; }
    [[nodiscard]] KXERouterResizeMarker* marker() const;
    // The hover poll's timer; a test steps it by sending QTimerEvents of
    // this id.
    [[nodiscard]] int hoverTimer() const { return m_timer; }
    // The class-wide role.
    [[nodiscard]] static DWORD currentRole() { return m_role; }

public slots:
    void setNamedAddress(const QString& address);
    // Element 0 the address of one column parameter (its column in section
    // 4), 1 the value, 4 the access bits; a column the matrix lacks is
    // ignored.
    void setValueStr(const QStringList& list);
    void setCellNum(const QPoint& number);
    virtual void setDrawSelectFrame(const bool draw);
    virtual void setDrawPrmLinkFrame(const bool draw);
    virtual void openProperty();
    virtual void setCurrentRoleID(DWORD role);
    virtual void setPropertyStatus(bool status);
    void showSizeHandle(bool flag);

signals:
    // fixedStatus 1 for a change during a press or drag, 0 for the
    // confirmation at release; the value is 16-bit (type code 2).
    void valueChanged(QString namedAddress, KXPRM_VAL val, int prmStatus, int fixedStatus);
    void isEditMode(bool& editMode);
    void grid(QPoint& point);
    void getEditorType(int& type);
    void resizeEnd(QRect oldRect, QRect newRect);
    void prepareProperty();
    void propertiesChanged(QStringList list);

protected:
    void deleteCellList();
    void creatCell();
    void sizeSpreadCalc();
    void checkRouter(QMouseEvent* e, bool press);
    virtual void makeMarkerList();

    bool event(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    [[nodiscard]] bool askEditMode();
    [[nodiscard]] int askEditorType();
    // Selected in edit mode: the mouse belongs to the editor.
    [[nodiscard]] bool editing();
    [[nodiscard]] QString columnAddress(int column) const;
    void paintHover(QPainter& p);
    void paintLabels(QPainter& p);

    QString m_namedAddress;
    std::vector<std::unique_ptr<KXERouterCell>> m_cellList;
    QPoint m_cellNum{0, 0};
    QPoint m_selIndex{-1, -1};
    QList<int> m_dataList;
    bool m_eraseMode = false;
    bool m_drawSelectFrame = false;
    bool m_drawPrmLinkFrame = false;
    bool m_wasActive = false;
    QPointer<KXERouterResizeMarker> m_marker;
    int m_baseWidth = 0;
    int m_baseHeight = 0;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    QPoint m_blockNum{0, 0};
    QList<int> m_roleList;
    QList<bool> m_pendingList;
    int m_timer = -1;

    static DWORD m_role;
};
