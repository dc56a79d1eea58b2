#pragma once
// The selection frames of the controls of a custom control panel are drawn by
// one overlay widget per top-level window, above every control. The overlay
// itself belongs to the shape widgets; bound controls only register with it
// through attach and detach, which do nothing until an overlay implementation
// installs itself with setImplementation.

class QWidget;

class SelectFrameOverlay {
public:
    using Hook = void (*)(QWidget* widget);

    // Registers the widget with the overlay of its top-level window.
    static void attach(QWidget* widget);
    // Unregisters it; the overlay goes when its last widget leaves.
    static void detach(QWidget* widget);
    // Either hook may be null. GUI thread only.
    static void setImplementation(Hook attachHook, Hook detachHook);
};
