/*
 * fillControls copies the opener's map into the controls, and the change slots write each edit
 * back through recordChange. The opener must set the image folder and the relative flag before
 * setProperty, because the "Reset" button is updated there and needs the resolved file. The
 * picture's own size is not stored: it is read from the file whenever it is compared or restored.
 * Setting a spin box from code emits the same signal as typing, so choosing a file or resetting
 * the size also goes through the width and height slots.
 */
#include "UserPictureProperty.h"

#include "AssignDialog.h"
#include "PicturePath.h"

#include <QPixmap>

KXEUserPictureProperty::KXEUserPictureProperty(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(373, 267));
    setUpPropertyButtons(this, pushButtonOK, pushButtonCancel);

    connect(pushButtonSelectFile, &QPushButton::clicked, this, &KXEUserPictureProperty::openPictureFileDlg);
    connect(spinBoxWidth, &QSpinBox::valueChanged, this, &KXEUserPictureProperty::widthChanged);
    connect(spinBoxHeight, &QSpinBox::valueChanged, this, &KXEUserPictureProperty::heightChanged);
    connect(buttonUndoSize, &QPushButton::clicked, this, &KXEUserPictureProperty::undoSize);
    connect(pushButtonLinkCompEditor, &QPushButton::clicked, this, &KXEUserPictureProperty::openComponentList);
    // clicked is not emitted by setChecked, so filling the controls records no change here;
    // toggled, used for the group below, is, which is why linkCompEditorChanged tests the map
    // first.
    connect(checkBoxStretch, &QCheckBox::clicked, this, &KXEUserPictureProperty::pixStretchChanged);
    connect(groupBoxLinkCompEditor, &QGroupBox::toggled, this, &KXEUserPictureProperty::linkCompEditorChanged);
    init();
}

KXECptAssignDialog* KXEUserPictureProperty::componentDialog() const
{
    return m_componentDialog;
}

QString KXEUserPictureProperty::fullPath() const
{
    const QString path = lineEditFilePath->text();
    return m_relativePath ? PicturePath::resolve(m_imageDir, path, true) : path;
}

void KXEUserPictureProperty::setProperty(PropertyMap* map)
{
    // The base call comes first, because updateResetButton compares the spin boxes that it fills.
    PropertyMapDialog::setProperty(map);
    updateResetButton();
}

void KXEUserPictureProperty::fillControls(const PropertyMap& map)
{
    const auto entry = [&map](const char* key) { return map.constFind(QLatin1String(key)); };
    if (auto it = entry("pixFilePath"); it != map.cend())
        lineEditFilePath->setText(it->value.toString());
    if (auto it = entry("width"); it != map.cend())
        spinBoxWidth->setValue(it->value.toInt());
    if (auto it = entry("height"); it != map.cend())
        spinBoxHeight->setValue(it->value.toInt());
    if (auto it = entry("pixStretch"); it != map.cend())
        checkBoxStretch->setChecked(it->value.toBool());
    // A missing entry elsewhere just leaves its control alone; without "link" the whole group is
    // disabled, as there is no entry to record a change in.
    if (auto it = entry("link"); it != map.cend())
        groupBoxLinkCompEditor->setChecked(it->value.toBool());
    else
        groupBoxLinkCompEditor->setEnabled(false);
    if (auto it = entry("linkCptName"); it != map.cend())
        pushButtonLinkCompEditor->setText(it->value.toString());
}

void KXEUserPictureProperty::updateResetButton()
{
    const QPixmap picture(fullPath());
    // Without a readable picture there is no size to compare, and the button keeps its last state.
    if (picture.isNull())
        return;
    // For a 640 x 480 picture and boxes at 640 x 400 the button is enabled. undoSize then sets the
    // height to 480, heightChanged runs this again, both sizes match, and the button is disabled.
    buttonUndoSize->setEnabled(spinBoxWidth->value() != picture.width() || spinBoxHeight->value() != picture.height());
}

void KXEUserPictureProperty::widthChanged()
{
    // The box can change before a map is set, or with a map that has no width; neither is a change
    // to record.
    if (!pMap || !pMap->contains(QStringLiteral("width")))
        return;
    recordChange(QStringLiteral("width"), spinBoxWidth->value(), textLabelWidth);
    updateResetButton();
}

void KXEUserPictureProperty::heightChanged()
{
    if (!pMap || !pMap->contains(QStringLiteral("height")))
        return;
    recordChange(QStringLiteral("height"), spinBoxHeight->value(), textLabelHeight);
    updateResetButton();
}

void KXEUserPictureProperty::pixStretchChanged()
{
    recordChange(QStringLiteral("pixStretch"), checkBoxStretch->isChecked(), checkBoxStretch);
}

void KXEUserPictureProperty::linkCompEditorChanged()
{
    if (!pMap || !pMap->contains(QStringLiteral("link")))
        return;
    recordChange(QStringLiteral("link"), groupBoxLinkCompEditor->isChecked(), groupBoxLinkCompEditor);
    // A bold group title would make its controls bold as well: only the
    // title marks the change.
    restoreFontWeight(textLabelName, QFont::Normal);
    restoreFontWeight(pushButtonLinkCompEditor, QFont::Normal);
}

void KXEUserPictureProperty::undoSize()
{
    const QPixmap picture(fullPath());
    if (picture.isNull())
        return;
    // Each setValue that alters a number triggers its slot, which records the new size in the map.
    // A spin box holds the number within its own range.
    spinBoxWidth->setValue(picture.width());
    spinBoxHeight->setValue(picture.height());
}

void KXEUserPictureProperty::openPictureFileDlg()
{
    const QString chosen = PicturePath::choose(this, m_imageDir);
    if (chosen.isEmpty())
        return;
    QString shown = chosen;
    // The flag and the shown text are set together: fullPath and the opener read the one to
    // interpret the other.
    m_relativePath = PicturePath::insideFolder(m_imageDir, chosen, &shown);
    lineEditFilePath->setText(shown);
    if (pMap && pMap->contains(QStringLiteral("pixFilePath"))) {
        recordChange(QStringLiteral("pixFilePath"), shown, groupBoxFilePath);
        for (QWidget* inside : {static_cast<QWidget*>(lineEditFilePath), static_cast<QWidget*>(fileOpenMsg),
                                static_cast<QWidget*>(pushButtonSelectFile)})
            restoreFontWeight(inside, QFont::Normal);
    }
    // Loads the absolute path as chosen, not the shown one, which may be relative. If it fails,
    // the path stays recorded and only the size is left unchanged.
    const QPixmap picture(chosen);
    if (picture.isNull()) {
        // Computed: shown only after a failed load.
        fileOpenMsg->setText(tr("This file couldn't be opened..."));
        return;
    }
    spinBoxWidth->setValue(picture.width());
    spinBoxHeight->setValue(picture.height());
    fileOpenMsg->clear();
}

void KXEUserPictureProperty::openComponentList()
{
    // The connection joins signal to signal, so a request for the list goes out as this dialog's
    // own getCptList and the answer returns through the reference argument.
    chooseComponentEntry(
        &m_componentDialog,
        [this](KXECptAssignDialog* dialog) {
            connect(dialog, &KXECptAssignDialog::getCptList, this, &KXEUserPictureProperty::getCptList);
        },
        pushButtonLinkCompEditor);
}
