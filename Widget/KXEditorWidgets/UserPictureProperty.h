#pragma once
// The user picture's property dialog (map form): the picture file, the
// control's size with "Reset" back to the picture's own size, stretching,
// and the link to a component editor with the choice of the component. Its
// layout is the form UserPictureProperty.ui.
//
// The path shown is relative to the image folder the opener hands over when
// isRelativePath() is true; a file chosen inside that folder is shown
// relative to it, one outside stays absolute. The component dialog asks for
// its list through this dialog's getCptList, which the opener relays to the
// host.

#include "FormDialog.h"
#include "PropertyMapDialog.h"
#include "ui_UserPictureProperty.h"

#include <QPointer>

class KXECptAssignDialog;

class KXEUserPictureProperty : public FormDialog<Ui_KXEUserPictureProperty, PropertyMapDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(KXEUserPictureProperty)

public:
    explicit KXEUserPictureProperty(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                    Qt::WindowFlags flags = {});

    void setImageDir(const QString& dir) { m_imageDir = dir; }
    virtual void setRelativePath(bool relative) { m_relativePath = relative; }
    [[nodiscard]] bool isRelativePath() const { return m_relativePath; }
    // Fills the controls, keeps the map and updates "Reset".
    void setProperty(PropertyMap* map) override;
    using PropertyMapDialog::setProperty;

    // The component dialog once the user opened it, else null.
    [[nodiscard]] KXECptAssignDialog* componentDialog() const;

public slots:
    virtual void widthChanged();
    virtual void heightChanged();
    virtual void pixStretchChanged();
    virtual void linkCompEditorChanged();
    virtual void openPictureFileDlg();
    virtual void undoSize();
    virtual void openComponentList();

signals:
    void getCptList(int type, QStringList& list);

protected:
    void fillControls(const PropertyMap& map) override;

private:
    // The file the line edit names, the folder in front when relative.
    [[nodiscard]] QString fullPath() const;
    void updateResetButton();

    QPointer<KXECptAssignDialog> m_componentDialog;
    bool m_relativePath = false;
    QString m_imageDir;
};
