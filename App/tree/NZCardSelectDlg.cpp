#include "NZCardSelectDlg.h"

#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXCpt.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "TreeCptEnum.h"
#include "TreeModel.h"
#include "UpdateGuard.h"

namespace {

const QSize nzCardSelectFormSize(401, 120);

// A slot's card type names the key, below the databases' own, under which the
// databases of its cards register ("Cards" for the shipped slots). The type
// comes from a device description: only one plain key name may become part
// of the key.
bool cardTypeKeyPath(const QString& cardType, QString& keyPath)
{
    if (!isPlainFileName(cardType))
        return false;
    keyPath = QLatin1String(kxDatabaseRegistryRoot) + QLatin1Char('\\') + cardType;
    return true;
}

} // namespace

CNZCardSelectDlg::CNZCardSelectDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(nzCardSelectFormSize);
}

CNZCardSelectDlg::~CNZCardSelectDlg()
{
    m_cptEnum.reset();
    m_eventList.reset();
}

bool CNZCardSelectDlg::setDevice(IUnknown* document, CTreeModel* model, const QString& devicePath)
{
    if (!document)
        return false;
    m_eventList.reset();
    if (FAILED(document->QueryInterface(kxIidOf<IKXEventList>(), m_eventList.putVoid())))
        return false;
    if (!model)
        return false;
    m_devicePath = devicePath;
    m_model = model;
    return fillCards();
}

bool CNZCardSelectDlg::slotOfDevice(QString& modelName, QString& slotKey) const
{
    const CTreeDevice* device = m_model ? m_model->findDevice(firstPathPart(m_devicePath)) : nullptr;
    if (!device || !device->info())
        return false;
    modelName = wideToString(device->info()->record()->desc);
    slotKey = m_model->stringList(modelName).value(0);
    return true;
}

bool CNZCardSelectDlg::fillCards()
{
    if (!m_cptEnum)
        m_cptEnum = std::make_unique<CTreeCptEnum>();
    QString modelName;
    QString slotKey;
    if (!slotOfDevice(modelName, slotKey))
        return false;
    const CTreeDevice* device = m_model->findDevice(firstPathPart(m_devicePath));
    QStringList items;
    m_installed.clear();
    if (device->attribute(slotKey, m_installed))
        items.append(m_installed);
    items.append(tr("none"));
    // The slot's card type is the register text its description gives it;
    // a slot without one takes no card.
    QString cardType;
    QString keyPath;
    if (!m_model->slotRegister(modelName, slotKey, cardType) || !cardTypeKeyPath(cardType, keyPath)
        || !m_cptEnum->load(keyPath))
        return false;
    for (auto it = m_cptEnum->cbegin(); it != m_cptEnum->cend(); ++it)
        if (it.key() != m_installed)
            items.append(it.key());
    comboNzCard->addItems(items);
    comboNzCard->setCurrentIndex(0);
    return true;
}

void CNZCardSelectDlg::accept()
{
    applyCard();
    QDialog::accept();
}

void CNZCardSelectDlg::applyCard()
{
    QString modelName;
    QString slotKey;
    if (!slotOfDevice(modelName, slotKey))
        return;
    const QString chosen = comboNzCard->currentText();
    // The installed card confirmed unchanged keeps its record: a card whose
    // database is not registered could not be built again.
    if (!m_installed.isEmpty() && chosen == m_installed)
        return;
    // The document files a slot's card under its memory, the record's number
    // naming the slot; it is read back and removed under the whole slot key.
    KXStrInfo path(appendPath(m_devicePath, slotKey));
    KXStrInfo memoryPath(appendPath(m_devicePath, firstPathPart(slotKey)));
    KXCptInfo old;
    if (getDocRecord(m_eventList.get(), &DocGuid::Component, path.record(), old.record())
        && !removeDocRecord(m_eventList.get(), &DocGuid::Component, path.record(), old.record()))
        return;
    if (chosen == tr("none"))
        return;
    const auto found = m_cptEnum ? m_cptEnum->constFind(chosen) : CTreeCptEnum::const_iterator();
    if (!m_cptEnum || found == m_cptEnum->cend())
        return;
    const tagKXCPTDB* db = found.value()->record();
    const QString typeName = wideToString(db->typeName);
    const ULONGLONG inMask = ULONGLONG(db->inMaskLow) | ULONGLONG(db->inMaskHigh) << 32;
    const ULONGLONG outMask = ULONGLONG(db->outMaskLow) | ULONGLONG(db->outMaskHigh) << 32;
    KXCptInfo card(DWORD(lastPathPart(slotKey).toULong()), typeName, wideToString(db->name), wideToString(db->data),
                   typeName, db->version, db->inputs, db->outputs, inMask, outMask);
    (void)insertDocRecord(m_eventList.get(), &DocGuid::Component, memoryPath.record(), card.record(), nullptr);
}
