#pragma once
// "Custom Control Panel Setting": the size of a custom control panel's form
// and its background (the default, a plain colour, or a picture centred,
// tiled or fitted). It works on the editor window it is given: the window's
// background kind, colour and picture file name, and the size of its form.
// Its layout and texts are the form BackgroundEffect.ui.
//
// Background kinds: 0 default, 1 plain colour, 2 + the layout item for a
// picture (2 centred, 3 tiled, 4 fitted). A picture chosen inside the
// window's image folder is kept relative to it.
//
// The window runs it modally and deletes it. GUI thread only.

#include "FormDialog.h"
#include "ui_BackgroundEffect.h"

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QString>

class CWidgetMng;

class BackgroundEffect : public FormDialog<Ui::BackgroundEffect> {
    Q_OBJECT
    Q_DISABLE_COPY(BackgroundEffect)

public:
    // The largest form, in either direction.
    static constexpr int kMaxFormExtent = 2500;

    explicit BackgroundEffect(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                              Qt::WindowFlags flags = Qt::WindowFlags());
    ~BackgroundEffect() override;

    // Takes the window's background and form size; before the dialog shows.
    void setWindow(CWidgetMng* window);

    [[nodiscard]] QColor color() const { return m_color; }
    [[nodiscard]] QString pictureFileName() const { return m_pictureFileName; }

    void languageChange() override;

public slots:
    void selectColor();
    void selectImage();
    // Stores what differs from the window's and sizes its form.
    void accept() override;
    // Stores nothing.
    void reject() override;
    void widthChange();
    void heightChange();

private:
    // The colour button shows the chosen colour as a swatch, enabled or not.
    void showColorSwatch();

    QString m_pictureFileName;
    QColor m_color;
    QPointer<CWidgetMng> m_window;
};
