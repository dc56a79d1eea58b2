#pragma once
// The slots of each device model whose card can be taken out, as the model's
// description lists them, for the card type column of the device
// information window. A search notifies each device it finds several times,
// and every notification asked the description again; a model is read once
// here and its answer kept while its file stays the same (the same file,
// size, modification and change time), so that a description replaced or
// edited while the program runs is read again. GUI thread.

#include "FileStamp.h"

#include <QHash>
#include <QList>
#include <QString>

class CardSlots {
public:
    // The memory and component path parts of a removable card's slot.
    struct Slot {
        QString memory;
        QString component;
    };
    struct Model {
        // False when the description lists no slot at all.
        bool hasSlots = false;
        // The removable slots in the order of their labels.
        QList<Slot> removable;
    };

    // What the description at path says; a missing or unreadable file lists
    // no slot.
    [[nodiscard]] Model of(const QString& path);

private:
    struct Kept {
        FileStamp stamp;
        Model model;
    };
    [[nodiscard]] static Model read(const QString& path);

    QHash<QString, Kept> m_models;
};
