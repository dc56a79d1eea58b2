#pragma once
// The parsed version description of one device model: which firmware versions
// each application version accepts. Read once at construction from
// <application folder>/Devices/<model>_VerDesc; a missing, broken or refused
// file leaves it empty, so that only "R" firmware versions are accepted.
//
// Version texts start with "V" or "R" and hold single decimal digits separated
// by ".": V1.23 is major 1, minor 2, third 3.

#include <QMap>
#include <QString>
#include <QStringList>

class QDomElement;

class VersionModel {
public:
    explicit VersionModel(const QString& modelName);
    virtual ~VersionModel();

    // "R" versions always; others when the list of the application version's
    // two-part prefix holds the firmware's normalised form.
    [[nodiscard]] bool isSupported(const QString& firmwareVersion) const;
    [[nodiscard]] QString modelName() const { return m_modelName; }

    // Parses a version text up to component n (0 major, 1 minor, 2 third, 3 the
    // suffix). False unless it starts with "V" or "R" in either case.
    static bool parseVersion(const QString& text, int n, int& major, int& minor, int& third, QString& suffix);
    // The first character, major, "." and minor (v1.23 gives v1.2); false when
    // the text does not parse.
    static bool normalizeVersion(const QString& text, QString& normalized);
    // The first n "."-parts joined; the text itself with exactly n parts; empty
    // with fewer.
    static QString versionPrefix(const QString& text, int n);

private:
    void load();
    void readVersionFile(const QDomElement& root);
    [[nodiscard]] QStringList readApp(const QDomElement& app) const;

    QString m_modelName;
    QMap<QString, QStringList> m_firmware;
};

// The application version: the "version" property of the application object;
// empty without one.
QString applicationVersionText();
