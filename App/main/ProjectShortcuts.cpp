#include "ProjectShortcuts.h"

#include "ComRuntime.h"
#include "GuidPath.h"
#include "Windows1252.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

QString projectFolderOf(const QString& path)
{
    // A project is a folder: the path names it, or a file inside it.
    const QFileInfo info(path);
    return info.isDir() ? QDir::cleanPath(info.filePath()) : info.path();
}

bool isShortcutFile(const QString& path)
{
    // Our shortcuts are symbolic links. A Windows shortcut is still told by
    // its extension, case-sensitively, though it cannot be followed here.
    if (QFileInfo(path).isSymLink())
        return true;
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && name.mid(dot + 1).contains(QLatin1String("lnk"));
}

bool resolveShortcut(const QString& path, QString& target)
{
    const QFileInfo link(path);
    if (!link.isSymLink())
        return false;
    const QString resolved = link.symLinkTarget();
    if (resolved.isEmpty())
        return false;
    target = resolved;
    return true;
}

bool multiByteToWide(const char* text, int size, LPWSTR& result)
{
    result = nullptr;
    if (!text || size <= 0 || text[0] == 0)
        return true;
    // The buffer's last byte counts as its terminator.
    const int length = int(qstrnlen(text, std::size_t(size - 1)));
    const QString decoded = decodeWindows1252(reinterpret_cast<const quint8*>(text), length);
    auto* wide = static_cast<LPWSTR>(CoTaskMemAlloc(std::size_t(size) * sizeof(WCHAR)));
    if (!wide)
        return false;
    std::memset(wide, 0, std::size_t(size) * sizeof(WCHAR));
    for (int i = 0; i < decoded.size() && i < size - 1; ++i)
        wide[i] = WCHAR(decoded.at(i).unicode());
    result = wide;
    return true;
}

int wideToMultiByte(LPCWSTR text, int size, char* buffer)
{
    if (!text)
        return 0;
    const QByteArray bytes = encodeWindows1252(wideToString(text));
    if (!buffer)
        return size == 0 ? int(bytes.size()) : 0;
    if (size <= 0)
        return 0;
    std::memset(buffer, 0, std::size_t(size));
    const int written = qMin(int(bytes.size()), size - 1);
    std::memcpy(buffer, bytes.constData(), std::size_t(written));
    return written;
}
