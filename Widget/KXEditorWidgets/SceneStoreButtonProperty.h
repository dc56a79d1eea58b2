#pragma once
// The scene store buttons' property dialog (map form): what every scene
// button's dialog offers (SceneButtonDialog) and the device or amplifier and
// scene number the button stores into. Its layout is the form
// SceneStoreButtonProperty.ui.
//
// The scene list comes through getSceneStoreList, relayed to the opener's
// signal of that signature, whose host fills it during the emission. The
// target is found by device and amplifier; a choice writes the device,
// amplifier and number keys the map holds, all together, and never touches
// the off text.

#include "FormDialog.h"
#include "KXSignalTypes.h"
#include "SceneButtonDialog.h"
#include "ui_SceneStoreButtonProperty.h"

class KXESceneStoreButtonProperty : public FormDialog<Ui_KXESceneStoreButtonProperty, SceneButtonDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(KXESceneStoreButtonProperty)

public:
    explicit KXESceneStoreButtonProperty(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                         Qt::WindowFlags flags = {});

    // "007 : name" (the number with at least three digits, the name from the
    // entry's scene text of that number, "/" kept), the number alone without
    // such a text; cut to the scene button.
    [[nodiscard]] QString makeSceneText(const SCENE_STORE_INFO& info) const;

public slots:
    void openSceneList() override;

signals:
    // Emitted with an empty list; the receivers fill it before it returns.
    void getSceneStoreList(SCENE_STORE_LIST& list);

protected:
    void fillFromOpener(const PropertyMap& map) override;
};
