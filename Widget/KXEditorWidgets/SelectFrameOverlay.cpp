/*
 * Forwards widgets to two process-wide function pointers; a null pointer or null widget makes the
 * call do nothing.
 */
#include "SelectFrameOverlay.h"

namespace {
SelectFrameOverlay::Hook g_attach = nullptr;
SelectFrameOverlay::Hook g_detach = nullptr;
} // namespace

void SelectFrameOverlay::attach(QWidget* widget)
{
    if (g_attach && widget)
        g_attach(widget);
}

void SelectFrameOverlay::detach(QWidget* widget)
{
    if (g_detach && widget)
        g_detach(widget);
}

// Widgets attached earlier are not passed on to the new hooks.
void SelectFrameOverlay::setImplementation(Hook attachHook, Hook detachHook)
{
    g_attach = attachHook;
    g_detach = detachHook;
}
