#pragma once
// The types that cross signals and slots between the editor server's windows
// and the controls of the widget plug-in. Both sides connect by signature text
// ("valueChanged(int,KXPRM_VAL,int,int)", "setCurrentRoleID(DWORD)", ...), and
// moc keeps a type's name as the declaration spells it: both sides declare
// their members with these names, never with what they stand for, so that the
// normalised signatures match.
//
// Direct connections need nothing more. Queued connections, QSignalSpy and
// QVariant need the names registered: call registerKXSignalTypes() once
// before connecting (it may be called any number of times).

#include "GuidLiteral.h"
#include "KXRecords.h"
#include "WinTypes.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// What a control passes to operationType(GUID,int&) to learn how the host
// wants it to act: the knob operation of the dials (0 rotary, 1 linear) and
// the fader operation (0 step towards the pointer, 2 jump to it).
inline constexpr GUID kKnobOperationType = kxGuid("{078A455F-7E68-4385-8A14-99F2D5AA8E61}");
inline constexpr GUID kFaderOperationType = kxGuid("{1DDB9125-D399-4C86-B803-DE951AC0EDC4}");

// The kind of an editor window.
enum EDITOR_TYPE {
    EDITOR_AMP_DETAIL = 0, // "AmpDetail"
    EDITOR_AMP_CH = 1,     // "AmpCh"
    EDITOR_GP_DETAIL = 2,  // "GpDetail"
    EDITOR_GP_CH = 3,      // "GpCh"
    EDITOR_CPT = 4,        // "CptEditor"
    EDITOR_AMP_SGPR = 5,   // "AmpSgPr"
    EDITOR_CCPANEL = 6,    // "CCPanel"
    EDITOR_AMP_SIMPLE = 7  // built while a custom control panel is generated; no kind name
};

// How the editor and the main program caption a custom control panel's
// window, before the panel's name; the total button reads the name back.
inline constexpr char kPanelCaptionPrefix[] = "Custom Control Panel - ";

// The solo type of the solo mode buttons; passed by value.
enum KXSOLO_TYPE { KXSOLO_MIX = 0, KXSOLO_LAST = 1 };

// One link editor that a window can offer: what openLinkEditor(EDITOR_TYPE,
// GUID,GUID,DWORD) takes to open it, and its name.
struct LINK_EDITOR_INFO {
    EDITOR_TYPE type = EDITOR_AMP_DETAIL;
    GUID id1 = GUID_NULL;
    GUID id2 = GUID_NULL;
    DWORD number = 0;
    QString name;
};
using LINK_EDITOR_LIST = QList<LINK_EDITOR_INFO>;

// One offer of a scene recall list. A new entry is all zeros with empty texts.
struct SCENE_RECALL_INFO {
    int kind = 0;            // 0 scene link, 1 scene of an amplifier, 2 edit state of an amplifier's current scene
    GUID device = GUID_NULL; // null for kind 0
    GUID amp = GUID_NULL;    // null for kind 0
    QString deviceLabel;
    QString ampLabel;
    GUID scene = GUID_NULL; // null for kinds 0 and 2
    int number = 0;         // scene number, or scene link number for kind 0
    QString name;
    int reserved = 0; // kind 2: 1 when the amplifier's current scene was edited since its store or recall
};
using SCENE_RECALL_LIST = QList<SCENE_RECALL_INFO>;

// Two entries stand for the same scene when kind, the three identifiers and
// the number agree; labels and names do not count.
inline bool isSameScene(const SCENE_RECALL_INFO& a, const SCENE_RECALL_INFO& b)
{
    return a.kind == b.kind && a.device == b.device && a.amp == b.amp && a.scene == b.scene && a.number == b.number;
}

// One device or amplifier of a scene store list.
struct SCENE_STORE_INFO {
    GUID device = GUID_NULL;
    GUID amp = GUID_NULL; // null for an entry that stands for a device
    QString deviceLabel;
    QString ampLabel;
    int count = 0;      // 0 when the device label alone names the entry
    DWORD sceneNo = 0;  // the scene the user chose
    int sceneCount = 0; // scene numbers run from 0 to sceneCount - 1
    // One text per stored scene: number and flag word in decimal, then the
    // name (which may itself hold "/"), joined by "/". Flag bit 0: protected;
    // bit 16: not offered.
    QStringList scenes;
};
using SCENE_STORE_LIST = QList<SCENE_STORE_INFO>;

Q_DECLARE_METATYPE(KXPRM_VAL)
Q_DECLARE_METATYPE(GUID)
Q_DECLARE_METATYPE(EDITOR_TYPE)
Q_DECLARE_METATYPE(KXSOLO_TYPE)
Q_DECLARE_METATYPE(SCENE_RECALL_INFO)
Q_DECLARE_METATYPE(SCENE_STORE_INFO)

inline void registerKXSignalTypes()
{
    qRegisterMetaType<KXPRM_VAL>("KXPRM_VAL");
    qRegisterMetaType<GUID>("GUID");
    qRegisterMetaType<DWORD>("DWORD");
    qRegisterMetaType<EDITOR_TYPE>("EDITOR_TYPE");
    qRegisterMetaType<KXSOLO_TYPE>("KXSOLO_TYPE");
    qRegisterMetaType<LINK_EDITOR_LIST>("LINK_EDITOR_LIST");
    qRegisterMetaType<SCENE_RECALL_INFO>("SCENE_RECALL_INFO");
    qRegisterMetaType<SCENE_RECALL_LIST>("SCENE_RECALL_LIST");
    qRegisterMetaType<SCENE_STORE_INFO>("SCENE_STORE_INFO");
    qRegisterMetaType<SCENE_STORE_LIST>("SCENE_STORE_LIST");
}
