#pragma once
// The scene recall buttons' property dialog (map form): what every scene
// button's dialog offers (SceneButtonDialog) and the scene the button
// recalls, chosen from the project's recallable scenes. Its layout is the
// form SceneRecallButtonProperty.ui.
//
// The scene list comes through getSceneRecallList, relayed to the opener's
// signal of that signature, whose host fills it during the emission. A
// stored scene is found by device, amplifier and scene id, or by device,
// amplifier and number when the id is null; a choice writes the kind,
// device, amplifier, scene id and number keys the map holds, all together,
// and gives an empty off text the scene's text.

#include "FormDialog.h"
#include "KXSignalTypes.h"
#include "SceneButtonDialog.h"
#include "ui_SceneRecallButtonProperty.h"

class KXESceneRecallButtonProperty : public FormDialog<Ui_KXESceneRecallButtonProperty, SceneButtonDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(KXESceneRecallButtonProperty)

public:
    explicit KXESceneRecallButtonProperty(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                          Qt::WindowFlags flags = {});

    // "07 : name" (the number with at least two digits), cut to the scene
    // button.
    [[nodiscard]] virtual QString makeSceneText(const SCENE_RECALL_INFO& info) const;

public slots:
    void openSceneList() override;

signals:
    // Emitted with an empty list; the receivers fill it before it returns.
    void getSceneRecallList(SCENE_RECALL_LIST& list);

protected:
    void fillFromOpener(const PropertyMap& map) override;
};
