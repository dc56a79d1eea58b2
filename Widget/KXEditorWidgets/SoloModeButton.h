#pragma once
// KXESoloModeButton: switches the solo function of the window's device on
// or off for one solo type (Mix or Last). It lights only when the window
// reports solo on with its own type (setSoloStatus); a click, after the
// user confirms where it switches solo on or off, only asks the window. It
// reacts only while the window's device is online.
//
// GUI thread only.

#include "BaseButton.h"
#include "GuardedRun.h"
#include "KXSignalTypes.h"

class KXESoloModeButton : public KXEBaseButton {
    Q_OBJECT
    Q_PROPERTY(int soloMode READ soloMode WRITE setSoloMode)
    Q_DISABLE_COPY(KXESoloModeButton)

public:
    static constexpr int kOnline = 3;

    explicit KXESoloModeButton(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXESoloModeButton() override;

    [[nodiscard]] int soloMode() const { return m_soloMode; }
    // The type active in the window; -1 while solo is off.
    [[nodiscard]] int activeSoloType() const { return m_activeSoloType; }

    [[nodiscard]] bool isValid() const override;
    [[nodiscard]] PropertyMap fillPropertyMap() const override;
    void applyPropertyMap(const PropertyMap& map) override;

    // What answers the confirmation instead of its exec() (the box gives
    // QMessageBox::Yes or No); an empty one restores the toolkit's.
    static void setQuestionRunner(ModalRunner runner);

public slots:
    virtual void setSoloMode(int mode);
    virtual void setOnline(int status);
    virtual void setSoloStatus(bool on, KXSOLO_TYPE type);

signals:
    void changeSoloStatus(bool on, KXSOLO_TYPE type);

protected:
    void requestSoloMode();
    [[nodiscard]] const char* propertyDialogClass() const override;
    void mouseRelease(QMouseEvent* e) override;

private:
    [[nodiscard]] bool confirm();

    int m_soloMode = KXSOLO_MIX;
    int m_activeSoloType = -1;
};
