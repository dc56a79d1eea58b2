#pragma once
// The log-on of the main window: asking for a user before a project that
// uses access management opens, making that user the document's logged-on
// user, and the Administrator's password. It keeps the "Use Device Matching"
// choice of the last log-on. GUI thread.

#include "KXInterfaces.h"

#include <QObject>
#include <QString>

class KXUserInfo;
class MainDocument;

class UserLogOn : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(UserLogOn)
public:
    // The state the window also names as its own (MainPanel.h).
    struct State {
        // The "Use Device Matching" choice of the last log-on.
        bool deviceMatching = false;
    };

    explicit UserLogOn(const MainDocument& document);
    ~UserLogOn() override;

    [[nodiscard]] State& state() { return m_state; }

    // Logs a user on: modes 0 and 1 with the users of the project file in the
    // folder userName, mode 2 without one with the open project's
    // Administrator. 0 logged on (user holds the record), 1 or 2 refused by
    // the user, 3 failed.
    int logOn(int mode, const QString& userName, KXUserInfo& user);
    // Before a project folder opens: a project that uses access management
    // asks for a log-on (mode 0). False when the user refused it; loggedOn
    // tells whether user holds the user who logged on.
    bool logOnToProject(const QString& folder, KXUserInfo& user, bool& loggedOn);
    // Makes the user the document's logged-on user.
    bool setLoggedOnUser(const GUID& id);
    // Asks the Administrator's password and writes it into the project;
    // false when the read or the write is refused, or the user cancels.
    bool changeUserPassword();

signals:
    // The log-on dialog is about to show: nothing may lie over it.
    void aboutToAsk();
    // A user logged on by name.
    void userLoggedOn(const QString& name);

private:
    const MainDocument& m_document;
    State m_state;
};
