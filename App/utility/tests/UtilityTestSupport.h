#pragma once
// What the utility dialog's tests share: the whole document in this process
// (AppDocFixture) with the models written for these tests, the Translator's
// stand-in, and the device parameters of the utility settings held here, as
// the document holds them once the component databases are loaded: read,
// written (or refused) and announced to the dialog as the document's change
// notification, the way the main window hands it on.

#include "AppDocTestSupport.h"
#include "UtilityDlg.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// The form of the test model that has every setting.
inline const QString fullForm = QStringLiteral("UIType91");

// The event list the dialog sees: parameters answered here, the current
// state's role part filled with roleRights, everything else passed on.
class UtilityEventList final : public ForwardingEventList {
public:
    using ForwardingEventList::ForwardingEventList;

    HRESULT Get(const GUID* type, tagKXSTR* path, void* out) override;
    // The card lists of the devices in nullCards end in a card record with
    // the null GUID, which the document itself never stores.
    HRESULT GetList(const GUID* type, tagKXSTR* path, void* out) override;
    HRESULT Set(const GUID* type, tagKXSTR* path, const void* in) override;

    struct Value {
        DWORD type = 0;
        int value = 0;
    };
    // By "<device>/<card>/<memory>|cpt/elm/x/y/prm/index".
    QMap<QString, Value> parameters;
    // Keys whose writes the document refuses.
    QStringList refused;
    // "key=value" per accepted write, in order.
    QStringList writes;
    DWORD roleRights = 0x0F;
    QStringList nullCards;
    // While set, parameters are read from the document, as the memories of a
    // shipped model hold them, instead of from `parameters`.
    bool documentParameters = false;
    // Told of every accepted write, as the document broadcasts it.
    std::function<void(const QString& memoryPath, const tagKXPRM& record)> announce;
};

// Answers the modal windows that open while it lives from inside their
// loops: message boxes are closed and their texts kept; a password dialog
// is handed to onPasswordDialog.
class ModalCloser : public QObject {
public:
    ModalCloser();
    QStringList texts;
    std::function<void(QDialog*)> onDialog;

private:
    void poll();
    QTimer m_timer;
    QList<QPointer<QWidget>> m_done;
};

class UtilityFixture : public AppDocFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A device of area 1 (the current area) of the model, in that state.
    QString addUtilDevice(int n, const QString& model, DWORD state, WORD number = 1,
                          const QString& label = QStringLiteral("Rack"));
    // A card of the device in the slot (the stored number), in that state.
    QString addCard(int device, int card, const QString& model, WORD slot, DWORD state,
                    const QString& label = QStringLiteral("Card"));
    // The item path of device n, or of its card m.
    [[nodiscard]] static QString devicePath(int n);
    [[nodiscard]] static QString cardPath(int n, int m);
    // The setting of the item (of the form uiType) set, read back.
    void setParam(const QString& itemPath, const QString& uiType, const QString& id, DWORD type, int value);
    [[nodiscard]] int param(const QString& itemPath, const QString& uiType, const QString& id) const;
    [[nodiscard]] QString paramKey(const QString& itemPath, const QString& uiType, const QString& id) const;
    // Every setting of UIType91 with a value for the item: the utility
    // settings at 0 (unsigned) and the password digits at -1.
    void setAllParams(const QString& itemPath, const QString& uiType = QStringLiteral("UIType91"));

    // Makes the dialog on the document, prepared with the path; false when
    // initialize refused.
    bool openDialog(const QString& path = QString());
    // Selects exactly these items (the others cleared), as the user would.
    void select(const QStringList& itemPaths);
    // Saves a picture of the dialog under the build tree's screenshot folder.
    void shoot(const QString& name);

    std::optional<UtilityEventList> events;
    std::optional<DocumentOverlay> view;
    std::unique_ptr<UtilityDlg> dialog;
};
