#pragma once
// The access management dialog's tests: the document made by class id from
// the test's registry, with the component databases, the Translator's
// stand-in and the device model of the fixtures folder; a project built
// through the document's own requests (the Administrator and two users, two
// areas, the five roles, a device with a role memory); a dialog whose data
// the tests may edit as the later pages will; and a gate in front of the
// document's event list that refuses the reads a test names.

#include "AccessManagementDlg.h"
#include "DocServerFixture.h"
#include "ForwardingDoubles.h"
#include "GuidLiteral.h"
#include "KXInfo.h"
#include "ModalAnswerScript.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>

// The dialog with its data in reach, as the user pages change it.
class AccessDialog : public AccessManagementDlg {
public:
    using AccessManagementDlg::AccessManagementDlg;
    using AccessManagementDlg::anyDeviceOnline;
    using AccessManagementDlg::areaData;
    using AccessManagementDlg::autoLogOnUser;
    using AccessManagementDlg::componentRights;
    using AccessManagementDlg::elementRights;
    using AccessManagementDlg::iconDisable1;
    using AccessManagementDlg::iconDisable2;
    using AccessManagementDlg::iconDisableChild;
    using AccessManagementDlg::iconEdit1;
    using AccessManagementDlg::iconEdit2;
    using AccessManagementDlg::iconEditChild;
    using AccessManagementDlg::iconView1;
    using AccessManagementDlg::iconView2;
    using AccessManagementDlg::iconViewChild;
    using AccessManagementDlg::m_roleSets;
    using AccessManagementDlg::m_users;
    using AccessManagementDlg::prmRights;
    using AccessManagementDlg::prmTopItem;
    using AccessManagementDlg::progressButton;
    using AccessManagementDlg::progressDialog;
    using AccessManagementDlg::sendTimer;
    using AccessManagementDlg::setPrmRight;
    using AccessManagementDlg::translator;
    using AccessManagementDlg::updateRoleColumn;
};

// Passes every call to the document's event list, except the list reads of
// the types in refusedLists; any other interface is the document's own.
class EventListGate final : public ForwardingDocument {
public:
    using ForwardingDocument::ForwardingDocument;

    HRESULT GetList(const GUID* type, tagKXSTR* path, void* out) override;
    HRESULT Set(const GUID* type, tagKXSTR* path, const void* in) override;

    QList<GUID> refusedLists;
    // "<type>|<path>" of every set of the types in recordedSets.
    QList<GUID> recordedSets;
    QStringList sets;
};

// A Translator that records every request: "<command>|<key>|<size>" and,
// for SetRole, the role ids with their passwords; for an abort, the record's
// bytes in hex. Answers requestAnswer.
class RecordingTrans final : public IKXTrans {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override { return m_refs.decrement(); }
    HRESULT Configure(const GUID*, tagKXSTR*, int, void*) override { return E_FAIL; }
    HRESULT Query(const GUID*, tagKXSTR*, int, void*) override { return E_FAIL; }
    HRESULT Request(const GUID* command, tagKXSTR* path, int size, void* data) override;

    QStringList requests;
    QStringList roles;
    QByteArray abortRecord;
    HRESULT requestAnswer = S_OK;

private:
    KXRefCount m_refs;
};

// Answers the modal windows that open while a test runs, one answer per
// window in the order they open (a box inside a dialog is answered while
// the dialog waits on it). Polls from the event loop; no wall-clock waits.
// Answers are added as the test goes; a window opens before its answer
// is added waits for it.
class ModalAnswers : public ModalAnswerScript {
public:
    ModalAnswers();

    // Closes a message box with the button of a program code (MyButton),
    // or its first button for a box with free texts; the text goes to
    // texts when given.
    static Answer box(QStringList* texts = nullptr, int code = 0);
};

class AccessFixture : public DocServerFixture {
protected:
    void SetUp() override;
    void releaseDocument() override;

    // The users, areas, roles and device every test starts from.
    void buildProject();
    void addArea(const GUID& id, const QString& name);
    void addUser(const GUID& id, const QString& name, DWORD security);
    void setAreaRole(const GUID& user, const GUID& area, DWORD role);
    void setRole(DWORD id, const QString& label, DWORD security);
    void logOn(const GUID& user);
    // A device of the current area, and an amplifier of a device.
    void addDevice(const QString& id, const QString& label, const QString& model, WORD number);
    void addAmp(const QString& device, const QString& amp, const QString& label, const QString& model, WORD number);
    // The parameter's role word, read or written through the document.
    [[nodiscard]] DWORD roleWord(const KXPRM_ID& id);
    void setRoleWord(const KXPRM_ID& id, DWORD word);

    // What the document holds now.
    [[nodiscard]] QStringList userNames();
    [[nodiscard]] DWORD areaRole(const GUID& user, const GUID& area);
    [[nodiscard]] KXRoleInfo* readRole(DWORD id, KXRoleInfo& role);
    [[nodiscard]] QString autoLogOnText();
    [[nodiscard]] GUID currentArea();

    // A dialog on the document (or on what is handed in place of it).
    AccessDialog& openDialog(IUnknown* host = nullptr);
    // Runs `answer` on the next modal window once the event loop turns.
    static void answerNextModal(std::function<void(QWidget*)> answer);
    // Saves a picture of the widget for a look by eye.
    static void grab(QWidget* widget, const QString& name);

    // The notes of the events the test's sink took, by GUID text.
    [[nodiscard]] int notesOf(const GUID& event) const;

    QString appDir;
    GUID secondArea{};
    std::unique_ptr<AccessDialog> dialog;
};

// The project's people and places.
namespace AccessIds {
inline constexpr GUID alice = kxGuid("{A11CE000-0000-4000-8000-000000000001}");
inline constexpr GUID bob = kxGuid("{B0B00000-0000-4000-8000-000000000002}");
inline constexpr GUID stage = kxGuid("{57A6E000-0000-4000-8000-000000000003}");
inline const QString device = QStringLiteral("{DE71CE00-0000-4000-8000-000000000004}");
} // namespace AccessIds
