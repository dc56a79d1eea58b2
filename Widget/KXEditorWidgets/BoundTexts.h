#pragma once
// The texts whose words come from the system rather than the user: a library
// file name cut to a length, a meter reading in volts or dBu, the sampling
// rate, a unit, an amplifier's name, a group name by level and the scene
// last recalled. Each keeps every look of the parameter text and only picks
// its text from what the host feeds it. Except for the unit text, a text the
// user typed in the property dialog (useText) stays: the feeds leave it alone.
// GUI thread only.

#include "KXSignalTypes.h"
#include "ParameterText.h"

#include <QString>
#include <QStringList>

// The shared face of the name labels.
[[nodiscard]] QFont nameLabelFont();

class KXELibraryFileName : public KXEVariableText {
    Q_OBJECT
    Q_PROPERTY(int stringLimit READ stringLimit WRITE setStringLimit)
    Q_DISABLE_COPY(KXELibraryFileName)

public:
    explicit KXELibraryFileName(QWidget* parent = nullptr, const char* name = nullptr);

    [[nodiscard]] int stringLimit() const { return m_stringLimit; }
    [[nodiscard]] const QString& fullText() const { return m_fullText; }

public slots:
    // Keeps the whole name and shows its first stringLimit characters.
    void setText(const QString& text) override;
    // 0 or less shows the whole name.
    void setStringLimit(int limit);

private:
    [[nodiscard]] QString cut() const;

    QString m_fullText;
    int m_stringLimit = 16;
};

// The name of the library a component holds, kept by the component in the
// text parameter its named address names: after a library is recalled or
// stored the editor writes the library's name there, and the label shows
// what the parameter holds, as any variable text does.
class KXELibraryName : public KXEVariableText {
    Q_OBJECT
    Q_DISABLE_COPY(KXELibraryName)

public:
    explicit KXELibraryName(QWidget* parent = nullptr, const char* name = nullptr);
};

class KXEMeterValueText : public KXEVariableText {
    Q_OBJECT
    Q_PROPERTY(QString meterType READ meterType WRITE setMeterType)
    Q_PROPERTY(int unitType READ unitType WRITE setUnitType DESIGNABLE false)
    Q_DISABLE_COPY(KXEMeterValueText)

public:
    explicit KXEMeterValueText(QWidget* parent = nullptr, const char* name = nullptr);

    [[nodiscard]] const QString& meterType() const { return m_meterType; }
    [[nodiscard]] int unitType() const { return m_unitType; }
    // Tenths of a dBu.
    [[nodiscard]] int level() const { return m_level; }
    // A voltage in three significant figures at most, with "m" for
    // millivolts: 0.775 gives "775m", 1.228 "1.23".
    [[nodiscard]] static QString formatVolts(double volts);

public slots:
    void setMeterType(const QString& type);
    // 0 volts, any other dBu.
    void setUnitType(int type);
    void setPrmInfo(const QStringList& list) override;
    void setValueStr(const QStringList& list) override;

private:
    // The reading of the level; dBu from the level text, else from
    // fallback.
    [[nodiscard]] QString reading(const QString& fallback) const;

    QString m_meterType;
    int m_unitType = 0;
    int m_level = 0;
    QString m_levelText;
};

class KXEFsText : public KXEParameterText {
    Q_OBJECT
    // Writable: the editor window tells every control with an "fs" property
    // its device's rate through it.
    Q_PROPERTY(int fs READ fs WRITE setFsType DESIGNABLE false)
    Q_DISABLE_COPY(KXEFsText)

public:
    explicit KXEFsText(QWidget* parent = nullptr, const char* name = nullptr);

    // The rate in Hz; 48000 before the first one.
    [[nodiscard]] int fs() const;

public slots:
    // 44.1, 48, 88.2 or 96 kHz; any other rate reads 48 kHz.
    void setFsType(int rate);

private:
    int m_fsCode = -1;
};

class KXEUnitText : public KXEParameterText {
    Q_OBJECT
    Q_PROPERTY(int unitType READ unitType WRITE setUnitType DESIGNABLE false)
    Q_PROPERTY(QString meterType READ meterType WRITE setMeterType)
    Q_DISABLE_COPY(KXEUnitText)

public:
    explicit KXEUnitText(QWidget* parent = nullptr, const char* name = nullptr);

    [[nodiscard]] int unitType() const { return m_unitType; }
    [[nodiscard]] const QString& meterType() const { return m_meterType; }

public slots:
    // 0 "V", 1 "dBu", 2 "dBFS"; other types change nothing.
    void setUnitType(int type);
    void setMeterType(const QString& type) { m_meterType = type; }

private:
    int m_unitType = 0;
    QString m_meterType;
};

class KXEAmpName : public KXEParameterText {
    Q_OBJECT
    Q_PROPERTY(QString ampName READ ampName WRITE setAmpName DESIGNABLE false)
    Q_PROPERTY(QString devID READ devID WRITE setDevID)
    Q_PROPERTY(QString ampID READ ampID WRITE setAmpID)
    Q_DISABLE_COPY(KXEAmpName)

public:
    explicit KXEAmpName(QWidget* parent = nullptr, const char* name = nullptr);

    [[nodiscard]] QString ampName() const { return text(); }
    [[nodiscard]] const QString& devID() const { return m_devID; }
    [[nodiscard]] const QString& ampID() const { return m_ampID; }

public slots:
    // "device/amplifier/name": shown when addressed to this label's
    // amplifier; the name may hold "/" itself.
    void setAmpName(const QString& text);
    void setDevID(const QString& id) { m_devID = id; }
    void setAmpID(const QString& id) { m_ampID = id; }

private:
    QString m_devID;
    QString m_ampID;
};

class KXEGroupName : public KXEParameterText {
    Q_OBJECT
    Q_PROPERTY(QStringList groupName READ groupName WRITE setGroupName DESIGNABLE false)
    Q_PROPERTY(int groupLevel READ groupLevel WRITE setGroupLevel)
    Q_DISABLE_COPY(KXEGroupName)

public:
    explicit KXEGroupName(QWidget* parent = nullptr, const char* name = nullptr);

    [[nodiscard]] const QStringList& groupName() const { return m_groupName; }
    [[nodiscard]] int groupLevel() const { return m_groupLevel; }

public slots:
    // The group names by level; the label shows the one of its level.
    void setGroupName(const QStringList& names);
    void setGroupLevel(int level);

private:
    void showLevel();

    QStringList m_groupName;
    int m_groupLevel = 0;
};

class KXESceneName : public KXEParameterText {
    Q_OBJECT
    Q_PROPERTY(QString format READ format WRITE setFormat)
    Q_PROPERTY(int type READ type WRITE setType)
    Q_PROPERTY(QString devID READ devID WRITE setDevID)
    Q_PROPERTY(QString ampID READ ampID WRITE setAmpID)
    Q_DISABLE_COPY(KXESceneName)

public:
    explicit KXESceneName(QWidget* parent = nullptr, const char* name = nullptr);

    [[nodiscard]] const QString& format() const { return m_format; }
    [[nodiscard]] int type() const { return m_type; }
    [[nodiscard]] const QString& devID() const { return m_devID; }
    [[nodiscard]] const QString& ampID() const { return m_ampID; }

public slots:
    // "%1" the scene number, "%2" its name.
    void setFormat(const QString& format) { m_format = format; }
    // 0 number and name, 1 number, 2 name; any other shows nothing.
    void setType(int type) { m_type = type; }
    void setDevID(const QString& id) { m_devID = id; }
    void setAmpID(const QString& id) { m_ampID = id; }
    // A scene recalled on this label's amplifier.
    void changeCurrentScene(const SCENE_RECALL_INFO& info);

private:
    QString m_format{QStringLiteral("No.%1 / Name:%2")};
    int m_type = 0;
    QString m_devID;
    QString m_ampID;
};
