/*
 * A click and a redraw meet here only through the values of the link address. A release either
 * sends the switch's minimum or opens a menu built on first use, whose choice arrives in
 * selectedItem and leaves as one or two value requests. Nothing records the link state locally:
 * drawControl derives it from address 0 on each paint, and currentValueChanged triggers that
 * paint.
 */
#include "AttLinkButton.h"

#include <QMenu>
#include <QMouseEvent>

namespace {

const QColor kLinkOnColor(0x66, 0xCC, 0x99);

} // namespace

KXEAttLinkButton::KXEAttLinkButton(QWidget* parent, const char* name) : KXEMultiAddrButton(parent, name)
{
    auto face = std::make_unique<ButtonFace>();
    // Both states carry the same text, so the on colour has to tell them apart.
    face->setOffText(QStringLiteral("Link"));
    face->setOnText(QStringLiteral("Link"));
    face->setOnColor(kLinkOnColor);
    setFace(std::move(face));
}

// The menu is a child: the widget tree deletes it with the button.
KXEAttLinkButton::~KXEAttLinkButton() = default;

void KXEAttLinkButton::currentValueChanged(const QString& addr)
{
    const CustomRangeControl* link = addressControl(0);
    if (link && addr == link->namedAddress())
        update();
}

void KXEAttLinkButton::drawControl(QPainter* p)
{
    const CustomRangeControl* link = addressControl(0);
    if (!p || !link)
        return;
    // A button that is not yet valid still draws enabled: its link state
    // comes from the switch alone.
    mutableFace().setEnabled(isEnabled());
    mutableFace().setAvailable((link->prmFlags() & KXPrmFlag::Disabled) == 0);
    drawFaceState(p, isAtMaximum(*link) ? 1 : 0);
}

void KXEAttLinkButton::mouseRelease(QMouseEvent* e)
{
    // The press ends before any early return, so a release that is no click cannot leave the
    // button held down.
    releasePress();
    if (!isClickRelease(e) || namedAddress().isEmpty())
        return;
    const CustomRangeControl* link = addressControl(0);
    if (!link)
        return;
    // Any value above the minimum takes the other branch and is sent back to the minimum.
    if (isAtMinimum(*link))
        showLinkMenu();
    else
        sendAddressValue(*link, link->minPrmValue());
}

void KXEAttLinkButton::showLinkMenu()
{
    if (!m_menu) {
        m_menu = new QMenu(this);
        const struct {
            LinkChoice id;
            const char* text;
        } items[] = {{AlignToA, "Absolute Link (Align to A)"},
                     {AlignToB, "Absolute Link (Align to B)"},
                     {Relative, "Relative Link"}};
        for (const auto& item : items)
            m_menu->addAction(QLatin1String(item.text))->setData(int(item.id));
        // The id travels in the action's data, so the order of the items can change without
        // affecting selectedItem.
        connect(m_menu, &QMenu::triggered, this, [this](QAction* item) { selectedItem(item->data().toInt()); });
        connect(m_menu, &QMenu::aboutToHide, this, &KXEAttLinkButton::hiddenMenu);
    }
    m_menu->popup(mapToGlobal(QPoint(0, height() + 2)));
}

void KXEAttLinkButton::selectedItem(int id)
{
    const CustomRangeControl* a = addressControl(1);
    const CustomRangeControl* b = addressControl(2);
    // Both attenuators must exist even for the relative link, which reads neither.
    if (!a || !b)
        return;
    KXPRM_VAL value{};
    switch (id) {
    case AlignToA:
        a->prmValue(&value);
        sendAddressValue(*b, value);
        break;
    case AlignToB:
        b->prmValue(&value);
        sendAddressValue(*a, value);
        break;
    // The attenuators keep their present difference; only the switch request below follows.
    case Relative:
        break;
    default:
        return;
    }
    if (const CustomRangeControl* link = addressControl(0))
        sendAddressValue(*link, link->maxPrmValue());
}

void KXEAttLinkButton::hiddenMenu()
{
    releasePress();
}
