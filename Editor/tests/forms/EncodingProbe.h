/*
 * Exposes its values through the Qt meta-object system, so code that knows the widget only by
 * property name can read and write them. Most properties are bound to public members, which a test
 * fills directly; the picture and the sides go through accessors over members of the same kind.
 */
#pragma once
// A widget with a property of every value type that a form document
// encodes, for the writer's golden text.

#include <QColor>
#include <QDateTime>
#include <QPixmap>
#include <QPolygon>
#include <QStringList>
#include <QWidget>

class EncodingProbe : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER m_text)
    Q_PROPERTY(QByteArray code MEMBER m_code)
    Q_PROPERTY(bool flag MEMBER m_flag)
    Q_PROPERTY(int count MEMBER m_count)
    Q_PROPERTY(uint total MEMBER m_total)
    Q_PROPERTY(double tenth MEMBER m_tenth)
    Q_PROPERTY(double million MEMBER m_million)
    Q_PROPERTY(double rounded MEMBER m_rounded)
    Q_PROPERTY(QRect area MEMBER m_area)
    Q_PROPERTY(QPoint spot MEMBER m_spot)
    Q_PROPERTY(QSize extent MEMBER m_extent)
    Q_PROPERTY(QColor tint MEMBER m_tint)
    Q_PROPERTY(QStringList items MEMBER m_items)
    Q_PROPERTY(QDate day MEMBER m_day)
    Q_PROPERTY(QTime clock MEMBER m_clock)
    Q_PROPERTY(QDateTime stamp MEMBER m_stamp)
    Q_PROPERTY(QPolygon outline MEMBER m_outline)
    Q_PROPERTY(QPixmap picture READ picture WRITE setPicture)
    Q_PROPERTY(Mode mode MEMBER m_mode)
    Q_PROPERTY(Sides sides READ sides WRITE setSides)

public:
    enum Mode { Plain, Framed, Sunken };
    Q_ENUM(Mode)
    enum Side { Left = 1, Right = 2, Top = 4 };
    Q_DECLARE_FLAGS(Sides, Side)
    Q_FLAG(Sides)

    using QWidget::QWidget;

    [[nodiscard]] QPixmap picture() const { return m_picture; }
    void setPicture(const QPixmap& picture) { m_picture = picture; }
    [[nodiscard]] Sides sides() const { return m_sides; }
    void setSides(Sides sides) { m_sides = sides; }

    QString m_text;
    QByteArray m_code;
    bool m_flag = false;
    int m_count = 0;
    uint m_total = 0;
    // Three doubles, because six significant digits treat them differently: 0.1 stays 0.1, 1000000
    // turns into 1e+06, and 1234567 loses its last digit as 1.23457e+06.
    double m_tenth = 0;
    double m_million = 0;
    double m_rounded = 0;
    QRect m_area;
    QPoint m_spot;
    QSize m_extent;
    QColor m_tint;
    QStringList m_items;
    QDate m_day;
    QTime m_clock;
    QDateTime m_stamp;
    QPolygon m_outline;
    QPixmap m_picture;
    Mode m_mode = Plain;
    // Starts with no side set, as QFlags is zero by default.
    Sides m_sides;
};
