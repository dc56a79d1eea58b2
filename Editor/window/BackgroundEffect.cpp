/*
 * Edits a window's background and form size on copies and writes them back only when the dialog is
 * accepted. setWindow loads the kind, colour, picture name and size into the members and controls.
 * selectColor and selectImage then change only m_color and m_pictureFileName, and accept compares
 * these with the window, stores the differences and resizes the form. The window is held by a
 * QPointer and tested again before later use, as it may be gone by then.
 */
#include "BackgroundEffect.h"

#include "EmbeddedImages.h"
#include "GuardedRun.h"
#include "WidgetMng.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>

namespace {

const QSize kFormSize(292, 370);

} // namespace

BackgroundEffect::BackgroundEffect(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(kFormSize);
}

BackgroundEffect::~BackgroundEffect() = default;

void BackgroundEffect::languageChange()
{
    FormDialog::languageChange();
    // The file label shows the window's picture once a window is given.
    if (m_window)
        textLabel2->setText(m_pictureFileName);
}

// A null window leaves the controls as they are, and accept then closes without storing anything.
void BackgroundEffect::setWindow(CWidgetMng* window)
{
    m_window = window;
    if (!window)
        return;
    m_color = window->backgroundColor();
    m_pictureFileName = window->backgroundFileName();
    const int kind = window->backgroundKind();
    if (kind == 0)
        radioButton1->setChecked(true);
    else if (kind == 1)
        radioButton2->setChecked(true);
    else
        radioButton3->setChecked(true);
    // Kinds from 2 up map to the combo box by subtracting 2, so kind 3 selects item 1. For kinds 0
    // and 1 the result is negative and the box keeps its current item.
    if (kind - 2 >= 0 && kind - 2 < comboBox2->count())
        comboBox2->setCurrentIndex(kind - 2);
    textLabel2->setText(m_pictureFileName);
    showColorSwatch();
    const QImage icon = embeddedImage(QStringLiteral("KXE.png"));
    if (!icon.isNull())
        setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    if (QWidget* form = window->formWidget()) {
        spinBoxWidth->setValue(form->width());
        spinBoxHeight->setValue(form->height());
    }
}

void BackgroundEffect::showColorSwatch()
{
    // A button 24 pixels high gives a 16 by 16 swatch; qMax keeps at least one row, as a pixmap of
    // height 0 is null and has nothing to fill.
    QPixmap swatch(16, qMax(1, pushButton1->height() - 8));
    swatch.fill(m_color);
    QIcon icon;
    icon.addPixmap(swatch, QIcon::Normal);
    // Without a pixmap of its own for the disabled state, Qt would derive a greyed one and the
    // colour would be lost.
    icon.addPixmap(swatch, QIcon::Disabled);
    pushButton1->setIcon(icon);
    pushButton1->setIconSize(swatch.size());
}

void BackgroundEffect::selectColor()
{
    // Events go on being handled while the colour dialog is open, and this object can be destroyed
    // meanwhile. So the result goes into a local, and self is checked before a member is touched.
    const QPointer<BackgroundEffect> self(this);
    GuardedRun<QColorDialog> run(new QColorDialog(m_color, this));
    run->setWindowTitle(tr("Select color"));
    QColor chosen;
    run.exec([&chosen](QColorDialog& dialog, int result) {
        if (result == QDialog::Accepted)
            chosen = dialog.selectedColor();
    });
    if (!self || !chosen.isValid())
        return;
    m_color = chosen;
    if (!pushButton1->icon().isNull())
        showColorSwatch();
}

void BackgroundEffect::selectImage()
{
    const QString folder = m_window ? m_window->imageDirPath() : QString();
    if (folder.isEmpty())
        return;
    // The extensions are put in before tr, so the translation key is the finished text, Images
    // (*.bmp *.png *.xpm *.jpg). Changing an extension changes that key.
    const QString filter =
        QStringLiteral("Images (*.%1 *.%2 *.%3 *.%4)")
            .arg(QStringLiteral("bmp"), QStringLiteral("png"), QStringLiteral("xpm"), QStringLiteral("jpg"));
    const QPointer<BackgroundEffect> self(this);
    GuardedRun<QFileDialog> run(new QFileDialog(this, tr("Select Image"), folder, tr(filter.toLatin1().constData())));
    run->setFileMode(QFileDialog::ExistingFile);
    run->setAcceptMode(QFileDialog::AcceptOpen);
    QString file;
    run.exec([&file](QFileDialog& dialog, int result) {
        if (result == QDialog::Accepted)
            file = dialog.selectedFiles().value(0);
    });
    if (!self || file.isEmpty())
        return;
    // The folder's own pictures are kept by their name in it; letter case
    // does not tell folders apart here.
    if (file.left(folder.size()).toLower() == folder.toLower())
        file = file.mid(folder.size());
    // With the folder C:/pics/, the choice c:/Pics/a.png is kept as a.png, while a file elsewhere
    // keeps its full path.
    m_pictureFileName = file;
    textLabel2->setText(file);
}

void BackgroundEffect::widthChange()
{
    if (spinBoxWidth->value() > kMaxFormExtent)
        spinBoxWidth->setValue(kMaxFormExtent);
}

void BackgroundEffect::heightChange()
{
    if (spinBoxHeight->value() > kMaxFormExtent)
        spinBoxHeight->setValue(kMaxFormExtent);
}

void BackgroundEffect::accept()
{
    if (CWidgetMng* window = m_window) {
        int kind = 0;
        if (radioButton2->isChecked())
            kind = 1;
        else if (radioButton3->isChecked())
            kind = 2 + comboBox2->currentIndex();
        // Each value is written only where it differs, so accepting an untouched background does
        // not mark the window modified.
        bool changed = false;
        if (kind != window->backgroundKind()) {
            window->setBackgroundKind(kind);
            changed = true;
        }
        if (m_color != window->backgroundColor()) {
            window->setBackgroundColor(m_color);
            changed = true;
        }
        if (m_pictureFileName != window->backgroundFileName()) {
            window->setBackgroundFileName(m_pictureFileName);
            changed = true;
        }
        if (changed)
            window->setModified(true);
        const QSize size(spinBoxWidth->value(), spinBoxHeight->value());
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Without a screen the form's own size stands in for the desktop, so it counts as fitting.
        const QSize desktop = screen ? screen->virtualSize() : size;
        const bool fits = desktop.width() >= size.width() && desktop.height() >= size.height();
        // The loaded form is held at its size by its maximum, which moves
        // with it: otherwise the form could only shrink.
        if (QWidget* form = window->formWidget()) {
            // The maximum goes first because resize is bounded by it: growing from 400 to 600 wide
            // would otherwise stop at 400.
            form->setMaximumSize(size);
            form->resize(size);
        }
        if (fits) {
            if (QWidget* view = window->window())
                view->resize(size);
            window->adjustScrollView(false);
        } else {
            window->adjustScrollView(true);
        }
    }
    QDialog::accept();
}

void BackgroundEffect::reject()
{
    QDialog::reject();
}
