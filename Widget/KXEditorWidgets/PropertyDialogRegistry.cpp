/*
 * Maps class names to functions that build property dialogs, and runs the dialogs that edit a
 * property map. create searches the fixed table first and then the creators added at run time,
 * which share one map. execMapDialog builds through create, fills the dialog, lets the caller
 * adjust it and runs it modally. The user's choices reach the caller through the map it passed in,
 * and the return value tells whether to apply them.
 */
#include "PropertyDialogRegistry.h"

#include "AlertPropertyDlg.h"
#include "BlinkButtonPropertyDlg.h"
#include "BoxPropertyDlg.h"
#include "ButtonPropertyDlg.h"
#include "ColorEllipseProperty.h"
#include "ColorFrameProperty.h"
#include "DialProperty.h"
#include "DragColorBoxPropertyDlg.h"
#include "DragColorLinePropertyDlg.h"
#include "FaderPropertyDlg.h"
#include "EditBoxProperty.h"
#include "LampPropertyDlg.h"
#include "LevelMeterProperty.h"
#include "LinePropertyDlg.h"
#include "MeterPropertyDlg.h"
#include "OnlineButtonPropertyDlg.h"
#include "ParameterTextProperty.h"
#include "PropertyMapDialog.h"
#include "PullDownMenuProperty.h"
#include "PushButtonPropertyDlg.h"
#include "RadioButtonProperty.h"
#include "RouterPropertyDlg.h"
#include "SoloModeButtonPropertyDlg.h"
#include "SceneRecallButtonProperty.h"
#include "SceneStoreButtonProperty.h"
#include "UserPictureProperty.h"
#include "ValueGraphPropertyDlg.h"
#include "WidgetsLog.h"

#include <QByteArray>
#include <QDialog>
#include <QMap>
#include <QWidget>

namespace {

using DialogCreator = QDialog* (*)(QWidget* parent, const char* name);

// One such function exists for each class in the table, which gives constructors of different
// types the same pointer type. A class can join only if its constructor takes these four arguments
// in this order.
template <class D>
QDialog* makeDialog(QWidget* parent, const char* name)
{
    return new D(parent, name, true, kPropertyDialogFlags);
}

// Plain pointers to literals and functions, so the table can be constexpr and needs no set-up at
// program start.
struct DialogEntry {
    const char* className;
    DialogCreator create;
};

// Each property dialog joins here under its class name.
constexpr DialogEntry kDialogs[] = {
    {"KXEColorFrameProperty", &makeDialog<KXEColorFrameProperty>},
    {"KXEColorEllipseProperty", &makeDialog<KXEColorEllipseProperty>},
    {"KXEBoxPropertyDlg", &makeDialog<KXEBoxPropertyDlg>},
    {"KXELinePropertyDlg", &makeDialog<KXELinePropertyDlg>},
    {"KXEDragColorLinePropertyDlg", &makeDialog<KXEDragColorLinePropertyDlg>},
    {"KXEDragColorBoxPropertyDlg", &makeDialog<KXEDragColorBoxPropertyDlg>},
    {"KXEMeterPropertyDlg", &makeDialog<KXEMeterPropertyDlg>},
    {"KXELampPropertyDlg", &makeDialog<KXELampPropertyDlg>},
    {"KXEAlertPropertyDlg", &makeDialog<KXEAlertPropertyDlg>},
    {"KXELevelMeterProperty", &makeDialog<KXELevelMeterProperty>},
    {"KXEUserPictureProperty", &makeDialog<KXEUserPictureProperty>},
    {"KXEParameterTextProperty", &makeDialog<KXEParameterTextProperty>},
    {"KXEFaderPropertyDlg", &makeDialog<KXEFaderPropertyDlg>},
    {"KXEOnlineButtonPropertyDlg", &makeDialog<KXEOnlineButtonPropertyDlg>},
    {"KXERadioButtonProperty", &makeDialog<KXERadioButtonProperty>},
    {"KXEDialProperty", &makeDialog<KXEDialProperty>},
    {"KXEValueGraphPropertyDlg", &makeDialog<KXEValueGraphPropertyDlg>},
    {"KXEEditBoxProperty", &makeDialog<KXEEditBoxProperty>},
    {"KXEPullDownMenuProperty", &makeDialog<KXEPullDownMenuProperty>},
    {"KXERouterPropertyDlg", &makeDialog<KXERouterPropertyDlg>},
    {"KXEButtonPropertyDlg", &makeDialog<KXEButtonPropertyDlg>},
    {"KXESoloModeButtonPropertyDlg", &makeDialog<KXESoloModeButtonPropertyDlg>},
    {"KXEPushButtonPropertyDlg", &makeDialog<KXEPushButtonPropertyDlg>},
    {"KXEBlinkButtonPropertyDlg", &makeDialog<KXEBlinkButtonPropertyDlg>},
    {"KXESceneRecallButtonProperty", &makeDialog<KXESceneRecallButtonProperty>},
    {"KXESceneStoreButtonProperty", &makeDialog<KXESceneStoreButtonProperty>},
};

// A static inside the function is built at the first call, so a creator can be added even while
// other static objects are still being initialised.
QMap<QString, PropertyDialogRegistry::DialogCreator>& addedDialogs()
{
    static QMap<QString, PropertyDialogRegistry::DialogCreator> added;
    return added;
}

} // namespace

// A name that is also in the fixed table can be stored here, but create never gets as far as
// looking it up.
void PropertyDialogRegistry::setDialogCreator(const QString& className, DialogCreator creator)
{
    // An empty std::function tests false. Storing one would make create throw when it called it,
    // so it removes the name instead.
    if (creator)
        addedDialogs().insert(className, std::move(creator));
    else
        addedDialogs().remove(className);
}

QDialog* PropertyDialogRegistry::create(const QString& className, QWidget* owner)
{
    // name owns the bytes that ownerName points to, so it must stay a local of this function until
    // the creator has returned. The pointer is good only during that call.
    const QByteArray name = owner ? owner->objectName().toLatin1() : QByteArray();
    const char* const ownerName = name.isEmpty() ? nullptr : name.constData();
    // The match is exact, case included.
    for (const DialogEntry& entry : kDialogs)
        if (className == QLatin1String(entry.className))
            return entry.create(owner, ownerName);
    const auto added = addedDialogs().constFind(className);
    if (added != addedDialogs().cend())
        return (*added)(owner, ownerName);
    qCInfo(lcWidgets).noquote() << QStringLiteral("no property dialog %1").arg(className);
    return nullptr;
}

bool PropertyDialogRegistry::execMapDialog(const char* className, QWidget* owner, PropertyMap* map,
                                           const std::function<void()>& prepare,
                                           const std::function<void(PropertyMapDialog&)>& adjust)
{
    GuardedRun<QDialog> dialog(create(QLatin1String(className), owner));
    // The cast gives null both when no dialog was built and when the one built is not a
    // PropertyMapDialog; either way prepare is not called.
    auto* mapDialog = qobject_cast<PropertyMapDialog*>(dialog.dialog());
    if (!mapDialog)
        return false;
    // The map must be filled in before this and must outlive the run, as the dialog keeps the
    // pointer and writes to it. It comes before adjust because filling would overwrite what adjust
    // sets in the controls.
    mapDialog->setProperty(map);
    if (adjust)
        adjust(*mapDialog);
    // Last before the loop, so that what the owner does here finds the dialog filled and adjusted.
    if (prepare)
        prepare();
    return dialog.exec(propertyDialogRunner()) == QDialog::Accepted;
}
