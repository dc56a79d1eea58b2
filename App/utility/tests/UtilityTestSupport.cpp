/*
 * Lets the utility dialog run on a whole document while the test decides what it reads, what is
 * refused and what is recorded. Parameter writes end in a map keyed by memory path and parameter
 * address, then are logged and announced back to the dialog, so a test sees the round trip of a
 * real change. Other requests go on to the wrapped event list, and two kinds of answer are altered
 * on the way back. The fixture builds event list, view and dialog in that order and takes them
 * down in reverse.
 */
#include "UtilityTestSupport.h"

#include "GuidPath.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "UIDesc.h"
#include "UpdateGuard.h"
#include "UtilityDlgTestPaths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>

#include <cstring>

// ---- UtilityEventList -------------------------------------------------------------------------

HRESULT UtilityEventList::Get(const GUID* type, tagKXSTR* path, void* out)
{
    if (type && *type == DocGuid::Parameter && out && !documentParameters) {
        auto* prm = static_cast<tagKXPRM*>(out);
        // The key must be spelled as Set and paramKey spell it, memory path, bar, address. The
        // lookup minds letter case, so a differently cased path reads as a failure.
        const auto it = parameters.constFind(wideToString(path ? path->str : nullptr) + "|" + prmIdToString(prm->id));
        if (it == parameters.cend())
            return E_FAIL;
        KXPRM_VAL& value = prm->vals[kxPrmValueSlot];
        value.type = it->type;
        // The signed member keeps a password digit of -1 negative; any other type is cut to an
        // unsigned 16-bit word.
        if (it->type == KXPrmType::Int16)
            value.value.i16 = SHORT(it->value);
        else
            value.value.u16 = WORD(it->value);
        return S_OK;
    }
    const HRESULT hr = m_list->Get(type, path, out);
    if (SUCCEEDED(hr) && type && *type == DocGuid::CurrentState && out) {
        auto* current = static_cast<tagKXCUR*>(out);
        if (current->flags & 0x40)
            current->role.security = roleRights;
    }
    return hr;
}

HRESULT UtilityEventList::GetList(const GUID* type, tagKXSTR* path, void* out)
{
    const HRESULT hr = m_list->GetList(type, path, out);
    if (FAILED(hr) || !type || *type != DocGuid::Amplifier || !out
        || !nullCards.contains(wideToString(path ? path->str : nullptr)))
        return hr;
    auto* cards = static_cast<tagKXAMPS*>(out);
    // The longer array replaces one that is freed with CoTaskMemFree, so it has to come from the
    // same allocator. The records move by byte copy and take along what they point to, which is
    // why only the old array is released. Two cards become three, with the null one at index 2.
    auto* grown = static_cast<tagKXAMP*>(CoTaskMemAlloc(sizeof(tagKXAMP) * (cards->count + 1)));
    if (!grown)
        return E_OUTOFMEMORY;
    if (cards->count)
        std::memcpy(grown, cards->items, sizeof(tagKXAMP) * cards->count);
    grown[cards->count] = tagKXAMP{};
    grown[cards->count].no = 4;
    CoTaskMemFree(cards->items);
    cards->items = grown;
    ++cards->count;
    return hr;
}

HRESULT UtilityEventList::Set(const GUID* type, tagKXSTR* path, const void* in)
{
    if (!type || *type != DocGuid::Parameter || !in)
        return m_list->Set(type, path, in);
    const auto* prm = static_cast<const tagKXPRM*>(in);
    const QString memory = wideToString(path ? path->str : nullptr);
    const QString key = memory + "|" + prmIdToString(prm->id);
    // A refused key returns before map, log and announcement are touched, so a failed write leaves
    // no trace to compare against.
    if (refused.contains(key))
        return E_FAIL;
    const KXPRM_VAL& value = prm->vals[kxPrmValueSlot];
    const int number = value.type == KXPrmType::Int16 ? int(value.value.i16) : int(value.value.u16);
    // The write stays here even with documentParameters set; a later read then still gives the
    // document's value.
    parameters.insert(key, Value{value.type, number});
    writes << QStringLiteral("%1=%2").arg(key).arg(number);
    // This runs before Set returns, so the dialog is notified inside its own write. The path is
    // lowered, which means a receiver has to compare it without regard to case.
    if (announce)
        announce(memory.toLower(), *prm);
    return S_OK;
}

// ---- ModalCloser ------------------------------------------------------------------------------

ModalCloser::ModalCloser()
{
    QObject::connect(&m_timer, &QTimer::timeout, this, &ModalCloser::poll);
    // Timers keep firing inside the nested loop of a modal exec, which is how poll gets a turn
    // while the test itself is blocked.
    m_timer.start(5);
}

void ModalCloser::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || m_done.contains(modal))
        return;
    // Noted before it is handled, because onDialog may run an event loop and let poll in again for
    // the same window. The QPointer clears when the window dies, so a new one at the same address
    // counts as new.
    m_done << modal;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        texts << box->text();
        box->done(0);
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        if (onDialog)
            onDialog(dialog);
        else
            dialog->reject();
    }
}

// ---- UtilityFixture ---------------------------------------------------------------------------

void UtilityFixture::SetUp()
{
    AppDocFixture::SetUp();
    // A fatal assertion in the base only leaves that function, so the failure has to be checked
    // here.
    if (HasFatalFailure())
        return;
    const QDir fixtures(QString::fromUtf8(TARNEL_UTILITY_DLG_FIXTURES) + QStringLiteral("/Devices"));
    // QFile::copy does not overwrite: a fixture named like a file already in the folder fails the
    // set-up.
    for (const QString& name : fixtures.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(fixtures.filePath(name), appDir + QStringLiteral("/Devices/") + name));
    overlay->currentArea = areaGuid(1);
    events.emplace(&*overlay);
    view.emplace(init.get(), services.get(), &*events, &translator);
    events->announce = [this](const QString& memory, const tagKXPRM& record) {
        if (!dialog)
            return;
        tagKXPRM copy = record;
        // The list points at a copy on the stack and is valid only for the duration of notify.
        tagKXPRMS list{1, &copy};
        KXStrInfo at(memory);
        dialog->notify(&DocGuid::ParametersChanged, at.record()->str, int(kxPrmRecordSize), &list);
    };
}

void UtilityFixture::TearDown()
{
    // The dialog has to go first: only then must both counts be back at the fixture's own
    // reference. An object that was never made counts as 1, so an early set-up failure is not
    // reported twice.
    dialog.reset();
    EXPECT_EQ(events ? events->refs() : 1u, 1u);
    EXPECT_EQ(view ? view->refs() : 1u, 1u);
    view.reset();
    events.reset();
    AppDocFixture::TearDown();
}

QString UtilityFixture::devicePath(int n)
{
    return appendPath(deviceId(n), QString::fromLatin1(kxNullGuidText));
}

QString UtilityFixture::cardPath(int n, int m)
{
    // Card 2 of device 1 gets id 12. Card numbers must stay below 10, or card 10 of device 1 would
    // share id 20 with card 0 of device 2.
    return appendPath(deviceId(n), ampId(n * 10 + m));
}

QString UtilityFixture::addUtilDevice(int n, const QString& model, DWORD state, WORD number, const QString& label)
{
    addDevice(deviceId(n), areaGuid(1), label, model, number);
    setStatus(deviceId(n), state);
    return devicePath(n);
}

QString UtilityFixture::addCard(int device, int card, const QString& model, WORD slot, DWORD state,
                                const QString& label)
{
    addAmp(deviceId(device), ampId(device * 10 + card), model, slot, label);
    KXStrInfo path(cardPath(device, card));
    KXRecordArea record{};
    std::memcpy(record.bytes, &state, sizeof state);
    EXPECT_TRUE(setDocRecord(list.get(), &DocGuid::DeviceStatus, path.record(), record.bytes));
    return cardPath(device, card);
}

QString UtilityFixture::paramKey(const QString& itemPath, const QString& uiType, const QString& id) const
{
    QString address;
    UIDesc form;
    if (!form.findAddress(appDir + QStringLiteral("/Devices/") + uiType, id, address))
        return QString();
    // The address starts with the memory, which belongs to the path side of the key:
    // "17/1/5/0/0/1/0" becomes "<item>/17|1/5/0/0/1/0".
    return appendPath(itemPath, firstPathPart(address)) + "|" + removeFirstPathPart(address);
}

void UtilityFixture::setParam(const QString& itemPath, const QString& uiType, const QString& id, DWORD type, int value)
{
    const QString key = paramKey(itemPath, uiType, id);
    ASSERT_FALSE(key.isEmpty()) << id.toStdString();
    events->parameters.insert(key, UtilityEventList::Value{type, value});
}

int UtilityFixture::param(const QString& itemPath, const QString& uiType, const QString& id) const
{
    // -999 stands for a setting that was never set or written, and also for an id the form does
    // not have.
    return events->parameters.value(paramKey(itemPath, uiType, id), UtilityEventList::Value{0, -999}).value;
}

void UtilityFixture::setAllParams(const QString& itemPath, const QString& uiType)
{
    QMap<QString, QString> entries;
    UIDesc form;
    ASSERT_TRUE(form.load(appDir + QStringLiteral("/Devices/") + uiType, entries));
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const bool digit = it.key().startsWith(QLatin1String("Lock/0/0/Password"));
        const bool signedValue = digit || it.key().startsWith(QLatin1String("VA/"));
        events->parameters.insert(
            appendPath(itemPath, firstPathPart(it.value())) + "|" + removeFirstPathPart(it.value()),
            UtilityEventList::Value{signedValue ? KXPrmType::Int16 : KXPrmType::UInt16, digit ? -1 : 0});
    }
}

bool UtilityFixture::openDialog(const QString& path)
{
    dialog = std::make_unique<UtilityDlg>();
    return dialog->initialize(&*view, path);
}

void UtilityFixture::select(const QStringList& itemPaths)
{
    dialog->listViewDevice->clearSelection();
    for (const QString& path : itemPaths) {
        QTreeWidgetItem* item = dialog->itemOfPath(path);
        ASSERT_TRUE(item) << path.toStdString();
        item->setSelected(true);
    }
}

void UtilityFixture::shoot(const QString& name)
{
    const QDir out(QString::fromUtf8(TARNEL_UTILITY_DLG_SCREENSHOT_DIR));
    out.mkpath(QStringLiteral("."));
    // Delivers pending layout requests, so that the picture shows the final geometry.
    QCoreApplication::sendPostedEvents();
    dialog->grab().save(out.filePath(name));
}
