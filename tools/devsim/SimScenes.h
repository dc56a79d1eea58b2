#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>

// What a simulated device keeps of its scene memory (0x00, 0x06) and of the
// unit commands (0x00, 0x05) that make a unit take its role data or mark its
// files synchronised.
struct SimSceneState {
    struct Scene {
        QByteArray name; // after "NAME=", as sent
        bool protect = false;
    };
    // (device index, scene number) -> the scene stored there: what the
    // units' scene lists "g:\AMPnn\SCENE\SCN_LST.DAT" hold, which is the
    // scene memory itself. Given to a device, each is stored as a store
    // command would.
    QMap<QPair<quint8, quint16>, Scene> scenes;
    // (device index, scene number) of every recall, in order.
    QList<QPair<quint8, quint16>> recalls;
    // (unit, value) of every unit command, in order: 7 takes the role data.
    QList<QPair<quint8, quint16>> unitCommands;
    // Whether "g:\ROLE_LST.DAT" was written before.
    bool roleList = false;
};
