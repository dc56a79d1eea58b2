#pragma once
#include <QString>
#include <QtGlobal>

class ParameterDatas;

// What the receive queue hands to the Translator manager. The manager
// implements it; the queue holds at most one, swapped under its mutex.
class UdpTrafficHandler {
public:
    UdpTrafficHandler() = default;
    virtual ~UdpTrafficHandler();
    Q_DISABLE_COPY_MOVE(UdpTrafficHandler)

    // A keep-alive answer (class 0, sub-class 0) from the device with this
    // hardware address text. On the UDP socket thread, with the receive-queue
    // mutex held: it must take no lock that another thread holds across other
    // work, stop the server or wait for the GUI thread; posting is all it may do.
    virtual void keepAliveReceived(const QString& key) = 0;
    // The rest runs on the thread that drains the queue, without the mutex:
    // they may stop or restart the server and change the manager.
    [[nodiscard]] virtual bool isIgnoredAddress(quint32 address) const = 0;
    // An answer to discovery. address is where the datagram came from: the
    // device's TCP connection goes there.
    virtual void identifyReplyReceived(const QString& key, quint32 address, const ParameterDatas& parameters) = 0;
    virtual void meterReplyReceived(const QString& key, const ParameterDatas& parameters) = 0;
};
