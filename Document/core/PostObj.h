#pragma once
// Takes the received-data events of the client services and writes each record
// into the document under its document-side type, inside a write transaction
// of its own, so that the sinks hear of it as of any other change.
//
// Lives on the thread that made the document; events reach it synchronously.

#include <QObject>

#include <memory>
#include <deque>

class KXClientServices;
class KXRxEvent;

class PostObj : public QObject {
public:
    explicit PostObj(KXClientServices* services);
    ~PostObj() override;
    Q_DISABLE_COPY(PostObj)

    // Writes the records that arrived while a save's file work ran, in the
    // order they came.
    void writeHeld();

protected:
    void customEvent(QEvent* event) override;

private:
    void write(KXRxEvent& received);

    KXClientServices* m_services;
    // A record that arrives while a save's file work lets the event loop run
    // waits here: the save has taken the document as it stood, and marks it
    // saved at its end, which would hide a change written meanwhile.
    std::deque<std::unique_ptr<KXRxEvent>> m_held;
};
