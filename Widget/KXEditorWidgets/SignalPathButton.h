#pragma once
// The signal path buttons open another editor window: a click hands the
// editor kind (memIDStr) and a sub-identifier (subID) to the window through
// openLinkEditor, and the window decides what opens. They never change their
// value and work offline as well. Each shows its label or, as a picture
// button (type 1), its own picture from the plug-in's image collection.

#include "BaseButton.h"

class PictureFace;

class KXESignalPathButton : public KXEBaseButton {
    Q_OBJECT
    Q_PROPERTY(QString memIDStr READ memIDStr WRITE setMemIDStr)
    Q_PROPERTY(QString subID READ subID WRITE setSubID)
    Q_PROPERTY(int type READ type WRITE setType)
    Q_DISABLE_COPY(KXESignalPathButton)

public:
    explicit KXESignalPathButton(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXESignalPathButton() override;

    [[nodiscard]] const QString& memIDStr() const { return m_memIDStr; }
    [[nodiscard]] const QString& subID() const { return m_subID; }
    // 0 text button, 1 picture button.
    [[nodiscard]] int type() const;
    // The picture of the class in the plug-in's image collection.
    [[nodiscard]] virtual QString pixName() const;

    [[nodiscard]] PropertyMap fillPropertyMap() const override;
    void applyPropertyMap(const PropertyMap& map) override;

public slots:
    virtual void setMemIDStr(const QString& id);
    virtual void setSubID(const QString& id);
    // Type 1 fetches the picture again; a picture that cannot be found
    // leaves the one shown before. No repaint.
    virtual void setType(int type);

signals:
    void openLinkEditor(QString id, QString sub);

protected:
    // For the subclasses: the kind they open and the label they show.
    void setKind(const QString& memIDStr, const QString& text);
    void requestOpenEditor();
    [[nodiscard]] const char* propertyDialogClass() const override;
    [[nodiscard]] int displayType() const override;
    void applyDisplayType(int type) override;
    void mouseRelease(QMouseEvent* e) override;

private:
    [[nodiscard]] PictureFace& pictureFace();
    [[nodiscard]] const PictureFace& pictureFace() const;

    QString m_memIDStr;
    QString m_subID;
};

class KXEDeviceDetailButton : public KXESignalPathButton {
    Q_OBJECT
    Q_DISABLE_COPY(KXEDeviceDetailButton)

public:
    explicit KXEDeviceDetailButton(QWidget* parent = nullptr, const char* name = nullptr);
    [[nodiscard]] QString pixName() const override;
};

class KXEDevicePropertyButton : public KXESignalPathButton {
    Q_OBJECT
    Q_DISABLE_COPY(KXEDevicePropertyButton)

public:
    explicit KXEDevicePropertyButton(QWidget* parent = nullptr, const char* name = nullptr);
    [[nodiscard]] QString pixName() const override;
};

class KXESlotOutButton : public KXESignalPathButton {
    Q_OBJECT
    Q_DISABLE_COPY(KXESlotOutButton)

public:
    explicit KXESlotOutButton(QWidget* parent = nullptr, const char* name = nullptr);
    [[nodiscard]] QString pixName() const override;
};
