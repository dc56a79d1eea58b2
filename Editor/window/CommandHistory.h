#pragma once
// An editor window's undo history: the commands that changed its form in edit
// mode, oldest first, with the index of the one the next undo takes back.
// After every change it announces whether undo and redo are possible and the
// names of the commands concerned.
//
// The history owns its commands: a command dropped from it (the oldest one
// beyond the depth, or the redo branch a new command replaces) is destroyed
// at once. GUI thread only; the window that owns the history destroys it.

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class Command;

class CommandHistory : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(CommandHistory)

public:
    // An empty history that keeps at most `steps` commands.
    explicit CommandHistory(int steps, QObject* parent = nullptr);
    ~CommandHistory() override;

    // Takes the command over. Its change is in effect already, or the caller
    // applies it with Command::execute right after.
    void addCommand(Command* command);
    // Each announces the state afterwards, also when there was nothing to do.
    void undo();
    void redo();
    void emitUndoRedo();
    // An undo (true) or a redo (false) is possible.
    [[nodiscard]] bool isAvailable(bool undo) const;

    [[nodiscard]] int count() const { return int(m_history.size()); }
    [[nodiscard]] int current() const { return m_current; }
    [[nodiscard]] int steps() const { return m_steps; }
    // The command at `index`, oldest first; null outside the history.
    [[nodiscard]] Command* command(int index) const;

signals:
    void undoRedoChanged(bool undoAvailable, bool redoAvailable, const QString& undoCmd, const QString& redoCmd);

private:
    std::vector<std::unique_ptr<Command>> m_history;
    int m_current = -1;
    int m_steps;
};
