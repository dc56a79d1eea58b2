#pragma once
// The program's own images, found by name (in place of the old toolkit's
// mime-source factory), and the pictures that windows load by path from the
// "image" folder of the application folder. GUI thread or any thread: the
// cache is locked.

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <thread>

// The image of the first table entry whose name equals `name` exactly (case
// matters, no folder part), decoded anew; a null image when none matches.
[[nodiscard]] QImage findEmbeddedImage(const QString& name);

// As findEmbeddedImage, but an image is decoded on its first lookup only and
// the same image (shared data) is returned from then on. Names that are not in
// the collection are not remembered.
[[nodiscard]] QImage embeddedImage(const QString& name);

// What a window asks for by name: the embedded image of that name, else the
// image file at that path (such as imageFolderPath() + "/Button_Online.png");
// a null image when neither exists.
[[nodiscard]] QImage lookupImage(const QString& name);

// "<application folder>/image", where the panel pictures lie.
[[nodiscard]] QString imageFolderPath();

// Decodes the pictures a start shows on a thread of its own while the start
// does other work: `names` are what embeddedImage or lookupImage will be
// asked for (table names or file paths), in the order they are wanted. A
// lookup of a listed name waits for its turn and takes what the thread
// decoded; any other name is decoded by the lookup as always. Embedded
// pictures join the lookup cache as a lookup would have put them there; a
// file picture is taken from the thread only while the prefetch lives, so
// that later lookups read the file again. One prefetch at a time.
class ImagePrefetch {
public:
    explicit ImagePrefetch(const QStringList& names);
    ~ImagePrefetch();
    ImagePrefetch(const ImagePrefetch&) = delete;
    ImagePrefetch& operator=(const ImagePrefetch&) = delete;

    struct State;

private:
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};
