/*
 * Keeps done and undone commands in one list divided by m_current. Entries up to that index are in
 * effect, those after it wait for redo, and -1 means nothing is left to undo. Adding, undoing and
 * redoing move the index and then announce the new state through emitUndoRedo.
 */
#include "CommandHistory.h"

#include "Command.h"

CommandHistory::CommandHistory(int steps, QObject* parent) : QObject(parent), m_steps(steps) {}

CommandHistory::~CommandHistory() = default;

Command* CommandHistory::command(int index) const
{
    return index >= 0 && index < count() ? m_history[std::size_t(index)].get() : nullptr;
}

void CommandHistory::addCommand(Command* command)
{
    std::unique_ptr<Command> owned(command);
    if (!owned)
        return;
    // Commands waiting to be redone lose their branch.
    if (m_current < count() - 1)
        m_history.erase(m_history.begin() + (m_current + 1), m_history.end());
    m_history.push_back(std::move(owned));
    // With 3 steps and a full list, m_current is 2. The push makes 4 entries, the oldest goes, and
    // index 2 already names the new command, so it must not grow.
    if (count() > m_steps)
        m_history.erase(m_history.begin());
    else
        ++m_current;
    emitUndoRedo();
}

void CommandHistory::undo()
{
    if (m_current > -1) {
        m_history[std::size_t(m_current)]->unexecute();
        --m_current;
    }
    emitUndoRedo();
}

void CommandHistory::redo()
{
    if (m_current == -1 && !m_history.empty()) {
        m_current = 0;
        m_history.front()->execute();
    } else if (m_current < count() - 1) {
        ++m_current;
        m_history[std::size_t(m_current)]->execute();
    }
    emitUndoRedo();
}

void CommandHistory::emitUndoRedo()
{
    const Command* undoCommand = command(m_current);
    const Command* redoCommand = command(m_current + 1);
    emit undoRedoChanged(undoCommand != nullptr, redoCommand != nullptr, undoCommand ? undoCommand->name() : QString(),
                         redoCommand ? redoCommand->name() : QString());
}

bool CommandHistory::isAvailable(bool undo) const
{
    return command(undo ? m_current : m_current + 1) != nullptr;
}
