#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>

// What a simulated device keeps of its scene memory (0x00, 0x06) and of the
// unit commands (0x00, 0x05) that make a unit take its role data or mark its
// files synchronised.
struct SimSceneState
{
    struct Scene
    {
        QByteArray name;  // after "NAME=", as sent
        bool protect = false;
    };
    // (device index, scene number) -> the scene stored there. A test may
    // fill it before the device starts answering.
    QMap<QPair<quint8, quint16>, Scene> scenes;
    // (device index, scene number) of every recall, in order.
    QList<QPair<quint8, quint16>> recalls;
    // (unit, value) of every unit command, in order: 7 takes the role data.
    QList<QPair<quint8, quint16>> unitCommands;
    // Whether "g:\ROLE_LST.DAT" was written before.
    bool roleList = false;
};
