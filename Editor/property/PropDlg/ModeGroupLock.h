#pragma once
// The output-mode radio buttons of a family dialog, which the user sets to
// match the amplifier only while the device is not online (online, the
// device reports its mode). A device-state notification for the dialog locks
// them when it says online and frees them when it says anything else; a
// load while online locks them too. A load while offline, or a parameter
// notification, leaves them as the last state notification set them,
// although both enable every editable control by its access mode: loaded()
// and reapply() put the lock back after them.

#include <initializer_list>
#include <vector>

class CBaseButtonGroup;

class ModeGroupLock {
public:
    // The groups of the form, once it is built.
    void setGroups(std::initializer_list<CBaseButtonGroup*> groups) { m_groups = groups; }

    // A device-state notification for the dialog's own item.
    void stateChanged(int state);
    // After the base's load: online locks, offline keeps the lock as it is.
    void loaded(bool online);
    // After the base's parameter notification.
    void reapply();
    [[nodiscard]] bool isLocked() const { return m_locked; }

private:
    void apply(bool enabled);

    std::vector<CBaseButtonGroup*> m_groups;
    bool m_locked = false;
};
