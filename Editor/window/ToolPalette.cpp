/*
 * Builds the palette from one table, kTools, where a tool's place fixes its number and its name
 * becomes the button's object name. That name is the link back: a click or a drag looks it up with
 * toolNumber. A click passes through toolButtonClicked, a posted event, customEvent and runTool,
 * which calls the owning window; a drag starts in eventFilter and leaves through startToolDrag.
 * The owner is held by a guarded pointer and tested before use. State flows the other way, from
 * the owner's selection and history and the manager's clipboard check into updateTools.
 */
#include "ToolPalette.h"

#include "CommandHistory.h"
#include "EmbeddedImages.h"
#include "KXEditorMngCore.h"
#include "ToolPaletteDrag.h"
#include "WidgetMng.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// When a tool can be used.
enum class Enable { Always, Undo, Redo, OneSelected, TwoSelected, ThreeSelected, Paste, Never };

// An entry's index in kTools is its number less one. Inserting or moving an entry therefore
// renumbers the tools behind it, and the numbers fixed in runTool, setUndoRedoEnabled, the limits
// below and the window's toolControl table must move with them. Separators have no image.
struct Tool {
    const char* name;
    const char* image;
    Enable enable;
};

constexpr const char* kSeparator = "Separator";

// By number, from 1. "Hoizontal/Center Align" is also the button's object
// name, so it keeps its spelling.
constexpr Tool kTools[CToolPalette::kToolCount] = {
    {"DesignMode Off", "editor_designoff.PNG", Enable::Always},
    {kSeparator, nullptr, Enable::Never},
    {"Undo", "editor_undo.PNG", Enable::Undo},
    {"Redo", "editor_redo.PNG", Enable::Redo},
    {kSeparator, nullptr, Enable::Never},
    {"Cut", "editor_cut.PNG", Enable::OneSelected},
    {"Copy", "editor_copy.PNG", Enable::OneSelected},
    {"Paste", "editor_paste.PNG", Enable::Paste},
    {kSeparator, nullptr, Enable::Never},
    {"Align Left", "editor_layout1.PNG", Enable::TwoSelected},
    {"Hoizontal/Center Align", "editor_layout7.PNG", Enable::TwoSelected},
    {"Align Right", "editor_layout2.PNG", Enable::TwoSelected},
    {"Align To Top", "editor_layout3.PNG", Enable::TwoSelected},
    {"Vertical/Center Align", "editor_layout8.PNG", Enable::TwoSelected},
    {"Align To Bottom", "editor_layout4.PNG", Enable::TwoSelected},
    {"Align Horizontally", "editor_layout5.PNG", Enable::ThreeSelected},
    {"Align Vertically", "editor_layout6.PNG", Enable::ThreeSelected},
    {kSeparator, nullptr, Enable::Never},
    {kSeparator, nullptr, Enable::Never},
    {kSeparator, nullptr, Enable::Never},
    {kSeparator, nullptr, Enable::Never},
    {kSeparator, nullptr, Enable::Never},
    {kSeparator, nullptr, Enable::Never},
    {"Line", "editor_line_btn.png", Enable::Always},
    {"Box", "editor_box.PNG", Enable::Always},
    {"Ellipse", "editor_ellipse.PNG", Enable::Always},
    {"Text", "editor_text.PNG", Enable::Always},
    {"Picture", "editor_pict.PNG", Enable::Always},
    {kSeparator, nullptr, Enable::Never},
    {"Button", "editor_lam_btn.png", Enable::Always},
    {"Knob", "editor_knob_btn.png", Enable::Always},
    {"Slider", "editor_fader_btn.png", Enable::Always},
    {"Edit Box", "editor_editbox_btn.png", Enable::Always},
    {kSeparator, nullptr, Enable::Never},
    {"Scene Recall Button", "editor_r_btn.png", Enable::Always},
    {"Scene Store Button", "editor_s_btn.png", Enable::Always},
    {kSeparator, nullptr, Enable::Never},
    {"Online Button", "editor_ol_btn.png", Enable::Always},
    {"Solo Mode Button", "editor_solo_btn.png", Enable::Always},
    {"Exit Button", "editor_close_btn.png", Enable::Always},
    {kSeparator, nullptr, Enable::Never},
};

// Tools 1 to 23 go to the first row, the rest to the second. Placement tools start at this number
// too.
constexpr int kFirstRowTwoTool = 24;
// Arrangement tools run from 10 to this number; runTool passes the number on to alignSelection
// unchanged.
constexpr int kLastArrangementTool = 17;
// The separators that fill the end of the first row keep their room only.
constexpr int kFirstBlankSeparator = 18;
constexpr int kLastBlankSeparator = 23;

// The number must lie in 1 to kToolCount, as nothing is checked here: 24 reads kTools[23], "Line".
// Callers with a number from outside test the range first, which is why isPlacementTool asks
// isSeparator last.
const Tool& tool(int number)
{
    return kTools[number - 1];
}

bool isSeparator(int number)
{
    return qstrcmp(tool(number).name, kSeparator) == 0;
}

// The tools that place a control; they also drag one out of the palette.
bool isPlacementTool(int number)
{
    return number >= kFirstRowTwoTool && number <= CToolPalette::kToolCount && !isSeparator(number);
}

// buildRows turns these texts back into numbers to find the current step, so apart from "OFF",
// which must stay first, each has to be a plain integer.
const char* const kGridChoices[] = {"OFF", "5", "10", "15", "20"};

// The greyed picture is found by name: "editor_undo.PNG" gives "editor_d_undo.PNG". A new tool
// thus needs both pictures among the embedded images.
QIcon toolIcon(const char* image)
{
    QIcon icon;
    const QString normal = QString::fromLatin1(image);
    QString disabled = normal;
    disabled.replace(QLatin1String("editor_"), QLatin1String("editor_d_"));
    icon.addPixmap(QPixmap::fromImage(embeddedImage(normal)), QIcon::Normal, QIcon::Off);
    icon.addPixmap(QPixmap::fromImage(embeddedImage(disabled)), QIcon::Disabled, QIcon::Off);
    return icon;
}

} // namespace

// ---- separator ------------------------------------------------------------------------------------------

CToolBarSeparator::CToolBarSeparator(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), m_orientation(orientation)
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
}

void CToolBarSeparator::setOrientation(Qt::Orientation orientation)
{
    m_orientation = orientation;
}

QSize CToolBarSeparator::sizeHint() const
{
    // Only the width across the row is asked for. The height is 0 because the row's layout
    // stretches the separator to the row.
    const int extent = style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this);
    return m_orientation == Qt::Horizontal ? QSize(extent, 0) : QSize(0, extent);
}

void CToolBarSeparator::paintEvent(QPaintEvent*)
{
    if (!m_painted)
        return;
    QPainter painter(this);
    const QRect r = rect();
    // The groove is two lines side by side, the left one in the painter's default pen and the
    // right one white. With a width of 6, right() is 5, x is 2 and the lines stand at 1 and 2.
    const int x = (r.left() + r.right()) / 2;
    painter.drawLine(x - 1, r.top(), x - 1, r.bottom());
    painter.setPen(QColor(255, 255, 255));
    painter.drawLine(x, r.top(), x, r.bottom());
}

// ---- palette --------------------------------------------------------------------------------------------

QString CToolPalette::toolName(int number)
{
    return number >= 1 && number <= kToolCount ? QString::fromLatin1(tool(number).name) : QString();
}

// The first match wins, so "Separator" gives 2, the first separator; the buttons' names are unique
// and must stay so.
int CToolPalette::toolNumber(const QString& name)
{
    for (int number = 1; number <= kToolCount; ++number) {
        if (name == QLatin1String(tool(number).name))
            return number;
    }
    return 0;
}

CToolPalette::CToolPalette(QWidget* parent, CWidgetMng* owner, CKXEditorMngCore* manager)
    : QDockWidget(parent), m_owner(owner), m_manager(manager)
{
    // Floating makes the palette a window of its own. applyColours depends on this, as it skips
    // widgets whose window() is not the palette.
    setFloating(true);
    const QColor frame(109, 107, 111);
    const QColor text(153, 255, 255);
    m_colours.setColor(QPalette::Base, QColor(0, 0, 0));
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Light, QPalette::Dark})
        m_colours.setColor(role, frame);
    m_colours.setColor(QPalette::Text, text);
    m_colours.setColor(QPalette::HighlightedText, text);
    m_colours.setBrush(QPalette::Button, QBrush(QColor(152, 157, 254)));

    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    setWindowTitle(tr("Tool Palette"));
    buildRows();
    setWidget(m_box);
    if (parent) {
        const QRect below = parent->frameGeometry();
        move(below.left(), below.bottom());
    }
    // The full pass is needed here: the owner stores its pointer to the palette only after this
    // constructor returns, so an undo and redo state announced through the owner would not arrive
    // yet.
    updateTools(false);
    applyColours();
    // The palette filters its own events, so that eventFilter sees its keys and can pass them to
    // the form.
    installEventFilter(this);
}

CToolPalette::~CToolPalette() = default;

void CToolPalette::buildRows()
{
    m_box = new QWidget(this);
    auto* column = new QVBoxLayout(m_box);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    m_row1 = new QWidget(m_box);
    m_row2 = new QWidget(m_box);
    column->addWidget(m_row1);
    column->addWidget(m_row2);
    auto* row1 = new QHBoxLayout(m_row1);
    auto* row2 = new QHBoxLayout(m_row2);
    for (QHBoxLayout* row : {row1, row2}) {
        row->setContentsMargins(2, 2, 2, 2);
        row->setSpacing(0);
    }
    for (int number = 1; number <= kToolCount; ++number) {
        QWidget* rowWidget = number < kFirstRowTwoTool ? m_row1 : m_row2;
        QHBoxLayout* row = number < kFirstRowTwoTool ? row1 : row2;
        if (isSeparator(number)) {
            auto* separator = new CToolBarSeparator(Qt::Horizontal, rowWidget);
            separator->setPainted(number < kFirstBlankSeparator || number > kLastBlankSeparator);
            row->addWidget(separator);
            continue;
        }
        auto* button = new QToolButton(rowWidget);
        const QString name = QString::fromLatin1(tool(number).name);
        // The object name stays untranslated, because button() and toolNumber() search by it; only
        // the label and the tool tip are translated.
        button->setObjectName(name);
        button->setAutoRaise(true);
        button->setIcon(toolIcon(tool(number).image));
        const QString label = QCoreApplication::translate("CToolPalette", tool(number).name);
        button->setText(label);
        button->setToolTip(label);
        connect(button, &QToolButton::clicked, this, &CToolPalette::toolButtonClicked);
        // The filter lets a mouse move on the button begin a drag.
        button->installEventFilter(this);
        row->addWidget(button);
    }
    auto* label = new QLabel(tr(" Grid : "), m_row2);
    row2->addWidget(label);
    m_grid = new QComboBox(m_row2);
    m_grid->setFocusPolicy(Qt::NoFocus);
    for (const char* choice : kGridChoices)
        m_grid->addItem(QString::fromLatin1(choice));
    // With the grid off the step counts as 1 by 1, which no choice has, so
    // "OFF" stays current.
    const bool on = m_manager && m_manager->gridOn();
    const int stepX = on ? m_manager->gridStepX() : 1;
    const int stepY = on ? m_manager->gridStepY() : 1;
    // Starts at 1 to leave out "OFF". Both steps must equal the choice: 10 by 10 selects index 2,
    // while 10 by 20 matches nothing and leaves "OFF" showing.
    for (int i = 1; i < m_grid->count(); ++i) {
        const int step = m_grid->itemText(i).toInt();
        if (step == stepX && step == stepY)
            m_grid->setCurrentIndex(i);
    }
    // The signal activated comes only from a choice by the user, so setting the index in code does
    // not change the manager's grid.
    if (m_manager)
        connect(m_grid, &QComboBox::activated, m_manager, &CKXEditorMngCore::gridChanged);
    row2->addWidget(m_grid);
}

void CToolPalette::applyColours()
{
    const QList<QWidget*> widgets = findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            combo->setPalette(m_colours);
            continue;
        }
        // What a combo box is made of follows the combo box.
        if (qobject_cast<QComboBox*>(widget->parentWidget()) || widget->window() != this)
            continue;
        // Starts from the widget's own palette, so that the roles not set here keep their colours.
        QPalette colours = widget->palette();
        colours.setColor(QPalette::Window, QColor(153, 153, 153));
        if (qobject_cast<QLabel*>(widget))
            colours.setColor(QPalette::WindowText, QColor(51, 51, 51));
        widget->setPalette(colours);
        // Without this a child widget would not paint its Window colour as its background.
        widget->setAutoFillBackground(true);
    }
}

// The number must be a valid one. The result is null when no button has the name, and callers test
// for that.
QToolButton* CToolPalette::button(int number) const
{
    return findChild<QToolButton*>(QString::fromLatin1(tool(number).name));
}

void CToolPalette::updateTools(bool undoRedoOnly)
{
    if (!m_owner || m_owner->editorKind() != EDITOR_CCPANEL)
        return;
    CommandHistory* history = m_owner->commandHistory();
    // This path sets nothing itself: the history's signal reaches the owner's updateUndoRedo,
    // which calls setUndoRedoEnabled on the palette.
    if (undoRedoOnly) {
        if (history)
            history->emitUndoRedo();
        return;
    }
    // The count is compared with each tool's minimum. With two widgets selected, cut, copy and
    // tools 10 to 15 are on, while 16 and 17, which need three, are off.
    const int selected = int(m_owner->selectedWidgets().size());
    for (int number = 1; number <= kToolCount; ++number) {
        QToolButton* found = isSeparator(number) ? nullptr : button(number);
        if (!found)
            continue;
        bool on = true;
        switch (tool(number).enable) {
        case Enable::Undo:
            on = history && history->isAvailable(true);
            break;
        case Enable::Redo:
            on = history && history->isAvailable(false);
            break;
        case Enable::OneSelected:
            on = selected >= 1;
            break;
        case Enable::TwoSelected:
            on = selected >= 2;
            break;
        case Enable::ThreeSelected:
            on = selected >= 3;
            break;
        case Enable::Paste:
            on = m_manager && m_manager->canPaste();
            break;
        // Always leaves the button on; Never belongs to the separators, which were skipped above.
        case Enable::Always:
        case Enable::Never:
            break;
        }
        found->setEnabled(on);
    }
}

void CToolPalette::setUndoRedoEnabled(bool undoAvailable, bool redoAvailable, const QString&, const QString&)
{
    // 3 and 4 are the places of Undo and Redo in kTools.
    if (QToolButton* undo = button(3))
        undo->setEnabled(undoAvailable);
    if (QToolButton* redo = button(4))
        redo->setEnabled(redoAvailable);
}

void CToolPalette::toolButtonClicked()
{
    QWidget* form = m_owner ? m_owner->formWidget() : nullptr;
    if (!isActiveWindow() || !form || !form->isActiveWindow())
        activateWindow();
    // The button is known only through sender(), so a direct call, without a signal behind it,
    // stops here.
    auto* source = qobject_cast<QWidget*>(sender());
    if (!source)
        return;
    const int number = toolNumber(source->objectName());
    // Undo, tool 3, is posted as event 1033. Posting lets the button finish its click before a
    // tool runs that may take the palette away. The event queue owns the event.
    if (number > 0)
        QCoreApplication::postEvent(this, new QEvent(QEvent::Type(kToolEventBase + number)));
}

void CToolPalette::customEvent(QEvent* event)
{
    // Types below the base are dropped. Zero or a number above the last tool gets through but does
    // nothing, as runTool matches no case and no range for it.
    const int number = int(event->type()) - kToolEventBase;
    if (number < 0)
        return;
    runTool(number);
}

void CToolPalette::runTool(int number)
{
    CWidgetMng* owner = m_owner;
    if (!owner || owner->editorKind() != EDITOR_CCPANEL)
        return;
    CommandHistory* history = owner->commandHistory();
    switch (number) {
    case 1:
        // Leaving edit mode takes this palette away: nothing of it is
        // touched afterwards.
        if (m_manager)
            m_manager->setEditMode(false);
        return;
    case 3:
        if (history)
            history->undo();
        return;
    case 4:
        if (history)
            history->redo();
        return;
    case 6:
        owner->cutSelection();
        return;
    case 7:
        owner->copySelection();
        return;
    case 8:
        owner->pasteClipboard();
        return;
    default:
        break;
    }
    // Separators fall through both tests. The position 0, 0 stands for "no position", which
    // createWidgetWithDefaults turns into its own default of (10, 40). Placing a picture opens a
    // file dialog that may close the window, so nothing may be touched after these calls.
    if (number >= 10 && number <= kLastArrangementTool)
        owner->alignSelection(number);
    else if (isPlacementTool(number))
        owner->createWidgetWithDefaults(number, 0, 0);
}

bool CToolPalette::startToolDrag(QToolButton* pressed)
{
    const int number = toolNumber(pressed->objectName());
    // A name without a tool gives 0 and is refused here. Tool 32, the slider, may be dragged; tool
    // 3, undo, may not, and its mouse move is then handled as usual.
    if (number <= kLastArrangementTool || !isPlacementTool(number))
        return false;
    // The drag runs an event loop of its own, in which the drag object may be deleted; the guarded
    // pointer then reads null and deleteLater is left out.
    const QPointer<CToolPaletteDrag> drag = new CToolPaletteDrag(number, this);
    drag->dragCopy();
    if (drag)
        drag->deleteLater();
    // The mouse release ends the drag and does not reach the button, which would otherwise keep
    // its pressed look.
    pressed->setDown(false);
    return true;
}

bool CToolPalette::eventFilter(QObject* watched, QEvent* event)
{
    // By default a widget gets mouse moves only while a mouse button is held, so a move on a tool
    // button means it is being pulled.
    if (event->type() == QEvent::MouseMove) {
        auto* pressed = qobject_cast<QToolButton*>(watched);
        if (pressed && isAncestorOf(pressed) && startToolDrag(pressed))
            return true;
    }
    // This branch runs for all events of the palette, not just keys. hide() sends events that come
    // back here, and the isHidden test keeps that from repeating. Returning false lets the palette
    // handle the event itself as well.
    if (watched == this && m_owner) {
        if (event->type() == QEvent::KeyPress)
            m_owner->keyPressOnForm(static_cast<QKeyEvent*>(event));
        else if (event->type() == QEvent::KeyRelease)
            m_owner->keyReleaseOnForm(static_cast<QKeyEvent*>(event));
        // A key may have hidden the window; the palette goes with it.
        const QWidget* window = m_owner ? m_owner->window() : nullptr;
        if ((!window || window->isHidden()) && !isHidden())
            hide();
        return false;
    }
    return QDockWidget::eventFilter(watched, event);
}
