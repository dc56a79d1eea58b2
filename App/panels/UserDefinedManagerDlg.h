#pragma once
// The user-defined groups of the current area in a fixed table of 32 slots:
// slot n holds the group numbered n + 2, and a group keeps its slot. Adding,
// renaming (through Rename or in the cell) and deleting change the dialog's
// copies only; OK writes them to the document in three passes (removals,
// insertions, renames), each stopping silently at its first failed write.
// Groups of other numbers (the area's "System" and "Function" groups among
// them) are not the dialog's: they are neither shown nor touched. Names are
// at most 18 bytes of Windows-1252, the devices' encoding. View and Channel
// View ask the editor server for the group view or the channel group view of
// a group the document holds already (a group added in this opening has no
// record for the view to read before OK). Beside the table stand the current
// area's amplifiers with their channels and the members of the selected
// group: an amplifier as a member is channel 0, which the group views take for
// every channel of it. Member changes wait for OK like the rest and are
// written after the renames, removals before insertions.
// Its layout is the form UserDefinedManagerDlg.ui. GUI thread.

#include "KXData.h"
#include "KXInterfaces.h"
#include "FormDialog.h"
#include "ui_UserDefinedManagerDlg.h"

#include <QDialog>
#include <QList>
#include <QMap>

#include <array>
#include <memory>

class UserDefinedManagerDlg : public FormDialog<Ui_UserDefinedManagerDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(UserDefinedManagerDlg)
public:
    static constexpr int slotCount = 32;
    // A group's number is its slot plus this.
    static constexpr int firstNumber = 2;
    // The most bytes of a name in the devices' encoding.
    static constexpr int nameBytesMax = 18;

    explicit UserDefinedManagerDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                   Qt::WindowFlags flags = {});
    ~UserDefinedManagerDlg() override;

    // Takes the host's event list and client services and loads the groups
    // of the current area. False, with only Cancel usable, without a host, an
    // interface, a readable current area or its groups.
    bool setup(IUnknown* host);
    // The main window's preparation: setup; the argument is not used.
    bool setDocument(IUnknown* document, const QString& argument = QString());

    // The name slot holds, empty for none.
    [[nodiscard]] QString slotName(int slot) const;
    // The members slot holds as "<device>/<amplifier>/<channel>" (GUID texts
    // as guidToString gives them), in the order they were added.
    [[nodiscard]] QStringList slotMembers(int slot) const;

public slots:
    virtual void tableUserDefine_pressed(int row, int column);
    virtual void tableUserDefine_valueChanged(int row, int column);
    virtual void tableUserDefine_selectionChanged();
    virtual void pushButtonAdd_clicked();
    virtual void pushButtonDelete_clicked();
    virtual void pushButtonRename_clicked();
    // Broadcasts the window request for the current row's group view: the
    // editor server opens it, or raises the one open.
    virtual void pushButtonView_clicked();
    // The same for the group's channel view.
    virtual void pushButtonChannelView_clicked();
    // The selected amplifiers and channels join the current row's group.
    virtual void pushButtonAddMember_clicked();
    // The selected members leave it.
    virtual void pushButtonRemoveMember_clicked();
    virtual void pushButtonOK_clicked();
    virtual void pushButtonCancel_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The boxes and the name question the dialog asks; a test answers them
    // in a subclass. confirmDelete is true for OK; askName true when the
    // user confirmed, with the text in name.
    virtual void showWarning(const QString& text);
    virtual bool confirmDelete();
    virtual bool askName(QString& name);

private:
    bool loadGroups();
    void disableDialog();
    void updateButtons(int row);
    // The loaded group the row's slot still holds, null for none.
    [[nodiscard]] const tagKXGP* documentGroupAt(int row) const;
    // Broadcasts the window request of that kind for the current row's group.
    void requestGroupWindow(const GUID& kind);
    // The text's fault as the warning to show, or empty when it may be a name.
    [[nodiscard]] static QString nameFault(const QString& text);
    void setRowText(int row, const QString& text);
    [[nodiscard]] QString groupPath(const GUID& group) const;
    void writeGroups();
    // The amplifiers of the current area, each with its channels.
    void loadAreaChannels();
    void showMembers(int row);
    [[nodiscard]] QString memberText(const tagKXGP_ITEM& member) const;
    void writeMembers();

    std::array<std::unique_ptr<KXGpInfo>, slotCount> m_slots;
    GUID m_area{};
    KXComPtr<IUnknown> m_host;
    KXComPtr<IKXEventList> m_eventList;
    KXComPtr<IKXClientServices> m_clientServices;
    KXGpData m_loaded;
    // The loaded groups the table shows, by their index in m_loaded: only
    // these can be removed by OK.
    QList<ULONG> m_shown;
    bool m_editable = false;
    std::array<QList<tagKXGP_ITEM>, slotCount> m_members;
    // The members each loaded group had, by the group's GUID text.
    QMap<QString, QList<tagKXGP_ITEM>> m_loadedMembers;
    // "<device>/<amplifier>" -> the amplifier's text in the lists.
    QMap<QString, QString> m_ampTexts;
    // The row whose members the list shows.
    int m_membersRow = -1;
    // Set while the dialog itself writes a cell, which is no user edit.
    bool m_settingText = false;
};
