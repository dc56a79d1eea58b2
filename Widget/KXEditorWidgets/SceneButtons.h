#pragma once
// The scene buttons of a panel. KXESceneRecallButton asks its window to
// recall one scene of one amplifier or one scene link of the window's area;
// KXESceneStoreButton asks it to store the amplifier's current settings into
// one scene number. Neither changes its own state on a click: both light when
// the window reports their scene as the current one (changeCurrentScene),
// and both are enabled by a deferred check that the window answers from the
// logged-on user's rights, and always in edit mode.
//
// The identifiers are GUID texts; a text that does not parse stands for the
// all-zero GUID. GUI thread only.

#include "BaseButton.h"
#include "KXSignalTypes.h"

#include <QEvent>

// The gradation face with a title alignment and an edit mark that is put in
// front of the label when the title is right-aligned, after it otherwise.
class SceneRecallFace : public GradationFace {
public:
    SceneRecallFace();

    [[nodiscard]] int titleAlign() const { return m_titleAlign; }
    void setTitleAlign(int align) { m_titleAlign = align; }
    [[nodiscard]] bool isEditMarkShown() const { return m_editMarkShown; }
    void setEditMarkShown(bool shown) { m_editMarkShown = shown; }
    [[nodiscard]] const QString& editMarkText() const { return m_editMarkText; }
    void setEditMarkText(const QString& text) { m_editMarkText = text; }

    // The label is the off text in both states; only the colour tells them
    // apart.
    void drawState(QPainter* p, const QSize& size, int state, bool pressed) const override;
    void drawText(QPainter* p, const QSize& size, bool pressed, const QString& text,
                  const QColor& color) const override;
    // The label as drawn: with the mark when it is shown.
    [[nodiscard]] QString shownText(const QString& label) const;
    // The alignment flags the label is drawn with at height.
    [[nodiscard]] int textFlags(int height) const;

private:
    int m_titleAlign = Qt::AlignHCenter;
    bool m_editMarkShown = false;
    QString m_editMarkText;
};

class KXESceneRecallButton : public KXEBaseButton {
    Q_OBJECT
    Q_PROPERTY(QString devID READ devID WRITE setDevID)
    Q_PROPERTY(QString ampID READ ampID WRITE setAmpID)
    Q_PROPERTY(QString sceneID READ sceneID WRITE setSceneID)
    Q_PROPERTY(int sceneNo READ sceneNo WRITE setSceneNo)
    Q_PROPERTY(int sceneRecallType READ sceneRecallType WRITE setSceneRecallType)
    Q_PROPERTY(bool editMark READ isEnabledEditMark WRITE setEnabledEditMark)
    Q_PROPERTY(QString editMarkText READ editMarkText WRITE setEditMarkText)
    Q_PROPERTY(int titleAlign READ titleAlign WRITE setTitleAlign)
    Q_DISABLE_COPY(KXESceneRecallButton)

public:
    // Posted to the button itself to run the enable check from the loop.
    static constexpr QEvent::Type kRecallCheck = QEvent::Type(1004);

    explicit KXESceneRecallButton(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXESceneRecallButton() override;

    [[nodiscard]] const QString& devID() const { return m_devID; }
    [[nodiscard]] const QString& ampID() const { return m_ampID; }
    [[nodiscard]] const QString& sceneID() const { return m_sceneID; }
    [[nodiscard]] int sceneNo() const { return m_sceneNo; }
    [[nodiscard]] int sceneRecallType() const { return m_sceneRecallType; }
    [[nodiscard]] bool isEnabledEditMark() const { return m_editMark; }
    [[nodiscard]] const QString& editMarkText() const { return sceneFace().editMarkText(); }
    [[nodiscard]] int titleAlign() const { return sceneFace().titleAlign(); }
    [[nodiscard]] bool isEditMarkShown() const { return sceneFace().isEditMarkShown(); }

    // Valid with a device or an amplifier, or as a scene link other than 0.
    [[nodiscard]] bool isValid() const override;

    [[nodiscard]] PropertyMap fillPropertyMap() const override;
    void applyPropertyMap(const PropertyMap& map) override;

    // The GUID a text names; the all-zero GUID when it names none.
    [[nodiscard]] static GUID parseId(const QString& text);

public slots:
    virtual void setDevID(const QString& id);
    virtual void setAmpID(const QString& id);
    virtual void setSceneID(const QString& id);
    virtual void setSceneNo(int number);
    virtual void setSceneRecallType(int type);
    virtual void setEnabledEditMark(bool enabled);
    virtual void setEditMarkText(const QString& text);
    virtual void setTitleAlign(int align);
    virtual void updateSceneRecall();
    virtual void changeCurrentScene(const SCENE_RECALL_INFO& scene);

signals:
    void getSceneRecallList(SCENE_RECALL_LIST& list);
    void setCurrentScene(const SCENE_RECALL_INFO& scene);
    void checkSceneRecall(const SCENE_RECALL_INFO& scene, bool& allowed);

protected:
    [[nodiscard]] SCENE_RECALL_INFO recallRecord() const;
    void requestSceneRecall();
    void checkSceneRecall();
    // Sets the enabled state from the window's answer, true in edit mode.
    void enableFromAnswer(bool allowed);
    [[nodiscard]] const SceneRecallFace& sceneFace() const;
    [[nodiscard]] SceneRecallFace& mutableSceneFace();
    // The appearance entries both scene buttons share, then the scene
    // binding ones of keys; a changed binding turns the button off.
    [[nodiscard]] PropertyMap sceneEntries(std::initializer_list<const char*> binding) const;
    void applySceneEntries(const PropertyMap& map, std::initializer_list<const char*> binding);

    [[nodiscard]] const char* propertyDialogClass() const override;
    void customEvent(QEvent* e) override;
    void mouseRelease(QMouseEvent* e) override;

private:
    [[nodiscard]] bool isSameAmp(const SCENE_RECALL_INFO& scene) const;
    void applyEditMarkRule(const SCENE_RECALL_INFO& scene);
    void turn(bool on);

    QString m_devID;
    QString m_ampID;
    QString m_sceneID;
    int m_sceneNo = 0;
    int m_sceneRecallType = -1;
    bool m_editMark = false;
};

class KXESceneStoreButton : public KXESceneRecallButton {
    Q_OBJECT
    Q_DISABLE_COPY(KXESceneStoreButton)

public:
    static constexpr QEvent::Type kStoreCheck = QEvent::Type(1005);

    explicit KXESceneStoreButton(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXESceneStoreButton() override;

    [[nodiscard]] PropertyMap fillPropertyMap() const override;
    void applyPropertyMap(const PropertyMap& map) override;

public slots:
    virtual void updateSceneStore();

signals:
    void getSceneStoreList(SCENE_STORE_LIST& list);
    void setSceneStore(const SCENE_STORE_INFO& scene);
    void checkSceneStore(const SCENE_STORE_INFO& scene, bool& allowed);

protected:
    [[nodiscard]] SCENE_STORE_INFO storeRecord() const;
    void requestSceneStore();
    void checkSceneStore();

    [[nodiscard]] const char* propertyDialogClass() const override;
    void customEvent(QEvent* e) override;
    void mouseRelease(QMouseEvent* e) override;
};
