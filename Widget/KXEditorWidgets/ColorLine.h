#pragma once
// The colour line: a horizontal or vertical line across its widget in
// frameColor, topLineWidth thick, in lineType, with an optional terminal
// mark (arrow or circle) at each end. The box's own settings have no effect
// on a line.
//
// The marks are KXETerminalMarks created as siblings of the line (children
// of its parent), so that they may reach beyond its rectangle; each is
// 3 x topLineWidth square and centred on its end. Eight mark positions are
// kept (0 left and 1 right end of a horizontal line, 4 top and 5 bottom end
// of a vertical one; 2, 3, 6 and 7 are stored but never placed) and stored
// as markTypeList "%1,...,%8", 0 none, 1 arrow, 2 circle. The line moves,
// shows, hides and restacks its marks with itself, takes them along to a
// new parent, and deletes the live ones when it goes; a mark deleted
// elsewhere is simply forgotten.

#include "ColorBox.h"

#include <QPointer>

#include <array>

class KXETerminalMark;

class KXEColorLine : public KXEColorBox {
    Q_OBJECT
    Q_PROPERTY(int direction READ direction WRITE setDirection)
    Q_PROPERTY(QString markTypeList READ markTypeList WRITE setMarkTypeList)
    Q_DISABLE_COPY(KXEColorLine)

public:
    static constexpr int kMarkPositions = 8;

    explicit KXEColorLine(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEColorLine() override;

    // 0 vertical, anything else horizontal.
    [[nodiscard]] int direction() const { return m_direction; }
    [[nodiscard]] QString markTypeList() const;

public slots:
    // Stores the direction only: the marks follow at the next
    // makeTerminalMark().
    virtual void setDirection(int dir);
    void openProperty() override;
    // Exactly eight comma-separated parts, else nothing; a part outside 0
    // to 2 leaves its position, one that is no number counts as 0. Marks are
    // brought up to date when a stored type is not 0.
    virtual void setMarkTypeList(const QString& list);
    virtual void removeMarkPtrList(QObject* obj);

protected:
    [[nodiscard]] bool isVertical() const { return m_direction == 0; }
    // Creates, retypes, moves, recolours and deletes the marks so that they
    // match the mark types, the geometry and frameColor.
    virtual void makeTerminalMark();
    // The mark square of a position in the parent's coordinates; empty for
    // the positions that are never placed.
    [[nodiscard]] virtual QRect getMarkGeometry(int position) const;

    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void updateMask() override;

private:
    void drawLine(QPainter& p, const QColor& colour);
    // Takes a mark to the line's new parent.
    void followParent(KXETerminalMark* mark, int position);
    // The live mark at a position, or null.
    [[nodiscard]] KXETerminalMark* markAt(int position) const;

    int m_direction = 0;
    // Guarded as plain objects: a mark's destroyed signal comes from its
    // QWidget destructor, when it is no longer a mark.
    std::array<QPointer<QObject>, kMarkPositions> m_markPtrList;
    std::array<int, kMarkPositions> m_markTypes{};
};
