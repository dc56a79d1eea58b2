#pragma once
// The picker combos against the whole document in this process, with device
// models written for these tests, a host window for them and a way to act
// inside their open popup.

#include "AppDocTestSupport.h"

#include <QWidget>

#include <functional>

class PickerCombo;
class QTreeWidgetItem;

// Device models of these tests.
namespace PickerModels {
// GPI inputs and outputs.
inline const QString gpi = QStringLiteral("PickGpi");
// GPI inputs only.
inline const QString gpiInputsOnly = QStringLiteral("PickGpiIn");
// A removable card slot beside a fixed one.
inline const QString removable = QStringLiteral("PickSlot");
// A fixed card slot only.
inline const QString fixedSlot = QStringLiteral("PickFixed");
// A memory stored in the scene memory.
inline const QString scene = QStringLiteral("PickScene");
// Device memories only.
inline const QString plain = QStringLiteral("PickPlain");
// The amplifier control device, without a scene memory of its own.
inline const QString control = QStringLiteral("WOP3");
// No description file.
inline const QString missing = QStringLiteral("PickMissing");
} // namespace PickerModels

class PickerFixture : public AppDocFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a description of the model with the given elements after "Dev".
    void writeDescription(const QString& model, const QByteArray& elements);
    // Opens the combo's popup and runs action while it is open; the popup is
    // closed afterwards should the action not have closed it. Returns whether
    // the action found it open.
    bool inPopup(PickerCombo& combo, const std::function<void()>& action);
    // Clicks the row in the open popup's list.
    static void clickRow(PickerCombo& combo, QTreeWidgetItem* row);
    // The texts of the combo's entries.
    static QStringList entryTexts(const PickerCombo& combo);
    // Grabs the open popup to a picture for a look by eye when
    // TARNEL_PICKER_GRABS names a folder.
    static void grabPopup(PickerCombo& combo, const QString& name);

    static const GUID& area1();
    static const GUID& area2();

    // The host dialog of the combos.
    std::optional<QWidget> host;
};
