// The component lists and the form rule where the document cannot lead: a
// recording host that a small builder fills with devices, amplifiers,
// memories and components whose descriptions cannot be read or whose form
// folders and names are no plain names. The lists on the document are in
// window/CptListsOnDocumentTest.cpp.

#include "EditorHostFixture.h"

#include "GuidPath.h"
#include "SharedGuids.h"

#include <QDir>
#include <QFile>

#include <cstring>
#include <map>
#include <vector>

namespace {

const QString kArea = QStringLiteral("{AE000000-0000-4000-8000-000000000001}");
const QString kDev1 = QStringLiteral("{D0000000-0000-4000-8000-000000000001}");
const QString kDev2 = QStringLiteral("{D0000000-0000-4000-8000-000000000002}");
const QString kDev3 = QStringLiteral("{D0000000-0000-4000-8000-000000000003}");
// The builder fills in just the label and description of an amplifier and leaves the rest of its
// record zero, so component paths carry the null GUID in the amplifier's place.
const QString kAmp = QString::fromLatin1(kxNullGuidText);

// A component as the project reports it. In the record, form travels as name and folder as dbName;
// together they point at a file below UI.
struct Cpt {
    DWORD number;
    const char* label;
    const char* form;
    const char* folder;
};
// A device with its single amplifier. The model goes out as the amplifier's description and names
// the file in the Devices folder; the memories are keyed by number and so are listed in ascending
// order.
struct Dev {
    QString id;
    QString area;
    const char* label;
    const char* ampLabel;
    const char* model;
    std::map<DWORD, std::vector<Cpt>> mems;
};

// Allocates with CoTaskMemAlloc, as the lists are handed over to the caller. An empty list still
// gets one byte and so a real pointer, and the zeroing leaves the fields that the builder does not
// set null.
template <class T>
T* cptTaskArray(std::size_t count)
{
    auto* items = static_cast<T*>(CoTaskMemAlloc(count ? count * sizeof(T) : 1));
    std::memset(static_cast<void*>(items), 0, count ? count * sizeof(T) : 1);
    return items;
}

// Serves the project through the host's GetList.
class ProjectBuilder {
public:
    // Looked up at each call, so the list may be filled before or after serve.
    std::vector<Dev> devices;

    void serve(RecordingHost& host)
    {
        // The handler keeps a pointer to this builder, which therefore has to outlive the host's
        // last GetList.
        host.onGetList = [this](const GUID& type, const QString& path, void* out) { return list(type, path, out); };
    }

private:
    // The pointer leads into devices and holds until that vector changes; an unknown id gives
    // null.
    const Dev* device(const QString& id) const
    {
        for (const Dev& d : devices)
            if (d.id == id)
                return &d;
        return nullptr;
    }
    // Expects device/amplifier/memory. The amplifier part is not compared, since a device has just
    // one, and a memory part that is no number reads as 0.
    const std::vector<Cpt>* memory(const QString& path) const
    {
        const Dev* d = device(pathPart(path, 0));
        if (!d || d->mems.count(pathPart(path, 2).toUInt()) == 0)
            return nullptr;
        return &d->mems.at(pathPart(path, 2).toUInt());
    }
    // The type decides which list structure out points to. An unknown type or path fails before
    // anything is written to out.
    HRESULT list(const GUID& type, const QString& path, void* out)
    {
        if (type == DocGuid::Device) {
            auto* l = static_cast<tagKXDEVS*>(out);
            l->count = ULONG(devices.size());
            l->items = cptTaskArray<tagKXDEV>(devices.size());
            for (std::size_t i = 0; i < devices.size(); ++i) {
                stringToGuid(devices[i].area, l->items[i].area);
                stringToGuid(devices[i].id, l->items[i].id);
                l->items[i].label = toWideString(QString::fromLatin1(devices[i].label));
            }
            return S_OK;
        }
        if (type == DocGuid::Amplifier) {
            // Amplifiers are asked for with the bare device id as path, whereas memories and
            // components use a longer path whose parts are picked out.
            const Dev* d = device(path);
            if (!d)
                return E_FAIL;
            auto* l = static_cast<tagKXAMPS*>(out);
            l->count = 1;
            l->items = cptTaskArray<tagKXAMP>(1);
            l->items[0].label = toWideString(QString::fromLatin1(d->ampLabel));
            l->items[0].desc = toWideString(QString::fromLatin1(d->model));
            return S_OK;
        }
        if (type == DocGuid::Memory) {
            const Dev* d = device(pathPart(path, 0));
            if (!d)
                return E_FAIL;
            auto* l = static_cast<tagKXMEMS*>(out);
            l->count = ULONG(d->mems.size());
            l->items = cptTaskArray<tagKXMEM>(d->mems.size());
            ULONG i = 0;
            for (const auto& m : d->mems)
                l->items[i++].number = m.first;
            return S_OK;
        }
        if (type == DocGuid::Component) {
            const std::vector<Cpt>* cpts = memory(path);
            if (!cpts)
                return E_FAIL;
            auto* l = static_cast<tagKXCPTS*>(out);
            l->count = ULONG(cpts->size());
            l->items = cptTaskArray<tagKXCPT>(cpts->size());
            for (std::size_t i = 0; i < cpts->size(); ++i) {
                const Cpt& c = (*cpts)[i];
                l->items[i].number = c.number;
                l->items[i].label = toWideString(QString::fromLatin1(c.label));
                l->items[i].name = toWideString(QString::fromLatin1(c.form));
                l->items[i].dbName = toWideString(QString::fromLatin1(c.folder));
            }
            return S_OK;
        }
        return E_FAIL;
    }
};

class CptLists : public EditorOnHost {
protected:
    // The files, the environment variable and the project are all in place before start(), so the
    // editor finds them whenever it first looks.
    void SetUp() override
    {
        EditorOnHost::SetUp();
        appDir = folder.filePath("app");
        setenv("TARNEL_APPDIR", appDir.toLocal8Bit().constData(), 1);
        ASSERT_TRUE(QDir().mkpath(appDir + "/Devices"));
        writeFile(appDir + "/Devices/RLQ-Test",
                  R"(<DeviceDescription><Dev model="x"/><Mems><Mem id="1" storage="scn" label="Amp Control"/>
                     <Mem id="3" storage="dev" label="Signal Path"/></Mems></DeviceDescription>)");
        writeFile(appDir + "/Devices/Broken", "<DeviceDescription>");
        writeFile(appDir + "/UI/SpFolder/SpForm.ui", "<UI/>");
        writeFile(appDir + "/UI/SpFolder/My Delay Page.ui", "<UI/>");
        // A real form one level above SpFolder. A lookup that simply joined "SpFolder/.." or
        // "../Outside" to the path would find it, so the refusals tested below are not explained
        // by a missing file.
        writeFile(appDir + "/UI/Outside.ui", "<UI/>");

        // Neither component has a form to be found: InFolder is not created, and the other one
        // names its folder and form with "..".
        const std::map<DWORD, std::vector<Cpt>> mems{{1, {{1, "Input", "In", "InFolder"}}},
                                                     {3, {{1, "Outside", "..", "SpFolder/.."}}}};
        project.devices = {
            {kDev1, kArea, "Rack A", "Amp A", "RLQ-Test", mems},
            // A description that is not XML, and a model key that leads out
            // of the Devices folder to a readable description, while the
            // project reports memories: the editor reads the description
            // itself.
            {kDev2, kArea, "Bad", "Bad", "Broken", mems},
            {kDev3, kArea, "Escape", "Escape", "../Devices/RLQ-Test", mems},
        };
        project.serve(host);
        ASSERT_EQ(start(), S_OK);
    }
    void TearDown() override
    {
        EditorOnHost::TearDown();
        // The variable belongs to the whole process and would otherwise reach the tests that run
        // after this one.
        unsetenv("TARNEL_APPDIR");
    }
    // ASSERT_TRUE needs a function returning void. A failure ends this function but not the SetUp
    // that called it.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The tail is memory/component, so "3/1" is component 1 of memory 3.
    QString path(const QString& dev, const QString& tail) const { return dev + "/" + kAmp + "/" + tail; }

    QString appDir;
    ProjectBuilder project;
};

} // namespace

TEST_F(CptLists, AnAmplifierWithoutAReadableDescriptionIsLeftOut)
{
    QStringList list;
    mng()->getCptList(kArea, 2, list);
    // Four strings per component: path, device label, amplifier label, component label. Only the
    // first device appears, although the project reports the same memories for the other two.
    EXPECT_EQ(list, (QStringList{path(kDev1, "1/1"), "Rack A", "Amp A", "Input", path(kDev1, "3/1"), "Rack A", "Amp A",
                                 "Outside"}));
    // Cleared so that the check below speaks for the second call alone.
    list.clear();
    mng()->getCptList(kArea, 1, list);
    EXPECT_TRUE(list.isEmpty()) << "no form in a folder of \"..\"";
}

TEST_F(CptLists, AFormFolderOrNameThatIsNoPlainNameFindsNoForm)
{
    tagKXCPT cpt{};
    const struct {
        const char* label;
        const char* form;
        const char* folder;
        bool found;
    } cases[] = {
        {"Spk", "SpForm", "SpFolder", true},
        {"Outside", "Outside", "SpFolder/..", false},
        {"Outside", "../Outside", "SpFolder", false},
        {"Spk", "SpForm", "", false},
    };
    // The strings are allocated anew for each case and freed by hand, since the plain record does
    // not own them. EXPECT rather than ASSERT lets the freeing run after a mismatch.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        cpt.label = toWideString(QString::fromLatin1(c.label));
        cpt.name = toWideString(QString::fromLatin1(c.form));
        cpt.dbName = toWideString(QString::fromLatin1(c.folder));
        EXPECT_EQ(mng()->hasCptForm(cpt), c.found);
        for (LPWSTR text : {cpt.label, cpt.name, cpt.dbName})
            CoTaskMemFree(text);
    }
    // A form is also found by a word inside its file name, spaces included, but not when the
    // folder is "..".
    EXPECT_EQ(QFileInfo(mng()->findFormFile("Delay", "SpFolder")).fileName(), "My Delay Page.ui");
    EXPECT_TRUE(mng()->findFormFile("Delay", "..").isEmpty());
}
