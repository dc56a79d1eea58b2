#pragma once
// Buttons that act on their window instead of a device parameter.
//
// KXEGraphChangeButton keeps an on/off value of its own (on at first, as the
// graphs' view flags start), toggles it on a click and tells the graphs
// beside it; the host can neither rebind it nor drive its value. The view
// buttons switch whether the graphs of the graph plug-in that show the same
// named address take the delay (KXEViewDelayButton) or the parametric
// equaliser (KXEViewPEQButton) into their curves. A graph created after a
// click keeps its own first flag: the value is never written anywhere.
//
// The graph plug-in skips siblings of class "KXEGraphChangeButton" by name:
// the class name is part of that contract.

#include "SimpleButtons.h"

class KXEGraphChangeButton : public KXEButton {
    Q_OBJECT
    Q_DISABLE_COPY(KXEGraphChangeButton)

public:
    explicit KXEGraphChangeButton(QWidget* parent = nullptr, const char* name = nullptr);

    using KXERangeControlWidget::setValueStr;

public slots:
    void setPrmInfo(const QStringList& info) override;
    void setValueStr(const QStringList& info) override;
    void setShownPrmLinkFrame(bool shown) override;

protected:
    virtual void changeGraphStatus();
    // Sets the property name to on on every sibling that inherits
    // "CustomGraph", has the property and "namedAddress", and shows this
    // button's address.
    void setGraphProperty(const char* name, bool on);
    void mouseRelease(QMouseEvent* e) override;
};

class KXEViewDelayButton : public KXEGraphChangeButton {
    Q_OBJECT
    Q_DISABLE_COPY(KXEViewDelayButton)

public:
    explicit KXEViewDelayButton(QWidget* parent = nullptr, const char* name = nullptr);

protected:
    void changeGraphStatus() override;
};

class KXEViewPEQButton : public KXEGraphChangeButton {
    Q_OBJECT
    Q_DISABLE_COPY(KXEViewPEQButton)

public:
    explicit KXEViewPEQButton(QWidget* parent = nullptr, const char* name = nullptr);

protected:
    void changeGraphStatus() override;
};

// Asks the window to open another editor below its own document path,
// named by layoutFileName or, when that is empty, by the button's object
// name. It sends no parameter value.
class KXELinkButton : public KXEBaseButton {
    Q_OBJECT
    Q_PROPERTY(QString layoutFileName READ layoutFileName WRITE setLayoutFileName)
    Q_DISABLE_COPY(KXELinkButton)

public:
    explicit KXELinkButton(QWidget* parent = nullptr, const char* name = nullptr);

    [[nodiscard]] QString layoutFileName() const { return m_layoutFileName; }

public slots:
    virtual void setLayoutFileName(const QString& name);

signals:
    // The three integers are not used by the window.
    void openPanel(QString name, int, int, int);

protected:
    void openPanel();
    void mouseRelease(QMouseEvent* e) override;

private:
    QString m_layoutFileName;
};
