/*
 * Checks the path of a file write or delete against the scene folder's layout, from the general to
 * the particular: outside the folder it passes, the scene list is checked for its chunk, and
 * anything else must be a preset. It only records deviations and changes no file.
 */
#include "SimOnlineScenes.h"

#include <QRegularExpression>

namespace {

constexpr quint16 kSceneFileWrite = 0x01;
constexpr quint16 kSceneFileDelete = 0x02;

} // namespace

void simCheckSceneFileChange(quint16 subClass, const SimBlock& block, const QString& origin, QStringList& deviations)
{
    if ((subClass != kSceneFileWrite && subClass != kSceneFileDelete) || block.isEmpty())
        return;
    const QString path = QString::fromLatin1(block.at(0).value);
    static const QRegularExpression sceneFolder(QStringLiteral("^g:\\\\AMP[0-9]{2}\\\\SCENE\\\\"),
                                                QRegularExpression::CaseInsensitiveOption);
    if (!sceneFolder.match(path).hasMatch())
        return;
    static const QRegularExpression sceneList(QStringLiteral("^g:\\\\AMP[0-9]{2}\\\\SCENE\\\\SCN_LST\\.DAT$"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (sceneList.match(path).hasMatch()) {
        // Only a write carries content to check; the size test guards the access to the second
        // value.
        if (subClass == kSceneFileWrite && (block.size() < 2 || !block.at(1).value.startsWith("_SCN_LST_")))
            deviations.append(origin + QStringLiteral(": scene list \"%1\" written without its list chunk").arg(path));
        return;
    }
    // "g:\AMP01\SCENE\AMPCTRL\A.PST" matches, while "g:\AMP01\SCENE\AMPCTRL\B\A.PST" does not,
    // since the name may hold no separator.
    static const QRegularExpression preset(
        QStringLiteral("^g:\\\\AMP[0-9]{2}\\\\SCENE\\\\(AMPCTRL|AMPSGPR)\\\\([^\\\\/]+)\\.PST$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = preset.match(path);
    if (!match.hasMatch() || match.captured(2).contains(QLatin1String("..")))
        deviations.append(origin + QStringLiteral(": scene file \"%1\" is no preset of a scene memory").arg(path));
}
