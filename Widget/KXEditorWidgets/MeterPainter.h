#pragma once
// The geometry and drawing of the drawn meters. A meter widget owns one
// painter, which its kind picks; the widget sets the options and levels and
// asks the painter for the layout of a size and for the drawing of its parts.
//
// Levels are pixels of the bar's height: from the bottom of the bar, except
// for the gain-reduction painter, whose bar fills from the top. A level is
// kept inside 0 .. bar height by the meter before it reaches the painter.
//
// Plain classes, no toolkit objects of their own; GUI thread only (the scale
// pixmap goes through the process-wide pixmap cache).

#include "KXRecords.h"

#include <QColor>
#include <QImage>
#include <QMap>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

// One point of a drawn meter's scale: a tick always, a label when the text is
// not empty. The value is the point's typed value where the scale has one.
struct tagScaleInfo {
    KXPRM_VAL value{};
    QString text;
};
// Keyed by the point's pixel offset from the top of the bar.
using MeterScaleMap = QMap<int, tagScaleInfo>;

namespace MeterColour {
inline constexpr QRgb kUnlit = 0x292929;
inline constexpr QRgb kGreen = 0x00CC33;
inline constexpr QRgb kYellow = 0xFFCC00;
inline constexpr QRgb kRed = 0xFF0000;
inline constexpr QRgb kDarkRed = 0x330000;
inline constexpr QRgb kDisabledFill = 0x040404;
inline constexpr QRgb kTick = 0xC0C0C0;
} // namespace MeterColour

class MeterPainter {
public:
    // Scale types.
    static constexpr int kLabelsOnly = 0;
    static constexpr int kTicksOnly = 1;
    static constexpr int kLabelsAndTicks = 2;
    // The size of a placed threshold marker.
    static constexpr int kMarkerWidth = 32;
    static constexpr int kMarkerHeight = 5;

    // markers: how many threshold markers the variant draws (0 to 2).
    explicit MeterPainter(int markers = 2);
    virtual ~MeterPainter();
    MeterPainter(const MeterPainter&) = delete;
    MeterPainter& operator=(const MeterPainter&) = delete;

    virtual void setShowThreshold(bool show);
    // Bar, ticks, scale, markers (and the over lamp), in that order.
    virtual void drawAll(QPainter* p);
    // Places every part inside a widget of size; returns the size the widget
    // needs, never smaller than size (a too narrow widget still gets a bar of
    // 2 pixels). range is not used by the layouts.
    virtual QSize calcLayout(const QSize& size, int range);
    virtual void drawBar(QPainter* p);
    virtual void drawScale(QPainter* p);
    virtual void drawMarkers(QPainter* p);
    virtual void drawTicks(QPainter* p);

    // Puts marker 1 (2) so that its middle row lies on the top row of a bar
    // filled to level; kNoMeterValue hides it.
    void placeMarker1(int level);
    void placeMarker2(int level);
    // The labels of the scale map as one cached pixmap; null with fewer than
    // two labels.
    [[nodiscard]] QPixmap scalePixmap();
    [[nodiscard]] int markerCount() const { return m_markers; }

    QRect barRect;
    QRect labelRect;
    QRect marker1Rect;
    QRect marker2Rect;
    QRect tickRect;
    bool showScale = true;
    int scaleNumber = 5;
    int scaleType = kLabelsAndTicks;
    // Non-zero: markers on the left, scale on the right.
    int scalePos = 1;
    bool showThreshold = true;
    bool threshold1Shown = true;
    bool threshold2Shown = true;
    QString threshold1Text;
    QString threshold2Text;
    QString scaleCacheKey;
    MeterScaleMap scaleMap;
    int level = 0;
    int peakLevel = 0;
    bool fillBackground = true;
    QColor fillColor = QColor(4, 4, 4);
    bool enabled = true;

protected:
    // The outline and fill of a disabled bar over rect.
    static void drawDisabledBar(QPainter* p, const QRect& rect);
    // A one-pixel line across the bar, offset pixels from the bar's bottom.
    void drawPeakLine(QPainter* p, int offset, QRgb colour) const;
    void placeMarker(QRect* marker, int level) const;

private:
    int m_markers;
};

class PowerMeterPainter : public MeterPainter {
public:
    PowerMeterPainter() : MeterPainter(1) {}
};

// Green up to half the bar, yellow above.
class LevelMeterPainter : public MeterPainter {
public:
    LevelMeterPainter() : MeterPainter(1) {}
    void drawBar(QPainter* p) override;

protected:
    // The two zones; a peak line only when peak is true.
    void drawZones(QPainter* p, bool peak);
};

// The level bar under a lamp that lights while the level is over the top.
class OverLevelMeterPainter : public LevelMeterPainter {
public:
    // The caption's size and the lamp's height.
    static constexpr int kCaptionWidth = 19;
    static constexpr int kCaptionHeight = 7;
    static constexpr int kLampHeight = 9;

    void drawAll(QPainter* p) override;
    QSize calcLayout(const QSize& size, int range) override;
    void drawBar(QPainter* p) override;
    virtual void drawOverLamp(QPainter* p);

    // The "over" caption: its text pixels in light grey over fill.
    [[nodiscard]] static QImage overCaption(const QColor& fill);

    QRect overLampRect;
    bool over = false;
    bool peakOver = false;
};

// Green to 80 %, yellow to 90 %, red above; the unlit top tenth dark red.
class TemperatureMeterPainter : public MeterPainter {
public:
    void drawBar(QPainter* p) override;
};

// A grid of 2 x 2 dots that light from the top down.
class GainReductionMeterPainter : public MeterPainter {
public:
    // The dot pitch of the grid.
    static constexpr int kDotPitch = 3;

    GainReductionMeterPainter() : MeterPainter(0) {}
    QSize calcLayout(const QSize& size, int range) override;
    void drawBar(QPainter* p) override;
};
