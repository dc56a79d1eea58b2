#pragma once
// The firmware description of a firmware package: the XML document
// "FirmUpdateDescs" whose "FirmUpdateDesc" elements name, for the device
// models listed in their "dev" attribute, the program file ("Prog") and the
// component files ("Cpt") with their place in the package and on the device.

#include <QDomDocument>
#include <QList>
#include <QString>

// One "File" entry: its folder in the package, its name (which may hold
// "/"-separated parts) and its place on the device. Missing attributes are
// empty texts.
class FirmUpdateDescData {
public:
    FirmUpdateDescData() = default;
    FirmUpdateDescData(const QString& src, const QString& name, const QString& dst) : src(src), name(name), dst(dst) {}
    FirmUpdateDescData(const FirmUpdateDescData&) = default;
    FirmUpdateDescData& operator=(const FirmUpdateDescData&) = default;
    virtual ~FirmUpdateDescData() = default;

    QString src;
    QString name;
    QString dst;
};

class FirmUpdateDesc : public QDomDocument {
public:
    FirmUpdateDesc() = default;
    virtual ~FirmUpdateDesc();

    // Reads the file and applies parse. False when the file does not exist or
    // holds no "FirmUpdateDesc" element (a file that is no XML included).
    bool load(const QString& fileName, const QString& deviceName);
    // Every description whose "dev" lists deviceName is applied in document
    // order: a later "Prog" overwrites prog, a later "Cpt" replaces cpts.
    // False only when the document has no "FirmUpdateDesc" element.
    bool parse(const QString& deviceName);
    void readProg(const QDomElement& element);
    void readCpt(const QDomElement& element);
    // The component files in document order, then the program file.
    [[nodiscard]] QList<FirmUpdateDescData> updateFiles() const;

    FirmUpdateDescData prog;
    QList<FirmUpdateDescData> cpts;
};
