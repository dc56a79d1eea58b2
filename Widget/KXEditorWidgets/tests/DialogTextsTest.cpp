#include "AlertPropertyDlg.h"
#include "BlinkButtonPropertyDlg.h"
#include "BoxPropertyDlg.h"
#include "ButtonPropertyDlg.h"
#include "DialProperty.h"
#include "DragColorBoxPropertyDlg.h"
#include "DragColorLinePropertyDlg.h"
#include "FaderPropertyDlg.h"
#include "EditBoxProperty.h"
#include "FormTexts.h"
#include "LampPropertyDlg.h"
#include "LevelMeterProperty.h"
#include "LinePropertyDlg.h"
#include "MeterPropertyDlg.h"
#include "OnlineButtonPropertyDlg.h"
#include "ParameterTextProperty.h"
#include "PullDownMenuProperty.h"
#include "PushButtonPropertyDlg.h"
#include "RadioButtonProperty.h"
#include "RouterPropertyDlg.h"
#include "SoloModeButtonPropertyDlg.h"
#include "SceneRecallButtonProperty.h"
#include "SceneStoreButtonProperty.h"
#include "UserPictureProperty.h"
#include "ValueGraphPropertyDlg.h"

#include <gtest/gtest.h>

// The dialogs laid out by forms show their forms' texts and no other.
TEST(DialogTexts, ThePropertyDialogsShowTheirFormsTexts)
{
    expectFormTexts({
        {"KXEBoxPropertyDlg", &makeFormDialog<KXEBoxPropertyDlg>, &formTexts<Ui_KXEBoxPropertyDlg>, {}},
        {"KXELinePropertyDlg", &makeFormDialog<KXELinePropertyDlg>, &formTexts<Ui_KXELinePropertyDlg>, {}},
        {"KXEDragColorLinePropertyDlg",
         &makeFormDialog<KXEDragColorLinePropertyDlg>,
         &formTexts<Ui_KXEDragColorLinePropertyDlg>,
         {}},
        {"KXEDragColorBoxPropertyDlg",
         &makeFormDialog<KXEDragColorBoxPropertyDlg>,
         &formTexts<Ui_KXEDragColorBoxPropertyDlg>,
         {}},
        {"KXEMeterPropertyDlg", &makeFormDialog<KXEMeterPropertyDlg>, &formTexts<Ui_KXEMeterPropertyDlg>, {}},
        {"KXELampPropertyDlg", &makeFormDialog<KXELampPropertyDlg>, &formTexts<Ui_KXELampPropertyDlg>, {}},
        {"KXEAlertPropertyDlg", &makeFormDialog<KXEAlertPropertyDlg>, &formTexts<Ui_KXEAlertPropertyDlg>, {}},
        {"KXELevelMeterProperty", &makeFormDialog<KXELevelMeterProperty>, &formTexts<Ui_KXELevelMeterProperty>, {}},
        {"KXEUserPictureProperty", &makeFormDialog<KXEUserPictureProperty>, &formTexts<Ui_KXEUserPictureProperty>, {}},
        {"KXEFaderPropertyDlg", &makeFormDialog<KXEFaderPropertyDlg>, &formTexts<Ui_KXEFaderPropertyDlg>, {}},
        {"KXEParameterTextProperty",
         &makeFormDialog<KXEParameterTextProperty>,
         &formTexts<Ui_KXEParameterTextProperty>,
         {}},
        {"KXEDialProperty", &makeFormDialog<KXEDialProperty>, &formTexts<Ui_KXEDialProperty>, {}},
        {"KXEValueGraphPropertyDlg",
         &makeFormDialog<KXEValueGraphPropertyDlg>,
         &formTexts<Ui_KXEValueGraphPropertyDlg>,
         {}},
        {"KXEEditBoxProperty", &makeFormDialog<KXEEditBoxProperty>, &formTexts<Ui_KXEEditBoxProperty>, {}},
        {"KXEPullDownMenuProperty",
         &makeFormDialog<KXEPullDownMenuProperty>,
         &formTexts<Ui_KXEPullDownMenuProperty>,
         {}},
        {"KXERouterPropertyDlg", &makeFormDialog<KXERouterPropertyDlg>, &formTexts<Ui_KXERouterPropertyDlg>, {}},
        {"KXEOnlineButtonPropertyDlg",
         &makeFormDialog<KXEOnlineButtonPropertyDlg>,
         &formTexts<Ui_KXEOnlineButtonPropertyDlg>,
         {}},
        {"KXERadioButtonProperty", &makeFormDialog<KXERadioButtonProperty>, &formTexts<Ui_KXERadioButtonProperty>, {}},
        {"KXEButtonPropertyDlg", &makeFormDialog<KXEButtonPropertyDlg>, &formTexts<Ui_KXEButtonPropertyDlg>, {}},
        {"KXESoloModeButtonPropertyDlg",
         &makeFormDialog<KXESoloModeButtonPropertyDlg>,
         &formTexts<Ui_KXESoloModeButtonPropertyDlg>,
         {}},
        {"KXEPushButtonPropertyDlg",
         &makeFormDialog<KXEPushButtonPropertyDlg>,
         &formTexts<Ui_KXEPushButtonPropertyDlg>,
         {}},
        {"KXEBlinkButtonPropertyDlg",
         &makeFormDialog<KXEBlinkButtonPropertyDlg>,
         &formTexts<Ui_KXEBlinkButtonPropertyDlg>,
         {}},
        {"KXESceneRecallButtonProperty",
         &makeFormDialog<KXESceneRecallButtonProperty>,
         &formTexts<Ui_KXESceneRecallButtonProperty>,
         {}},
        {"KXESceneStoreButtonProperty",
         &makeFormDialog<KXESceneStoreButtonProperty>,
         &formTexts<Ui_KXESceneStoreButtonProperty>,
         {}},
    });
}
