// The user picture from forms: where its file is looked for and how it is
// stored, the placeholder, the link mark and the link, the selection, and
// the property exchange with its dialog. The file chooser, the dialogs and
// the host are the test's.

#include "AssignDialog.h"
#include "AssignList.h"
#include "BitmapText.h"
#include "LinkMarker.h"
#include "PicturePath.h"
#include "ResizeMarkerGroup.h"
#include "ShapeFixtures.h"
#include "UserPicture.h"
#include "UserPictureProperty.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

const QString kCptA =
    QStringLiteral("{D0000000-0000-4000-8000-000000000001}/{A0000000-0000-4000-8000-000000000001}/1/2");
const QString kCptB =
    QStringLiteral("{D0000000-0000-4000-8000-000000000001}/{A0000000-0000-4000-8000-000000000001}/1/3");

class PictureHost : public ShapeHost {
    Q_OBJECT

public:
    QString imageDir;
    QStringList components;
    QList<QStringList> links;

    void attachPicture(QWidget* picture)
    {
        attach(picture);
        connect(picture, SIGNAL(getImageDir(QString&)), this, SLOT(answerImageDir(QString&)));
        connect(picture, SIGNAL(getCptList(int, QStringList&)), this, SLOT(answerCptList(int, QStringList&)));
        connect(picture, SIGNAL(openLinkEditor(QString, QString)), this, SLOT(takeLink(QString, QString)));
    }

public slots:
    void answerImageDir(QString& dir)
    {
        if (!imageDir.isNull())
            dir = imageDir;
    }
    void answerCptList(int, QStringList& list) { list = components; }
    void takeLink(QString id, QString sub) { links.append({id, sub}); }
};

// Answers the file chooser with a path while it lives; records the folders
// it was opened on.
struct ChooserScript {
    QString answer;
    QStringList folders;
    ChooserScript()
    {
        PicturePath::setChooser([this](QWidget*, const QString& folder) {
            folders << folder;
            return answer;
        });
    }
    ~ChooserScript() { PicturePath::setChooser({}); }
    Q_DISABLE_COPY(ChooserScript)
};

// An image folder with pictures of sizes that tell them apart, a sibling
// folder whose name begins with the folder's, and a file beside them.
struct PictureFiles {
    QTemporaryDir dir;
    QString image;
    PictureFiles()
    {
        image = dir.filePath("image");
        QDir(dir.path()).mkpath("image/sub");
        QDir(dir.path()).mkpath("image2");
        write("image/a.png", QSize(30, 20));
        write("image/sub/b.png", QSize(12, 14));
        write("image2/a.png", QSize(50, 10));
        write("x.png", QSize(44, 44));
        QFile bad(dir.filePath("image/broken.png"));
        bad.open(QIODevice::WriteOnly);
        bad.write("not a picture");
    }
    void write(const QString& relative, const QSize& size) const
    {
        // A pattern, so that files of other sizes differ in length too.
        QImage picture(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                picture.setPixel(x, y, qRgb((x * 7 + y * 13) % 256, (x * y) % 256, 90));
        picture.save(dir.filePath(relative), "PNG");
    }
    [[nodiscard]] QString path(const QString& relative) const { return dir.filePath(relative); }
};

// A picture of 100 x 60 at (20, 30), from a form, with the host attached.
struct PictureForm {
    std::unique_ptr<QWidget> form;
    KXEUserPicture* picture = nullptr;
    PictureHost host;

    explicit PictureForm(const QByteArray& properties = {})
    {
        form = loadShapeForm(formElement("KXEUserPicture", "picture", QRect(20, 30, 100, 60), properties));
        picture = form ? form->findChild<KXEUserPicture*>("picture") : nullptr;
        if (picture)
            host.attachPicture(picture);
    }
    [[nodiscard]] QSize shownSize() const { return picture->pixmap().size(); }
    [[nodiscard]] bool showsPlaceholder() const
    {
        return picture->pixmap().toImage() == loadCachedPixmap("NoPict.png").toImage();
    }
};

QByteArray stringProperty(const char* name, const QString& value)
{
    return shapeProperty(name, "<string>" + value.toUtf8() + "</string>");
}

QByteArray boolProperty(const char* name, bool value)
{
    return shapeProperty(name, value ? "<bool>true</bool>" : "<bool>false</bool>");
}

void releaseOn(QWidget* w, Qt::MouseButton button)
{
    const QPointF at(2, 2);
    QMouseEvent e(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

TEST(UserPicture, AChosenFileIsStoredRelativeOnlyInsideTheImageFolder)
{
    const PictureFiles files;
    struct Case {
        const char* name;
        QString folder;
        QString chosen;
        QString stored;
        bool relative;
        QSize size;
    };
    const Case cases[] = {
        {"inside", files.image, files.path("image/a.png"), "a.png", true, {30, 20}},
        {"inside, folder with /", files.image + "/", files.path("image/a.png"), "a.png", true, {30, 20}},
        {"subfolder", files.image, files.path("image/sub/b.png"), "sub/b.png", true, {12, 14}},
        {"outside", files.image, files.path("x.png"), files.path("x.png"), false, {44, 44}},
        // A plain text prefix would store "/a.png" and then load image's a.png.
        {"sibling with the folder's name as prefix",
         files.image,
         files.path("image2/a.png"),
         files.path("image2/a.png"),
         false,
         {50, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureForm f;
        ASSERT_NE(f.picture, nullptr);
        f.host.imageDir = c.folder;
        ChooserScript chooser;
        chooser.answer = c.chosen;
        f.picture->setPixFilePath(QString());
        EXPECT_EQ(chooser.folders, QStringList{c.folder});
        EXPECT_EQ(f.picture->pixFilePath(), c.stored);
        EXPECT_EQ(f.picture->isRelativePath(), c.relative);
        EXPECT_EQ(f.shownSize(), c.size);
        EXPECT_EQ(f.picture->size(), c.size) << "a chosen file gives the control its size";
        EXPECT_EQ(f.host.prepares, 1);
        EXPECT_TRUE(f.host.changes.isEmpty());
    }
}

TEST(UserPicture, AStoredPathIsReadOnlyInsideTheFolderAndKeepsTheSize)
{
    const PictureFiles files;
    struct Case {
        const char* name;
        QString stored;
        QSize shown; // invalid: the placeholder
    };
    const Case cases[] = {
        {"relative", "a.png", {30, 20}},
        {"relative in a subfolder", "sub/b.png", {12, 14}},
        {"absolute", files.path("image2/a.png"), {50, 10}},
        {"climbing out", "../x.png", {}},
        {"climbing out through a subfolder", "sub/../../x.png", {}},
        {"missing", "gone.png", {}},
        {"not a picture", "broken.png", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureForm f;
        ASSERT_NE(f.picture, nullptr);
        f.host.imageDir = files.image;
        ChooserScript chooser;
        f.picture->setProperty("pixFilePath", c.stored);
        EXPECT_TRUE(chooser.folders.isEmpty());
        EXPECT_EQ(f.picture->pixFilePath(), c.stored) << "the path stays for a later try";
        EXPECT_EQ(f.picture->size(), QSize(100, 60)) << "writing the path keeps the size";
        if (c.shown.isValid()) {
            EXPECT_EQ(f.shownSize(), c.shown);
            EXPECT_TRUE(f.picture->hasScaledContents());
        } else {
            EXPECT_TRUE(f.showsPlaceholder());
            EXPECT_FALSE(f.picture->hasScaledContents()) << "the placeholder at its own size";
        }
    }

    // A file chosen that cannot be read: the placeholder, and the size stays.
    PictureForm chosen;
    chosen.host.imageDir = files.image;
    ChooserScript chooser;
    chooser.answer = files.path("image/broken.png");
    chosen.picture->setPixFilePath(QString());
    EXPECT_EQ(chosen.picture->pixFilePath(), "broken.png");
    EXPECT_TRUE(chosen.showsPlaceholder());
    EXPECT_EQ(chosen.picture->size(), QSize(100, 60));
}

TEST(UserPicture, FolderOrderStretchAndNoReloadOfTheSamePath)
{
    const PictureFiles files;
    ChooserScript chooser;
    // No folder handed and no host: the default folder setting.
    PicturePath::setDefaultFolder(files.image);
    PictureForm f(boolProperty("pixStretch", false) + stringProperty("pixFilePath", "a.png"));
    PicturePath::setDefaultFolder(QString());
    ASSERT_NE(f.picture, nullptr);
    EXPECT_EQ(f.shownSize(), QSize(30, 20));
    EXPECT_FALSE(f.picture->hasScaledContents()) << "natural size";
    EXPECT_TRUE(chooser.folders.isEmpty()) << "a form's path opens no chooser";
    f.host.imageDir = files.image;
    f.picture->setPixStretch(true);
    EXPECT_TRUE(f.picture->hasScaledContents());

    // The handed folder wins over the host's.
    f.picture->setImageDir(files.path("image2"));
    EXPECT_EQ(f.shownSize(), QSize(50, 10));

    // The same path again reads nothing; a new file under it shows on a new
    // folder or load only.
    files.write("image2/a.png", QSize(7, 7));
    f.picture->setPixFilePath("a.png");
    EXPECT_EQ(f.shownSize(), QSize(50, 10));
    f.picture->setImageDir(files.path("image2"));
    EXPECT_EQ(f.shownSize(), QSize(7, 7));

    // An empty path from a form, and an empty write outside edit mode
    // without a folder, open no chooser.
    PictureForm empty(stringProperty("pixFilePath", ""));
    ASSERT_NE(empty.picture, nullptr);
    empty.host.editMode = false;
    empty.picture->setPixFilePath(QString());
    EXPECT_TRUE(chooser.folders.isEmpty());
    empty.host.editMode = true;
    empty.host.imageDir = files.image;
    empty.picture->setPixFilePath(QString());
    EXPECT_EQ(chooser.folders, QStringList{files.image}) << "cancelled";
    EXPECT_TRUE(empty.picture->pixFilePath().isEmpty());
}

TEST(UserPicture, TheLinkMarkSitsInTheLowerRightCornerWhileTheLinkIsOn)
{
    PictureForm f(boolProperty("linkComponentEditor", true));
    ASSERT_NE(f.picture, nullptr);
    f.form->show();
    QPointer<KXELinkMarker> mark = f.picture->linkMarker();
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->parentWidget(), f.form.get());
    EXPECT_EQ(mark->objectName(), "picture");
    EXPECT_EQ(mark->geometry(), QRect(111, 81, 9, 9));
    EXPECT_TRUE(mark->isVisible());

    f.picture->move(0, 5);
    EXPECT_EQ(mark->pos(), QPoint(91, 56));
    f.picture->resize(40, 20);
    EXPECT_EQ(mark->pos(), QPoint(31, 16));
    f.picture->hide();
    EXPECT_FALSE(mark->isVisible());
    f.picture->show();
    EXPECT_TRUE(mark->isVisible());
    f.picture->setShowLinkMarker(false);
    EXPECT_FALSE(mark->isVisible());
    f.picture->setShowLinkMarker(true);

    f.picture->setLinkComponentEditor(false);
    EXPECT_TRUE(mark.isNull());
    EXPECT_EQ(f.picture->linkMarker(), nullptr);
    f.picture->setLinkComponentEditor(true);
    ASSERT_NE(f.picture->linkMarker(), nullptr);
    EXPECT_EQ(f.picture->linkMarker()->geometry(), QRect(31, 16, 9, 9));
}

TEST(UserPicture, AClickOpensTheLinkedEditorInRunModeOnly)
{
    struct Case {
        const char* name;
        QString id;
        QString sub;
        bool editMode;
        QList<QStringList> links;
    };
    const Case cases[] = {
        {"both", kCptA, "page", false, {{kCptA, "page"}}},
        {"only the sub-identifier", "", "page", false, {{"", "page"}}},
        {"neither", "", "", false, {}},
        {"edit mode", kCptA, "page", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureForm f(boolProperty("linkComponentEditor", true) + stringProperty("linkComponentID", c.id)
                      + stringProperty("subID", c.sub));
        ASSERT_NE(f.picture, nullptr);
        f.host.editMode = c.editMode;
        releaseOn(f.picture, Qt::LeftButton);
        releaseOn(f.picture->linkMarker(), Qt::LeftButton);
        QList<QStringList> twice = c.links;
        twice += c.links;
        EXPECT_EQ(f.host.links, twice);
    }

    PictureForm f(boolProperty("linkComponentEditor", true) + stringProperty("linkComponentID", kCptA));
    ASSERT_NE(f.picture, nullptr);
    f.host.editMode = false;
    releaseOn(f.picture->linkMarker(), Qt::RightButton);
    releaseOn(f.picture, Qt::RightButton);
    EXPECT_TRUE(f.host.links.isEmpty());
    f.picture->setLinkComponentEditor(false);
    releaseOn(f.picture, Qt::LeftButton);
    EXPECT_TRUE(f.host.links.isEmpty()) << "no link";
}

TEST(UserPicture, TheSelectionFrameAndTheResizeOverlay)
{
    for (const int editorType : {0, 6}) {
        SCOPED_TRACE(editorType);
        PictureForm f;
        ASSERT_NE(f.picture, nullptr);
        f.host.editorType = editorType;
        f.form->show();
        f.picture->setProperty("drawSelectFrame", true);
        const QImage selected = f.picture->grab().toImage();
        EXPECT_EQ(selected.pixelColor(0, 0), QColor(255, 0, 128));
        // Solid in the ordinary component editor, dotted elsewhere.
        int marked = 0;
        for (int x = 0; x < 100; ++x)
            marked += selected.pixelColor(x, 0) == QColor(255, 0, 128) ? 1 : 0;
        if (editorType == 0)
            EXPECT_EQ(marked, 100);
        else
            EXPECT_TRUE(marked > 20 && marked < 80) << marked;
        EXPECT_EQ(KXEResizeMarkerGroup::overlayOf(f.form.get()) != nullptr, editorType != 0);

        f.host.editMode = false;
        EXPECT_NE(f.picture->grab().toImage().pixelColor(0, 0), QColor(255, 0, 128)) << "run mode draws none";
        f.host.editMode = true;
        f.picture->setProperty("drawSelectFrame", false);
        EXPECT_EQ(KXEResizeMarkerGroup::overlayOf(f.form.get()), nullptr);
    }
}

namespace {

// The dialog the picture opened, and the picture's map as the dialog holds it.
KXEUserPictureProperty* pictureDialog(QDialog* d)
{
    return qobject_cast<KXEUserPictureProperty*>(d);
}

} // namespace

TEST(UserPictureProperty, FillingFlagsNothingAndResetFollowsThePicturesSize)
{
    const PictureFiles files;
    struct Case {
        const char* name;
        QRect geometry;
        bool resetEnabled;
    };
    const Case cases[] = {
        {"the picture's size", QRect(0, 0, 30, 20), false},
        {"another size", QRect(0, 0, 31, 20), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureForm f(stringProperty("pixFilePath", "a.png"));
        ASSERT_NE(f.picture, nullptr);
        f.host.imageDir = files.image;
        f.picture->setImageDir(files.image);
        f.picture->setGeometry(c.geometry);
        f.picture->setDrawSelectFrame(true);
        DialogScript script([&](QDialog* d) {
            KXEUserPictureProperty* dialog = pictureDialog(d);
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return int(QDialog::Rejected);
            EXPECT_EQ(dialog->objectName(), "picture");
            EXPECT_EQ(dialog->lineEditFilePath->text(), "a.png");
            EXPECT_TRUE(dialog->isRelativePath());
            EXPECT_EQ(dialog->spinBoxWidth->value(), c.geometry.width());
            EXPECT_TRUE(dialog->checkBoxStretch->isChecked());
            EXPECT_FALSE(dialog->groupBoxLinkCompEditor->isChecked());
            EXPECT_TRUE(dialog->groupBoxLinkCompEditor->isEnabled());
            EXPECT_EQ(dialog->pushButtonLinkCompEditor->text(), "Select Component...");
            EXPECT_EQ(dialog->buttonUndoSize->isEnabled(), c.resetEnabled);
            for (QWidget* w : dialog->findChildren<QWidget*>())
                EXPECT_FALSE(isBold(w)) << w->objectName().toStdString();
            return int(QDialog::Accepted);
        });
        f.picture->setProperty("propertyStatus", true);
        EXPECT_EQ(script.runs, 1);
        EXPECT_EQ(f.host.prepares, 1);
        EXPECT_TRUE(f.host.changes.isEmpty()) << "an unchanged dialog reports nothing";
    }

    // Filling sets off the controls' change signals; none flags an entry.
    KXEUserPictureProperty dialog;
    PropertyMap map{{"pixFilePath", {files.path("image/a.png"), false}},
                    {"width", {31, false}},
                    {"height", {21, false}},
                    {"pixStretch", {false, false}},
                    {"link", {true, false}},
                    {"linkCptID", {kCptA, false}},
                    {"linkCptName", {"Input", false}}};
    dialog.setProperty(&map);
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        EXPECT_FALSE(it->changed) << it.key().toStdString();
    EXPECT_TRUE(dialog.buttonUndoSize->isEnabled());
}

TEST(UserPictureProperty, TheChangesTheDialogReports)
{
    const PictureFiles files;
    struct Case {
        const char* name;
        std::function<void(KXEUserPictureProperty*)> act;
        QStringList reported;
    };
    const Case cases[] = {
        {"stretch alone", [](KXEUserPictureProperty* d) { d->checkBoxStretch->click(); }, {"pixStretch"}},
        {"a file of another size",
         [](KXEUserPictureProperty* d) {
             d->pushButtonSelectFile->click();
             EXPECT_EQ(d->lineEditFilePath->text(), "sub/b.png");
             EXPECT_TRUE(isBold(d->groupBoxFilePath));
             EXPECT_FALSE(isBold(d->lineEditFilePath));
             EXPECT_TRUE(isBold(d->textLabelWidth));
             EXPECT_FALSE(d->buttonUndoSize->isEnabled()) << "the size is the picture's";
             EXPECT_TRUE(d->fileOpenMsg->text().isEmpty());
         },
         {"pixFilePath", "size"}},
        {"a width, then Reset",
         [](KXEUserPictureProperty* d) {
             d->spinBoxWidth->setValue(80);
             EXPECT_TRUE(d->buttonUndoSize->isEnabled());
             d->buttonUndoSize->click();
             EXPECT_EQ(d->spinBoxWidth->value(), 30);
             EXPECT_FALSE(isBold(d->textLabelHeight)) << "the height did not change";
             EXPECT_FALSE(d->buttonUndoSize->isEnabled());
         },
         {}},
        {"the link",
         [](KXEUserPictureProperty* d) {
             makeFontBold(d->pushButtonLinkCompEditor);
             d->groupBoxLinkCompEditor->setChecked(true);
             EXPECT_TRUE(isBold(d->groupBoxLinkCompEditor));
             EXPECT_FALSE(isBold(d->textLabelName));
             EXPECT_FALSE(isBold(d->pushButtonLinkCompEditor)) << "only the title";
         },
         {"linkComponentEditor"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureForm f(stringProperty("pixFilePath", "a.png"));
        ASSERT_NE(f.picture, nullptr);
        f.host.imageDir = files.image;
        f.picture->setGeometry(0, 0, 30, 20);
        f.picture->setDrawSelectFrame(true);
        ChooserScript chooser;
        chooser.answer = files.path("image/sub/b.png");
        DialogScript script([&](QDialog* d) {
            c.act(pictureDialog(d));
            return int(QDialog::Accepted);
        });
        f.picture->setProperty("propertyStatus", true);
        EXPECT_EQ(script.runs, 1);
        EXPECT_EQ(f.host.changes, c.reported.isEmpty() ? QList<QStringList>{} : QList<QStringList>{c.reported});
    }

    // The chosen file applied: stored relative, shown, the control at its size.
    PictureForm f(stringProperty("pixFilePath", "a.png"));
    f.host.imageDir = files.image;
    f.picture->setDrawSelectFrame(true);
    ChooserScript chooser;
    chooser.answer = files.path("image/sub/b.png");
    DialogScript script([](QDialog* d) {
        pictureDialog(d)->pushButtonSelectFile->click();
        return int(QDialog::Accepted);
    });
    f.picture->setProperty("propertyStatus", true);
    EXPECT_EQ(f.picture->pixFilePath(), "sub/b.png");
    EXPECT_TRUE(f.picture->isRelativePath());
    EXPECT_EQ(f.shownSize(), QSize(12, 14));
    EXPECT_EQ(f.picture->geometry(), QRect(20, 30, 12, 14));
}

TEST(UserPictureProperty, AFileThatCannotBeOpenedKeepsTheSizeAndSaysSo)
{
    const PictureFiles files;
    PictureForm f(stringProperty("pixFilePath", "a.png"));
    ASSERT_NE(f.picture, nullptr);
    f.host.imageDir = files.image;
    f.picture->setDrawSelectFrame(true);
    ChooserScript chooser;
    chooser.answer = files.path("image/broken.png");
    DialogScript script([&](QDialog* d) {
        KXEUserPictureProperty* dialog = pictureDialog(d);
        dialog->pushButtonSelectFile->click();
        EXPECT_EQ(dialog->fileOpenMsg->text(), "This file couldn't be opened...");
        EXPECT_EQ(dialog->spinBoxWidth->value(), 100);
        EXPECT_EQ(dialog->spinBoxHeight->value(), 60);
        return int(QDialog::Accepted);
    });
    f.picture->setProperty("propertyStatus", true);
    EXPECT_EQ(f.host.changes, QList<QStringList>{{"pixFilePath"}});
    EXPECT_EQ(f.picture->pixFilePath(), "broken.png");
    EXPECT_TRUE(f.showsPlaceholder());
    EXPECT_EQ(f.picture->size(), QSize(100, 60));
}

TEST(UserPictureProperty, TheComponentIsChosenFromTheHostsListThroughThePicture)
{
    PictureForm f(boolProperty("linkComponentEditor", true) + stringProperty("linkComponentID", kCptA));
    ASSERT_NE(f.picture, nullptr);
    f.picture->setDrawSelectFrame(true);
    f.host.components = QStringList{kCptA, "Rack", "Amp 1", "Input", kCptB, "Rack", "Amp 1", "Output"};
    int componentRuns = 0;
    DialogScript script([&](QDialog* d) {
        if (auto* components = qobject_cast<KXECptAssignDialog*>(d)) {
            ++componentRuns;
            components->show();
            QString id, name;
            EXPECT_TRUE(components->selectedComponent(id, name));
            EXPECT_EQ(id, kCptA) << "the current component is preselected";
            for (QTreeWidgetItem* item : components->list()->findItems("Output", Qt::MatchRecursive))
                components->list()->setCurrentItem(item);
            return int(QDialog::Accepted);
        }
        KXEUserPictureProperty* dialog = pictureDialog(d);
        EXPECT_EQ(dialog->pushButtonLinkCompEditor->text(), "Input");
        dialog->pushButtonLinkCompEditor->click();
        EXPECT_EQ(dialog->pushButtonLinkCompEditor->text(), "Output");
        EXPECT_TRUE(isBold(dialog->pushButtonLinkCompEditor));
        return int(QDialog::Accepted);
    });
    f.picture->setProperty("propertyStatus", true);
    EXPECT_EQ(componentRuns, 1);
    EXPECT_EQ(f.host.changes, QList<QStringList>{{"linkComponentID"}});
    EXPECT_EQ(f.picture->linkComponentID(), kCptB);

    // A stored identifier the host does not list: no name, and without the
    // "link" key the link group is off.
    f.host.components.clear();
    DialogScript unknown([](QDialog* d) {
        EXPECT_EQ(pictureDialog(d)->pushButtonLinkCompEditor->text(), "Select Component...");
        return int(QDialog::Rejected);
    });
    f.picture->setProperty("propertyStatus", true);
    EXPECT_EQ(unknown.runs, 1);

    KXEUserPictureProperty bare;
    PropertyMap map{{"width", {10, false}}};
    bare.setProperty(&map);
    EXPECT_FALSE(bare.groupBoxLinkCompEditor->isEnabled());
}

TEST(UserPictureProperty, APictureClosedWhileItsDialogRunsIsLeftAlone)
{
    PictureForm f;
    ASSERT_NE(f.picture, nullptr);
    f.picture->setDrawSelectFrame(true);
    QPointer<KXEUserPicture> picture = f.picture;
    QPointer<QDialog> seen;
    DialogScript script([&](QDialog* d) {
        seen = d;
        delete picture.data();
        return int(QDialog::Accepted);
    });
    picture->setProperty("propertyStatus", true);
    EXPECT_EQ(script.runs, 1);
    EXPECT_TRUE(picture.isNull());
    EXPECT_TRUE(seen.isNull());
    EXPECT_TRUE(f.host.changes.isEmpty());

    // Not selected: writing propertyStatus opens nothing.
    PictureForm unselected;
    DialogScript none([](QDialog*) { return int(QDialog::Accepted); });
    unselected.picture->setProperty("propertyStatus", true);
    EXPECT_EQ(none.runs, 0);
}

#include "UserPictureTest.moc"
