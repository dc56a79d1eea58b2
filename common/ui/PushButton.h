#pragma once
// Push buttons of the program's own. GUI thread.
//
// PushButton draws itself from an image strip, a grid of equal frames: the
// columns animate the pointer entering (towards the last column) and leaving,
// the rows animate a press; the strip's last column is the disabled look. It
// can take its shape from the image and shows its own tip window beside the
// pointer. Its animation timers are child QTimers named "pointerTimer" and
// "pressTimer".
//
// IconPushButton is an ordinary push button with a small icon drawn at its
// left or right edge.

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPushButton>

class MyTipLabel;
class QTimer;

class PushButton : public QPushButton {
    Q_OBJECT
    Q_DISABLE_COPY(PushButton)
    Q_PROPERTY(QString imageFileName READ imageFileName WRITE setImageFileName)
    Q_PROPERTY(QSize patternSize READ patternSize WRITE setPatternSize)
    Q_PROPERTY(bool enableMask READ enableMask WRITE setEnableMask)
    Q_PROPERTY(int pointAnimationInterval READ pointAnimationInterval WRITE setPointAnimationInterval)
    Q_PROPERTY(int pressAnimationInterval READ pressAnimationInterval WRITE setPressAnimationInterval)
    Q_PROPERTY(QString tooltip READ tooltip WRITE setTooltip)
public:
    explicit PushButton(QWidget* parent = nullptr, const QString& name = QString());
    ~PushButton() override;

    // Loads the strip by name (an embedded image, else an image file path).
    // With a pattern size already set, the pointer animation stops one column
    // before the strip's last (disabled) column and the button takes the
    // pattern's size.
    void setImageFileName(const QString& name);
    [[nodiscard]] QString imageFileName() const { return m_imageFileName; }
    // With an image already loaded, the pointer animation may reach the last
    // column; the button takes the pattern's size.
    void setPatternSize(const QSize& size);
    [[nodiscard]] QSize patternSize() const { return m_patternSize; }
    // Takes a strip and its pattern at once; ignored for a null image or an
    // invalid size. The button keeps its size.
    void setPixmapAt(const QPixmap& image, const QSize& size);
    void setEnableMask(bool enable);
    [[nodiscard]] bool enableMask() const { return m_maskEnabled; }
    void setPointAnimationInterval(int ms) { m_pointInterval = ms; }
    [[nodiscard]] int pointAnimationInterval() const { return m_pointInterval; }
    // 0 switches both the press animation and the tip window off.
    void setPressAnimationInterval(int ms) { m_pressInterval = ms; }
    [[nodiscard]] int pressAnimationInterval() const { return m_pressInterval; }
    void setTooltip(const QString& text);
    [[nodiscard]] QString tooltip() const { return m_tooltip; }

    // Moves the row one step towards the new state, then checks or unchecks.
    void setOn(bool on);
    // Cuts the current frame's shape out of the mask image.
    void updateMask();

    [[nodiscard]] int column() const { return m_column; }
    [[nodiscard]] int row() const { return m_row; }
    [[nodiscard]] int lastColumn() const { return m_lastColumn; }
    [[nodiscard]] int lastRow() const { return m_lastRow; }
    [[nodiscard]] MyTipLabel* tipLabel() const { return m_tipLabel; }

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum class Direction { Still, Forward, Back };

    [[nodiscard]] bool patternValid() const { return m_patternSize.width() >= 0 && m_patternSize.height() >= 0; }
    // Frames across and down the strip; 0 for a pattern side of 0.
    [[nodiscard]] int columnCount() const;
    [[nodiscard]] int rowCount() const;
    void takeStrip(int columnsReached);
    void startPointer(Direction direction);
    void pointerTick();
    void pressTick();
    void stepRow(int delta);

    QPixmap m_image;
    QImage m_maskImage;
    QSize m_patternSize{-1, -1};
    QString m_imageFileName;
    int m_column = 0;
    int m_row = 0;
    int m_lastColumn = 0;
    int m_lastRow = 0;
    QTimer* m_pointerTimer;
    QTimer* m_pressTimer;
    bool m_released = true;
    Direction m_pointerDirection = Direction::Still;
    Direction m_pressDirection = Direction::Still;
    int m_pointInterval = 24;
    int m_pressInterval = 48;
    bool m_maskEnabled = false;
    int m_mouseState = 0;
    MyTipLabel* m_tipLabel;
    QString m_tooltip;
};

// The 11 x 11 filled arrow of a data transfer button, pointing right or left,
// in the colour on a transparent ground.
[[nodiscard]] QIcon transferArrowIcon(bool right, const QColor& color);

class IconPushButton : public QPushButton {
    Q_OBJECT
    Q_DISABLE_COPY(IconPushButton)
    Q_PROPERTY(STATE iconState READ iconState WRITE setIconState)
    Q_PROPERTY(QIcon costomIcon READ costomIcon WRITE setCostomIcon)
public:
    enum STATE { Left = 0, Right = 1 };
    Q_ENUM(STATE)

    explicit IconPushButton(QWidget* parent = nullptr, const QString& name = QString());
    ~IconPushButton() override;

    void setIconState(STATE state);
    [[nodiscard]] STATE iconState() const { return m_iconState; }
    void setCostomIcon(const QIcon& icon);
    [[nodiscard]] QIcon costomIcon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    STATE m_iconState = Left;
    QIcon m_icon;
};
