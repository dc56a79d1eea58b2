/*
 * A release that counts as a click runs through mouseRelease to the optional question and, on a
 * yes, to valueChanged; nothing here writes a parameter itself. The setters only store text, so
 * they may run in any order, and they take effect at the next click. The property map side hands
 * the same short key list to shared push-button helpers for reading and for writing.
 */
#include "TotalButton.h"

#include "ButtonQuestion.h"
#include "KXSignalTypes.h"

#include <QPointer>

namespace {
const QLatin1String kPlaceholder("%1");
} // namespace

KXETotalButton::KXETotalButton(QWidget* parent, const char* name) : KXEBaseButton(parent, name)
{
    setPrmInfo(fixedDescription());
}

KXETotalButton::~KXETotalButton() = default;

void KXETotalButton::setNamedID(const QString& names)
{
    m_namedID = names;
}

void KXETotalButton::setTotalValue(const QString& value)
{
    m_totalValue = value;
}

void KXETotalButton::setMessage(const QString& message)
{
    m_message = message;
}

void KXETotalButton::setDlgCaption(const QString& caption)
{
    setWindowTitle(caption);
}

QString KXETotalButton::questionText() const
{
    QString text = m_message;
    const int at = text.indexOf(kPlaceholder);
    const QWidget* top = window();
    // A button that is itself the window would find its own title here, which is the question's
    // caption and not a panel's name.
    if (at < 0 || top == this)
        return text;
    const QString caption = top->windowTitle();
    const QLatin1String prefix(kPanelCaptionPrefix);
    // For "Mute %1 and %1" at is 5; under a caption of the prefix plus "Hall" the result is "Mute
    // Hall and %1".
    if (!caption.startsWith(prefix))
        return text;
    // Only the first placeholder names the panel; later ones are the
    // message's own text.
    return text.replace(at, kPlaceholder.size(), caption.mid(prefix.size()));
}

bool KXETotalButton::openMessageDialog()
{
    if (m_message.isEmpty())
        return true;
    return askButtonQuestion(this, dlgCaption(), questionText(), QMessageBox::Question);
}

void KXETotalButton::requestTotalValueChanged()
{
    if (!m_namedID.isEmpty() && !m_totalValue.isEmpty())
        emit valueChanged(m_namedID, m_totalValue);
}

void KXETotalButton::mouseRelease(QMouseEvent* e)
{
    // Called for every release, including one that is then turned down as no click.
    releasePress();
    if (!isClickRelease(e))
        return;
    // The question's loop may close the window and the button with it.
    const QPointer<KXETotalButton> self(this);
    // self is tested after the question has returned; requestTotalValueChanged reads members and
    // must not run on a deleted button.
    if (openMessageDialog() && self)
        requestTotalValueChanged();
}

const char* KXETotalButton::propertyDialogClass() const
{
    return "KXEPushButtonPropertyDlg";
}

// No "type" entry: the dialog then offers no picture.
PropertyMap KXETotalButton::fillPropertyMap() const
{
    return pushButtonEntries({"color", "text", "font"});
}

void KXETotalButton::applyPropertyMap(const PropertyMap& map)
{
    QStringList changed;
    setUpdatesEnabled(false);
    // These are the keys fillPropertyMap offers; a key added to one list belongs in the other too.
    applyPushButtonEntries(map, {"color", "text", "font"}, &changed);
    finishPropertyChange(changed);
}
