/*
 * Decides which firmware version a device runs after a restart. takeWrite() notes program files
 * written in update mode; restart() later reads their stored bytes, accepts images whose header
 * names the device's model, and returns the version to run. The list of noted paths links the two
 * and lasts until the next restart.
 */
#include "SimFirmware.h"

#include "SimFiles.h"

namespace {

const QByteArray kImageMagic("TARNEL-FIRMWARE 1\n");

} // namespace

bool SimFirmware::isProgramPath(const QString& path)
{
    // The prefix is 8 characters long, so the size test rejects the bare folder.
    return path.startsWith(QLatin1String("g:\\PROG\\"), Qt::CaseInsensitive) && path.size() > 8;
}

bool SimFirmware::readImage(const QByteArray& bytes, QString& model, QString& version)
{
    if (!bytes.startsWith(kImageMagic))
        return false;
    const qsizetype end = bytes.indexOf("\n\n", kImageMagic.size() - 1);
    if (end < 0)
        return false;
    model.clear();
    version.clear();
    const QList<QByteArray> lines = bytes.mid(kImageMagic.size(), end - kImageMagic.size()).split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("model="))
            model = QString::fromLatin1(line.mid(6));
        else if (line.startsWith("version="))
            version = QString::fromLatin1(line.mid(8));
    }
    return !model.isEmpty() && !version.isEmpty();
}

bool SimFirmware::takeWrite(const QString& path, bool updateMode, const QString& request, QStringList& deviations)
{
    if (!isProgramPath(path))
        return true;
    if (!updateMode) {
        deviations.append(request + QStringLiteral(": the program %1 written outside the update mode").arg(path));
        return false;
    }
    // A path written again moves to the end: A, B, A is kept as B, A, so an accepted image in A
    // decides the version at restart.
    m_written.removeAll(path);
    m_written.append(path);
    return true;
}

QString SimFirmware::restart(const SimFiles& files, const QString& model, const QString& running,
                             QStringList& deviations)
{
    QString version = running;
    for (const QString& path : std::as_const(m_written)) {
        const QByteArray bytes = files.file(path);
        QString imageModel;
        QString imageVersion;
        // A file deleted since its write reads as empty bytes and is skipped here too.
        if (!bytes.startsWith(kImageMagic)) {
            // Data beside the program, which the device keeps without running it.
            continue;
        }
        if (!readImage(bytes, imageModel, imageVersion)) {
            deviations.append(QStringLiteral("restart: the program image %1 is damaged").arg(path));
        } else if (imageModel != model) {
            deviations.append(
                QStringLiteral("restart: the program image %1 is made for %2, not %3").arg(path, imageModel, model));
        } else {
            version = imageVersion;
        }
    }
    // Each write counts for one restart; without new ones the next restart returns the running
    // version.
    m_written.clear();
    return version;
}
