/*
 * Shows and sets the word clock source, the sampling rate and the auto-scan mode of the device
 * picked in a combo box. Attaching the document loads the device list and shows the first device:
 * its card decides which channel buttons work, and the stored source decides which button is
 * marked. The source and auto-scan records stay held, because writes reuse them and announced
 * changes are recognised by their ids. Notifications are posted to the dialog as events, and
 * customEvent refreshes the part concerned if they are about the shown device.
 */
#include "WordClockDlg.h"

#include "AppDocAccess.h"
#include "AppGuids.h"
#include "AppPreference.h"
#include "DevDesc.h"
#include "DocQueries.h"
#include "EmbeddedImages.h"
#include "GuidPath.h"
#include "NotifyEvent.h"
#include "PrmValue.h"
#include "UpdateGuard.h"

#include <QButtonGroup>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Events the dialog posts to itself, one per notification it handles.
namespace WordClockEvent {
constexpr int RateChanged = 1049;
constexpr int LockStates = 1050;
constexpr int CardAdded = 1031;
constexpr int CardRemoved = 1032;
constexpr int ParameterChanged = 1034;
} // namespace WordClockEvent

// The setup dialogs' right to change a device's settings.
constexpr AccessRights setupRight = 0x1;
// A parameter record's request word: its value.
constexpr DWORD selectValue = 16;
// Sources 0 to 3 are the internal rates and 4 to 11 the channel pairs, so Ch1 is 4 and Ch8 is 11.
// The same number indexes the buttons and lamps and is the value stored in the source parameter.
constexpr int firstChannelSource = 4;
constexpr int channelPairCount = 8;

const QString noCardText = QStringLiteral("No Card");
const QString autoScanPrmId = QStringLiteral("devSetupDioAutoScanMode");

// The lock pictures in LockState order.
const char* const lockPictureNames[] = {"wclockUnknown.png", "wclockUnlock.png", "wclockLock.png", "wclockNotSync.png"};

QString nullGuidText()
{
    return QString::fromLatin1(kxNullGuidText);
}

} // namespace

WordClockDlg::WordClockDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(583, 396), [this] { setSizeGripEnabled(false); });

    const std::pair<QPushButton*, void (WordClockDlg::*)()> handlers[] = {
        {pushButtonKHzTooltip, &WordClockDlg::pushButtonKHzTooltip_clicked},
        {buttonCh1, &WordClockDlg::buttonCh1_clicked},
        {buttonCh2, &WordClockDlg::buttonCh2_clicked},
        {buttonCh3, &WordClockDlg::buttonCh3_clicked},
        {buttonCh4, &WordClockDlg::buttonCh4_clicked},
        {buttonCh5, &WordClockDlg::buttonCh5_clicked},
        {buttonCh6, &WordClockDlg::buttonCh6_clicked},
        {buttonCh7, &WordClockDlg::buttonCh7_clicked},
        {buttonCh8, &WordClockDlg::buttonCh8_clicked},
        {buttonInter441, &WordClockDlg::buttonInter441_clicked},
        {buttonInter48, &WordClockDlg::buttonInter48_clicked},
        {buttonInter882, &WordClockDlg::buttonInter882_clicked},
        {buttonInter96, &WordClockDlg::buttonInter96_clicked},
        {pushButtonClose, &WordClockDlg::pushButtonClose_clicked},
    };
    for (const auto& [button, slot] : handlers)
        connect(button, &QPushButton::clicked, this, slot);
    // clicked is sent for the user's action only, so marking a button from code with setChecked
    // never writes the mode back.
    connect(AutoScanOnButton, &QRadioButton::clicked, this, &WordClockDlg::AutoScanOnButton_clicked);
    connect(AutoScanOffButton, &QRadioButton::clicked, this, &WordClockDlg::AutoScanOffButton_clicked);
    init();
}

WordClockDlg::~WordClockDlg()
{
    // The held records go first and the document reference last, after the interfaces that were
    // queried from it.
    destroy();
    m_trans.reset();
    m_clientServices.reset();
    m_eventList.reset();
    m_document.reset();
}

void WordClockDlg::init()
{
    initWidgets();
    initPixmaps();
    initConnections();
}

void WordClockDlg::destroy()
{
    m_sourcePrm.reset();
    m_autoScanPrm.reset();
}

void WordClockDlg::initWidgets()
{
    // The position in this array is the number written to the document as the source. Reordering
    // it would store a wrong source, and the lamps must keep the same order.
    m_sourceButtons = {buttonInter441, buttonInter48, buttonInter882, buttonInter96, buttonCh1, buttonCh2,
                       buttonCh3,      buttonCh4,     buttonCh5,      buttonCh6,     buttonCh7, buttonCh8};
    m_lampLabels = {pixmapInter441, pixmapInter48, pixmapInter882, pixmapInter96, pixmapCh1, pixmapCh2,
                    pixmapCh3,      pixmapCh4,     pixmapCh5,      pixmapCh6,     pixmapCh7, pixmapCh8};
    for (QPushButton* button : m_sourceButtons)
        button->installEventFilter(this);
    // The ids equal the stored mode, 0 for off and 1 for on. A lookup with another value gives
    // null, which the callers check.
    m_autoScanGroup = new QButtonGroup(buttonGroupAutoScanMode);
    m_autoScanGroup->addButton(AutoScanOffButton, 0);
    m_autoScanGroup->addButton(AutoScanOnButton, 1);
}

void WordClockDlg::initPixmaps()
{
    comboBoxAmp->clear();
    QLabel* const legend[] = {pixmapUnknown, pixmapUnLock, pixmapLock, pixmapLockButNotSync};
    for (int state = 0; state < int(m_lockPixmaps.size()); ++state) {
        legend[state]->setPixmap(QPixmap::fromImage(embeddedImage(QLatin1String(lockPictureNames[state]))));
        // The lamps take their pictures from the legend, so both always match; the legend labels
        // must therefore stand in LockState order.
        m_lockPixmaps[std::size_t(state)] = legend[state]->pixmap();
    }
    pushButtonKHzTooltip->setIcon(QPixmap::fromImage(embeddedImage(QStringLiteral("wclockTooltipBtn.png"))));
    // Has to follow the loop, since it puts the Unknown picture on every lamp.
    clearLockStates();
}

void WordClockDlg::initConnections()
{
    // textActivated fires only when the user picks an entry. Filling the list does not trigger it,
    // which is why loadDevices calls the handler itself.
    connect(comboBoxAmp, &QComboBox::textActivated, this, &WordClockDlg::comboBoxAmp_activated);
}

bool WordClockDlg::setDocument(IUnknown* document, const QString& /*argument*/)
{
    return attachDocument(document);
}

bool WordClockDlg::attachDocument(IUnknown* document)
{
    if (!document)
        return false;
    KXComPtr<IUnknown> held(document);
    m_eventList.reset();
    m_eventList = held.query<IKXEventList>();
    m_clientServices = held.query<IKXClientServices>();
    if (!m_eventList || !m_clientServices)
        return false;
    if (FAILED(documentTranslator(m_clientServices.get(), m_trans)) || !m_trans)
        return false;
    KXPrefInfo preference;
    if (!readAppPreference(m_clientServices.get(), DocGuid::HexIdPreference, preference))
        return false;
    idHex = preference.record()->value.value.u32 != 0;
    // Kept only once the interfaces, the translator and the preference are all there. The
    // preference has to be read before loadDevices, which hands it to the combo box.
    m_document = held;
    return loadDevices();
}

bool WordClockDlg::loadDevices()
{
    KXCurInfo current;
    if (!readCurrent(m_eventList.get(), CurrentPart::Area, *current.record()))
        disableAll();
    comboBoxAmp->eventList = m_eventList;
    comboBoxAmp->hexIds = idHex;
    if (!comboBoxAmp->fillList()) {
        comboBoxAmp->clear();
        // An empty list still opens the dialog: it shows this entry, everything is disabled, and
        // the function returns true.
        comboBoxAmp->addItem(tr("No Device"));
        comboBoxAmp->setEnabled(false);
        disableAll();
    }
    KXDevInfo first;
    if (comboBoxAmp->firstDevice(first)) {
        // The held record is released before the copy overwrites it; the other order would lose
        // what it owns.
        freeDevRecord(m_device.record());
        copyDevRecord(first.record(), m_device.record());
    }
    // The handler ignores its argument and asks the combo box for the current key.
    comboBoxAmp_activated(deviceKey());
    if (!hasRight())
        disableAll();
    return true;
}

void WordClockDlg::comboBoxAmp_activated(const QString& /*text*/)
{
    const QString key = comboBoxAmp->currentKey();
    KXDevInfo device;
    KXStrInfo path(key);
    // If the device cannot be read, the one shown before stays, both in the held record and on
    // screen.
    if (!key.isEmpty() && getDocRecord(m_eventList.get(), &DocGuid::Device, path.record(), device.record())) {
        freeDevRecord(m_device.record());
        copyDevRecord(device.record(), m_device.record());
        showDevice();
    }
    // Must come after showDevice, because reading the card enables channel buttons by its inputs,
    // whatever the user's rights are.
    if (!hasRight())
        disableAll();
}

void WordClockDlg::showDevice()
{
    if (m_device.record()->id == GUID_NULL) {
        disableAll();
        return;
    }
    const QString model = wideToString(m_device.record()->desc);
    QString cardName;
    // False means that the channels cannot be offered. The name is the "No Card" text only when
    // neither source knew the card; a model without a removable slot leaves it empty and goes on
    // to showCardSource.
    if (!readCard(m_device.record()->id, model, cardName))
        disableChannels();
    txtLblSlotName1->setText(cardName);
    // Clears all marks and lamps first, so that a source that cannot be read leaves nothing of the
    // previous device on display.
    resetSources();
    if (cardName == noCardText) {
        disableChannels();
        showNoCardSource();
    } else {
        showCardSource();
    }
    showAutoScanMode();
}

bool WordClockDlg::readCard(const GUID& device, const QString& model, QString& cardName)
{
    DevDesc description;
    description.load(deviceFilePath(model));
    MySlotToAttrs slotAttrs;
    if (!description.getSlotAttrs(slotAttrs))
        return false;
    QString slot;
    // Takes the first slot whose attributes start with "removal"; their second and third parts
    // complete the card's path. "removal/a/b" gives "<device>/<null GUID>/a/b".
    for (const QString& attributes : std::as_const(slotAttrs)) {
        if (pathPart(attributes, 0) == QLatin1String("removal")) {
            slot = attributes;
            break;
        }
    }
    if (slot.isEmpty())
        return false;
    KXStrInfo path(
        QStringLiteral("%1/%2/%3/%4").arg(guidToString(device), nullGuidText(), pathPart(slot, 1), pathPart(slot, 2)));
    KXCptInfo fromTranslator;
    KXCptInfo fromDocument;
    const KXCptInfo* card = &fromTranslator;
    // The translator is asked first and the document only when that fails. Each has its own
    // record, so nothing a failed Configure left behind mixes with the document's answer.
    if (!m_trans
        || FAILED(
            m_trans->Configure(&DocGuid::Component, path.record(), int(kxCptRecordSize), fromTranslator.record()))) {
        if (!getDocRecord(m_eventList.get(), &DocGuid::Component, path.record(), fromDocument.record())) {
            cardName = noCardText;
            return false;
        }
        card = &fromDocument;
    }
    cardName = wideToString(card->record()->dbType);
    if (cardName.isEmpty())
        cardName = wideToString(card->record()->name);
    // One bit for the first channel of each pair.
    const ULONGLONG mask = card->record()->inMask;
    // Pair k is tested at bit 2k. A mask of 0x5 has bits 0 and 2 set, which enables Ch1 and Ch2
    // and turns the other six off.
    for (int k = 0; k < channelPairCount; ++k)
        m_sourceButtons[std::size_t(firstChannelSource + k)]->setEnabled((mask >> (2 * k)) & 1);
    return true;
}

bool WordClockDlg::isDeviceConnected()
{
    KXStrInfo path(appendPath(deviceKey(), nullGuidText()));
    KXRecordArea state{};
    // A status that cannot be read counts as not connected.
    if (!getDocRecord(m_eventList.get(), &DocGuid::DeviceStatus, path.record(), state.bytes))
        return false;
    DWORD value = 0;
    std::memcpy(&value, state.bytes, sizeof value);
    return value == 2 || value == 3;
}

void WordClockDlg::showCardSource()
{
    // A connected device reports its own rate, so choosing one by hand is off and its lock states
    // are asked for. Without a connection the rate button is open instead.
    const bool connected = isDeviceConnected();
    if (connected) {
        pushButtonKHzTooltip->setEnabled(false);
        requestLockStates();
    } else {
        pushButtonKHzTooltip->setEnabled(true);
    }
    int index = 0;
    if (!readSource(m_device.record()->id, wideToString(m_device.record()->desc), index))
        return;
    // A value beyond the twelve sources shows nothing.
    if (index < 0 || index >= sourceCount)
        return;
    const auto isTableRate = [](DWORD rate) {
        return std::find(std::begin(rateTable), std::end(rateTable), rate) != std::end(rateTable);
    };
    QPushButton* button = m_sourceButtons[std::size_t(index)];
    if (index < internalCount) {
        // setChecked does not send clicked, so showing a source does not write it again.
        button->setChecked(true);
        exclusiveSelect(button);
        // The document announces the dialog's own source write, which brings
        // the dialog here at once; a connected device switches its clock only
        // then, so the LCD shows the rate the device last reported and follows
        // when it reports the new one.
        DWORD rate = rateTable[index];
        // Without a connection the test stops at its first operand and the table's rate stands:
        // source 1 shows the second table entry. With one, readRate overwrites it, and a rate
        // outside the table leaves the LCD as it is.
        if (connected && (!readRate(rate) || !isTableRate(rate)))
            return;
        showRate(rate);
        return;
    }
    DWORD rate = 0;
    // A channel has no rate of its own. Without a stored rate from the table, neither the button
    // nor the LCD is changed.
    if (!readRate(rate) || !isTableRate(rate))
        return;
    // A channel the card does not offer is not marked, but its rate is still shown.
    if (button->isEnabled()) {
        button->setChecked(true);
        exclusiveSelect(button);
    }
    showRate(rate);
}

void WordClockDlg::showNoCardSource()
{
    if (isDeviceConnected()) {
        pushButtonKHzTooltip->setEnabled(false);
        requestLockStates();
    } else {
        pushButtonKHzTooltip->setEnabled(true);
    }
    const GUID& device = m_device.record()->id;
    const QString model = wideToString(m_device.record()->desc);
    int index = 0;
    int mode = 0;
    // Read for the records they hold; what they give is not needed here.
    readSource(device, model, index);
    readAutoScanMode(device, model, mode);
    // Without a card the source is set to internal 96 kHz, index 3, whatever was stored.
    buttonInter96->setEnabled(true);
    buttonInter96->setChecked(true);
    exclusiveSelect(buttonInter96);
    showRate(rateTable[3]);
    // Merely showing such a device changes the document, though only if the user has the setup
    // right. The write needs the record that readSource prepared above.
    if (hasRight())
        writeSource(3);
    if (QAbstractButton* button = m_autoScanGroup->button(mode))
        button->setChecked(true);
}

void WordClockDlg::showAutoScanMode()
{
    int mode = 0;
    if (!readAutoScanMode(m_device.record()->id, wideToString(m_device.record()->desc), mode))
        return;
    if (QAbstractButton* button = m_autoScanGroup->button(mode))
        button->setChecked(true);
}

bool WordClockDlg::readSource(const GUID& device, const QString& model, int& index)
{
    // Dropped before anything can fail, so that a model without this parameter does not leave the
    // previous device's record for writeSource to use.
    m_sourcePrm.reset();
    m_sourcePath.clear();
    DevDesc description;
    description.load(deviceFilePath(model));
    QString address;
    if (!description.getMasterSelectsId(address))
        return false;
    m_sourcePrm = std::make_unique<KXPrmInfo>();
    tagKXPRM* record = m_sourcePrm->record();
    // The first part of the address is the memory and belongs to the path alone; the id is made
    // from the rest.
    if (!stringToPrmId(&record->id, removeFirstPathPart(address)))
        return false;
    record->select = selectValue;
    m_sourcePath = appendPath(appendPath(guidToString(device), nullGuidText()), address);
    KXStrInfo path(m_sourcePath);
    if (!getDocRecord(m_eventList.get(), &DocGuid::Parameter, path.record(), record))
        return false;
    // Passed on unchecked: callers have to test the range before using it as an index.
    index = record->vals[kxPrmValueSlot].value.u16;
    return true;
}

bool WordClockDlg::readAutoScanMode(const GUID& device, const QString& model, int& mode)
{
    m_autoScanPrm.reset();
    m_autoScanPath.clear();
    DevDesc description;
    description.load(deviceFilePath(model));
    unsigned int memory = 0;
    QString address;
    KXPRM_ID id{};
    // The description names one parameter: its address is the whole record
    // the document needs, which fills in the value's type.
    if (!description.getPrmAddress(autoScanPrmId, memory, address) || !stringToPrmId(&id, address))
        return false;
    m_autoScanPrm = std::make_unique<KXPrmInfo>();
    m_autoScanPrm->record()->id = id;
    tagKXPRM* record = m_autoScanPrm->record();
    record->select = selectValue;
    // Here the memory comes apart from the parameter address, so the path is put together from
    // device, null GUID, memory and id.
    m_autoScanPath =
        QStringList{guidToString(device), nullGuidText(), QString::number(memory), prmIdToString(record->id)}.join(
            QLatin1Char('/'));
    KXStrInfo path(m_autoScanPath);
    if (!getDocRecord(m_eventList.get(), &DocGuid::Parameter, path.record(), record))
        return false;
    mode = record->vals[kxPrmValueSlot].value.u16;
    return true;
}

bool WordClockDlg::writeSource(int index)
{
    // No record is held until readSource has found the parameter, so a write before that is
    // refused.
    if (!m_sourcePrm)
        return false;
    tagKXPRM* record = m_sourcePrm->record();
    record->select = selectValue;
    // Only the value is replaced; the type stays as the document filled it in when the record was
    // read.
    record->vals[kxPrmValueSlot].value.u16 = WORD(index);
    KXStrInfo path(m_sourcePath);
    return setDocRecord(m_eventList.get(), &DocGuid::Parameter, path.record(), record);
}

bool WordClockDlg::writeAutoScanMode(bool on)
{
    if (!m_autoScanPrm)
        return false;
    tagKXPRM* record = m_autoScanPrm->record();
    record->select = selectValue;
    record->vals[kxPrmValueSlot].value.u16 = on ? 1 : 0;
    KXStrInfo path(m_autoScanPath);
    return setDocRecord(m_eventList.get(), &DocGuid::Parameter, path.record(), record);
}

void WordClockDlg::selectInternal(int index)
{
    QPushButton* button = m_sourceButtons[std::size_t(index)];
    // A click toggles the button before this runs. Finding it off means that the selected source
    // was clicked again: it is switched back on and nothing is written.
    if (!button->isChecked()) {
        button->setChecked(true);
        return;
    }
    // A refused write changes nothing: the clicked button goes back off, so
    // that only the stored source shows as selected, and no rate is stored.
    if (!writeSource(index)) {
        button->setChecked(false);
        return;
    }
    exclusiveSelect(button);
    // For a connected device storeRate returns false, so the LCD waits for the rate the device
    // reports.
    if (storeRate(rateTable[index]))
        showRate(rateTable[index]);
}

void WordClockDlg::selectChannel(int index)
{
    QPushButton* button = m_sourceButtons[std::size_t(index)];
    if (!button->isChecked()) {
        button->setChecked(true);
        return;
    }
    DWORD rate = 0;
    // The rate is read first, and if that fails the source is not written either. A channel keeps
    // the rate known so far, which is stored again below.
    if (!readRate(rate) || !writeSource(index)) {
        button->setChecked(false);
        return;
    }
    exclusiveSelect(button);
    if (storeRate(rate))
        showRate(rate);
}

void WordClockDlg::exclusiveSelect(QPushButton* button)
{
    for (QPushButton* other : m_sourceButtons) {
        if (other != button && other->isChecked())
            other->setChecked(false);
    }
}

void WordClockDlg::resetSources()
{
    for (QPushButton* button : m_sourceButtons)
        button->setChecked(false);
    clearLockStates();
}

void WordClockDlg::clearLockStates()
{
    for (int source = 0; source < sourceCount; ++source)
        setLamp(source, Unknown);
}

void WordClockDlg::disableAll()
{
    // The combo box is left alone, so the user can still go to another device.
    disableChannels();
    pushButtonKHzTooltip->setEnabled(false);
    for (int source = 0; source < internalCount; ++source)
        m_sourceButtons[std::size_t(source)]->setEnabled(false);
    buttonGroupAutoScanMode->setEnabled(false);
}

void WordClockDlg::disableChannels()
{
    for (int source = firstChannelSource; source < sourceCount; ++source)
        m_sourceButtons[std::size_t(source)]->setEnabled(false);
}

bool WordClockDlg::readRate(DWORD& rate)
{
    if (m_device.record()->id == GUID_NULL)
        return false;
    KXStrInfo path(deviceKey());
    KXRecordArea record{};
    // On failure the caller's rate is left as it was.
    if (!getDocRecord(m_eventList.get(), &DocGuid::MemoryValue, path.record(), record.bytes))
        return false;
    std::memcpy(&rate, record.bytes, sizeof rate);
    return true;
}

bool WordClockDlg::storeRate(DWORD rate)
{
    // A connected device reports its own rate.
    if (m_device.record()->id == GUID_NULL || isDeviceConnected())
        return false;
    KXStrInfo path(deviceKey());
    KXRecordArea record{};
    std::memcpy(record.bytes, &rate, sizeof rate);
    return setDocRecord(m_eventList.get(), &DocGuid::MemoryValue, path.record(), record.bytes);
}

void WordClockDlg::showRate(DWORD rate)
{
    // The rate is in hertz: 88200 is shown as 88.2 and 48000 as 48.0.
    LCDNumberFs->display(QString::asprintf("%2.1f", double(rate) / 1000.0));
}

int WordClockDlg::lockStateOf(DWORD status) const
{
    // The bits count in this order: without 0x1 the others mean nothing, so 0x6 is Unknown. 0x1
    // gives Unlock, 0x3 gives NotSync and 0x7 gives Lock.
    if (!(status & 0x1))
        return Unknown;
    if (!(status & 0x2))
        return Unlock;
    return (status & 0x4) ? Lock : NotSync;
}

WordClockDlg::LockState WordClockDlg::lampState(int source) const
{
    return m_lampStates[std::size_t(source)];
}

void WordClockDlg::pushButtonKHzTooltip_clicked()
{
    DWORD stored = 0;
    // Without a stored rate there is nothing to tick, and the menu does not open.
    if (!readRate(stored))
        return;
    QMenu menu(this);
    const char* const texts[] = {"44.1kHz", "48kHz", "88.2kHz", "96kHz"};
    for (int i = 0; i < internalCount; ++i) {
        QAction* entry = menu.addAction(tr(texts[i]));
        entry->setData(i);
        entry->setCheckable(true);
        entry->setChecked(rateTable[i] == stored);
    }
    const QAction* chosen = menu.exec(QCursor::pos());
    if (!chosen)
        return;
    const int i = chosen->data().toInt();
    for (int source = 0; source < internalCount; ++source) {
        if (m_sourceButtons[std::size_t(source)]->isChecked()) {
            // With an internal source selected, choosing a rate means choosing that source. The
            // button is switched on beforehand because selectInternal takes an off button for a
            // repeated click and would write nothing.
            m_sourceButtons[std::size_t(i)]->setChecked(true);
            selectInternal(i);
            return;
        }
    }
    // The rate the external word clock of an unconnected device will have.
    if (storeRate(rateTable[i]))
        showRate(rateTable[i]);
}

void WordClockDlg::buttonCh1_clicked()
{
    selectChannel(4);
}
void WordClockDlg::buttonCh2_clicked()
{
    selectChannel(5);
}
void WordClockDlg::buttonCh3_clicked()
{
    selectChannel(6);
}
void WordClockDlg::buttonCh4_clicked()
{
    selectChannel(7);
}
void WordClockDlg::buttonCh5_clicked()
{
    selectChannel(8);
}
void WordClockDlg::buttonCh6_clicked()
{
    selectChannel(9);
}
void WordClockDlg::buttonCh7_clicked()
{
    selectChannel(10);
}
void WordClockDlg::buttonCh8_clicked()
{
    selectChannel(11);
}
void WordClockDlg::buttonInter441_clicked()
{
    selectInternal(0);
}
void WordClockDlg::buttonInter48_clicked()
{
    selectInternal(1);
}
void WordClockDlg::buttonInter882_clicked()
{
    selectInternal(2);
}
void WordClockDlg::buttonInter96_clicked()
{
    selectInternal(3);
}

void WordClockDlg::AutoScanOnButton_clicked()
{
    writeAutoScanMode(true);
}

void WordClockDlg::AutoScanOffButton_clicked()
{
    writeAutoScanMode(false);
}

void WordClockDlg::pushButtonClose_clicked()
{
    accept();
}

void WordClockDlg::select(int index)
{
    // The caller must have switched the button on already, as a click would have done.
    if (index < internalCount)
        selectInternal(index);
    else
        selectChannel(index);
}

bool WordClockDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const auto found = std::find(m_sourceButtons.begin(), m_sourceButtons.end(), watched);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && found != m_sourceButtons.end()) {
            // Qt's own handling would click, which toggles a checkable button:
            // an off button would be switched on and at once off again. The
            // key is taken here and does what a click on an off button does.
            QPushButton* button = *found;
            if (button->isChecked()) {
                exclusiveSelect(button);
            } else {
                button->setChecked(true);
                select(int(found - m_sourceButtons.begin()));
            }
            // Keeps the key from the button and also from the dialog, where Enter would press the
            // default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void WordClockDlg::documentNotify(const GUID* event, tagKXSTR* path, int size, const void* data)
{
    notify(event, path ? path->str : nullptr, size, data);
}

void WordClockDlg::notify(const GUID* event, LPCWSTR path, int size, const void* data)
{
    if (!event)
        return;
    const QString itemPath = wideToString(path);
    if (*event == DocGuid::MemoryValue) {
        // Posted rather than handled here, so the refresh runs later from the event loop, not
        // inside the document's call. Path and data are therefore packed into the NotifyData.
        postNotifyData(this, WordClockEvent::RateChanged, new NotifyData(0, itemPath));
    } else if (*event == DocGuid::GetWordClock) {
        if (data)
            postNotifyData(this, WordClockEvent::LockStates,
                           new NotifyData(20, itemPath, *static_cast<const KXRawList*>(data)));
    } else if (*event == DocGuid::CardCptAdded) {
        postNotifyData(this, WordClockEvent::CardAdded, new NotifyData(0, itemPath));
    } else if (*event == DocGuid::CptRemoved) {
        postNotifyData(this, WordClockEvent::CardRemoved, new NotifyData(0, itemPath));
    } else if (*event == DocGuid::ParametersChanged && size == int(kxPrmRecordSize) && data) {
        const auto* list = static_cast<const tagKXPRMS*>(data);
        for (ULONG i = 0; i < list->count && list->items; ++i) {
            const tagKXPRM& changed = list->items[i];
            // Other parameters of the device are passed over, so they cost no event.
            if (!heldRecordFor(changed.id))
                continue;
            KXRecordArea record{};
            auto* copy = reinterpret_cast<tagKXPRM*>(record.bytes);
            // Only the id and the value are filled in; the rest of the record stays zero and must
            // not be relied on by the receiver.
            copy->id = changed.id;
            copy->vals[kxPrmValueSlot] = changed.vals[kxPrmValueSlot];
            postNotifyData(this, WordClockEvent::ParameterChanged, new NotifyData(35, itemPath, record));
            return;
        }
    }
}

KXPrmInfo* WordClockDlg::heldRecordFor(const KXPRM_ID& id) const
{
    // Matches by parameter id alone. Another device of the same model has the same ids, so
    // customEvent has to check the path as well.
    const QString text = prmIdToString(id);
    if (m_sourcePrm && prmIdToString(m_sourcePrm->record()->id) == text)
        return m_sourcePrm.get();
    if (m_autoScanPrm && prmIdToString(m_autoScanPrm->record()->id) == text)
        return m_autoScanPrm.get();
    return nullptr;
}

void WordClockDlg::customEvent(QEvent* event)
{
    auto* notification = dynamic_cast<NotifyEvent*>(event);
    if (!notification || !notification->data()) {
        QDialog::customEvent(event);
        return;
    }
    const NotifyData& data = *notification->data();
    switch (notification->code()) {
    case WordClockEvent::RateChanged:
        // Only a path made of the device alone counts; one that goes on to a card or memory is
        // ignored.
        if (isShownDevicePath(data.path()) && pathPartCount(data.path()) == 1)
            showCardSource();
        break;
    case WordClockEvent::LockStates:
        if (isShownDevicePath(data.path()) && pathPartCount(data.path()) == 1)
            showLockStates(data.list());
        break;
    case WordClockEvent::CardAdded:
    case WordClockEvent::CardRemoved:
        // The path may be longer here. The card decides name, channels and source, so the whole
        // device is shown anew.
        if (isShownDevicePath(data.path()))
            showDevice();
        break;
    case WordClockEvent::ParameterChanged: {
        if (!isShownDevicePath(data.path()))
            break;
        const auto* changed = static_cast<const tagKXPRM*>(data.record());
        // Looked up again because the user may have picked another device since the event was
        // posted, which replaces or drops the held records.
        KXPrmInfo* held = heldRecordFor(changed->id);
        if (!held)
            break;
        KXPRM_VAL& value = held->record()->vals[kxPrmValueSlot];
        // The old value is released before the copy overwrites it.
        freePrmVal(&value);
        copyPrmVal(&changed->vals[kxPrmValueSlot], &value);
        // Both calls read their parameter again and replace the held record on the way, so held
        // and value must not be used after them.
        if (held == m_sourcePrm.get())
            showCardSource();
        else
            showAutoScanMode();
        break;
    }
    default:
        break;
    }
}

void WordClockDlg::showLockStates(const KXRawList& states)
{
    const auto* values = static_cast<const DWORD*>(states.items);
    // A longer list is cut to the twelve sources. A shorter one leaves the remaining lamps as they
    // are, and a list without items changes none.
    const int count = values ? int(std::min<ULONG>(states.count, ULONG(sourceCount))) : 0;
    for (int source = 0; source < count; ++source) {
        // The reported status is not used for internal sources: the selected one shows Lock and
        // the other three NotSync.
        if (source < internalCount)
            setLamp(source, m_sourceButtons[std::size_t(source)]->isChecked() ? Lock : NotSync);
        else
            setLamp(source, LockState(lockStateOf(values[source])));
    }
}

QString WordClockDlg::deviceKey() const
{
    return guidToString(m_device.record()->id);
}

bool WordClockDlg::isShownDevicePath(const QString& path) const
{
    // The document lowers the paths it announces; the GUID itself decides.
    GUID id{};
    // With no device loaded nothing matches, not even a path holding the null GUID.
    return m_device.record()->id != GUID_NULL && stringToGuid(firstPathPart(path), id) && id == m_device.record()->id;
}

bool WordClockDlg::hasRight()
{
    return hasAccessRight(m_eventList, setupRight);
}

void WordClockDlg::requestLockStates()
{
    // A failure is not reported; the lamps keep their last state.
    KXStrInfo key(deviceKey());
    if (m_trans)
        m_trans->Request(&DocGuid::GetWordClock, key.record(), 0, nullptr);
}

void WordClockDlg::setLamp(int source, LockState state)
{
    // Picture and state change together here. Setting a label directly would make lampState give a
    // wrong answer.
    m_lampLabels[std::size_t(source)]->setPixmap(m_lockPixmaps[std::size_t(state)]);
    m_lampStates[std::size_t(source)] = state;
}
