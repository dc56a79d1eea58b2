/*
 * Checks whether the contents of the copy buffer may go to a set of target devices or amps, and
 * shows in a table what each target would receive. setup must succeed first, since it obtains the
 * document interfaces and the translator that the later steps use; prepare then takes the target
 * paths, validates them and builds the preview. Validation and preview each read the copy buffer
 * anew, so refreshPreview can rebuild the table by itself. Target records come from the document,
 * while series and column layout come from device description files. Series and state images are
 * cached in the dialog across rebuilds.
 */
#include "PasteDlg.h"

#include "AppDocAccess.h"
#include "CopyCtrManager.h"
#include "DevDesc.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "MyProgressDialog.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

namespace {

const QSize pasteFormSize(581, 354);
// Zero-based index into a description's device key: the series is its sixth part.
constexpr int pasteSeriesPart = 5;
// The current-state part that carries a target's current scene.
constexpr DWORD currentScenePart = 0x10;
// A scene with either of these bits set is passed over by the current scene check.
constexpr DWORD sceneLockFlags = 0x1 | 0x10000;
// Both the text shown for "not copied" and the marker appendTextCell looks for when it replaces a
// cell's text, so the two uses must stay the same string.
const QString noMark = QStringLiteral("---");

QString scenesTitle()
{
    return QStringLiteral("Scenes");
}

// A target path is a device GUID followed by an amp GUID. An empty or null second part means the
// device itself is the target.
bool isAmpTarget(const QString& path)
{
    const QString amp = pathPart(path, 1);
    return !amp.isEmpty() && amp != QLatin1String(kxNullGuidText);
}

} // namespace

PasteDlg::PasteDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    // The form has to be set up before init, which already clears its label and table.
    setUpForm(pasteFormSize);
    init();
}

PasteDlg::~PasteDlg()
{
    // Runs while the members still exist, so copyManager goes before the interfaces whose raw
    // pointers prepare gave it.
    cleanup();
}

void PasteDlg::init()
{
    loadCheckImage();
    clearPreview();
}

void PasteDlg::cleanup()
{
    copyManager.reset();
    delete progress;
    delete timer;
    timer = nullptr;
}

void PasteDlg::loadCheckImage()
{
    checkImage = QPixmap(applicationFolder() + QStringLiteral("/image/check.png"));
    mode = 0;
}

// Dropping the columns also drops their header items, so columnTitled finds nothing from an
// earlier preview and the columns are built afresh.
void PasteDlg::clearPreview()
{
    textLabelMessage->clear();
    tablePaste->setColumnCount(0);
    tablePaste->setRowCount(0);
}

// False when the host is null, lacks one of the two interfaces or yields no translator. The
// compatibility table is stored only after all of these succeed, while the old interfaces are
// released before the new ones are requested.
bool PasteDlg::setup(IUnknown* host, const QMap<QString, QStringList>& table)
{
    if (!host)
        return false;
    eventList.reset();
    clientServices.reset();
    if (FAILED(host->QueryInterface(kxIidOf<IKXEventList>(), eventList.putVoid()))
        || FAILED(host->QueryInterface(kxIidOf<IKXClientServices>(), clientServices.putVoid())))
        return false;
    if (FAILED(documentTranslator(clientServices.get(), translator)) || !translator)
        return false;
    compatibility = table;
    return true;
}

bool PasteDlg::prepare(const QStringList& targetPaths)
{
    targets = targetPaths;
    // Each set of targets gets a new manager, built on the interfaces setup obtained.
    copyManager.reset();
    if (clientServices)
        copyManager = std::make_unique<CCopyCtrManager>(eventList.get(), clientServices.get());
    // The preview is built only for targets that passed validation; a false result means the paste
    // should not be offered.
    return validate() && buildPreview();
}

bool PasteDlg::readBuffer(QString& model, QString& copiedSeries, bool& sceneCopy, QStringList& memories,
                          QStringList& components, int& work)
{
    const QString folder = copyBufferPath(clientServices.get(), false);
    return !folder.isEmpty() && readCopyType(folder, model, copiedSeries, sceneCopy, memories, components, work);
}

// Compatibility comes first, as scenes matter only between matching models. An unreadable buffer
// or scene copy fails without a message here; the two checks have their own reports.
bool PasteDlg::validate()
{
    QString model, copiedSeries;
    bool sceneCopy = false;
    QStringList memories, components;
    int work = 0;
    if (!readBuffer(model, copiedSeries, sceneCopy, memories, components, work))
        return false;
    if (!checkCompatibility(model, copiedSeries)) {
        reportIncompatible(model, copiedSeries);
        return false;
    }
    if (sceneCopy) {
        if (!copyManager)
            return false;
        QString desc, series;
        bool all = false;
        int first = 0, last = 0;
        KXScnData scenes;
        QMap<QString, QStringList> items;
        if (!copyManager->readCopyScene(desc, series, all, first, last, *scenes.list(), items))
            return false;
        DWORD number = 0;
        if (!checkCurrentScene(all, uint(first), uint(last), *scenes.list(), number)) {
            reportCurrentScene(number);
            return false;
        }
    }
    return true;
}

// Yields the amp's model for an amp target and the device's otherwise. The device record is read
// in both cases, so an amp whose device is missing fails too.
bool PasteDlg::targetModel(const QString& path, QString& model)
{
    KXStrInfo devicePath(pathPart(path, 0));
    KXDevInfo device;
    if (!getDocRecord(eventList.get(), &DocGuid::Device, devicePath.record(), device.record()))
        return false;
    model = wideToString(device.record()->desc);
    if (isAmpTarget(path)) {
        KXStrInfo ampPath(path);
        KXAmpInfo amp;
        if (!getDocRecord(eventList.get(), &DocGuid::Amplifier, ampPath.record(), amp.record()))
            return false;
        model = wideToString(amp.record()->desc);
    }
    return true;
}

bool PasteDlg::readState(const QString& path, DWORD& state)
{
    KXStrInfo where(path);
    KXRecordArea record{};
    if (!getDocRecord(eventList.get(), &DocGuid::DeviceStatus, where.record(), record.bytes))
        return false;
    // The state is the first DWORD of the raw record; copying the bytes avoids reading the buffer
    // through a pointer of another type.
    std::memcpy(&state, record.bytes, sizeof state);
    return true;
}

// Each target must share the copied series. If the copied model contains "RLQ", the first four
// characters must match as well: RLQ8 would refuse RLQ4 even within one series. A target whose
// record or description cannot be read counts as incompatible.
bool PasteDlg::checkCompatibility(const QString& model, const QString& copiedSeries)
{
    const bool rlq = model.contains(QLatin1String("RLQ"));
    for (const QString& path : targets) {
        QString targetKey, targetSeries;
        if (!targetModel(path, targetKey) || !seriesOfModel(targetKey, targetSeries) || targetSeries != copiedSeries)
            return false;
        if (rlq && model.left(4) != targetKey.left(4))
            return false;
    }
    return true;
}

// Shows no box when the table has no entry for the copied series. The listed models pass the same
// four-character rule as in checkCompatibility, so the user is not pointed to a model that check
// would refuse.
void PasteDlg::reportIncompatible(const QString& model, const QString& copiedSeries)
{
    if (!compatibility.contains(copiedSeries))
        return;
    QStringList models;
    for (const QString& name : compatibility.value(copiedSeries)) {
        if (!model.contains(QLatin1String("RLQ")) || name.left(4) == model.left(4))
            models.append(name);
    }
    criticalBoxWithTexts(this, tr("Cannot paste: ") + tr("Incompatible device(s) selected.") + QLatin1Char('\n')
                                   + tr("Data copied from: ") + model + QLatin1Char('\n') + tr("Paste possible to: ")
                                   + models.join(QStringLiteral(", ")));
}

// False if a target's current scene would be overwritten, with its number in sceneNumber. For a
// full copy the number is looked up in the copied scenes; otherwise the range counts with both
// ends, so 3 to 5 conflicts with current scene 5 but not with 6.
bool PasteDlg::checkCurrentScene(bool all, uint first, uint last, const tagKXSCNS& scenes, DWORD& sceneNumber)
{
    sceneNumber = 0;
    for (const QString& path : targets) {
        KXCurInfo current;
        // Set before the read because the record passes the wanted part in as well as the result
        // out.
        current.record()->flags = currentScenePart;
        KXStrInfo where(path);
        if (!getDocRecord(eventList.get(), &DocGuid::CurrentState, where.record(), current.record()))
            return false;
        const tagKXSCN& scene = current.record()->scn;
        if (scene.flags & sceneLockFlags)
            continue;
        bool conflict = false;
        if (all) {
            for (ULONG i = 0; i < scenes.count && !conflict; ++i)
                conflict = scenes.items[i].no == scene.no;
        } else {
            conflict = first <= scene.no && scene.no <= last;
        }
        if (conflict) {
            sceneNumber = scene.no;
            return false;
        }
    }
    return true;
}

void PasteDlg::reportCurrentScene(DWORD sceneNumber)
{
    // The number is padded to two digits: scene 7 appears as 07.
    criticalBoxWithTexts(this, tr("Cannot paste: ")
                                   + tr("The current scene (No. %1) cannot be overwritten.\nPlease try again without "
                                        "selecting the current scene.")
                                         .arg(sceneNumber, 2, 10, QLatin1Char('0')));
}

void PasteDlg::refreshPreview()
{
    buildPreview();
}

bool PasteDlg::buildPreview()
{
    clearPreview();
    QString model, copiedSeries;
    bool sceneCopy = false;
    QStringList memories, components;
    int work = 0;
    if (!readBuffer(model, copiedSeries, sceneCopy, memories, components, work))
        return false;
    bool all = false;
    int first = 0, last = 0;
    if (sceneCopy) {
        QString desc, series;
        KXScnData scenes;
        QMap<QString, QStringList> items;
        // The range and the "all" flag are needed for the scene column; the scenes themselves are
        // read along with them and not used here.
        if (!copyManager || !copyManager->readCopyScene(desc, series, all, first, last, *scenes.list(), items))
            return false;
    }
    textLabelMessage->setText(tr("Pasting parameters copied from %1 to the following devices.").arg(model)
                              + QLatin1Char('\n') + tr("Are you sure?"));
    int row = 0;
    for (const QString& path : targets) {
        DWORD state = 0;
        if (!readState(path, state))
            return false;
        // The scene column is filled last because fillCopyColumns may already have made a column
        // with its title, which is then reused.
        if (addTargetRow(row, path) && fillCopyColumns(row, model, memories, components))
            fillSceneColumn(row, sceneCopy, all, uint(first), uint(last), state);
        ++row;
    }
    QHeaderView* header = tablePaste->horizontalHeader();
    for (int column = 0; column < tablePaste->columnCount(); ++column) {
        tablePaste->resizeColumnToContents(column);
        tablePaste->setColumnWidth(column, tablePaste->columnWidth(column) + 15);
    }
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // Width that shows all columns without horizontal scrolling: row header, columns, scroll bar,
    // both frame edges and 4 spare pixels. A frame of 1 adds 2 * 1 + 4 = 6.
    const int width = tablePaste->verticalHeader()->sizeHint().width() + header->length()
                      + tablePaste->verticalScrollBar()->sizeHint().width() + 2 * frame + 4;
    resize(width, height());
    // From here on the columns share the table's width when the user resizes the dialog.
    header->setSectionResizeMode(QHeaderView::Stretch);
    return true;
}

// All records are read before the row is inserted, so a failed read leaves no half-filled row.
// Device 3 "Hall" is headed "3:Hall"; an amp target adds its own number and label after a dash.
bool PasteDlg::addTargetRow(int row, const QString& path)
{
    KXStrInfo devicePath(pathPart(path, 0));
    KXDevInfo device;
    if (!getDocRecord(eventList.get(), &DocGuid::Device, devicePath.record(), device.record()))
        return false;
    QString label = QStringLiteral("%1:%2").arg(device.record()->no).arg(wideToString(device.record()->label));
    QString model = wideToString(device.record()->desc);
    if (isAmpTarget(path)) {
        KXStrInfo ampPath(path);
        KXAmpInfo amp;
        if (!getDocRecord(eventList.get(), &DocGuid::Amplifier, ampPath.record(), amp.record()))
            return false;
        label += QStringLiteral(" - %1:%2   ").arg(amp.record()->no).arg(wideToString(amp.record()->label));
        model = wideToString(amp.record()->desc);
    }
    DWORD state = 0;
    if (!readState(path, state))
        return false;
    const QPixmap image = stateImage(model, state);
    tablePaste->insertRow(row);
    auto* section = new QTableWidgetItem(label);
    if (!image.isNull()) {
        section->setIcon(QIcon(image));
        // The row is made at least as tall as its image, with 2 pixels to spare.
        tablePaste->verticalHeader()->resizeSection(row, image.height() + 2);
    }
    tablePaste->setVerticalHeaderItem(row, section);
    return true;
}

int PasteDlg::columnTitled(const QString& title) const
{
    for (int column = 0; column < tablePaste->columnCount(); ++column) {
        const QTableWidgetItem* header = tablePaste->horizontalHeaderItem(column);
        if (header && header->text() == title)
            return column;
    }
    return -1;
}

void PasteDlg::insertColumn(int position, const QString& title)
{
    tablePaste->insertColumn(position);
    tablePaste->setHorizontalHeaderItem(position, new QTableWidgetItem(title));
}

// The description is that of the copied model, not the target's, so each row walks the same
// entries: the first one filled creates the columns and later ones find them by title. An entry
// with a third part adds that text to a column it shares with others of the same second part;
// other entries get a column with a check mark.
bool PasteDlg::fillCopyColumns(int row, const QString& model, const QStringList& memories,
                               const QStringList& components)
{
    DevDesc desc;
    MyCopyToAttrs copies;
    const QString file = deviceFilePath(model);
    if (file.isEmpty() || !desc.load(file) || !desc.getCopyCptAttrs(copies))
        return false;
    // Next place for a check mark column. Text columns go in at the far left and push it along:
    // mark A, text B, mark C gives A at 0, then B at 0 and A at 1, then C at 2, so the order is B,
    // A, C.
    int position = 0;
    for (auto it = copies.cbegin(); it != copies.cend(); ++it) {
        const bool marked = memories.contains(it.key()) || components.contains(it.key());
        const QString p0 = pathPart(it.value(), 0);
        const QString p1 = pathPart(it.value(), 1);
        const QString p2 = pathPart(it.value(), 2);
        if (!p2.isEmpty()) {
            int column = columnTitled(p1);
            if (column < 0) {
                insertColumn(0, p1);
                column = 0;
                ++position;
            }
            appendTextCell(row, column, marked, p2);
        } else {
            const QString title = p1.isEmpty() ? p0 : p1;
            int column = columnTitled(title);
            if (column < 0) {
                insertColumn(position, title);
                column = position++;
            }
            setMarkCell(row, column, marked);
        }
    }
    return true;
}

void PasteDlg::setMarkCell(int row, int column, bool marked)
{
    auto* item = new QTableWidgetItem();
    if (marked)
        item->setIcon(QIcon(checkImage));
    else
        item->setText(noMark);
    item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    tablePaste->setItem(row, column, item);
}

// Collects the copied names of a shared column. With C and D both marked the cell ends as "C, D";
// with only D marked, C first leaves the dash mark and D then replaces it. An unmarked name never
// alters a cell that already has text.
void PasteDlg::appendTextCell(int row, int column, bool marked, const QString& text)
{
    QTableWidgetItem* item = tablePaste->item(row, column);
    if (item && !item->text().isEmpty()) {
        if (!marked)
            return;
        item->setText(item->text() == noMark ? text : item->text() + QStringLiteral(", ") + text);
    } else {
        if (!item) {
            item = new QTableWidgetItem();
            tablePaste->setItem(row, column, item);
        }
        item->setText(marked ? text : noMark);
    }
    item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
}

// Reuses a column already titled "Scenes", replacing the cell fillCopyColumns put there, and
// otherwise appends one at the right end.
bool PasteDlg::fillSceneColumn(int row, bool sceneCopy, bool all, uint first, uint last, DWORD state)
{
    bool found = false;
    for (int column = 0; column < tablePaste->columnCount(); ++column) {
        const QTableWidgetItem* header = tablePaste->horizontalHeaderItem(column);
        if (header && header->text() == scenesTitle()) {
            setSceneCell(row, column, sceneCopy, all, first, last, state);
            found = true;
        }
    }
    if (!found) {
        const int column = tablePaste->columnCount();
        insertColumn(column, scenesTitle());
        setSceneCell(row, column, sceneCopy, all, first, last, state);
    }
    return true;
}

void PasteDlg::setSceneCell(int row, int column, bool sceneCopy, bool all, uint first, uint last, DWORD state)
{
    QString text;
    // States 2 and 3, the ones drawn with the "_moni" and "_syn" images, get the dash even when
    // scenes were copied.
    if (!sceneCopy || state == 2 || state == 3)
        text = noMark;
    else if (all)
        text = QStringLiteral("All");
    else
        text = QStringLiteral("%1 - %2").arg(first).arg(last);
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    tablePaste->setItem(row, column, item);
}

// Loads the model's description once and caches the series. Failures are not cached, so the next
// call tries the file again; seriesText is then left unchanged.
bool PasteDlg::seriesOfModel(const QString& model, QString& seriesText)
{
    const auto cached = seriesCache.constFind(model);
    if (cached != seriesCache.cend()) {
        seriesText = cached.value();
        return true;
    }
    DevDesc desc;
    QString key;
    const QString file = deviceFilePath(model);
    if (file.isEmpty() || !desc.load(file) || !desc.deviceKey(key))
        return false;
    seriesText = pathPart(key, pasteSeriesPart);
    seriesCache.insert(model, seriesText);
    return true;
}

// Caches empty results too, so a missing image file is looked for once per model and state. The
// state is tested below 4 before it indexes suffixes. Series "ABC" in state 1 gives
// image/abc_past_on.png in the application folder.
QPixmap PasteDlg::stateImage(const QString& model, DWORD state)
{
    const QString key = QStringLiteral("%1/%2").arg(model).arg(state);
    const auto cached = imageCache.constFind(key);
    if (cached != imageCache.cend())
        return cached.value();
    static const char* const suffixes[] = {"_dis.png", "_on.png", "_moni.png", "_syn.png"};
    QPixmap image;
    QString series;
    // The series names an image file: only a plain name may.
    if (state < 4 && seriesOfModel(model, series) && isPlainFileName(series))
        image = QPixmap(QStringLiteral("%1/%2/%3")
                            .arg(applicationFolder(), QStringLiteral("image"),
                                 series.toLower() + QStringLiteral("_past") + QLatin1String(suffixes[state])));
    imageCache.insert(key, image);
    return image;
}

void PasteDlg::pushButtonOK_clicked()
{
    // Does not accept the dialog here; closing it is left to pasteFromDialog.
    pasteFromDialog();
}

void PasteDlg::pushButtonCancel_clicked()
{
    reject();
}
