// The placards from forms: which file the values pick under the window's
// image folder, the posted reload, the kept picture, and the names from
// forms and value texts that would lead out of the image folder.

#include "ButtonFixtures.h"
#include "Placard.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// Joined by a slash, the two addresses make a placard with several addresses; one alone makes the
// plain kind.
const QString kPlacardFirst = "_0_5_0_0_1_";
const QString kPlacardSecond = "_0_5_0_0_2_";

// The image folder "img" of a temporary folder, holding pictures of one
// colour each; "x/2.png" lies beside it, outside.
struct Pictures {
    // Removes the folder and its pictures when it is destroyed, so a Pictures object has to
    // outlive the loads of the forms that read from it.
    QTemporaryDir top;
    QString imageDir() const { return top.path() + "/img/"; }
    // Returns void because a fatal assertion leaves its function with a plain return, which is
    // also why the check sits here and not in the constructor.
    void put(const QString& relative, const QColor& colour) const
    {
        const QString file = top.path() + "/" + relative;
        // Saving an image does not create folders, so the path down to the file is made first.
        QDir().mkpath(QFileInfo(file).path());
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(file, "PNG")) << file.toStdString();
    }
    Pictures()
    {
        put("img/Front/2.png", Qt::red);
        put("img/Front/On_3.png", Qt::green);
        put("img/Front/5.png", Qt::blue);
        // This file really exists, so the case with a slash in a value text shows that the name is
        // refused and not merely that nothing was found. The same holds for x/2.png and the
        // folders that lead out.
        put("img/Front/a/b_3.png", Qt::yellow);
        put("x/2.png", Qt::cyan);
    }
};

// The strings go into the form's XML as they are, so they must not hold characters such as an
// ampersand or a less-than sign.
QByteArray placardProperties(const QString& folder, const QString& address)
{
    return "<property name=\"pixFolderPath\"><string>" + folder.toUtf8()
           + "</string></property><property name=\"namedAddress\"><string>" + address.toUtf8() + "</string></property>";
}

// Builds a form with one 4 by 4 placard and answers its question for the image folder. The answer
// is connected only after the form is built, so the tests send their descriptors afterwards.
struct PlacardForm : ButtonForm {
    PlacardForm(const QString& imageDir, const QString& folder, const QString& address)
        : ButtonForm(formElement("KXEPlacard", "placard", QRect(0, 0, 4, 4), placardProperties(folder, address)))
    {
        if (KXEBasePlacard* p = placard())
            QObject::connect(p, &KXEBasePlacard::getImageDir, p, [imageDir](QString& dir) { dir = imageDir; });
    }
    KXEBasePlacard* placard() const { return button<KXEBasePlacard>("placard"); }
    // The colour of the picture shown; invalid without one.
    QColor shown() const
    {
        // Uses the placard unchecked, so a test asserts that it exists before asking for the
        // colour. One pixel is enough, as each picture has a single colour.
        const QPixmap& picture = placard()->picture();
        return picture.isNull() ? QColor() : QColor(picture.toImage().pixel(0, 0));
    }
};

// Delivers only the posted reload of this one placard, so a test decides when it happens without
// running an event loop.
void reloadPlacard(QObject* placard)
{
    QCoreApplication::sendPostedEvents(placard, KXEBasePlacard::kReloadEvent);
}

} // namespace

TEST(Placard, ValuesPickTheirPictureInsideTheImageFolder)
{
    Pictures files;
    const QString both = kPlacardFirst + "/" + kPlacardSecond;
    // The picture's name is the value texts joined by an underscore: On and 3 pick On_3.png. An
    // invalid colour means that no picture may be shown, though the rows leading out point at
    // files that exist.
    const struct {
        const char* name;
        QString imageDir;
        QString folder;
        QString address;
        QStringList texts;
        QColor picture;
    } cases[] = {
        {"one value", files.imageDir(), "Front", kPlacardFirst, {"2"}, Qt::red},
        {"value texts joined", files.imageDir(), "Front", both, {"On", "3"}, Qt::green},
        {"folder leaving the image folder", files.imageDir(), "../x", kPlacardFirst, {"2"}, QColor()},
        {"folder inside, then out", files.imageDir(), "Front/../../x", kPlacardFirst, {"2"}, QColor()},
        {"absolute folder", files.imageDir(), files.top.path() + "/x", kPlacardFirst, {"2"}, QColor()},
        {"a value text with a slash", files.imageDir(), "Front", both, {"a/b", "3"}, QColor()},
        {"no image folder", QString(), "Front", kPlacardFirst, {"2"}, QColor()},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        PlacardForm form(k.imageDir, k.folder, k.address);
        KXEBasePlacard* p = form.placard();
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(p->metaObject()->className(), "KXEPlacard");
        EXPECT_EQ(p->pixFolderPath(), k.folder);
        // One text is sent as the number itself, so value 2 picks 2.png. Several go as indexed
        // descriptors, with the index as the number and the text as its display text.
        if (k.texts.size() == 1) {
            p->setPrmInfo(intInfo(0, 9, k.texts[0].toInt()));
        } else {
            for (int i = 0; i < k.texts.size(); ++i)
                p->setProperty("prmInfoList", indexedInfo(i, intInfo(0, 9, i, k.texts[i]), "0"));
        }
        // Read without delivering a posted event: a descriptor loads its picture at once, unlike a
        // value change.
        EXPECT_EQ(form.shown(), k.picture);
    }
}

// One address never makes the multi-address part; a value change reloads
// from the event loop; a file that does not load keeps the picture.
TEST(Placard, ReloadIsPostedAndAFailedLoadKeepsThePicture)
{
    Pictures files;
    PlacardForm form(files.imageDir(), "Front", kPlacardFirst);
    KXEBasePlacard* p = form.placard();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->multiControl(), nullptr);
    p->setPrmInfoList(indexedInfo(0, intInfo(0, 9, 5), "0"));
    EXPECT_FALSE(p->isInitialised()) << "a single address takes no indexed description";
    p->setPrmInfo(intInfo(0, 9, 2));
    EXPECT_EQ(form.shown(), QColor(Qt::red));
    // For a single address this property hands back the plain descriptor, not an indexed one.
    EXPECT_EQ(p->property("prmInfoList").toStringList(), intInfo(0, 9, 2));

    p->setValueStr(valueStr(kPlacardFirst, "5", "5"));
    EXPECT_EQ(form.shown(), QColor(Qt::red)) << "the reload waits for the event loop";
    reloadPlacard(p);
    EXPECT_EQ(form.shown(), QColor(Qt::blue));
    p->setValueStr(valueStr(kPlacardFirst, "7", "7"));
    reloadPlacard(p);
    EXPECT_EQ(form.shown(), QColor(Qt::blue)) << "7.png does not exist";
    // Grabbing paints the widget, so this shows that the kept picture is also what is drawn.
    EXPECT_EQ(p->grab().toImage().pixel(1, 1), QColor(Qt::blue).rgb());

    p->setPixFolderPath("Other");
    EXPECT_EQ(form.shown(), QColor(Qt::blue)) << "a new folder waits for the next value";
}

TEST(Placard, SeveralAddressesReloadOnEachValue)
{
    Pictures files;
    PlacardForm form(files.imageDir(), "Front", kPlacardFirst + "/" + kPlacardSecond);
    KXEBasePlacard* p = form.placard();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->multiControl(), nullptr);
    // The first descriptor gives Off and the second 3, which together name Off_3.png. No picture
    // was loaded earlier, so there is none to keep.
    p->setProperty("prmInfoList", indexedInfo(0, intInfo(0, 9, 1, "Off"), "0"));
    p->setProperty("prmInfoList", indexedInfo(1, intInfo(0, 9, 3, "3"), "0"));
    EXPECT_FALSE(form.shown().isValid()) << "Off_3.png does not exist";
    // Only the first address changes. Its new On is joined with the 3 remembered from the second,
    // which gives On_3.png.
    p->setValueStr(valueStr(kPlacardFirst, "2", "On"));
    reloadPlacard(p);
    EXPECT_EQ(form.shown(), QColor(Qt::green));
}
