#include "FirmUpdateDesc.h"

#include <SafeXml.h>

namespace {

FirmUpdateDescData fileEntry(const QDomElement& file)
{
    return FirmUpdateDescData(file.attribute(QStringLiteral("src")), file.attribute(QStringLiteral("name")),
                              file.attribute(QStringLiteral("dst")));
}

bool isFileElement(const QDomNode& node)
{
    return node.isElement() && node.toElement().tagName() == QLatin1String("File");
}

} // namespace

FirmUpdateDesc::~FirmUpdateDesc() = default;

bool FirmUpdateDesc::load(const QString& fileName, const QString& deviceName)
{
    if (!readXmlFile(fileName, *this, nullptr, nullptr, smallXmlLimits))
        clear();
    return parse(deviceName);
}

bool FirmUpdateDesc::parse(const QString& deviceName)
{
    const QDomNodeList descs = elementsByTagName(QStringLiteral("FirmUpdateDesc"));
    if (descs.isEmpty())
        return false;
    for (int i = 0; i < descs.size(); ++i) {
        const QDomElement desc = descs.at(i).toElement();
        const QString dev = desc.attribute(QStringLiteral("dev"));
        const QStringList names = dev.isEmpty() ? QStringList() : dev.split(QLatin1Char('/'));
        if (!names.contains(deviceName))
            continue;
        for (QDomNode child = desc.firstChild(); !child.isNull(); child = child.nextSibling()) {
            if (!child.isElement())
                continue;
            const QDomElement element = child.toElement();
            if (element.tagName() == QLatin1String("Prog"))
                readProg(element);
            else if (element.tagName() == QLatin1String("Cpt"))
                readCpt(element);
        }
    }
    return true;
}

void FirmUpdateDesc::readProg(const QDomElement& element)
{
    const QDomNode first = element.firstChild();
    if (isFileElement(first))
        prog = fileEntry(first.toElement());
}

void FirmUpdateDesc::readCpt(const QDomElement& element)
{
    cpts.clear();
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (isFileElement(child))
            cpts.append(fileEntry(child.toElement()));
    }
}

QList<FirmUpdateDescData> FirmUpdateDesc::updateFiles() const
{
    QList<FirmUpdateDescData> files = cpts;
    files.append(prog);
    return files;
}
