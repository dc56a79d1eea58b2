#pragma once
// The drawn faces of the buttons: a small object that one button owns and
// draws with, not a widget. A face holds the two labels and the two body
// colours of its button and three flags that the button rewrites before
// every draw (enabled, blank, available).
//
// A body is rendered once per width, height, pressed look and colour and
// then taken from the toolkit's process-wide pixmap cache, so that every
// button of every editor window shares it: "Button/w/h/p/rgb" for the flat
// body, "Gradation/w/h/p/rgb" for the gradation; rgb is the colour's 32-bit
// value in decimal. The cache's own limit decides how long an entry lives.
//
// GUI thread only; every operation draws nothing without a painter.

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

class QPainter;

class ButtonFace {
public:
    ButtonFace();
    ButtonFace(const QString& offText, const QString& onText, const QColor& offColor, const QColor& onColor);
    virtual ~ButtonFace();
    ButtonFace(const ButtonFace&) = default;
    ButtonFace& operator=(const ButtonFace&) = default;

    [[nodiscard]] const QString& offText() const { return m_offText; }
    void setOffText(const QString& text) { m_offText = text; }
    [[nodiscard]] const QString& onText() const { return m_onText; }
    void setOnText(const QString& text) { m_onText = text; }
    [[nodiscard]] const QColor& offColor() const { return m_offColor; }
    void setOffColor(const QColor& color) { m_offColor = color; }
    [[nodiscard]] const QColor& onColor() const { return m_onColor; }
    void setOnColor(const QColor& color) { m_onColor = color; }
    // Disabled, the face is drawn dimmed.
    [[nodiscard]] bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // A dimmed face shows the off label and colour whatever the state.
    [[nodiscard]] bool useOffStatus() const { return m_useOffStatus; }
    void setUseOffStatus(bool use) { m_useOffStatus = use; }
    // A blank face is a plain 0x333333 body without label.
    [[nodiscard]] bool isBlank() const { return m_blank; }
    void setBlank(bool blank) { m_blank = blank; }
    // An unavailable parameter shows a plain dark grey body without label.
    [[nodiscard]] bool isAvailable() const { return m_available; }
    void setAvailable(bool available) { m_available = available; }

    // Body, then label.
    virtual void drawFace(QPainter* p, const QSize& size, bool pressed, const QString& text, const QColor& color) const;
    // The entry point: picks label and colour from the state (0 off, 1 on)
    // and the flags, then draws the face.
    virtual void drawState(QPainter* p, const QSize& size, int state, bool pressed) const;
    // Flat body with raised or sunken bands along the edges.
    virtual void drawBody(QPainter* p, const QSize& size, bool pressed, const QColor& color) const;
    virtual void drawText(QPainter* p, const QSize& size, bool pressed, const QString& text, const QColor& color) const;

    // The label colour on a body of that colour: near black on a light body,
    // light grey on a dark one, dimmed for a disabled face.
    [[nodiscard]] static QColor textColor(const QColor& body, bool enabled);
    // The cache key of a body: prefix "Button" or "Gradation".
    [[nodiscard]] static QString bodyKey(const char* prefix, const QSize& size, bool pressed, const QColor& color);

protected:
    // A disabled face is dimmed and, with useOffStatus, shows the off label
    // and colour; an enabled one keeps what the state chose.
    void applyEnabledLook(QString* text, QColor* color) const;
    // Draws the cached body of key, or renders it with render into a new
    // pixmap of size and caches it.
    static void drawCachedBody(QPainter* p, const QString& key, const QSize& size,
                               void (*render)(QPainter*, const QSize&, bool, const QColor&), bool pressed,
                               const QColor& color);
    static void renderFlatBody(QPainter* p, const QSize& size, bool pressed, const QColor& color);

private:
    QString m_offText;
    QString m_onText;
    QColor m_offColor;
    QColor m_onColor;
    bool m_enabled = true;
    bool m_useOffStatus = false;
    bool m_blank = false;
    bool m_available = true;
};

// A body shaded from top to bottom, lit at the top when raised and at the
// bottom when pressed.
class GradationFace : public ButtonFace {
public:
    using ButtonFace::ButtonFace;

    void drawBody(QPainter* p, const QSize& size, bool pressed, const QColor& color) const override;
};

// A flat face that shows either its label (display type 0) or a picture
// centred on the body (1); other display types show the body alone.
class PictureFace : public ButtonFace {
public:
    using ButtonFace::ButtonFace;

    [[nodiscard]] int displayType() const { return m_displayType; }
    void setDisplayType(int type) { m_displayType = type; }
    [[nodiscard]] const QPixmap& picture() const { return m_picture; }
    void setPicture(const QPixmap& picture) { m_picture = picture; }

    void drawFace(QPainter* p, const QSize& size, bool pressed, const QString& text,
                  const QColor& color) const override;
    // Centred, one pixel further right and down while pressed; nothing for a
    // picture without width.
    virtual void drawPicture(QPainter* p, const QSize& size, bool pressed) const;

private:
    int m_displayType = 0;
    QPixmap m_picture;
};
