/*
 * Gives the tree window's document a form-answering editor server and reads context menus back as
 * text. SetUp writes three device descriptions into the application folder's Devices directory
 * after the base fixture is up, then hands the document the fixture's own editor. A test picks
 * rows with select or asks menuFor for the menu of some paths, which comes back through
 * enabledEntries as one comparable string. TearDown detaches the editor before the fixture's
 * members are destroyed.
 */
#include "TreeMenuTestSupport.h"

#include "GuidLiteral.h"
#include "TreeContext.h"

#include <QAction>
#include <QFile>

namespace {

// The editor server's question whether a component has an editor form.
constexpr GUID formQuestion = kxGuid("{A3A2D463-A5E6-4A5F-92F4-FDDA5A0A95D7}");

QByteArray menuDescription(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceDescription>\n" + body + "</DeviceDescription>\n";
}

const QByteArray rlqDescription = menuDescription(
    "<Dev model=\"RLQ8x\" version=\"V1.0\" type=\"Slave\" ch=\"2\" series=\"RLQ\"/>\n"
    "<Mem id=\"1\" storage=\"scn\" role=\"0\" alert=\"0\" linkmax=\"16\" label=\"Amp Control\" safe=\"0\"/>\n"
    "<Prm id=\"ampSetupLabel\" mem=\"1\" address=\"100/1/0/0/0/0\"/>\n");

const QByteArray bareDescription =
    menuDescription("<Dev model=\"TreeBare\" version=\"V1.0\" type=\"Slave\" ch=\"2\" series=\"GRx\"/>\n"
                    "<Prm id=\"ampSetupLabel\" mem=\"17\" address=\"100/1/0/0/0/0\"/>\n");

const QByteArray bareWopDescription =
    menuDescription("<Dev model=\"TreeBareWop\" version=\"V1.0\" type=\"Master\" ch=\"0\" series=\"GRx\"/>\n");

QString plainText(QString text)
{
    text.remove(QLatin1Char('&'));
    text.remove(QLatin1Char('\t'));
    return text;
}

} // namespace

HRESULT FormQueryEditor::QueryInterface(REFIID riid, void** ppv)
{
    return answerAs<IKXEditor>(this, riid, ppv);
}

HRESULT FormQueryEditor::Execute(const GUID* command, tagKXSTR*, LONG size, void* data)
{
    // A question that is not the form question, or whose record has the wrong size, is turned away
    // before it is counted, so questions holds well-formed form questions only.
    if (!command || *command != formQuestion || size != LONG(kxOpenWndRecordSize) || !data)
        return E_INVALIDARG;
    ++questions;
    // The answer travels in flags, not in the result: S_OK is returned with or without a form, and
    // without one flags stays as the caller left it.
    if (hasForm)
        static_cast<tagKXOPENWND*>(data)->flags = 0x80000000;
    return S_OK;
}

void TreeMenuFixture::SetUp()
{
    TreeWindowFixture::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so the failure has to be
    // checked here before document is used.
    if (HasFatalFailure())
        return;
    const std::pair<QString, QByteArray> files[] = {{TreeMenuModels::rlq, rlqDescription},
                                                    {TreeMenuModels::bare, bareDescription},
                                                    {TreeMenuModels::bareWop, bareWopDescription}};
    for (const auto& [name, content] : files) {
        QFile file(appDir + QStringLiteral("/Devices/") + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    document->editor = &editor;
}

void TreeMenuFixture::TearDown()
{
    TreeWindowFixture::TearDown();
    // The editor is a member of this class and is destroyed before the base's members, so the
    // document must let go of it here. The test covers a SetUp that ended before there was a
    // document.
    if (document)
        document->editor = nullptr;
}

QString TreeMenuFixture::enabledEntries(const QMenu& menu)
{
    QStringList entries;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || !action->isEnabled())
            continue;
        // The submenu's own separators become commas, which keeps "|" for the top level: Cut
        // beside a submenu Insert with A and B reads "Cut|Insert[A,B]".
        if (QMenu* sub = action->menu())
            entries << plainText(action->text()) + QLatin1Char('[') + enabledEntries(*sub).replace('|', ',')
                           + QLatin1Char(']');
        else
            entries << plainText(action->text());
    }
    return entries.join(QLatin1Char('|'));
}

QString TreeMenuFixture::menuFor(const QStringList& paths)
{
    CTreeContext menu(tree()->treeModel(), tree());
    if (IUnknown* held = tree()->document()) {
        // The reference is taken for the menu, which is handed the document on the next line; this
        // function does not release it itself.
        held->AddRef();
        menu.attachDocument(held);
    }
    if (!tree()->prepareMenu(paths, &menu))
        return QStringLiteral("<none>");
    return enabledEntries(menu);
}

void TreeMenuFixture::select(const QStringList& paths)
{
    QTreeWidgetItem* first = paths.isEmpty() ? nullptr : item(paths.first());
    // With no paths the anchor is set to null. The loop below only adds rows to the selection and
    // skips paths without a row.
    tree()->selectAnchor(first);
    for (const QString& path : paths) {
        if (QTreeWidgetItem* row = item(path))
            row->setSelected(true);
    }
}
