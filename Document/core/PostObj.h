#pragma once
// Takes the received-data events of the client services and writes each record
// into the document under its document-side type, inside a write transaction
// of its own, so that the sinks hear of it as of any other change.
//
// Lives on the thread that made the document; events reach it synchronously.

#include <QObject>

class KXClientServices;

class PostObj : public QObject {
public:
    explicit PostObj(KXClientServices* services);
    Q_DISABLE_COPY(PostObj)

protected:
    void customEvent(QEvent* event) override;

private:
    KXClientServices* m_services;
};
