#pragma once
// The look the main window's form takes once it is built (the window's
// drops, caption and icon, the colours of its widgets, the panel buttons'
// pictures, pattern sizes and tips, the drop arrow; the scene link number
// hidden behind its label), and the pictures it shows, in the order it looks
// them up (names for embeddedImage and paths for lookupImage), so that a
// start can decode them ahead of it. GUI thread.

#include <QStringList>

class QWidget;
class Ui_MainPanel;

namespace MainPanelLook {

// `form` is the form built on `window`.
void apply(QWidget& window, Ui_MainPanel& form);
[[nodiscard]] QStringList pictures();

} // namespace MainPanelLook
