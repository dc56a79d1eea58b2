#include "WordClockTestSupport.h"

#include <QComboBox>
#include <QLCDNumber>

TEST_F(WordClockFixture, Smoke)
{
    startDocument();
    addDevice(kDevice1, WordClockModels::slot);
    WordClockDlg& dlg = openDialog();
    EXPECT_EQ(dlg.comboBoxAmp->currentText(), "1:Rack");
    EXPECT_EQ(dlg.txtLblSlotName1->text(), "No Card");
    EXPECT_EQ(sourcesOn(), QStringList{"96k"});
    EXPECT_EQ(storedSource(kDevice1), 3);
    grab("smoke");
}
