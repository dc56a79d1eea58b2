#pragma once
// The "close allowed" state that the program's dialogs keep for their
// window's own Close (title bar and system menu): the toolkit cannot grey that
// item on every platform, so a dialog consults the flag when the window asks
// to close. On at construction.

class CloseAllowedFlag {
public:
    void enableCloseButton(bool enable) { m_closeAllowed = enable; }
    [[nodiscard]] bool isCloseButtonEnabled() const { return m_closeAllowed; }

private:
    bool m_closeAllowed = true;
};
