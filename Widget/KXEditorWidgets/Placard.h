#pragma once
// The placards: a picture chosen by the values of one or more parameters.
// The file is "<image folder>/<pixFolderPath>/<name>.png", where the image
// folder is the window's answer to getImageDir and the name is the value
// in decimal (one address) or the addresses' value texts joined by "_"
// (several, "/"-joined in the named address; the text the device gave the
// value, else the value's own text). Every value change posts the
// placard a reload (event 1008), so that the file is read from the event
// loop, once per change.
//
// Forms and device value texts name the file, so the path must stay in the
// image folder: pixFolderPath is relative with no ".." part, the name one
// plain file-name component. Anything else, an empty image folder or a file
// that does not load keeps the picture shown and writes the debug line.
//
// GUI thread only.

#include "MultiAddressControl.h"
#include "RangeControlWidget.h"

#include <QPixmap>

#include <memory>

class KXEBasePlacard : public KXERangeControlWidget {
    Q_OBJECT
    Q_PROPERTY(QString pixFolderPath READ pixFolderPath WRITE setPixFolderPath)
    Q_PROPERTY(QStringList prmInfoList READ prmInfo WRITE setPrmInfoList DESIGNABLE false)
    Q_DISABLE_COPY(KXEBasePlacard)

public:
    // The posted reload.
    static constexpr int kReloadEvent = 1008;

    explicit KXEBasePlacard(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEBasePlacard() override;

    [[nodiscard]] const QString& pixFolderPath() const { return m_pixFolderPath; }
    [[nodiscard]] const QPixmap& picture() const { return m_picture; }
    // Null until the named address holds several addresses.
    [[nodiscard]] const KXEMultiAddressControl* multiControl() const { return m_multiControl.get(); }

    void currentValueChanged(const QString& address) override;
    void initWidget() override;

public slots:
    void setNamedAddress(const QString& addr) override;
    // One address's description; nothing for a single address.
    virtual void setPrmInfoList(const QStringList& list);
    void setValueStr(const QStringList& list) override;
    // No reload: the next value change reads from the new folder.
    virtual void setPixFolderPath(const QString& path);

signals:
    void getImageDir(QString& dir);

protected:
    virtual void loadParameterPixmap();
    void customEvent(QEvent* e) override;
    void drawControl(QPainter* p) override;

private:
    // The file of the current values, or empty when the folder, the
    // sub-folder or the name would lead out of the image folder.
    [[nodiscard]] QString pixmapFile(const QString& imageDir, const QString& name) const;

    std::unique_ptr<KXEMultiAddressControl> m_multiControl;
    QString m_pixFolderPath;
    QPixmap m_picture;
};

class KXEPlacard : public KXEBasePlacard {
    Q_OBJECT
    Q_DISABLE_COPY(KXEPlacard)

public:
    explicit KXEPlacard(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEPlacard() override;
};
