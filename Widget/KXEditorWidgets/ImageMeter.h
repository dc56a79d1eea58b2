#pragma once
// The level meters drawn from pictures, which the host drives with raw device
// meter values (0 to 4095; up to the range maximum 4096 lights the topmost
// segments) written to meterValue and peakValue at every meter refresh.
//
// CustomMeter: a background "scale" picture with a strip of equal frames
// drawn on it, frame k showing k steps lit. KXEBaseMeter: a CustomMeter whose
// bar is segments of coloured one-pixel lines inside a rectangle of the scale
// picture, with a peak indicator; its lit and unlit bar pictures live in the
// pixmap cache under keys that name every input. KXEWideLevelMeter: the
// segmented bar of 2, 6 or 60 segments with one of thirteen scale pictures.
// KXEGainReductionMeter: 51 frames whose index rises as the value falls below
// 4095, with no peak.
//
// The meters keep no time; holding the peak is the host's. GUI thread only.

#include "RangeControlWidget.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <limits>
#include <memory>

// One segment count's bar: three zones from the loud end (top, middle,
// bottom), their lengths at the reference bar length, and the ascending raw
// values whose count below a value is that value's step index.
struct KXESegmentTable {
    int segments;
    int referenceLength;
    int topSteps, topLength;
    int middleSteps, middleLength;
    int bottomSteps, bottomLength;
    const int* thresholds;
    int thresholdCount;
    int minimumWidth, minimumHeight;
};

class CustomMeter : public KXERangeControlWidget {
    Q_OBJECT
    Q_PROPERTY(QPoint meterImagePos READ meterImagePos WRITE setMeterImagePos)
    Q_PROPERTY(int meterValue READ meterValue WRITE setMeterValue DESIGNABLE false)
    Q_PROPERTY(int additionalIndex READ additionalIndex WRITE setAdditionalIndex)
    Q_PROPERTY(int peakValue READ peakValue WRITE setPeakValue DESIGNABLE false)
    Q_PROPERTY(QStringList prmInfoList READ prmInfoList WRITE setPrmInfoList DESIGNABLE false)
    Q_DISABLE_COPY(CustomMeter)

public:
    explicit CustomMeter(QWidget* parent = nullptr, const char* name = nullptr);
    ~CustomMeter() override;

    using CustomRangeControl::setValueStr;

    [[nodiscard]] const QString& meterImageName() const { return m_meterImageName; }
    [[nodiscard]] const QString& scaleImageName() const { return m_scaleImageName; }
    [[nodiscard]] QPoint meterImagePos() const { return m_meterImagePos; }
    [[nodiscard]] int meterImageNumber() const { return m_meterImageNumber; }
    [[nodiscard]] int meterValue() const { return value(); }
    [[nodiscard]] int additionalIndex() const { return m_additionalIndex; }
    [[nodiscard]] int peakValue() const { return m_peakValue; }
    [[nodiscard]] QStringList prmInfoList() const { return {}; }
    [[nodiscard]] const QColor& maskColor() const { return m_maskColor; }
    [[nodiscard]] bool isMeterEnabled() const { return m_meterEnabled; }
    // The frame index of the value and of the peak, as the last paint left them.
    [[nodiscard]] int level() const { return m_level; }
    [[nodiscard]] int peakLevel() const { return m_peakLevel; }
    [[nodiscard]] CustomRangeControl* additionalControl() const { return m_additional.get(); }

    // The value a reset (kNoMeterValue) stands for: the range minimum.
    [[nodiscard]] virtual int getResetValue() const;
    // The frame indexes for the current value and peak.
    virtual void calcLevel();
    virtual void calcPeakLevel();
    // Sizes the widget to its scale picture, or to one frame without one.
    virtual void fitToImages();

public slots:
    virtual void setMeterImageName(const QString& name);
    virtual void setScaleImageName(const QString& name);
    virtual void setMaskColor(const QColor& colour);
    virtual void setMeterValue(int value);
    virtual void setMeterImagePos(const QPoint& position);
    void setDrawSelectFrame(bool shown) { setShownSelectFrame(shown); }
    void setShownSelectFrame(bool shown) override;
    virtual void setMeterImageNumber(int number);
    virtual void setAdditionalIndex(int index);
    virtual void setPeakValue(int value);
    virtual void widgetCategory(const QWidget* widget, int category, bool* result);
    // Entry 0 "1" and eleven more: the description of the parameter that
    // decides whether the meter is shown.
    virtual void setPrmInfoList(const QStringList& list);
    virtual void setMeterEnabled(bool enabled);
    void setValueStr(const QStringList& list) override;

protected:
    // The frame index of v: n steps over the range, a remainder of two or
    // more rounding up; -1 when the range or the frames give none.
    [[nodiscard]] int frameOf(int v) const;
    // Hides the meter while the additional parameter is disabled.
    void applyAdditionalShown();
    // Repaints when visible; only the rectangle when it is not null.
    void repaint(const QRect& area = QRect());
    [[nodiscard]] bool selectedInEditMode();
    [[nodiscard]] static QPen selectionPen();

    void paintEvent(QPaintEvent* e) override;
    virtual void updateMask();

    QString m_meterImageName;
    QString m_scaleImageName;
    QPoint m_meterImagePos;
    int m_meterImageNumber = 1;
    int m_level = 0;
    int m_peakValue = kNoValue;
    int m_peakLevel = 0;
    int m_peakStepHeight = 2;
    int m_peakOffset = 0;
    int m_additionalIndex = -1;
    QColor m_maskColor = Qt::black;
    bool m_meterEnabled = true;

    static constexpr int kNoValue = std::numeric_limits<int>::min();

private:
    std::unique_ptr<CustomRangeControl> m_additional;
};

class KXEBaseMeter : public CustomMeter {
    Q_OBJECT
    Q_PROPERTY(bool propertyStatus READ propertyStatus WRITE setPropertyStatus DESIGNABLE false)
    Q_PROPERTY(int segmentNumber READ segmentNumber WRITE setSegmentNumber)
    Q_DISABLE_COPY(KXEBaseMeter)

public:
    explicit KXEBaseMeter(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEBaseMeter() override;

    [[nodiscard]] bool propertyStatus() const { return true; }
    [[nodiscard]] int segmentNumber() const { return m_segmentNumber; }
    [[nodiscard]] const QRect& meterRect() const { return m_meterRect; }
    [[nodiscard]] int levelPosition() const { return m_levelPos; }
    [[nodiscard]] int peakPosition() const { return m_peakPos; }
    [[nodiscard]] const QString& offKey() const { return m_offKey; }
    [[nodiscard]] const QString& onKey() const { return m_onKey; }

    [[nodiscard]] virtual bool isVertical() const { return true; }
    // The unlit length of the bar, counted from its loud end, for a value.
    [[nodiscard]] virtual int valueToPosition(int v) const;
    [[nodiscard]] virtual QSize getMinSize() const { return {}; }

    void calcLevel() override;
    void calcPeakLevel() override;
    void fitToImages() override;
    void setGeometry(const QRect& r);
    void setGeometry(int x, int y, int w, int h) { setGeometry(QRect(x, y, w, h)); }

    // The bar colours by index (zone * 2 + line parity).
    [[nodiscard]] static QColor barColour(int index, bool lit);

public slots:
    virtual void setPropertyStatus(bool open);
    void openProperty() override {}
    virtual void setSegmentNumber(int number);
    void setMeterValue(int value) override;
    void setPeakValue(int value) override;
    void setShownSelectFrame(bool shown) override;

signals:
    void prepareProperty();

protected:
    virtual void drawContents(QPainter* p);
    virtual void drawScale(QPainter* p);
    virtual void drawBackground(QPainter*) {}
    virtual void calcLayout() {}
    void rebuildKeys();
    void setSegmentTable(const KXESegmentTable* table) { m_table = table; }
    [[nodiscard]] const KXESegmentTable* segmentTable() const { return m_table; }

    void paintEvent(QPaintEvent* e) override;
    void updateMask() override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

    int m_segmentNumber = 60;
    QRect m_meterRect;
    int m_levelPos = 0;
    int m_peakPos = 0;

private:
    // The bar length split into the three zones (top, middle, bottom).
    void zoneSizes(int length, int* top, int* middle, int* bottom) const;
    [[nodiscard]] QPixmap barPicture(bool lit) const;
    [[nodiscard]] QPixmap render();

    void ensureLayout();

    const KXESegmentTable* m_table = nullptr;
    QSize m_layoutSize;
    QString m_offKey;
    QString m_onKey;
};

class KXEWideLevelMeter : public KXEBaseMeter {
    Q_OBJECT
    Q_PROPERTY(ScaleType scaleType READ scaleType WRITE setScaleType)
    Q_DISABLE_COPY(KXEWideLevelMeter)

public:
    enum ScaleType {
        None = 0,
        Left,
        Right,
        Both,
        Left2,
        Right2,
        Both2,
        Both3,
        Left3,
        Left4,
        Left5,
        Left6,
        Both4,
        Right3,
    };
    Q_ENUM(ScaleType)

    explicit KXEWideLevelMeter(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEWideLevelMeter() override;

    [[nodiscard]] ScaleType scaleType() const { return m_scaleType; }
    [[nodiscard]] QSize getMinSize() const override;
    [[nodiscard]] static QSize getMinSize(int type, int segments);

public slots:
    virtual void setScaleType(int type);
    void setScaleType(ScaleType type) { setScaleType(int(type)); }
    void setScaleImageName(const QString& name) override;
    // The level meter dialog: size, segments and, for 60 segments, the
    // scale; the size may not go below what they need.
    void openProperty() override;
    void setSegmentNumber(int number) override;

protected:
    void drawScale(QPainter* p) override;
    void calcLayout() override;

private:
    ScaleType m_scaleType = None;
};

class KXEGainReductionMeter : public CustomMeter {
    Q_OBJECT
    Q_DISABLE_COPY(KXEGainReductionMeter)

public:
    explicit KXEGainReductionMeter(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEGainReductionMeter() override;

    [[nodiscard]] int getResetValue() const override { return maxValue(); }
    void calcLevel() override;
    void calcPeakLevel() override {}

public slots:
    void setPeakValue(int) override {}
};
