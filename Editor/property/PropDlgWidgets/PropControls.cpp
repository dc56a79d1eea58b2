/*
 * Provides the controls a property dialog binds to parameters: check boxes, combo box, radio
 * groups, checkable group boxes, line edits, a picture, and a channel switcher. For the controls a
 * user can operate, setBoundValue records the incoming value in m_lastValue and shows it, while a
 * user's change arrives in valueChange, which drops it when it equals m_lastValue and otherwise
 * hands it to reportToPropDlg. The message variants put a confirmation in front of that report.
 * The line edits have no such report here; they keep a number and a text apart and build what is
 * shown from them, the unit mode and the suffix. The channel widgets are bound to no value and
 * merely switch stacked pages.
 */
#include "PropControls.h"

#include "EmbeddedImages.h"
#include "GuardedRun.h"
#include "MyMessageBox.h"
#include "PropReport.h"
#include "PropValueText.h"

#include <QAbstractButton>
#include <QBitmap>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QPixmapCache>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int warningIcon = 2;

// The index counts from 0: 0 gives "CH A" and 7 gives "CH H".
QString channelName(int index)
{
    return QStringLiteral("CH %1").arg(QChar(QLatin1Char('A').unicode() + index));
}

// A black triangle seven rows high and four pixels wide at its base, in a
// 7 x 9 picture whose last two rows stay empty.
QPixmap arrowPicture(bool pointsLeft)
{
    QImage image(7, 9, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so it has to be cleared before the triangle is set
    // pixel by pixel.
    image.fill(Qt::transparent);
    for (int row = 0; row < 7; ++row) {
        // The width runs 1, 2, 3, 4, 3, 2, 1 down the rows, widest at row 3.
        const int width = 4 - std::abs(row - 3);
        for (int i = 0; i < width; ++i) {
            // The left arrow is aligned to its flat edge at x = 4: row 0 sets only x = 4, row 3
            // sets x = 1 to 4. The right arrow starts each row at its flat edge x = 2 and has its
            // tip at x = 5.
            const int x = pointsLeft ? 1 + (4 - width) + i : 2 + i;
            image.setPixel(x, row, qRgba(0, 0, 0, 255));
        }
    }
    return QPixmap::fromImage(image);
}

// A name without a picture only logs a warning; the null image is still returned, so callers must
// cope with a size of 0 x 0.
QImage loadPicture(const QString& name)
{
    const QImage image = lookupImage(name);
    if (image.isNull())
        qWarning("ASSERT: \"%s\" in %s (%d)", "pix.isNull() == false", __FILE__, __LINE__);
    return image;
}

// A null name leaves the object name untouched, which lets constructors pass their name argument
// on unchecked.
void setNamed(QObject* object, const char* name)
{
    if (name)
        object->setObjectName(QString::fromLatin1(name));
}

} // namespace

// Blocks until the message is answered. Only Yes gives true; No is the default button, and
// whatever else ends the box counts as a refusal.
bool askPropConfirmation(QWidget* parent, const QString& message)
{
    GuardedRun<MyMessageBox> run(
        new MyMessageBox(parent, message, warningIcon, MyButton::Yes, MyButton::No | MyButton::Default, 0));
    return run.exec() == MyButton::Yes;
}

// ---- check boxes -----------------------------------------------------------------------------------------

CBaseCheckBox::CBaseCheckBox(QWidget* parent, const char* name) : QCheckBox(parent)
{
    setNamed(this, name);
    connect(this, &QCheckBox::toggled, this, &CBaseCheckBox::valueChange);
}

CBaseCheckBox::CBaseCheckBox(const QString& text, QWidget* parent, const char* name) : QCheckBox(text, parent)
{
    setNamed(this, name);
    connect(this, &QCheckBox::toggled, this, &CBaseCheckBox::valueChange);
}

CBaseCheckBox::~CBaseCheckBox() = default;

// Any value other than 0 checks the box. m_lastValue must be set before setChecked, because
// toggled fires inside that call and valueChange would otherwise report the dialog's own update as
// a user change.
void CBaseCheckBox::setBoundValue(int value)
{
    m_lastValue = value != 0;
    setChecked(m_lastValue);
}

// Runs on each toggle, whether it comes from the user or from setBoundValue; the comparison tells
// the two apart. m_lastValue is not changed here, so it goes on holding the bound value.
void CBaseCheckBox::valueChange(bool on)
{
    if (on == m_lastValue)
        return;
    reportToPropDlg(this, on ? 1 : 0, true);
}

CMsgCheckBox::CMsgCheckBox(QWidget* parent, const char* name) : CBaseCheckBox(parent, name) {}

CMsgCheckBox::CMsgCheckBox(const QString& text, QWidget* parent, const char* name) : CBaseCheckBox(text, parent, name)
{
}

CMsgCheckBox::~CMsgCheckBox() = default;

// Asks only when the box is being switched on; switching off goes straight to the base class.
void CMsgCheckBox::valueChange(bool on)
{
    if (on == m_lastValue)
        return;
    if (on && !askPropConfirmation(this, m_message)) {
        // A refused change takes the check mark back. The toggle this causes finds false equal to
        // m_lastValue, so nothing is reported and no second question appears.
        setBoundValue(0);
        return;
    }
    CBaseCheckBox::valueChange(on);
}

// ---- combo box -------------------------------------------------------------------------------------------

CBaseComboBox::CBaseComboBox(QWidget* parent) : CBaseComboBox(false, parent) {}

CBaseComboBox::CBaseComboBox(bool editable, QWidget* parent, const char* name) : QComboBox(parent)
{
    setNamed(this, name);
    setEditable(editable);
    // QComboBox emits activated only when the user picks an entry, even the current one, so
    // setCurrentIndex in setBoundValue does not lead to valueChange.
    connect(this, &QComboBox::activated, this, &CBaseComboBox::valueChange);
}

CBaseComboBox::~CBaseComboBox() = default;

void CBaseComboBox::setBoundValue(int index)
{
    m_lastValue = index;
    setCurrentIndex(index);
}

void CBaseComboBox::valueChange(int index)
{
    if (index == m_lastValue)
        return;
    reportToPropDlg(this, index, true);
}

// ---- button group --------------------------------------------------------------------------------------

CBaseButtonGroup::CBaseButtonGroup(QWidget* parent)
    : QGroupBox(parent), m_group(new QButtonGroup(this)), m_strips(1), m_orientation(Qt::Vertical)
{
    connect(m_group, &QButtonGroup::idClicked, this, &CBaseButtonGroup::valueChange);
}

CBaseButtonGroup::CBaseButtonGroup(int strips, Qt::Orientation orientation, QWidget* parent, const char* name)
    : QGroupBox(parent), m_group(new QButtonGroup(this)), m_layout(new QGridLayout(this)),
      m_strips(std::max(strips, 1)), m_orientation(orientation)
{
    setNamed(this, name);
    connect(m_group, &QButtonGroup::idClicked, this, &CBaseButtonGroup::valueChange);
}

CBaseButtonGroup::~CBaseButtonGroup() = default;

// Adds a button once; null and buttons already in the group are ignored, so collectButtons may run
// repeatedly. A negative id is replaced by the number of buttons so far, as QButtonGroup would
// otherwise assign negative ids itself.
void CBaseButtonGroup::insert(QAbstractButton* button, int id)
{
    if (!button || m_group->buttons().contains(button))
        return;
    const int n = int(m_group->buttons().size());
    m_group->addButton(button, id < 0 ? n : id);
    if (m_layout && button->parentWidget() == this) {
        // Horizontal fills row by row with m_strips columns, vertical column by column with
        // m_strips rows. With two strips the sixth button (n = 5) goes to row 2, column 1 when
        // horizontal and to row 1, column 2 when vertical.
        const int row = m_orientation == Qt::Horizontal ? n / m_strips : n % m_strips;
        const int column = m_orientation == Qt::Horizontal ? n % m_strips : n / m_strips;
        m_layout->addWidget(button, row, column);
    }
}

// Takes in radio buttons at any depth below the box. The methods that look buttons up by id call
// this first, so they also work before the group has been polished.
void CBaseButtonGroup::collectButtons()
{
    for (QRadioButton* radio : findChildren<QRadioButton*>())
        insert(radio);
}

QButtonGroup* CBaseButtonGroup::buttons()
{
    collectButtons();
    return m_group;
}

bool CBaseButtonGroup::event(QEvent* event)
{
    // A child is a whole radio button only once it is polished; the group
    // is polished before it is first shown.
    if (event->type() == QEvent::ChildPolished || event->type() == QEvent::Polish)
        collectButtons();
    return QGroupBox::event(event);
}

// An id without a button still becomes m_lastValue, but the checked button stays as it was.
// Checking a button from code does not emit idClicked, so nothing is reported.
void CBaseButtonGroup::setBoundValue(int id)
{
    collectButtons();
    m_lastValue = id;
    if (QAbstractButton* button = m_group->button(id))
        button->setChecked(true);
}

// Shows no choice at all while remembering `value`. Since a click on the button with that id would
// be dropped by valueChange, pass an id no button has: with buttons 0 and 1, a value of 2 lets
// either click be reported.
void CBaseButtonGroup::clearButtons(int value)
{
    collectButtons();
    m_lastValue = value;
    const QList<QRadioButton*> radios = findChildren<QRadioButton*>();
    // An exclusive group keeps one button checked: lift that while clearing.
    m_group->setExclusive(false);
    for (QRadioButton* radio : radios) {
        radio->setAutoExclusive(false);
        radio->setChecked(false);
        radio->setAutoExclusive(true);
    }
    m_group->setExclusive(true);
}

// Switches the radio buttons only; the box itself and its other children keep their state.
// QWidget::setEnabled is not virtual, so a call through a QWidget pointer does not come here.
void CBaseButtonGroup::setEnabled(bool on)
{
    for (QRadioButton* radio : findChildren<QRadioButton*>())
        radio->setEnabled(on);
}

void CBaseButtonGroup::valueChange(int id)
{
    if (id == m_lastValue)
        return;
    reportToPropDlg(this, id);
}

// ---- group boxes ---------------------------------------------------------------------------------------

CBaseGroupBox::CBaseGroupBox(QWidget* parent, const char* name) : QGroupBox(parent)
{
    setNamed(this, name);
    setCheckable(true);
    // setCheckable(true) leaves a group box checked, so it is unchecked explicitly, and before the
    // connection is made so that this toggle does not reach valueChange.
    setChecked(false);
    connect(this, &QGroupBox::toggled, this, &CBaseGroupBox::valueChange);
}

// The strip count and orientation are accepted but have no effect.
CBaseGroupBox::CBaseGroupBox(int, Qt::Orientation, QWidget* parent, const char* name) : CBaseGroupBox(parent, name) {}

CBaseGroupBox::~CBaseGroupBox() = default;

void CBaseGroupBox::setBoundValue(int value)
{
    m_lastValue = value != 0;
    setChecked(m_lastValue);
}

void CBaseGroupBox::valueChange(bool on)
{
    if (on == m_lastValue)
        return;
    reportToPropDlg(this, on ? 1 : 0);
}

CMsgGroupBox::CMsgGroupBox(int strips, Qt::Orientation orientation, QWidget* parent, const char* name)
    : CBaseGroupBox(strips, orientation, parent, name)
{
}

CMsgGroupBox::~CMsgGroupBox() = default;

// Works like CMsgCheckBox::valueChange: only switching on needs consent, and a refusal unchecks
// the box without a report.
void CMsgGroupBox::valueChange(bool on)
{
    if (on == m_lastValue)
        return;
    if (on && !askPropConfirmation(this, m_message)) {
        setBoundValue(0);
        return;
    }
    CBaseGroupBox::valueChange(on);
}

// ---- line edits ----------------------------------------------------------------------------------------

CBaseLineEdit::CBaseLineEdit(QWidget* parent, const char* name) : QLineEdit(parent)
{
    setNamed(this, name);
}

CBaseLineEdit::~CBaseLineEdit() = default;

// Stores the number and signals it, but leaves the shown text alone; that arrives through
// setValueText.
void CBaseLineEdit::setBoundValue(int value)
{
    m_value = value;
    emit updateCurrentValue();
}

void CBaseLineEdit::setValueText(const QString& text)
{
    m_valueText = text;
    updateText();
}

void CBaseLineEdit::setSuffix(const QString& suffix)
{
    m_suffix = suffix;
    updateText();
}

// While m_enabledLock is set the request is dropped, for enabling and disabling alike, and is not
// made up for later.
void CBaseLineEdit::setEnabled(bool on)
{
    if (!m_enabledLock)
        QLineEdit::setEnabled(on);
}

void CBaseLineEdit::updateText()
{
    showText(PropText::withInfinitySign(m_valueText));
}

// The suffix is added only to the shown text. m_valueText stays without it, so a new suffix
// replaces the old one instead of being appended to it.
void CBaseLineEdit::showText(const QString& text)
{
    setText(m_suffix.isEmpty() ? text : text + m_suffix);
}

CFreqLineEdit::~CFreqLineEdit() = default;

void CFreqLineEdit::setCompanion(QWidget* companion)
{
    m_companion = companion;
    updateCompanion();
}

// The base class goes first because it may refuse the change; the companion then copies the state
// that really resulted, not `on`.
void CFreqLineEdit::setEnabled(bool on)
{
    CBaseLineEdit::setEnabled(on);
    updateCompanion();
}

void CFreqLineEdit::updateCompanion()
{
    if (!m_companion)
        return;
    m_companion->setEnabled(isEnabled());
    // isHidden() is used because isVisible() is also false while a parent has not been shown yet,
    // which would hide the companion explicitly during set-up.
    m_companion->setVisible(!isHidden());
}

CDBFSLineEdit::~CDBFSLineEdit() = default;

// The text is rebuilt here because unit modes 0 and 1 compute it from the number. Unlike the base
// class, this emits no updateCurrentValue.
void CDBFSLineEdit::setBoundValue(int value)
{
    m_value = value;
    updateText();
}

void CDBFSLineEdit::setUnitMode(int mode)
{
    if (mode == m_unitMode)
        return;
    // The mode has to be stored before setSuffix, which rebuilds the text. For a mode without a
    // suffix the old suffix and the old text stay.
    m_unitMode = mode;
    if (const auto suffix = PropText::unitSuffix(PropText::LevelUnits::DBfs, mode))
        setSuffix(*suffix);
}

// Does not redraw: new limits show only at the next text update, so set them before the value.
void CDBFSLineEdit::setRangeLimits(int min, int max)
{
    m_min = min;
    m_max = max;
}

// As an offset, `value` shifts the converted text and the bound value is kept; otherwise it
// replaces the bound value and the offset is kept.
void CDBFSLineEdit::setOffsetOrValue(int value, bool asOffset)
{
    if (!asOffset) {
        setBoundValue(value);
        return;
    }
    m_offset = value;
    updateText();
}

void CDBFSLineEdit::updateText()
{
    const PropText::Range range{m_min, m_max};
    // Compared with the raw text, before withInfinitySign is applied. Minus infinity cannot be
    // converted from the number, so mode 0 shows "0" and mode 1 shows the text itself.
    const bool infinite = m_valueText == QLatin1String("-INFINITY");
    QString text;
    switch (m_unitMode) {
    case 0:
        text = infinite ? QStringLiteral("0") : PropText::dbfsVoltsText(m_value, range, m_offset);
        break;
    case 1:
        text = infinite ? PropText::withInfinitySign(m_valueText) : PropText::dbfsDbuText(m_value, range, m_offset);
        break;
    case 2:
        text = PropText::withInfinitySign(m_valueText);
        break;
    // An unknown mode leaves the text empty, so at most the suffix is shown.
    default:
        break;
    }
    showText(text);
}

CVLineEdit::~CVLineEdit() = default;

// The text is rebuilt before the signal, so a slot reading the edit finds the new text.
void CVLineEdit::setBoundValue(int value)
{
    m_value = value;
    updateText();
    emit updateCurrentValue();
}

void CVLineEdit::setUnitMode(int mode)
{
    if (mode == m_unitMode)
        return;
    m_unitMode = mode;
    if (const auto suffix = PropText::unitSuffix(PropText::LevelUnits::Volts, mode))
        setSuffix(*suffix);
}

void CVLineEdit::setRangeLimits(int min, int max)
{
    m_min = min;
    m_max = max;
}

void CVLineEdit::updateText()
{
    QString text;
    if (m_unitMode == 0) {
        text = m_valueText;
    } else if (m_unitMode == 1) {
        // The lower limit is not converted: at m_min the edit shows minus infinity if
        // m_infinityAtMin is set, otherwise the bound text. With m_min = 0, value 1 is already
        // converted by voltDbuText.
        if (m_value != m_min)
            text = PropText::voltDbuText(m_value, {m_min, m_max});
        else if (m_infinityAtMin)
            text = PropText::withInfinitySign(QStringLiteral("-INFINITY"));
        else
            text = PropText::withInfinitySign(m_valueText);
    }
    showText(text);
}

// ---- picture ---------------------------------------------------------------------------------------------

CPixmapValue::CPixmapValue(QWidget* parent, const char* name) : QWidget(parent)
{
    setNamed(this, name);
}

CPixmapValue::~CPixmapValue() = default;

// Only the name is stored; a later call for the same value replaces it. With `fit` the widget also
// grows to hold the picture but never shrinks: a 20 x 20 widget given a 16 x 32 picture becomes 20
// x 32, which is then its minimum size too.
bool CPixmapValue::addPixmap(int value, const QString& name, bool fit)
{
    m_pixmaps[value] = name;
    if (fit) {
        const QImage picture = loadPicture(name);
        const QSize size(std::max(width(), picture.width()), std::max(height(), picture.height()));
        resize(size);
        setMinimumSize(size);
    }
    return fit;
}

void CPixmapValue::setBoundValue(int value)
{
    if (value == m_value)
        return;
    m_value = value;
    update();
}

void CPixmapValue::paintEvent(QPaintEvent* event)
{
    // A value without a picture paints nothing.
    const QString name = m_pixmaps.value(m_value);
    if (name.isEmpty())
        return;
    QPixmap picture;
    // The cache is shared by the whole application and may drop entries at any time, so a miss
    // just loads the picture again.
    if (!QPixmapCache::find(name, &picture)) {
        picture = QPixmap::fromImage(loadPicture(name));
        QPixmapCache::insert(name, picture);
    }
    // The buffer is filled with the parent's background colour, so the area around the picture
    // blends in with its surroundings.
    const QWidget* source = parentWidget() ? parentWidget() : this;
    QPixmap buffer(size());
    buffer.fill(source->palette().color(source->backgroundRole()));
    {
        QPainter painter(&buffer);
        painter.setClipRegion(event->region());
        // Centres the picture: 16 pixels in a width of 20 start at x = 2. A larger picture gets a
        // negative offset and is cropped on both sides.
        painter.drawPixmap((width() - picture.width()) / 2, (height() - picture.height()) / 2, picture);
    }
    QPainter screen(this);
    screen.setClipRegion(event->region());
    screen.drawPixmap(0, 0, buffer);
}

// ---- channel widgets -----------------------------------------------------------------------------------

CChannelShift::CChannelShift(int count, QWidget* parent)
    : QWidget(parent), m_count(std::clamp(count, 1, 8)), m_left(new QToolButton(this)), m_label(new QLabel(this)),
      m_right(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    for (QToolButton* button : {m_left, m_right}) {
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
    }
    m_left->setIcon(arrowPicture(true));
    m_left->setIconSize(QSize(7, 9));
    m_right->setIcon(arrowPicture(false));
    m_right->setIconSize(QSize(7, 9));
    m_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_left);
    layout->addWidget(m_label);
    layout->addWidget(m_right);
    connect(m_left, &QToolButton::clicked, this, &CChannelShift::leftButtonClicked);
    connect(m_right, &QToolButton::clicked, this, &CChannelShift::rightButtonClicked);
    showCurrent();
}

CChannelShift::~CChannelShift() = default;

QString CChannelShift::currentText() const
{
    return m_label->text();
}

void CChannelShift::showCurrent()
{
    m_label->setText(channelName(m_current));
}

// Steps back with wrap-around: of four channels, 0 is followed by 3. The label is updated before
// the signal, so slots reading currentText get the new channel. With a single channel the signal
// still comes, with 0 again.
void CChannelShift::leftButtonClicked()
{
    m_current = m_current == 0 ? m_count - 1 : m_current - 1;
    showCurrent();
    emit channelChanged(m_current);
}

void CChannelShift::rightButtonClicked()
{
    m_current = m_current + 1 == m_count ? 0 : m_current + 1;
    showCurrent();
    emit channelChanged(m_current);
}

CChannelGroupBox::CChannelGroupBox(int count, QWidget* parent, const char* name)
    : QWidget(parent), m_shift(nullptr), m_box(new QGroupBox(QStringLiteral(" "), this)), m_stack(nullptr)
{
    setNamed(this, name);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_box);
    auto* inner = new QVBoxLayout(m_box);
    inner->setAlignment(Qt::AlignTop);
    m_stack = new QStackedWidget(m_box);
    inner->addWidget(m_stack);
    m_shift = new CChannelShift(count, this);
    // The switcher belongs to no layout; it lies at a fixed place over the title line of the box,
    // which the one-space title keeps free, and is raised so that the box does not cover it.
    m_shift->setGeometry(10, 0, 70, 16);
    m_shift->raise();
    m_shift->show();
    connect(m_shift, &CChannelShift::channelChanged, this, &CChannelGroupBox::raisePage);
}

CChannelGroupBox::~CChannelGroupBox() = default;

// The stack takes ownership of the page and shows the first one added. Ids must match the indices
// CChannelShift emits, from 0 to count - 1.
void CChannelGroupBox::addPage(QWidget* page, int id)
{
    m_stack->addWidget(page);
    m_pages.insert(id, page);
}

// An id without a page leaves the current page showing, although the switcher's label has already
// moved on.
void CChannelGroupBox::raisePage(int id)
{
    if (QWidget* page = m_pages.value(id))
        m_stack->setCurrentWidget(page);
}
