/*
 * Keeps the tree's pictures in tables and answers lookups from them. Construction does the reading
 * that needs no device: it maps models to series from the descriptions and loads the fixed
 * pictures. The first ampPixmap call for a known model then loads that model's images through
 * mutable members, so a const lookup may read files. Later calls for that model are map lookups.
 */
#include "TreeIconManager.h"

#include "DevDesc.h"
#include "EmbeddedImages.h"
#include "FolderFunctions.h"
#include "GuidPath.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The trailing dot belongs to the key. It has to match the last row of modelImageFiles exactly, or
// the error image is stored under a key nobody asks for.
const QString cardErrorKey = QStringLiteral("cardErr.");

struct ModelImage {
    const char* key;
    const char* suffix;
};

const ModelImage modelImageFiles[] = {
    {"0", "_dis.png"}, {"1", "_on.png"}, {"2", "_moni.png"}, {"3", "_syn.png"}, {"cardErr.", "_err.png"},
};

struct FixedImage {
    int key;
    const char* file;
};

const FixedImage fixedImageFiles[] = {
    {CTreeIconManager::areaImage, "Area.png"},
    {CTreeIconManager::unknownImage, "Unknown.png"},
    {CTreeIconManager::identifyOffImage, "identify_off_off.png"},
    {CTreeIconManager::identifyOffPressedImage, "identify_off_on.png"},
    {CTreeIconManager::identifyOnImage, "identify_on_press_off.png"},
    {CTreeIconManager::identifyOnPressedImage, "identify_on_press_on.png"},
    {CTreeIconManager::alertImage, "alert_on.png"},
};

// The pictures of the series are shipped under lower-case names ("grx_on.png")
// while descriptions name the series in mixed case ("GRx"): a name that is
// not there as written is looked for in lower case.
QPixmap imageFile(const QString& name)
{
    const QString path = imageFolderPath() + QLatin1Char('/') + name;
    if (QFileInfo::exists(path))
        return QPixmap(path);
    return QPixmap(imageFolderPath() + QLatin1Char('/') + name.toLower());
}

} // namespace

CTreeIconManager::CTreeIconManager()
{
    loadModelSeries();
    loadFixedImages();
}

CTreeIconManager::~CTreeIconManager() = default;

void CTreeIconManager::loadModelSeries()
{
    const QDir folder(devicesDirPath());
    const QStringList files = folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& file : files) {
        if (!isModelDescriptionName(file))
            continue;
        DevDesc desc;
        desc.load(folder.filePath(file));
        QString key;
        if (!desc.deviceKey(key))
            continue;
        // A later insert replaces an earlier one: when two descriptions name the same model, the
        // last file in case-insensitive name order decides the series.
        modelSeries.insert(pathPart(key, 0), pathPart(key, 5));
    }
}

void CTreeIconManager::loadModelImages(const QString& model, const QString& series) const
{
    // Marked before the files are tried: a model whose pictures are missing gets null images
    // stored and is not searched for on disk again at every repaint.
    modelsRead.insert(model);
    for (const ModelImage& image : modelImageFiles)
        modelImages.insert(appendPath(model, QLatin1String(image.key)),
                           imageFile(series + QLatin1String(image.suffix)));
}

void CTreeIconManager::loadFixedImages()
{
    for (const FixedImage& image : fixedImageFiles)
        fixedImages.insert(image.key, imageFile(QLatin1String(image.file)));
}

QPixmap CTreeIconManager::ampPixmap(const QString& model, int state, bool stateFlag) const
{
    // Only state 1 looks at the flag: state 1 with false asks for "<model>/cardErr.", state 1 with
    // true for "<model>/1", and state 3 with false still for "<model>/3".
    const QString key =
        state == 1 && !stateFlag ? appendPath(model, cardErrorKey) : appendPath(model, QString::number(state));
    if (!modelsRead.contains(model)) {
        const auto series = modelSeries.constFind(model);
        if (series == modelSeries.constEnd())
            return QPixmap();
        loadModelImages(model, *series);
    }
    return modelImages.value(key);
}

QPixmap CTreeIconManager::fixedPixmap(int key) const
{
    return fixedImages.value(key);
}

QPixmap CTreeIconManager::identifyPixmap(bool identifying, bool pressed) const
{
    if (identifying)
        return fixedPixmap(pressed ? identifyOnPressedImage : identifyOnImage);
    return fixedPixmap(pressed ? identifyOffPressedImage : identifyOffImage);
}
