#pragma once
// The installation's preset scene files put into the working setup folder,
// where every amplifier of a model gets the same ones. Every writer of that
// folder puts a new file in place of an old one by renaming it over it and
// none writes a file in place, so the amplifiers of a model can share one
// file by hard links until one of them stores a scene of its own: a copy this
// object made or linked stands for the later ones while its name still holds
// that very file and the installed file is unchanged. A discovery of hundreds
// of devices then makes one new file per preset instead of one per preset and
// amplifier, which on this system's file systems is most of the insertion's
// time. Nothing is synced: the working folder is emptied at the next start,
// and a save syncs the copy it makes of it.
// Used on the document's thread; no locks.

#include <QHash>
#include <QString>

#include <sys/types.h>

#include <ctime>

class PresetCopies {
public:
    // <source>/<name> as <target>/<name>, the folder made as needed and a
    // file of that name replaced: others see the old file or the new one,
    // never a part. False when the installed file is missing or is no
    // regular file, or when the new one cannot be made; the old one then
    // stays.
    [[nodiscard]] bool place(const QString& name, const QString& source, const QString& target);

private:
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec changed{};
    };
    struct Copy {
        Stamp installed;
        QString path;
        Stamp placed;
    };

    enum class Linked { Yes, No, NoFolder };
    Linked linkInto(const Copy& copy, const QString& path);

    // By the installed file's path.
    QHash<QString, Copy> m_copies;
};
