#pragma once
// Where a user picture's file lies. A form stores the path either absolute
// or relative to the image folder of the editor window; a relative one is
// read only when it stays inside that folder, since a form may come from
// anyone ("../x.png" or "a/../../x.png" would reach any file). An absolute
// path is only ever read as an image.

#include <QString>

#include <functional>

class QWidget;

namespace PicturePath {

// The filter of every picture file chooser.
inline constexpr const char* kFilter = "Images (*.bmp *.png *.xbm *.xpm *.jpg)";

// The folder followed by the path, with a "/" between them unless the
// folder already ends with one.
[[nodiscard]] QString joined(const QString& folder, const QString& path);

// The file to read for a stored path: the path itself when it is absolute
// (relative false); else joined with the folder, and then only when the
// cleaned result lies inside the cleaned folder. Empty for a relative path
// that leaves the folder or for an empty folder.
[[nodiscard]] QString resolve(const QString& folder, const QString& stored, bool relative);

// A chosen file inside the folder: true and, in *rest, the path below the
// folder without a leading "/". Decided on the cleaned paths: the file must
// begin with the folder followed by "/", so that a folder ".../image" does
// not hold ".../image2/a.png". False (and *rest untouched) otherwise.
bool insideFolder(const QString& folder, const QString& file, QString* rest);

// The default image folder: a setting, the installation's "image" folder
// until one is set; an empty setting gives the installation's folder back.
[[nodiscard]] QString defaultFolder();
void setDefaultFolder(const QString& folder);

// The toolkit's open-file dialog on the folder with kFilter and no caption;
// an empty text when cancelled. A chooser set with setChooser (a test's)
// answers instead; an empty one restores the dialog. GUI thread only.
[[nodiscard]] QString choose(QWidget* parent, const QString& folder);
void setChooser(std::function<QString(QWidget*, const QString&)> chooser);

} // namespace PicturePath
