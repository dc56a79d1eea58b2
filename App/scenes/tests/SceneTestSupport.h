#pragma once
// The scene dialogs' tests: the document made by class id from the test's
// registry with the component databases and the device models of the
// fixtures folder; a project built through the document's own requests
// (areas, devices and amplifiers, scenes, scene links, users and roles); a
// gate in front of the document's event list that refuses the reads and
// writes a test names; and a host that calls the scene link widget as the
// scene link manager does, the document's notifications included; the scene
// manager as the main window holds it; and the answers a user gives the
// modal windows that open meanwhile.

#include "DocServerFixture.h"
#include "ForwardingDoubles.h"
#include "GuidLiteral.h"
#include "KXInfo.h"
#include "ModalAnswerScript.h"
#include "SceneLinkDlg.h"
#include "SceneLinkWidget.h"
#include "SceneMemoryManager.h"

#include <QMap>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <ostream>

class QSignalSpy;

// Failure messages show a QString as its text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Passes every call to the document's event list except those refused here;
// as the document it hands out itself for the event list and the document's
// own interfaces for anything else.
class SceneDocGate final : public ForwardingDocument {
public:
    using ForwardingDocument::ForwardingDocument;

    HRESULT GetList(const GUID* type, tagKXSTR* path, void* out) override;
    HRESULT Set(const GUID* type, tagKXSTR* path, const void* in) override;

    // Paths whose list reads fail, whatever the type.
    QSet<QString> refusedListPaths;
    // Types whose writes fail.
    QList<GUID> refusedSets;
    // Paths whose writes fail, whatever the type.
    QSet<QString> refusedSetPaths;
    // "type GUID text|path" of every write that passed, in order.
    QStringList writes;
};

// The scene link manager as far as the widget sees it: the widget is its
// child (no name), every document notification is handed to the widget's
// notify, and the widget's bold-Store signal lands in storeBold.
class SceneLinkHost : public QWidget {
public:
    SceneLinkHost();
    SceneLinkWidget* widget = nullptr;
    QList<bool> storeBold;
};

// Answers the modal windows that open while it lives, in order, as a user
// would: each gets the next step. What each said is kept in seen as
// "<kind>:<text>" (box, input or dialog); a window with no step left is
// rejected and noted as "unexpected <kind>:<text>". A text box says its
// heading and its text as "textbox:<heading>|<text>".
class SceneModalAnswers : public ModalAnswerScript {
public:
    explicit SceneModalAnswers(QList<Step> steps = {});

    // The text input dialog: the text typed, then OK.
    static Step enter(const QString& text);
    // A text box's button by its text.
    static Step click(const QString& text);
    static Step reject();
};

// The project's ids.
namespace SceneIds {
inline const QString rack = QStringLiteral("{DE500000-0000-4000-8000-000000000001}");
inline const QString stage = QStringLiteral("{DE500000-0000-4000-8000-000000000002}");
inline const QString rlq = QStringLiteral("{DE500000-0000-4000-8000-000000000003}");
inline const QString plain = QStringLiteral("{DE500000-0000-4000-8000-000000000004}");
inline const QString ampA = QStringLiteral("{A5500000-0000-4000-8000-00000000000A}");
inline const QString ampB = QStringLiteral("{A5500000-0000-4000-8000-00000000000B}");
inline constexpr GUID otherArea = kxGuid("{A2EA5000-0000-4000-8000-000000000002}");
inline constexpr GUID operatorUser = kxGuid("{05E25000-0000-4000-8000-000000000001}");
inline const QString null = QStringLiteral("{00000000-0000-0000-0000-000000000000}");
} // namespace SceneIds

class SceneFixture : public DocServerFixture {
protected:
    void SetUp() override;
    void releaseDocument() override;

    // A device of the model in the area with its own state.
    void addDevice(const QString& id, const GUID& area, const QString& label, const QString& model, WORD number,
                   DWORD state = 1);
    void addAmp(const QString& device, const QString& amp, const QString& label, const QString& model, WORD number,
                DWORD state = 1);
    void setState(const QString& path, DWORD state);
    void moveDevice(const QString& id, const GUID& area);
    // A scene of the device path; its GUID text is returned.
    QString addScene(const QString& path, DWORD number, const QString& label, DWORD flags = 0);
    void addSceneLink(DWORD number, const QString& label);
    void addSceneLinkItem(DWORD link, const QString& path, const QString& scene);
    void setHexIds(bool on);
    void setConfirmSceneStore(bool on);
    // A user logged on with the rights in the project's area (role 1).
    void logOnWithRights(DWORD rights);
    void setAreaRole(const GUID& user, DWORD role);
    [[nodiscard]] GUID projectArea();

    // The widget in its host, initialised on the gate; the notifications the
    // host takes are posted already.
    SceneLinkWidget& openWidget();
    // Runs the posted events.
    static void settle();
    static QString path(const QString& device, const QString& amp = SceneIds::null);
    // The scene manager initialised on the gate, its first amplifier shown
    // and the notifications so far handled.
    SceneMemoryManager& openManager();
    // The scene link manager initialised on the gate, its notifications so
    // far handled.
    SceneLinkDlg& openLinkDlg();
    // The scene records of the amplifier by number, as "<name>|<flags>".
    [[nodiscard]] QMap<DWORD, QString> storedScenes(const QString& path);
    // Saves a picture of the widget into the build tree for a look by eye.
    static void grab(QWidget* widget, const QString& name);

    QString appDir;
    GUID area{};
    std::unique_ptr<SceneDocGate> gate;
    std::unique_ptr<SceneLinkHost> host;
    std::unique_ptr<SceneMemoryManager> manager;
    std::unique_ptr<SceneLinkDlg> linkDlg;
};
