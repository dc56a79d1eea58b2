/*
 * Sets up the models, doubles and document wrappers that paste tests run against. SetUp writes
 * four device descriptions derived from two fixture ones, then puts a scene overlay over the
 * document's event list and a host over its services. A dialog given the host reaches the overlay
 * and the Translator double through it, and whatever those two don't answer goes on to the real
 * document. Tests steer the answers by filling the doubles' public maps and flags, and TearDown
 * checks that each reference taken on them was given back.
 */
#include "PasteTestSupport.h"

#include "GuidPath.h"
#include "SharedGuids.h"
#include "TestPaths.h"
#include "UpdateGuard.h"

#include <QDir>
#include <QFile>

#include <cstring>

namespace {

// Copy components: a memory, a memory with a tree, two components whose
// three-part values share the column "Processors", and one whose one-part
// tree names a node that exists already.
const QByteArray copyComponents = " <CopyCpt id=\"1\" label=\"Amp Control\" tree=\"\"/>\n"
                                  " <CopyCpt id=\"2\" label=\"Outputs\" tree=\"Out\"/>\n"
                                  " <CopyCpt id=\"1/1\" label=\"Amp\" tree=\"Processors/Amp\"/>\n"
                                  " <CopyCpt id=\"2/1\" label=\"Out\" tree=\"Processors/Outs\"/>\n"
                                  " <CopyCpt id=\"3\" label=\"Card\" tree=\"Out\"/>\n";

// Works by plain text replacement, so a pattern the fixture doesn't contain leaves the text as it
// is and reports nothing. The extra components land just before the closing tag. With scenes 20,
// num="2" becomes num="20"; with 0 the fixture's own scene count stays.
QByteArray variant(const QByteArray& fixture, const QByteArray& from, const QString& model, const QByteArray& extra,
                   int scenes)
{
    QByteArray text = fixture;
    text.replace("model=\"" + from + "\"", "model=\"" + model.toUtf8() + "\"");
    if (scenes > 0)
        text.replace("<Scns num=\"2\"", "<Scns num=\"" + QByteArray::number(scenes) + "\"");
    text.replace("</DeviceDescription>", extra + "</DeviceDescription>");
    return text;
}

} // namespace

HRESULT PasteTranslator::QueryInterface(REFIID riid, void** ppv)
{
    return answerAs<IKXTrans>(this, riid, ppv);
}

HRESULT PasteTranslator::Configure(const GUID*, tagKXSTR* path, int size, void* data)
{
    const QString where = path ? wideToString(path->str) : QString();
    // A target has an address only once the test has entered it in the map under exactly this
    // path; until then the answer is a failure and data stays untouched.
    if (size != int(sizeof(DWORD)) || !data || !addresses.contains(where))
        return E_FAIL;
    const DWORD address = addresses.value(where);
    std::memcpy(data, &address, sizeof address);
    return S_OK;
}

HRESULT PasteTranslator::Request(const GUID* command, tagKXSTR* path, int size, void* data)
{
    // A path list travels with the size of one of its elements, as the
    // Translator checks it.
    if (size != int(kxStrRecordSize))
        return E_INVALIDARG;
    QStringList paths;
    const auto* list = static_cast<const tagKXSTRS*>(data);
    for (ULONG i = 0; list && i < list->count; ++i)
        paths << wideToString(list->items[i].str);
    // Noted before the result is returned, so a request that a test makes fail still appears here,
    // while one with a wrong size does not. An empty path list leaves the entry ending in the
    // separator.
    requests << guidToString(*command) + QLatin1Char('|') + (path ? wideToString(path->str) : QString())
                    + QLatin1Char('|') + paths.join(QLatin1Char(';'));
    return requestResult;
}

HRESULT SceneOverlay::Get(const GUID* type, tagKXSTR* path, void* out)
{
    const QString where = path ? wideToString(path->str) : QString();
    // Only the scene number and flags are written; the other fields keep what the caller had in
    // them. A target that is not listed falls through to the document's own current scene.
    if (type && *type == DocGuid::CurrentState && currentScenes.contains(where)) {
        auto* current = static_cast<tagKXCUR*>(out);
        current->scn.no = currentScenes.value(where).first;
        current->scn.flags = currentScenes.value(where).second;
        return S_OK;
    }
    if (type && *type == DocGuid::CptPreset && failingPresets)
        return E_FAIL;
    return m_list->Get(type, path, out);
}

HRESULT PasteHost::QueryInterface(REFIID riid, void** ppv)
{
    // The event list must come from the overlay. Passing this query to the wrapped services would
    // lead a dialog around the scenes and failures the test has set.
    if (riid == kxIidOf<IKXEventList>())
        return m_list->QueryInterface(riid, ppv);
    return answerAs<IKXClientServices>(this, riid, ppv);
}

HRESULT PasteHost::Get(const GUID* key, tagKXSTR* path, int size, void* data)
{
    if (key && *key == DocGuid::TranslatorInterface) {
        // The caller receives a reference of its own and releases it later. Without this AddRef
        // the count would fall below the 1 that TearDown expects.
        m_translator->AddRef();
        *static_cast<IKXTrans**>(data) = m_translator;
        return S_OK;
    }
    return ForwardingServices::Get(key, path, size, data);
}

void PasteFixture::SetUp()
{
    CopyFixture::SetUp();
    // A fatal assertion in the base SetUp leaves only that function, so the failure has to be
    // asked for here before its results are used.
    if (HasFatalFailure())
        return;
    const QString devices = appDir + QStringLiteral("/Devices/");
    const QByteArray amp = fileBytes(devices + QStringLiteral("TestAmp"));
    const QByteArray rlq = fileBytes(devices + QStringLiteral("TestRLQ"));
    // Variants are made by replacing text, so an empty fixture would silently give empty models
    // and later failures far from their cause.
    ASSERT_FALSE(amp.isEmpty());
    ASSERT_FALSE(rlq.isEmpty());
    writeBytes(devices + PasteModels::grA, variant(amp, "TestAmp", PasteModels::grA, copyComponents, 20));
    writeBytes(devices + PasteModels::grB, variant(amp, "TestAmp", PasteModels::grB, copyComponents, 0));
    writeBytes(devices + PasteModels::rlqOther, variant(rlq, "TestRLQ", PasteModels::rlqOther, QByteArray(), 0));
    writeBytes(devices + PasteModels::rlq, variant(rlq, "TestRLQ", PasteModels::rlq,
                                                   " <CopyCpt id=\"2\" label=\"Outputs\" tree=\"\"/>\n"
                                                   " <CopyCpt id=\"2/1\" label=\"Out\" tree=\"Processors/Outs\"/>\n",
                                                   0));
    // The check mark and the series' state pictures the preview shows.
    const QDir images(QString::fromUtf8(TARNEL_PASTE_IMAGE_SOURCE));
    // QFile::copy does not create the folder, so it has to exist before the pictures are copied.
    ASSERT_TRUE(QDir().mkpath(appDir + QStringLiteral("/image")));
    for (const QString& name : images.entryList({QStringLiteral("check.png"), QStringLiteral("grx_past_*.png")}))
        ASSERT_TRUE(QFile::copy(images.filePath(name), appDir + QStringLiteral("/image/") + name));
    // The host keeps a bare pointer to the overlay, so the overlay has to be in place first.
    scenes.emplace(list.get());
    pasteHost.emplace(services.get(), &*scenes, &trans);
}

void PasteFixture::TearDown()
{
    // Checked while the objects still exist: a count above 1 means something still holds a
    // reference, below 1 that one was released too often. The optional ones count as 1 when SetUp
    // ended before making them.
    EXPECT_EQ(trans.refs(), 1u);
    EXPECT_EQ(scenes ? scenes->refs() : 1u, 1u);
    EXPECT_EQ(pasteHost ? pasteHost->refs() : 1u, 1u);
    // Reverse order of SetUp: the host points to the overlay, and both refer to the document that
    // the base class takes down last.
    pasteHost.reset();
    scenes.reset();
    CopyFixture::TearDown();
}

void PasteFixture::addUnit(int n, const QString& model, DWORD state)
{
    ASSERT_EQ(insertDevice(deviceId(n), model, QStringLiteral("Unit %1").arg(n)), S_OK);
    KXStrInfo path(deviceId(n));
    KXDevInfo device;
    // The record is read, changed in one field and written back whole, so what the insertion
    // stored in the other fields survives.
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Device, path.record(), device.record()));
    device.record()->no = WORD(n);
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Device, path.record(), device.record()));
    setState(unit(n), state);
}

void PasteFixture::setState(const QString& path, DWORD state)
{
    KXStrInfo where(path);
    // The state takes the first bytes of a zeroed area, so the setter finds zeros, not stray
    // memory, in the rest of the record.
    KXRecordArea record{};
    std::memcpy(record.bytes, &state, sizeof state);
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::DeviceStatus, where.record(), record.bytes));
}

QMap<QString, QStringList> PasteFixture::table()
{
    return {{QStringLiteral("GRx"), {PasteModels::grA, PasteModels::grB, QStringLiteral("TestAmp")}},
            {QStringLiteral("RLQ"), {PasteModels::rlqOther, QStringLiteral("TestRLQ"), PasteModels::rlq}}};
}
