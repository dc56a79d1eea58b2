// The component and parameter lists, on a recording host that a small
// builder fills with devices, amplifiers, memories, components and element
// lists whose parameter names and access words the test chooses.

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
const QString kOtherArea = QStringLiteral("{AE000000-0000-4000-8000-000000000002}");
const QString kDev1 = QStringLiteral("{D0000000-0000-4000-8000-000000000001}");
const QString kDev2 = QStringLiteral("{D0000000-0000-4000-8000-000000000002}");
const QString kDev3 = QStringLiteral("{D0000000-0000-4000-8000-000000000003}");
const QString kAmp = QString::fromLatin1(kxNullGuidText);

struct Prm {
    const char* name;
    DWORD access;
    DWORD select;
};
struct Elm {
    const char* name;
    WORD rows;
    WORD cols;
    std::vector<Prm> prms;
};
struct Cpt {
    DWORD number;
    const char* label;
    const char* form;
    const char* folder;
    std::vector<Elm> elements;
};
struct Dev {
    QString id;
    QString area;
    const char* label;
    const char* ampLabel;
    const char* model;
    std::map<DWORD, std::vector<Cpt>> mems;
};

template <class T>
T* taskArray(std::size_t count)
{
    auto* items = static_cast<T*>(CoTaskMemAlloc(count ? count * sizeof(T) : 1));
    std::memset(static_cast<void*>(items), 0, count ? count * sizeof(T) : 1);
    return items;
}

// Serves the project through the host's Get and GetList.
class ProjectBuilder {
public:
    std::vector<Dev> devices;
    QMap<QString, QString> labels;

    void serve(RecordingHost& host)
    {
        host.onGetList = [this](const GUID& type, const QString& path, void* out) { return list(type, path, out); };
        host.onGet = [this](const GUID& type, const QString& path, void* out) {
            if (type != DocGuid::ElementName || !labels.contains(path))
                return E_FAIL;
            static_cast<tagKXSTR*>(out)->str = toWideString(labels.value(path));
            return S_OK;
        };
    }

private:
    const Dev* device(const QString& id) const
    {
        for (const Dev& d : devices)
            if (d.id == id)
                return &d;
        return nullptr;
    }
    const std::vector<Cpt>* memory(const QString& path) const
    {
        const Dev* d = device(pathPart(path, 0));
        if (!d || d->mems.count(pathPart(path, 2).toUInt()) == 0)
            return nullptr;
        return &d->mems.at(pathPart(path, 2).toUInt());
    }
    HRESULT list(const GUID& type, const QString& path, void* out)
    {
        if (type == DocGuid::Device) {
            auto* l = static_cast<tagKXDEVS*>(out);
            l->count = ULONG(devices.size());
            l->items = taskArray<tagKXDEV>(devices.size());
            for (std::size_t i = 0; i < devices.size(); ++i) {
                stringToGuid(devices[i].area, l->items[i].area);
                stringToGuid(devices[i].id, l->items[i].id);
                l->items[i].label = toWideString(QString::fromLatin1(devices[i].label));
            }
            return S_OK;
        }
        if (type == DocGuid::Amplifier) {
            const Dev* d = device(path);
            if (!d)
                return E_FAIL;
            auto* l = static_cast<tagKXAMPS*>(out);
            l->count = 1;
            l->items = taskArray<tagKXAMP>(1);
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
            l->items = taskArray<tagKXMEM>(d->mems.size());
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
            l->items = taskArray<tagKXCPT>(cpts->size());
            for (std::size_t i = 0; i < cpts->size(); ++i) {
                const Cpt& c = (*cpts)[i];
                l->items[i].number = c.number;
                l->items[i].label = toWideString(QString::fromLatin1(c.label));
                l->items[i].name = toWideString(QString::fromLatin1(c.form));
                l->items[i].dbName = toWideString(QString::fromLatin1(c.folder));
            }
            return S_OK;
        }
        if (type == DocGuid::ElementExtension) {
            const std::vector<Cpt>* cpts = memory(path);
            const DWORD number = pathPart(path, 3).toUInt();
            const Cpt* cpt = nullptr;
            for (std::size_t i = 0; cpts && i < cpts->size(); ++i)
                if ((*cpts)[i].number == number)
                    cpt = &(*cpts)[i];
            if (!cpt)
                return E_FAIL;
            auto* l = static_cast<tagKXELM_EXS*>(out);
            l->count = ULONG(cpt->elements.size());
            l->items = taskArray<tagKXELM_EX>(cpt->elements.size());
            for (std::size_t e = 0; e < cpt->elements.size(); ++e) {
                const Elm& elm = cpt->elements[e];
                tagKXELM_EX& item = l->items[e];
                item.elm.rows = elm.rows;
                item.elm.cols = elm.cols;
                item.elm.name = toWideString(QString::fromLatin1(elm.name));
                item.lists = taskArray<tagKXPRMS>(std::size_t(elm.rows) * elm.cols);
                // Every cell holds the element's parameters.
                for (int cell = 0; cell < elm.rows * elm.cols; ++cell) {
                    item.lists[cell].count = ULONG(elm.prms.size());
                    item.lists[cell].items = taskArray<tagKXPRM>(elm.prms.size());
                    for (std::size_t p = 0; p < elm.prms.size(); ++p) {
                        tagKXPRM& prm = item.lists[cell].items[p];
                        prm.id = KXPRM_ID{WORD(number), WORD(e + 5), 0, 0, WORD(p + 1), 0, 0};
                        prm.vals[kxPrmNameSlot].type = KXPrmType::Text;
                        prm.vals[kxPrmNameSlot].value.str = toWideString(QString::fromLatin1(elm.prms[p].name));
                        prm.flags = elm.prms[p].access;
                        prm.select = elm.prms[p].select;
                    }
                }
            }
            return S_OK;
        }
        return E_FAIL;
    }
};

class CptLists : public EditorOnHost {
protected:
    void SetUp() override
    {
        EditorOnHost::SetUp();
        appDir = folder.filePath("app");
        setenv("TARNEL_APPDIR", appDir.toLocal8Bit().constData(), 1);
        ASSERT_TRUE(QDir().mkpath(appDir + "/Devices"));
        // Memory 2 keeps no scenes in either model; memory 3 is the signal path.
        const QByteArray mems = R"(<Mems>
            <Mem id="1" storage="scn" label="Amp Control"/>
            <Mem id="2" storage="dev" label="Outputs"/>
            <Mem id="3" storage="dev" label="Signal Path"/></Mems>)";
        for (const char* model : {"RLQ-Test", "GRx-Test"})
            writeFile(appDir + "/Devices/" + model,
                      "<DeviceDescription><Dev model=\"x\"/>" + mems + "</DeviceDescription>");
        writeFile(appDir + "/Devices/Broken", "<DeviceDescription>");
        writeFile(appDir + "/UI/SpFolder/SpForm.ui", "<UI/>");
        writeFile(appDir + "/UI/SpFolder/My Delay Page.ui", "<UI/>");
        writeFile(appDir + "/UI/Outside.ui", "<UI/>");

        const Elm gains{
            "Gain", 2, 1, {{"Level", 0, 0}, {"_Hidden", 0, 0}, {"Muted", 0x2000, 0}, {"Spare", 0, 0x1000000}}};
        const Elm secret{"_Secret", 1, 1, {{"Level", 0, 0}}};
        const Elm labelled{"Eq", 1, 1, {{"Freq", 0x80, 0}}};
        project.devices = {
            {kDev1,
             kArea,
             "Rack A",
             "Amp A",
             "RLQ-Test",
             {{1, {{1, "Input", "In", "InFolder", {gains}}, {2, "Empty", "In", "InFolder", {secret}}}},
              {2, {{1, "Output", "Out", "OutFolder", {labelled}}}},
              {3,
               {{1, "Spk", "SpForm", "SpFolder", {}},
                {2, "Delay", "Missing", "SpFolder", {}},
                {3, "Xover", "Missing", "SpFolder", {}},
                {4, "Outside", "..", "SpFolder/..", {}}}}}},
            {kDev2, kArea, "Rack B", "Amp B", "GRx-Test", {{2, {{1, "Output", "Out", "OutFolder", {labelled}}}}}},
            {kDev3, kOtherArea, "Rack C", "Amp C", "GRx-Test", {{1, {{1, "Input", "In", "InFolder", {gains}}}}}},
            // A description that is not XML, and a model key that leads out
            // of the Devices folder to a readable description.
            {QStringLiteral("{D0000000-0000-4000-8000-000000000004}"),
             kArea,
             "Bad",
             "Bad",
             "Broken",
             {{1, {{1, "Input", "In", "InFolder", {gains}}}}}},
            {QStringLiteral("{D0000000-0000-4000-8000-000000000005}"),
             kArea,
             "Escape",
             "Escape",
             "../Devices/RLQ-Test",
             {{1, {{1, "Input", "In", "InFolder", {gains}}}}}},
        };
        const QString cpt = kDev1 + "/" + kAmp + "/1/1";
        project.labels.insert(cpt + "/0/0/0", "In A");
        project.labels.insert(kDev1 + "/" + kAmp + "/2/1/0/0/0", "_Internal");
        project.labels.insert(kDev2 + "/" + kAmp + "/2/1/0/0/0", "Band 1");
        project.serve(host);
        ASSERT_EQ(start(), S_OK);
    }
    void TearDown() override
    {
        EditorOnHost::TearDown();
        unsetenv("TARNEL_APPDIR");
    }
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString path(const QString& dev, const QString& tail) const { return dev + "/" + kAmp + "/" + tail; }

    QString appDir;
    ProjectBuilder project;
};

} // namespace

TEST_F(CptLists, ParametersAreOfferedUnlessHiddenByNameFlagAccessOrLabel)
{
    QStringList list;
    mng()->getParameterList(path(kDev1, "1/1"), list);
    // Seven-part addresses; the labels are read for rows 0 and 1 of column 0.
    EXPECT_EQ(list, (QStringList{"5/0/0/1/0/2/1", "In A", "Level", "5/0/0/1/0/2/1", "Gain", "Level"}));

    list.clear();
    mng()->getParameterList(path(kDev1, "1/2"), list);
    EXPECT_TRUE(list.isEmpty()) << "an element named with \"_\" offers nothing";
    mng()->getParameterList(path(kDev1, "2/1"), list);
    EXPECT_TRUE(list.isEmpty()) << "an element labelled with \"_\" offers nothing";
    mng()->getParameterList(path(kDev2, "2/1"), list);
    EXPECT_EQ(list, (QStringList{"5/0/0/1/0/1/1", "Band 1", "Freq"})) << "0x80 is offered at level 0";
    list.clear();
    mng()->getParameterList(path(kDev1, "9/9"), list);
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(CptLists, ComponentListsByKind)
{
    const QString dev1 = "Rack A";
    const struct {
        int kind;
        QStringList expected;
    } cases[] = {
        // Scene memories with something to offer: memory 1 of both models,
        // memory 2 only of the RLQ model, whose component there offers nothing.
        {0, {path(kDev1, "1/1"), dev1, "Amp A", "Input"}},
        // Signal path components with a form: by its own name, or by a file
        // whose name holds the component name; not with a folder of "..".
        {1, {path(kDev1, "3/1"), dev1, "Amp A", "Spk", path(kDev1, "3/2"), dev1, "Amp A", "Delay"}},
        {2, {path(kDev1, "1/1"), dev1, "Amp A", "Input",   path(kDev1, "1/2"), dev1,     "Amp A", "Empty",
             path(kDev1, "2/1"), dev1, "Amp A", "Output",  path(kDev1, "3/1"), dev1,     "Amp A", "Spk",
             path(kDev1, "3/2"), dev1, "Amp A", "Delay",   path(kDev1, "3/3"), dev1,     "Amp A", "Xover",
             path(kDev1, "3/4"), dev1, "Amp A", "Outside", path(kDev2, "2/1"), "Rack B", "Amp B", "Output"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        QStringList list{"kept"};
        mng()->getCptList(kArea, c.kind, list);
        EXPECT_EQ(list, QStringList{"kept"} + c.expected);
    }
    QStringList none;
    mng()->getCptList(kArea.toLower(), 2, none);
    EXPECT_TRUE(none.isEmpty()) << "the key is compared exactly";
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
        {"Spk", "SpForm", "SpFolder", true},          {"Delay", "Missing", "SpFolder", true},
        {"Xover", "Missing", "SpFolder", false},      {"Outside", "Outside", "SpFolder/..", false},
        {"Outside", "../Outside", "SpFolder", false}, {"Spk", "SpForm", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        cpt.label = toWideString(QString::fromLatin1(c.label));
        cpt.name = toWideString(QString::fromLatin1(c.form));
        cpt.dbName = toWideString(QString::fromLatin1(c.folder));
        EXPECT_EQ(mng()->hasCptForm(cpt), c.found);
        for (LPWSTR text : {cpt.label, cpt.name, cpt.dbName})
            CoTaskMemFree(text);
    }
    EXPECT_EQ(QFileInfo(mng()->findFormFile("Delay", "SpFolder")).fileName(), "My Delay Page.ui");
    EXPECT_TRUE(mng()->findFormFile("Delay", "..").isEmpty());
}
