// The scene folder's windows show their forms' texts; their hidden data
// columns carry the toolkit's numbers as headers.

#include "FormTexts.h"
#include "RecallSafeDlg.h"
#include "SceneLinkWidget.h"
#include "SceneMemoryManager.h"

#include <gtest/gtest.h>

TEST(SceneDialogTexts, TheSceneWindowsShowTheirFormsTexts)
{
    const RecallSafeDlg recallSafe(nullptr, nullptr, false);
    EXPECT_TRUE(textsAreTheForms(recallSafe, formTexts<Ui::RecallSafeDlg>(),
                                 {QStringLiteral("listView.header%1").arg(RecallSafeDlg::PathColumn)}));

    const SceneLinkWidget link(nullptr, nullptr);
    QStringList hidden;
    for (int column = SceneLinkWidget::ColPath; column < SceneLinkWidget::ColumnCount; ++column)
        hidden << QStringLiteral("listViewScene.header%1").arg(column);
    EXPECT_TRUE(textsAreTheForms(link, formTexts<Ui::SceneLinkWidget, QWidget>(), hidden));

    // The address and the current scene are the shown device's, empty until
    // one is shown.
    const SceneMemoryManager manager;
    EXPECT_TRUE(textsAreTheForms(manager, formTexts<Ui::SceneMemoryManager>(),
                                 {QStringLiteral("txtDevIPAddr.text"), QStringLiteral("txtDevCurScn.text")}));
}
