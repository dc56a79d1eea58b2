/*
 * Turns a panel path into a filled window in two passes. readPanelLayout() splits the path; when
 * it yields no layout, generatePanel() just shows the panel. Otherwise the first pass reads the
 * amplifiers named and puts a cell with the form size from FormSizeCache into a PanelGrid, and the
 * second builds a temporary view per cell and pastes its contents into the panel. Column widths
 * and row heights depend on all cells, so placing has to wait until the grid is complete. Edit
 * mode, undo recording and the current editor are changed for the build and set again at its end.
 */
#include "PanelBuilder.h"

#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXEditorMngCore.h"
#include "MyProgressDialog.h"
#include "UiWriter.h"
#include "WidgetFactory.h"
#include "WidgetMng.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QScrollArea>

namespace {

const QPoint cellSpacing(6, 6);

// Text that is no decimal number counts as 0, so a column text such as "x" fails the check for
// columns above 0 in readPanelLayout(), while an unreadable top acts like a top of 0.
int decimal(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

// The simple-view folder the form set names. The system view's description
// carries it in upper case; where file names tell cases apart, the folder
// keeps the case it was made with. The name itself when no folder matches.
QString formSetFolder(const QString& formSet)
{
    const QStringList folders = QDir(CWidgetMng::shippedFormFolder() + QStringLiteral("AmpSimple"))
                                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The exact match goes first: with "Abc" and "ABC" side by side, the caseless loop below could
    // return the wrong one of the two.
    if (folders.contains(formSet))
        return formSet;
    for (const QString& folder : folders) {
        if (folder.compare(formSet, Qt::CaseInsensitive) == 0)
            return folder;
    }
    return formSet;
}

} // namespace

bool readPanelLayout(const QString& path, PanelLayout& layout)
{
    layout = PanelLayout();
    layout.items = path.split(QLatin1Char('/'));
    // Six leading items and one device and amplifier pair make 8, the shortest path that names a
    // cell.
    if (layout.items.size() <= 7 || layout.items[4].isEmpty() || layout.items[5].isEmpty())
        return false;
    layout.top = decimal(layout.items[2]);
    layout.formSet = layout.items[3];
    layout.columns = decimal(layout.items[4]);
    layout.rows = decimal(layout.items[5]);
    return layout.columns > 0 && isPlainFileName(layout.formSet);
}

// Even an unsized cell extends the grid: a placeholder at column 2 makes it three columns wide. A
// second cell at the same place replaces the first.
void PanelGrid::put(int column, int row, const PanelCell& cell)
{
    m_cells.insert(key(column, row), cell);
    m_columns = std::max(m_columns, column + 1);
    m_rows = std::max(m_rows, row + 1);
    if (!cell.sized())
        return;
    // A minimum of 0 means that none is set yet. The first sized cell has to assign it, because
    // std::min() against 0 would stay at 0.
    if (m_minWidth <= 0 || m_minHeight <= 0) {
        m_minWidth = cell.width;
        m_minHeight = cell.height;
    } else {
        m_minWidth = std::min(m_minWidth, cell.width);
        m_minHeight = std::min(m_minHeight, cell.height);
    }
}

bool PanelGrid::get(int column, int row, PanelCell& cell) const
{
    const auto it = m_cells.constFind(key(column, row));
    if (it == m_cells.constEnd())
        return false;
    cell = it.value();
    return true;
}

int PanelGrid::columnWidth(int column) const
{
    int width = -1;
    for (int r = 0; r < m_rows; ++r) {
        PanelCell cell;
        if (get(column, r, cell) && cell.sized())
            width = std::max(width, cell.width);
    }
    // m_minWidth is still 0 when the grid holds no sized cell, so such columns take up only their
    // spacing.
    return width < 0 ? m_minWidth : width;
}

int PanelGrid::rowHeight(int row) const
{
    int height = -1;
    for (int c = 0; c < m_columns; ++c) {
        PanelCell cell;
        if (get(c, row, cell) && cell.sized())
            height = std::max(height, cell.height);
    }
    return height < 0 ? m_minHeight : height;
}

// Sums the columns and rows before the cell, each with one gap. With origin (0, 0), spacing 6 and
// columns 100 and 80 wide, column 2 starts at x = 6 + 106 + 86 = 198.
QRect PanelGrid::cellRect(int column, int row, const QPoint& origin, const QPoint& spacing) const
{
    int x = origin.x() + spacing.x();
    for (int k = 0; k < column; ++k)
        x += columnWidth(k) + spacing.x();
    int y = origin.y() + spacing.y();
    for (int k = 0; k < row; ++k)
        y += rowHeight(k) + spacing.y();
    // A QRect made from two points includes both corners, hence the - 1: a cell at x 198 that is
    // 50 wide ends at 247.
    return QRect(QPoint(x, y), QPoint(x + columnWidth(column) - 1, y + rowHeight(row) - 1));
}

QSize PanelGrid::totalSize(const QPoint& origin, const QPoint& spacing) const
{
    // There is a gap on both outer sides as well, so 2 columns have 3 gaps: widths 100 and 80 with
    // spacing 6 give 18 + 180 = 198.
    int width = origin.x() + spacing.x() * (m_columns + 1);
    for (int c = 0; c < m_columns; ++c)
        width += columnWidth(c);
    int height = origin.y() + spacing.y() * (m_rows + 1);
    for (int r = 0; r < m_rows; ++r)
        height += rowHeight(r);
    return QSize(width, height);
}

QSize FormSizeCache::lookup(const QString& formSet, const QString& type)
{
    const QString key = QStringLiteral("%1/%2").arg(formSet, type);
    const auto it = m_sizes.constFind(key);
    if (it != m_sizes.constEnd())
        return it.value();
    QSize size(-1, -1);
    if (isPlainFileName(formSet) && isPlainFileName(type)) {
        const QString file = applicationFolder() + QStringLiteral("/UI/AmpSimple/%1/%2.ui").arg(formSet, type);
        // The form is built without a parent and only to read its size, so it has to be deleted
        // here.
        if (QWidget* form = CWidgetFactory::loadFile(nullptr, file, nullptr, nullptr, nullptr)) {
            size = form->size();
            delete form;
        }
    }
    // A failure is stored too, so a form that cannot be loaded is tried once per cache; its (-1,
    // -1) leaves the cell unsized.
    m_sizes.insert(key, size);
    return size;
}

void generatePanel(CKXEditorMngCore* mng, CWidgetMng* panel, const QString& path)
{
    PanelLayout layout;
    if (!readPanelLayout(path, layout)) {
        panel->showWindow(true);
        return;
    }
    layout.formSet = formSetFolder(layout.formSet);
    const QStringList& items = layout.items;
    // The first pass reports the pair number and the second starts at steps / 2. With 14 items,
    // steps is 8: four pairs count 0 to 3, and a 2 by 2 build then counts 4 to 7.
    const int steps = int(items.size()) - 6;
    MyProgressDialog progress(QStringLiteral("Create CustomControl Panel..."), QString(), steps, nullptr, QString(),
                              true, Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    progress.setWindowTitle(QStringLiteral("Create CustomControl"));
    progress.enableCloseButton(false);
    progress.setValue(0);
    progress.setLabelText(QStringLiteral("Preprocessing..."));
    progress.setMinimumDuration(0);

    // Both values are kept for the end of the build, where the editor is set again and edit mode
    // is left only if it was off before.
    EditorWindow* previous = mng->currentEditor();
    const bool wasEditing = mng->editMode();
    if (!wasEditing)
        mng->setEditMode(true);
    // The build is not an edit the user can take back.
    panel->setUndoRecording(false);

    PanelGrid grid;
    FormSizeCache sizes;
    for (int i = 6; i + 1 < int(items.size()); i += 2) {
        const QString& device = items[i];
        const QString& ampId = items[i + 1];
        if (device.isEmpty() || ampId.isEmpty())
            continue;
        // The place follows from the position in the path, so a skipped pair still uses up its
        // cell. With 3 columns, i = 14 gives n = 4, which is column 1 of row 1.
        const int n = (i - 6) / 2;
        const int column = n % layout.columns;
        const int row = n / layout.columns;
        // A pair of null ids is a gap in the layout: the cell counts towards the grid's extent,
        // but has no amplifier and is passed over in the second pass.
        if (device == QLatin1String(kxNullGuidText) && ampId == QLatin1String(kxNullGuidText)) {
            grid.put(column, row, PanelCell());
            continue;
        }
        // The record is shared with the cell, which keeps it alive for the second pass.
        auto amp = std::make_shared<KXAmpInfo>();
        if (!mng->getAmp(appendPath(device, ampId), amp->record()))
            continue;
        const QSize size = sizes.lookup(layout.formSet, wideToString(amp->record()->desc));
        PanelCell cell;
        cell.width = size.width();
        cell.height = size.height();
        cell.device = device;
        cell.amp = amp;
        grid.put(column, row, cell);
        progress.setValue(n);
    }

    QPoint extent;
    panel->childrenExtent(&extent);
    // With a top other than 0 the grid starts at extent.y(); otherwise it starts at the upper edge
    // of the panel.
    const QPoint origin(0, layout.top != 0 ? extent.y() : 0);
    QSize total = grid.totalSize(origin, cellSpacing);
    // The grid may be narrower than extent.x(), and the form is resized to this total below.
    if (total.width() < extent.x())
        total.setWidth(extent.x());

    for (int r = 0; r < layout.rows; ++r) {
        for (int c = 0; c < layout.columns; ++c) {
            progress.setValue(std::min(steps, layout.columns * r + steps / 2 + c));
            PanelCell cell;
            // Passes over places without a cell, where the pair was empty or its amplifier could
            // not be read, as well as the null placeholders.
            if (!grid.get(c, r, cell) || cell.device.isEmpty() || !cell.amp)
                continue;
            const tagKXAMP& amp = *cell.amp->record();
            const QString viewPath = QStringLiteral("%1/%2/%3").arg(cell.device, guidToString(amp.id), layout.formSet);
            progress.setLabelText(QStringLiteral("Create %1").arg(wideToString(amp.label)));
            CWidgetMng view(mng, viewPath, amp, EDITOR_AMP_SIMPLE);
            if (!view.formWidget())
                continue;
            view.selectAll();
            mng->setCurrentEditor(&view);
            view.copySelection();
            view.pasteInto(grid.cellRect(c, r, origin, cellSpacing).topLeft(), panel);
            panel->clearSelection();
            // The view is destroyed at the end of this iteration, so the manager must stop
            // pointing to it first.
            mng->setCurrentEditor(previous);
        }
    }
    progress.setValue(steps);
    if (QWidget* form = panel->formWidget()) {
        // A panel outside edit mode is held to its form's size.
        form->setMaximumSize(total);
        form->resize(total);
        // The window fits the built form within the screen, as a loaded
        // form's does, and opens clear of the main window at its new size.
        panel->fitWindowToForm();
        WindowPlacement::placeClearOf(panel->window(), WindowPlacement::shownStrip());
        if (layout.top != 0) {
            // Only the first matching color box is stretched to the new width; its height stays.
            for (QObject* object : form->findChildren<QObject*>()) {
                if (!object->inherits("KXEColorBox") || !object->objectName().startsWith(QLatin1String("BtnPanel")))
                    continue;
                if (auto* bar = qobject_cast<QWidget*>(object))
                    bar->resize(total.width(), bar->height());
                break;
            }
        }
    }
    panel->setUndoRecording(true);
    // The built form is in no file yet: marked changed, it is written as the
    // panel closes or the project is saved, and opens again as built.
    panel->setModified(true);
    if (!wasEditing)
        mng->setEditMode(false);
    mng->setCurrentEditor(previous);
    panel->showWindow(true);
}
