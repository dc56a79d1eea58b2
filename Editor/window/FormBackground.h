#pragma once
// The background of an editor window's form: the default colour (kind 0), a
// plain colour (1) or a picture centred (2), tiled (3) or stretched (4), and
// the dot grid over an edited panel. The form paints its own background in
// each kind; the controls that show the form through them (library and
// snapshot areas, dials, sliders and labels) take the same colour or the
// part of the picture under them.
//
// A picture named by a path is imported into the window's image folder when
// it is drawn: only a file the user picked in the setting dialog, or one of
// this project's image folders, is copied (the window's importImage).
//
// GUI thread only. The window owns its background.

#include <QColor>
#include <QPixmap>
#include <QString>

class CWidgetMng;
class QDomElement;
class QPaintEvent;
class QPainter;

class FormBackground {
public:
    explicit FormBackground(CWidgetMng& window);
    FormBackground(const FormBackground&) = delete;
    FormBackground& operator=(const FormBackground&) = delete;

    [[nodiscard]] int kind() const { return m_backgroundMode; }
    [[nodiscard]] QColor color() const { return m_backgroundColor; }
    [[nodiscard]] QString fileName() const { return m_backgroundImage; }
    [[nodiscard]] const QPixmap& pixmap() const { return m_backgroundPixmap; }
    void setKind(int kind) { m_backgroundMode = kind; }
    void setColor(const QColor& color) { m_backgroundColor = color; }
    // The setting dialog's choice: a picture the user picked, imported when
    // the background is drawn.
    void setFileName(const QString& name);
    // The form's "background" element: its kind, colour and picture; a
    // picture that is no plain file name is refused.
    void read(const QDomElement& background);

    [[nodiscard]] QColor defaultFormColor() const;
    [[nodiscard]] QColor formColor() const;
    // The form takes its background again, then shows the selection.
    void refresh();
    void apply();
    // The form's paint event.
    void paint(QPaintEvent* event);

private:
    bool render();
    bool paintBackground(QPaintEvent* event);
    void paintGrid(QPainter& painter, QPaintEvent* event);

    CWidgetMng& m_window;
    int m_backgroundMode = 0;
    QColor m_backgroundColor{Qt::darkGray};
    QString m_backgroundImage;
    QPixmap m_backgroundPixmap;
    // The picture the setting dialog's user picked, until it is imported.
    QString m_pickedPicture;
};
