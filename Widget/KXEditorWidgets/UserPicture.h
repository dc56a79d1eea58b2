#pragma once
// A picture file of the user's own in an editor window or a custom control
// panel, scaled to the control or at its natural size, optionally a link
// that opens a component editor on a click in run mode (with the link mark
// in its lower right corner). The path is stored absolute or relative to
// the window's image folder (PicturePath.h); a file that cannot be read
// shows "NoPict.png" at the control's size, unscaled, and keeps its path so
// that a later folder or load tries it again.
//
// Image folder: the one handed through setImageDir, else the host's answer
// to getImageDir, else PicturePath::defaultFolder().
//
// Writing "pixFilePath" empty asks the user for a file, but only in edit
// mode or once the editor handed a folder (placing a picture from the tool
// palette does both): a form that stores an empty path opens no chooser
// while it loads.
//
// In edit mode the host writes "drawSelectFrame" to select it and
// "propertyStatus" true (or double-clicks it) to open its dialog. Host
// questions are answered through the reference argument before the
// emission returns. GUI thread only.

#include "LinkMarker.h"

#include <QLabel>
#include <QPointer>
#include <QStringList>

class KXEUserPicture : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString pixFilePath READ pixFilePath WRITE setPixFilePath)
    Q_PROPERTY(bool drawSelectFrame READ drawSelectFrame WRITE setDrawSelectFrame DESIGNABLE false)
    Q_PROPERTY(bool propertyStatus READ propertyStatus WRITE setPropertyStatus DESIGNABLE false)
    Q_PROPERTY(bool pixStretch READ pixStretch WRITE setPixStretch)
    Q_PROPERTY(bool linkComponentEditor READ linkComponentEditor WRITE setLinkComponentEditor)
    Q_PROPERTY(QString linkComponentID READ linkComponentID WRITE setLinkComponentID)
    Q_PROPERTY(bool showLinkMarker READ showLinkMarker WRITE setShowLinkMarker)
    Q_PROPERTY(QString subID READ subID WRITE setSubID)
    Q_DISABLE_COPY(KXEUserPicture)

public:
    explicit KXEUserPicture(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEUserPicture() override;

    [[nodiscard]] const QString& pixFilePath() const { return m_pixFilePath; }
    [[nodiscard]] bool drawSelectFrame() const { return m_drawSelectFrame; }
    [[nodiscard]] bool pixStretch() const { return m_pixStretch; }
    [[nodiscard]] bool linkComponentEditor() const { return m_linkComponentEditor; }
    [[nodiscard]] bool showLinkMarker() const { return m_showLinkMarker; }
    [[nodiscard]] const QString& subID() const { return m_subID; }
    [[nodiscard]] const QString& linkComponentID() const { return m_linkComponentID; }
    [[nodiscard]] bool propertyStatus() const { return true; }
    // The link mark while the link is on, else null.
    [[nodiscard]] KXELinkMarker* linkMarker() const { return m_linkMarker; }
    [[nodiscard]] bool isRelativePath() const { return m_relativePath; }

public slots:
    virtual void setPixFilePath(const QString path);
    virtual void setDrawSelectFrame(const bool draw);
    virtual void setPropertyStatus(const bool status);
    virtual void openProperty();
    virtual void setPixStretch(const bool stretch);
    virtual void setLinkComponentEditor(bool on);
    void emitLinkCompEditor();
    void setImageDir(const QString& dir);
    virtual void setShowLinkMarker(bool show);
    virtual void widgetCategory(const QWidget* w, int type, bool* result);
    void setSubID(const QString& id);
    void destroyedLinkMarker();
    void linkMarkerUnder();
    virtual void setLinkComponentID(const QString& id);

signals:
    void grid(QPoint& point);
    void getEditorType(int& type);
    void resizeEnd(QRect oldRect, QRect newRect);
    void propertiesChanged(QStringList list);
    void getImageDir(QString& dir);
    void isEditMode(bool& editMode);
    void prepareProperty();
    void getCptList(int type, QStringList& list);
    void openLinkEditor(QString componentId, QString subId);

protected:
    // Loads the file of path (relative as m_relativePath says); with resize
    // the control takes the picture's size.
    virtual void openPixFile(const QString& path, bool resize);
    // 0 when no host answers (with a debug text), else the host's answer.
    int getEditorType();
    [[nodiscard]] bool isNormalComponentEditor() { return getEditorType() == 0; }

    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    [[nodiscard]] bool askEditMode();
    // The first of the handed folder, the host's folder and the default.
    [[nodiscard]] QString imageFolder();
    // The file to read for the stored path; empty (with a log line) for a
    // relative path that leaves the image folder.
    [[nodiscard]] QString fullPath(const QString& path, bool relative);
    void chooseFile();
    void placeLinkMarker();

    QString m_pixFilePath;
    bool m_drawSelectFrame = false;
    bool m_pixStretch = true;
    bool m_relativePath = false;
    bool m_linkComponentEditor = false;
    QPointer<KXELinkMarker> m_linkMarker;
    QString m_imageDir;
    bool m_showLinkMarker = true;
    QString m_linkComponentID;
    QString m_subID;
};
