#pragma once
// The library manager window on the whole document in this process: device
// models authored with and without a speaker-processor library, a temporary
// user library folder, devices of the current area with states and
// addresses, and the boxes and dialogs the window asks answered as a user
// would answer them.

#include "AppDocTestSupport.h"
#include "DevDesc.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "LibListManager.h"
#include "MyMessageBox.h"
#include "SPLibraryManagerDlg.h"
#include "SharedGuids.h"
#include "TestPaths.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QInputDialog>
#include <QMimeData>
#include <QProgressDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace LibraryManagerTest {

using Dlg = SPLibraryManagerDlg;

// Models of these tests: "library" bits 2 (and 4 beside it), only 4, none.
const QString withLibrary = QStringLiteral("SpkLib");
const QString alsoLibrary = QStringLiteral("SpkLibPro");
const QString protectedOnly = QStringLiteral("SpkProtected");

QByteArray description(const QString& model, const char* library)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceDescription>\n <Dev model=\"" + model.toUtf8()
           + "\" version=\"V1.0\" type=\"Master\" ch=\"2\" ui_type=\"2\" series=\"GRx\"/>\n <Mems>\n"
             "  <Mem id=\"17\" storage=\"dev\" role=\"0\" alert=\"0\" linkmax=\"16\" label=\"Setup\" safe=\"0\">\n"
             "   <Cpt type=\"Setup\" db=\"SetupAmp\" cpt=\"0\" label=\"Amp Setup\" library=\""
           + QByteArray(library) + "\" link=\"0\" uid=\"100\"/>\n  </Mem>\n </Mems>\n</DeviceDescription>\n";
}

// The window with the reads of descriptions counted and the category
// dialog answered by the test.
class CountingDlg : public SPLibraryManagerDlg {
public:
    using SPLibraryManagerDlg::appendLibraryList;
    using SPLibraryManagerDlg::checkLibraryFile;
    using SPLibraryManagerDlg::listViewDevList_Drag;
    using SPLibraryManagerDlg::listViewLibList_Drag;
    using SPLibraryManagerDlg::SPLibraryManagerDlg;

    QMap<QString, int> reads;
    // Answers the category and "Add Item" dialogs; Rejected without it.
    std::function<int(QDialog&)> answerDialog;
    // The file the export's and the import's file dialogs give (empty:
    // cancelled), and the start folder each was opened with.
    QString fileAnswer;
    QStringList fileAsked;

protected:
    QString askExportFile(const QString& start) override
    {
        fileAsked << QStringLiteral("save:") + start;
        return fileAnswer;
    }
    QString askImportFile(const QString& start) override
    {
        fileAsked << QStringLiteral("open:") + start;
        return fileAnswer;
    }
    bool loadDescription(const QString& model, DevDesc& desc) override
    {
        ++reads[model];
        return SPLibraryManagerDlg::loadDescription(model, desc);
    }
    ModalRunner dialogRunner() override
    {
        return [this](QDialog* dialog) { return answerDialog ? answerDialog(*dialog) : int(QDialog::Rejected); };
    }
};

class LibraryManager : public AppDocFixture {
protected:
    void SetUp() override
    {
        AppDocFixture::SetUp();
        if (HasFatalFailure())
            return;
        const QString devices = appDir + QStringLiteral("/Devices/");
        write(devices + withLibrary, description(withLibrary, "2"));
        write(devices + alsoLibrary, description(alsoLibrary, "6"));
        write(devices + protectedOnly, description(protectedOnly, "4"));
        const QDir images(QString::fromUtf8(TARNEL_LIBRARY_IMAGES));
        ASSERT_TRUE(QDir().mkpath(appDir + QStringLiteral("/image")));
        for (const QString& name : images.entryList({QStringLiteral("grx_*.png")}, QDir::Files))
            QFile::copy(images.filePath(name), appDir + QStringLiteral("/image/") + name);
        overlay->currentArea = areaGuid(1);
        userFolder = dir.filePath(QStringLiteral("user"));
        KXPrefInfo preference;
        preference.record()->kind = DocGuid::LibraryFolder;
        preference.record()->value.type = KXPrmType::Text;
        preference.record()->value.value.str = toWideString(userFolder + QLatin1Char('/'));
        ASSERT_EQ(services->Set(&DocGuid::AppPreference, nullptr, int(kxPrefRecordSize), preference.record()), S_OK);
    }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A device of the current area with its state and, when not 0, address.
    void addListed(int n, WORD number, const QString& label, DWORD state, DWORD address = 0,
                   const QString& model = withLibrary)
    {
        addDevice(deviceId(n), areaGuid(1), label, model, number);
        setStatus(deviceId(n), state);
        if (address)
            translator.addresses.insert(deviceId(n), address);
    }

    std::unique_ptr<CountingDlg> open()
    {
        auto dialog = std::make_unique<CountingDlg>(nullptr);
        EXPECT_TRUE(dialog->initialize(&*document));
        return dialog;
    }

    static QStringList column(const QTreeWidget* list, int n)
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(n);
        return texts;
    }

    static void select(Dlg& dialog, const QList<int>& rows)
    {
        dialog.listViewDevList->clearSelection();
        for (int row : rows)
            dialog.listViewDevList->topLevelItem(row)->setSelected(true);
    }

    // The enabled buttons of the window, by their texts.
    static QStringList enabledButtons(const Dlg& dialog)
    {
        QStringList on;
        for (const QPushButton* button : std::initializer_list<const QPushButton*>{
                 dialog.pushButtonDownloadList, dialog.pushButtonUploadList, dialog.pushButtonCopy,
                 dialog.pushButtonPaste, dialog.pushButtonAdd, dialog.pushButtonDelete, dialog.pushButtonMoveUp,
                 dialog.pushButtonMoveDown, dialog.pushButtonImport, dialog.pushButtonExport})
            if (button->isEnabled())
                on << button->text().remove(QLatin1Char('&'));
        return on;
    }

    // Answers the boxes and input dialogs that open, in turn, from inside
    // their loops: a box by its button code, an input dialog with the text
    // (Cancel for Cancel); each one's text, or "input:<proposed>", is kept in
    // seen.
    struct Answer {
        int code;
        QString text = QString();
    };
    void answer(QList<Answer> answers)
    {
        if (answers.isEmpty())
            return;
        auto* poll = new QTimer(&context);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, answers]() mutable {
            // A transfer's progress dialog is no question to answer.
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || qobject_cast<QProgressDialog*>(modal))
                return;
            poll->stop();
            poll->deleteLater();
            const Answer next = answers.takeFirst();
            if (auto* box = qobject_cast<MyMessageBox*>(modal)) {
                seen << box->text();
                box->codedButton(next.code)->click();
            } else if (auto* input = qobject_cast<QInputDialog*>(modal)) {
                seen << QStringLiteral("input:") + input->textValue();
                if (next.code == MyButton::Ok) {
                    input->setTextValue(next.text);
                    input->accept();
                } else {
                    input->reject();
                }
            } else {
                seen << modal->windowTitle();
                static_cast<QDialog*>(modal)->reject();
            }
            answer(answers);
        });
        poll->start(1);
    }

    // A drop of the format on the row, as the device list hands it on.
    static void dropOn(CountingDlg& dialog, QTreeWidgetItem* row, bool fromLibrary)
    {
        QMimeData data;
        data.setData(QStringLiteral("Tarnel/LibSetup"), "x");
        const QPoint at = dialog.listViewDevList->visualItemRect(row).center();
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        if (fromLibrary)
            dialog.listViewLibList_Drag(&drop);
        else
            dialog.listViewDevList_Drag(&drop);
    }

    // Entries named "e<i>" with paths "/lib/e<i>.ce2".
    static void fill(CLibListManager& list, int count)
    {
        for (int i = 0; i < count; ++i)
            list.append(new CLibListConrol(QStringLiteral("/lib/e%1.ce2").arg(i)));
    }

    QString userFolder;
    QStringList seen;
    QObject context;
};

} // namespace LibraryManagerTest
