#pragma once
// The three plain buttons: KXEButton, the toggle bound to a two-valued
// parameter; KXEExitButton, which asks the application to close; and
// KXEOnlineButton, which shows whether its window's device is online and
// asks for going online or offline. The exit and online buttons are bound
// to no parameter: they describe themselves with the fixed description and
// report their click through a signal of their own, which the window
// connects by name.

#include "BaseButton.h"

class KXEButton : public KXEBaseButton {
    Q_OBJECT
    Q_DISABLE_COPY(KXEButton)

public:
    explicit KXEButton(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEButton() override;
};

class KXEExitButton : public KXEBaseButton {
    Q_OBJECT
    Q_DISABLE_COPY(KXEExitButton)

public:
    explicit KXEExitButton(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEExitButton() override;

    // Only the off text and colour: the button is never on.
    [[nodiscard]] PropertyMap fillPropertyMap() const override;
    void applyPropertyMap(const PropertyMap& map) override;

signals:
    void exitApp();

protected:
    void requestExit();
    [[nodiscard]] const char* propertyDialogClass() const override;
    void adjustPropertyDialog(PropertyMapDialog& dialog) override;
    void mouseRelease(QMouseEvent* e) override;
};

class KXEOnlineButton : public KXEBaseButton {
    Q_OBJECT
    Q_PROPERTY(QString devID READ devID WRITE setDevID)
    Q_PROPERTY(QString ampID READ ampID WRITE setAmpID)
    Q_DISABLE_COPY(KXEOnlineButton)

public:
    explicit KXEOnlineButton(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEOnlineButton() override;

    // Kept for the form; nothing of the button uses them.
    [[nodiscard]] const QString& devID() const { return m_devID; }
    [[nodiscard]] const QString& ampID() const { return m_ampID; }

public slots:
    virtual void setDevID(const QString& id);
    virtual void setAmpID(const QString& id);
    // The window's online state: 3 lights the button, anything else puts it
    // out (2 also disables it at the next flag check).
    virtual void setOnline(int state);

signals:
    void online(bool on);

protected:
    [[nodiscard]] const char* propertyDialogClass() const override;
    void mouseRelease(QMouseEvent* e) override;

private:
    QString m_devID;
    QString m_ampID;
};
