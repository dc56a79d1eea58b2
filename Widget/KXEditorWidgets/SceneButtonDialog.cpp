/*
 * Ties a form's widgets to the entries of a property map, for dialogs that add their own way to
 * pick a scene. A subclass calls bindControls first, since the widgets are reached through
 * m_controls, which holds null pointers until then. fillControls carries values from the map to
 * the widgets, and the slots carry edits back under the same keys. finishControls lays the form
 * out, which matters to fitSceneButton because its cut depends on the scene button's current
 * width.
 */
#include "SceneButtonDialog.h"

#include "ParameterTextProperty.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>

#include <array>

namespace {

// The horizontal flags of the alignment choices, in item order.
constexpr std::array<int, 3> kAlignChoices = {1, 4, 2};
constexpr int kVerticalFlags = 0x70;

// The way back from kAlignChoices, so the two must change together: 4 is item 1 and 2 is item 2.
// The vertical bits are masked off first, so 0x24 gives 1. Other horizontal values, such as 0 or
// 8, fall to item 0.
int alignmentChoice(int flags)
{
    switch (flags & 15) {
    case 4:
        return 1;
    case 2:
        return 2;
    default:
        return 0;
    }
}

} // namespace

SceneButtonDialog::SceneButtonDialog(QWidget* parent, Qt::WindowFlags flags) : PropertyMapDialog(parent, flags) {}

void SceneButtonDialog::bindControls(const Controls& controls)
{
    m_controls = controls;
    const Controls& c = m_controls;
    setUpPropertyButtons(this, c.ok, c.cancel);
    // valueChanged, textChanged and toggled are emitted also when code changes the value, so
    // fillControls runs these slots too wherever it alters a widget.
    connect(c.width, &QSpinBox::valueChanged, this, &SceneButtonDialog::widthChanged);
    connect(c.height, &QSpinBox::valueChanged, this, &SceneButtonDialog::heightChanged);
    connect(c.offText, &QLineEdit::textChanged, this, &SceneButtonDialog::offTextChanged);
    connect(c.editMark, &QGroupBox::toggled, this, &SceneButtonDialog::editIndicatorChanged);
    connect(c.editMarkText, &QLineEdit::textChanged, this, &SceneButtonDialog::indicatorTextChanged);
    connect(c.font, &QPushButton::clicked, this, &SceneButtonDialog::openTextFontDlg);
    connect(c.offColor, &QPushButton::clicked, this, &SceneButtonDialog::openOffColorDlg);
    connect(c.onColor, &QPushButton::clicked, this, &SceneButtonDialog::openOnColorDlg);
    connect(c.scene, &QPushButton::clicked, this, &SceneButtonDialog::openSceneList);
    // activated comes from a user's choice, not from setCurrentIndex, so filling the combo does
    // not run alignmentChanged.
    connect(c.alignment, &QComboBox::activated, this, &SceneButtonDialog::alignmentChanged);

    c.alignment->setIconSize(QSize(24, 11));
    // The form must have put the items into the combo before this loop, in the order of
    // kAlignChoices.
    for (int i = 0; i < c.alignment->count(); ++i)
        c.alignment->setItemIcon(i, QIcon(QPixmap::fromImage(KXEParameterTextProperty::alignHPicture(i))));
}

void SceneButtonDialog::finishControls()
{
    if (layout())
        layout()->activate();
}

void SceneButtonDialog::relayToOpener(const char* signature)
{
    QObject* opener = parent();
    // indexOfSignal compares normalized text, so "f( int )" has to become "f(int)" first.
    const QByteArray normalized = QMetaObject::normalizedSignature(signature);
    // metaObject() is virtual: a subclass's signal is found from the subclass's constructor body
    // onwards, but not while this base class is being constructed.
    const int own = metaObject()->indexOfSignal(normalized.constData());
    const int theirs = opener ? opener->metaObject()->indexOfSignal(normalized.constData()) : -1;
    // The opener is known here just as a QObject, hence the connection by method index. If either
    // side lacks the signal, no connection is made and no error is raised.
    if (own >= 0 && theirs >= 0)
        connect(this, metaObject()->method(own), opener, opener->metaObject()->method(theirs));
}

void SceneButtonDialog::fillControls(const PropertyMap& map)
{
    const Controls& c = m_controls;
    // A key the map lacks leaves its widget as it was. The font and the scene are not filled in
    // here.
    const auto entry = [&map](const char* key) { return map.constFind(QLatin1String(key)); };
    if (auto it = entry("width"); it != map.cend())
        c.width->setValue(it->value.toInt());
    if (auto it = entry("height"); it != map.cend())
        c.height->setValue(it->value.toInt());
    if (auto it = entry("offText"); it != map.cend())
        c.offText->setText(it->value.toString());
    if (auto it = entry("editMark"); it != map.cend())
        c.editMark->setChecked(it->value.toBool());
    if (auto it = entry("editMarkText"); it != map.cend())
        c.editMarkText->setText(it->value.toString());
    if (auto it = entry("titleAlign"); it != map.cend())
        c.alignment->setCurrentIndex(alignmentChoice(it->value.toInt()));
    if (auto it = entry("offButtonColor"); it != map.cend())
        setColorButtonIcon(c.offColor, it->value.value<QColor>());
    if (auto it = entry("onButtonColor"); it != map.cend())
        setColorButtonIcon(c.onColor, it->value.value<QColor>());
}

QString SceneButtonDialog::fitSceneButton(const QString& text) const
{
    const QPushButton* button = m_controls.scene;
    const QFontMetrics metrics(button->font());
    const int room = button->width();
    if (metrics.horizontalAdvance(text) <= room)
        return text;
    const QString ellipsis = QStringLiteral(" ...");
    // Grows the cut until it and the ellipsis are too wide. If 12 characters are the first count
    // that does not fit, the result is the first 7 followed by the ellipsis.
    int count = 1;
    while (count < text.size() && metrics.horizontalAdvance(text.left(count) + ellipsis) <= room)
        ++count;
    // Five characters back from the first cut that no longer fits.
    return count - 5 > 0 ? text.left(count - 5) + ellipsis : text;
}

void SceneButtonDialog::showChosenScene(const QString& text)
{
    m_controls.scene->setText(text);
    makeFontBold(m_controls.sceneLabel);
}

GUID mapGuid(const PropertyMap& map, const char* key)
{
    return guidOrNull(map.value(QLatin1String(key)).value.toString());
}

void SceneButtonDialog::storeSceneEntry(const char* key, const QVariant& value)
{
    // No label is passed, because showChosenScene turns the scene label bold on its own.
    recordChange(QLatin1String(key), value, nullptr);
}

void SceneButtonDialog::widthChanged()
{
    recordChange(QStringLiteral("width"), m_controls.width->value(), m_controls.widthLabel);
}

void SceneButtonDialog::heightChanged()
{
    recordChange(QStringLiteral("height"), m_controls.height->value(), m_controls.heightLabel);
}

void SceneButtonDialog::offTextChanged()
{
    // The key has to be the one KXESceneRecallButton::applySceneEntries takes, or the edit never
    // reaches the button.
    recordChange(QStringLiteral("offText"), m_controls.offText->text(), m_controls.offTextLabel);
}

void SceneButtonDialog::editIndicatorChanged()
{
    // The label inside stays bold only when its own text was changed before;
    // the line edit is never marked.
    recordGroupChange(QStringLiteral("editMark"), m_controls.editMark,
                      {m_controls.editMarkLabel, m_controls.editMarkText});
}

void SceneButtonDialog::indicatorTextChanged()
{
    recordChange(QStringLiteral("editMarkText"), m_controls.editMarkText->text(), m_controls.editMarkLabel);
}

void SceneButtonDialog::openTextFontDlg()
{
    chooseFontEntry(QStringLiteral("font"), m_controls.font);
}

void SceneButtonDialog::alignmentChanged()
{
    const QString key = QStringLiteral("titleAlign");
    // The new value is built from the old one, so without an entry in the map there is nothing to
    // combine.
    if (!pMap || !pMap->contains(key))
        return;
    const int index = m_controls.alignment->currentIndex();
    // An index outside the table, such as -1 for no current item, counts as the first choice, 1.
    const int horizontal = index >= 0 && index < int(kAlignChoices.size()) ? kAlignChoices[std::size_t(index)] : 1;
    const int old = pMap->value(key).value.toInt();
    // With an old value of 0x24 and item 2 chosen, 0x20 is kept and 2 is added, which gives 0x22.
    recordChange(key, (old & kVerticalFlags) | horizontal, m_controls.alignmentLabel);
}

void SceneButtonDialog::openOffColorDlg()
{
    chooseColorEntry(QStringLiteral("offButtonColor"), m_controls.offColor, m_controls.offColorLabel);
}

void SceneButtonDialog::openOnColorDlg()
{
    chooseColorEntry(QStringLiteral("onButtonColor"), m_controls.onColor, m_controls.onColorLabel);
}
