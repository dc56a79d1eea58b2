// The form as a whole: the window's layout record in the project file, a template panel's group
// controls, and the services that keep unit texts, library names and the
// library and snapshot areas in step with the project.

#include "WidgetMng.h"

#include "BuriedWidget.h"
#include "GuidPath.h"
#include "KXEditorMngCore.h"
#include "KXInfo.h"
#include "MetaDataBase.h"
#include "NamedAddress.h"
#include "PropertyMng.h"
#include "SnapMng.h"
#include "UiWriter.h"

#include <QClipboard>
#include <QDomDocument>
#include <QGuiApplication>
#include <QDomElement>
#include <QScrollBar>

namespace {

// Indexed by the editor type, so the names must stand in the order of the type's values.
const char* const kindNames[] = {"AmpDetail", "AmpCh", "GpDetail", "GpCh", "CptEditor", "AmpSgPr", "CCPanel"};

void appendText(QDomDocument& document, QDomElement& parent, const QString& name, const QString& text)
{
    QDomElement element = document.createElement(name);
    element.appendChild(document.createTextNode(text));
    parent.appendChild(element);
}

} // namespace

// ---- layout record ----------------------------------------------------------------------------------

QString CWidgetMng::layoutRectText() const
{
    WindowGeometry g;
    windowGeometry(&g);
    // Right and bottom belong to the window, hence the added 1: left 100 and right 739 give a
    // width of 640. The comma that ends the first half joins it to the scroll position, as in
    // "100,50,640,480,0,0".
    return QStringLiteral("%1,%2,%3,%4,").arg(g.left).arg(g.top).arg(g.right - g.left + 1).arg(g.bottom - g.top + 1)
           + QStringLiteral("%1,%2").arg(g.scrollX).arg(g.scrollY);
}

void CWidgetMng::saveLayout(QDomDocument& document, QDomElement& element) const
{
    // The type is checked against the table first; one outside it is saved with an empty name
    // instead of reading past the end.
    const bool named = m_editorType >= 0 && m_editorType < int(std::size(kindNames));
    QString info;
    switch (m_editorType) {
    case EDITOR_AMP_DETAIL:
    case EDITOR_AMP_SGPR:
        info = m_subPath.isEmpty() ? m_path : m_path + QLatin1Char('/') + m_subPath;
        break;
    case EDITOR_AMP_CH:
        info = m_path + QStringLiteral("/%1").arg(m_channel);
        break;
    // This type has no path to store, but the CptInfo element is still written, with empty text.
    case EDITOR_AMP_SIMPLE:
        break;
    default:
        info = m_path;
        break;
    }
    appendText(document, element, QStringLiteral("CptType"),
               named ? QLatin1String(kindNames[m_editorType]) : QString());
    appendText(document, element, QStringLiteral("CptInfo"), info);
    appendText(document, element, QStringLiteral("FrameID"), m_windowKey);
    appendText(document, element, QStringLiteral("CptRect"), layoutRectText());
}

// The result starts at (0,0) and only grows, so it stays there without a form or children. The
// edges are inclusive: a child at 0 with a width of 100 gives 99.
void CWidgetMng::childrenExtent(QPoint* extent) const
{
    *extent = QPoint(0, 0);
    if (!m_formWidget)
        return;
    for (const QWidget* widget : m_formWidget->findChildren<QWidget*>()) {
        const QRect r = widget->geometry();
        extent->setX(qMax(extent->x(), r.right()));
        extent->setY(qMax(extent->y(), r.bottom()));
    }
}

// Each set bit keeps a group of controls: 1 those named all_mute, 2 those named all_stanby. With
// flags 1 the mute controls stay and the others go, with 0 both go, and -1 leaves everything as it
// is.
void CWidgetMng::removeGroupControls(int flags)
{
    if (flags == -1 || !m_window)
        return;
    QList<QWidget*> dead;
    for (const char* className : {"KXETotalButton", "KXEColorBox", "KXEParameterText"}) {
        for (QWidget* widget : m_window->findChildren<QWidget*>()) {
            // The class name must match exactly, so classes derived from these are left alone.
            if (qstrcmp(widget->metaObject()->className(), className) != 0)
                continue;
            const QString name = widget->objectName();
            if ((!(flags & 1) && name.startsWith(QLatin1String("all_mute")))
                || (!(flags & 2) && name.startsWith(QLatin1String("all_stanby"))))
                dead.append(widget);
        }
    }
    for (QWidget* widget : std::as_const(dead)) {
        // The controls are hidden and renamed, not deleted, so pointers to them stay valid while a
        // search for the old name no longer relies on them being absent.
        widget->hide();
        widget->setObjectName(kBuriedWidgetPrefix + widget->objectName());
    }
}

// ---- control services -------------------------------------------------------------------------------

void CWidgetMng::refreshUnitTypes()
{
    if (!m_core || !m_window)
        return;
    for (const char* className : {"KXEMeter", "KXEUnitText", "KXEMeterValueText"}) {
        for (QWidget* widget : m_window->findChildren<QWidget*>()) {
            // Derived classes count here, and a control without a unitType property is passed
            // over, since setting it would only add a dynamic property that nothing declared.
            if (!widget->inherits(className) || !widget->property("unitType").isValid())
                continue;
            const QString key = widget->property("meterType").toString();
            GUID kind{};
            DWORD value = 0;
            // A control that names its own preference is decided by that alone. If the text is no
            // GUID or the preference has no value, the unit stays as it was; the speaker output is
            // tried only when no name is given.
            if (!key.isEmpty() && stringToGuid(key, kind) && m_core->preferenceValue(kind, value))
                widget->setProperty("unitType", int(value));
            else if (key.isEmpty() && showsSpeakerOutput(widget, kind) && m_core->preferenceValue(kind, value))
                widget->setProperty("unitType", int(value));
        }
    }
    emit setPeakHold(m_core->peakHold());
}

// Fills kind only when it returns true. The way leads from the control's address number to the
// mapped component path, from its head to the amplifier, and from the amplifier's description to
// the preference for its series.
bool CWidgetMng::showsSpeakerOutput(const QWidget* widget, GUID& kind) const
{
    // An output level meter shows an amplifier's speaker output. A form
    // that names no preference for it still shows it in the unit the user
    // chose for the series of the amplifier it is bound to.
    if (!widget->inherits("KXEBaseOutputLevelMeter") && !widget->inherits("KXEBaseOverLevelMeter"))
        return false;
    const int key = addressNumber(namedAddressOf(widget), 1);
    const QString amp = pathHead(2, m_addressMap.value(QString::number(key)));
    KXAmpInfo record;
    if (key == -1 || amp.isEmpty() || !m_core->getAmp(amp, record.record()))
        return false;
    const GUID* preference = CPropertyMng::speakerOutputUnitKey(wideToString(record.record()->desc));
    if (!preference)
        return false;
    kind = *preference;
    return true;
}

void CWidgetMng::componentPresetChanged(const QString& path, const tagKXCPT_PRESET& preset)
{
    updateLibraryNames(path, wideToString(preset.name), true);
    if (m_snapMng)
        m_snapMng->presetRecalled(path);
}

// Works in two ways. With given set, the name belongs to the one component at path, and only
// controls bound to it change. Otherwise name and path are not used: each control looks up the
// stored name of its own component, which then matches itself in the comparison below.
void CWidgetMng::updateLibraryNames(const QString& path, const QString& name, bool given)
{
    if (!m_window)
        return;
    for (QWidget* widget : m_window->findChildren<QWidget*>()) {
        if (!widget->inherits("KXELibraryFileName") || widget->property("useText").toBool())
            continue;
        const int key = addressNumber(namedAddressOf(widget), 1);
        if (key == -1)
            continue;
        const QString component = m_addressMap.value(QString::number(key));
        QString text = name;
        QString target = path;
        if (!given) {
            KXCptPresetInfo preset;
            // The preset's number is the last part of the component's path; a part that is not a
            // number gives 0.
            preset.record()->number = lastPathPart(component).toUInt();
            preset.record()->select = 1;
            // Without a stored name the control keeps what it shows.
            if (!m_core || !m_core->getCptPreset(component, preset))
                continue;
            text = wideToString(preset.record()->name);
            target = component;
        }
        // Paths are compared without regard to case, so a different spelling of the same path
        // still updates the control.
        if (component.compare(target, Qt::CaseInsensitive) == 0)
            widget->setProperty("text", text);
    }
}

void CWidgetMng::showAreaControls()
{
    if (!m_formWidget)
        return;
    // Only areas placed directly on the form are shown; one nested inside another control keeps
    // its state.
    for (QWidget* widget : m_formWidget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (widget->inherits("KXELibraryArea") || widget->inherits("KXESnapArea"))
            widget->show();
    }
}

void CWidgetMng::copySelection()
{
    UiWriter writer(this);
    QGuiApplication::clipboard()->setText(writer.copySelection());
}

// Takes the text from the clipboard, so it can come from any window, and passes empty points where
// a drop passes the grip and the group's corner.
void CWidgetMng::pasteInto(const QPoint& at, CWidgetMng* target)
{
    if (!target || !target->formWidget())
        return;
    UiWriter writer(target);
    writer.pasteAt(QGuiApplication::clipboard()->text(), target->formWidget(), at, QPoint(), QPoint());
}
