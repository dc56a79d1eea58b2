#pragma once
// KXEAttLinkButton: links the attenuators of channels A and B. Its three
// addresses are the link switch (0), A's attenuator (1) and B's (2). It is
// lit while the switch is at its maximum. A click on the lit button asks
// for the switch's minimum; a click on the dark one opens the link menu,
// whose absolute links first ask for one attenuator to take the other's
// value and then, like the relative link, for the switch's maximum. Every
// request is a value change of that address; the button shows the result
// only when the host sends the values back.
//
// GUI thread only.

#include "MultiAddrButton.h"

class QMenu;

class KXEAttLinkButton : public KXEMultiAddrButton {
    Q_OBJECT
    Q_DISABLE_COPY(KXEAttLinkButton)

public:
    // The menu's items by id.
    enum LinkChoice { AlignToA = 0, AlignToB = 1, Relative = 2 };

    explicit KXEAttLinkButton(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEAttLinkButton() override;

    // Null until the first dark click.
    [[nodiscard]] QMenu* linkMenu() const { return m_menu; }

public slots:
    // The menu's choice; an id outside the three sends nothing.
    virtual void selectedItem(int id);
    // The menu closed, chosen or not: the press ends.
    virtual void hiddenMenu();

protected:
    // Only the link switch's value changes the face.
    void currentValueChanged(const QString& addr) override;
    void mouseRelease(QMouseEvent* e) override;
    void drawControl(QPainter* p) override;
    void showLinkMenu();

private:
    QMenu* m_menu = nullptr;
};
