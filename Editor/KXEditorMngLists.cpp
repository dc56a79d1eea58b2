// The component and parameter lists that form widgets offer while a form is
// edited, and the rule by which a component's form file is found. Nothing is
// cached: every call reads the document and the folders as they are.

#include "DevDesc.h"
#include "EditorLog.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXEditorMngCore.h"
#include "KXInfo.h"
#include "MyAttrs.h"
#include "RecordRoutines.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Memory attributes: storage/role/alert/linkmax/label/safe/.../...
constexpr unsigned storagePart = 0;
// Parts are counted from 0, so in "storage/role/alert/linkmax/label" the label is part 4.
constexpr unsigned labelPart = 4;
// Parameters an element does not offer for assignment.
constexpr DWORD notOffered = 0x1000000;

// The memory list, freed when it goes.
struct MemList {
    // Zeroed at the start, so the destructor has a defined list to free even when the read that
    // should fill it fails.
    tagKXMEMS list{};
    ~MemList() { freeMemRecords(&list); }
};

// An empty name is not hidden, as it has no leading underscore.
bool hidesItem(const QString& name)
{
    return name.startsWith(QLatin1Char('_'));
}

// Form folders and names come from the project and from requests: only a
// plain name may become part of a path. An empty one just names no form.
bool isFormName(const QString& name)
{
    if (isPlainFileName(name))
        return true;
    if (!name.isEmpty())
        qCWarning(lcEditor).noquote()
            << QStringLiteral("Refused a form name that is not a plain file name: %1").arg(name);
    return false;
}

} // namespace

// Ends in a slash because callers append the form folder to it directly.
QString CKXEditorMngCore::formsFolder()
{
    return applicationFolder() + QStringLiteral("/UI/");
}

// Only composes the path, as in "Limits" and "Peak" giving ".../UI/Limits/Peak.ui"; whether the
// file exists is left to the caller. A refused name gives an empty string.
QString CKXEditorMngCore::namedFormFile(const QString& formFolder, const QString& formName) const
{
    if (!isFormName(formFolder) || !isFormName(formName))
        return QString();
    return formsFolder() + formFolder + QLatin1Char('/') + formName + QStringLiteral(".ui");
}

// The fallback for forms not named after the component: the first file, sorted by name without
// regard to case, whose name contains cptName. The match itself is case-sensitive, so "EQ" finds
// "MyEQ.ui" but not "eq.ui".
QString CKXEditorMngCore::findFormFile(const QString& cptName, const QString& formFolder) const
{
    if (!isFormName(formFolder))
        return QString();
    const QDir dir(formsFolder() + formFolder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                    QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        if (entry.isFile() && entry.fileName().contains(cptName))
            return entry.absoluteFilePath();
    }
    return QString();
}

bool CKXEditorMngCore::hasCptForm(const tagKXCPT& cpt) const
{
    const QString folder = wideToString(cpt.dbName);
    if (!isFormName(folder))
        return false;
    // The exact name wins over the search by label. openEditor puts another form's name into
    // cpt.name to ask for that form, which changes this lookup but not the fallback below.
    const QString named = namedFormFile(folder, wideToString(cpt.name));
    if (!named.isEmpty() && QFileInfo(named).isFile())
        return true;
    const QString found = findFormFile(wideToString(cpt.label), folder);
    return !found.isEmpty() && QFileInfo(found).isFile();
}

// On failure label keeps its old value, so a caller that tests for an empty label must pass in an
// empty one.
bool CKXEditorMngCore::getPathLabel(const QString& path, QString& label)
{
    KXStrInfo text;
    if (!getItemLabel(path, text))
        return false;
    label = wideToString(text.record()->str);
    return true;
}

// Appends four strings for each component (path, device label, amplifier label, component label),
// so a reader must step through the list by four. Kind 0 wants components with parameters to
// offer, kind 1 those of signal paths that have a form.
void CKXEditorMngCore::getCptList(const QString& key, int kind, QStringList& list)
{
    forEachAmpOfArea(key, [&](const tagKXDEV& device, const tagKXAMP& amp, const QString& ampPath) {
        const QString model = wideToString(amp.desc);
        const bool rlq = model.startsWith(QLatin1String("RLQ"));
        // deviceFilePath refuses a model key that is no plain name.
        const QString descPath = deviceFilePath(model);
        DevDesc desc;
        // Without the model's description the memories cannot be judged, so the amplifier is
        // passed over and the walk goes on.
        if (descPath.isEmpty() || !desc.load(descPath) || desc.documentElement().isNull())
            return false;
        MyMemToAttrs memAttrs;
        desc.getMemAttrs(memAttrs);
        MemList mems;
        if (!getMemList(ampPath, &mems.list))
            return false;
        for (ULONG m = 0; m < mems.list.count; ++m) {
            const DWORD number = mems.list.items[m].number;
            const QString memPath = appendPath(ampPath, QString::number(number));
            const QString attrs = memAttrs.value(QString::number(number));
            // For kind 0 a memory must have storage "scn"; memory 2 of an RLQ model passes
            // whatever its storage is.
            if (kind == 0 && pathPart(attrs, storagePart) != QLatin1String("scn") && !(rlq && number == 2))
                continue;
            if (kind == 1 && pathPart(attrs, labelPart) != QLatin1String("Signal Path"))
                continue;
            KXCptData cpts;
            if (!getCpts(memPath, cpts))
                continue;
            for (ULONG c = 0; c < cpts.count(); ++c) {
                const tagKXCPT& cpt = cpts.items()[c];
                const QString cptPath = appendPath(memPath, QString::number(cpt.number));
                if (kind == 1 && !hasCptForm(cpt))
                    continue;
                if (kind == 0) {
                    // Filled only to see whether anything is left after the hiding rules; it must
                    // be new for each component because getParameterList appends.
                    QStringList offered;
                    getParameterList(cptPath, offered);
                    if (offered.isEmpty())
                        continue;
                }
                list << cptPath << wideToString(device.label) << wideToString(amp.label) << wideToString(cpt.label);
            }
        }
        return false;
    });
}

// Appends three strings for each parameter: address, label, name. What is listed depends on the
// current user's role, through isPrmHidden.
void CKXEditorMngCore::getParameterList(const QString& cptPath, QStringList& list)
{
    KXElmExData elements;
    if (!getElmExList(cptPath, elements.list()))
        return;
    for (ULONG i = 0; i < elements.count(); ++i) {
        const tagKXELM_EX& element = elements.items()[i];
        const int rows = element.elm.rows;
        const int cols = element.elm.cols;
        if (!element.lists)
            continue;
        const QString elementName = wideToString(element.elm.name);
        for (int j = 0; j < rows; ++j) {
            for (int k = 0; k < cols; ++k) {
                // The cells lie column after column: with 2 rows and 3 columns, row 1 of column 2
                // is at 2 * 2 + 1 = 5.
                const tagKXPRMS& prms = element.lists[rows * k + j];
                for (ULONG p = 0; p < prms.count && prms.items; ++p) {
                    const tagKXPRM& prm = prms.items[p];
                    const QString name = wideToString(prm.vals[kxPrmNameSlot].value.str);
                    // isPrmHidden reads the role anew at each call, so it stands last, after the
                    // tests that need no read.
                    if (hidesItem(name) || (prm.select & notOffered) || isPrmHidden(prm.flags))
                        continue;
                    // Declared inside the loop so that a failed read leaves it empty and the
                    // element's name is used instead of the previous parameter's label.
                    QString label;
                    getPathLabel(QStringLiteral("%1/%2/%3/%4").arg(cptPath).arg(i).arg(j).arg(k), label);
                    // Either name can hide the parameter, so a visible label does not bring back
                    // an element whose own name starts with an underscore.
                    if (hidesItem(elementName) || hidesItem(label))
                        continue;
                    const QString address =
                        QStringLiteral("%1/%2/%3").arg(removeFirstPathPart(prmIdToString(prm.id))).arg(rows).arg(cols);
                    list << address << (label.isEmpty() ? elementName : label) << name;
                }
            }
        }
    }
}
