#pragma once
// Editor windows on a document whose application folder holds the shipped
// device descriptions and editor forms, with the shipped databases.

#include "WindowDocFixture.h"

#include <QDirIterator>

inline QString shippedFolder()
{
    return QString::fromUtf8(TARNEL_SHIPPED_APPDIR);
}

inline void copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(source, target);
    }
}

class ShippedForms : public WindowDocFixture {
protected:
    void SetUp() override
    {
        DocServerFixture::SetUp();
        const QString app = dir.filePath("app");
        copyTree(shippedFolder() + "/Devices", app + "/Devices");
        copyTree(shippedFolder() + "/UI", app + "/UI");
        qputenv("TARNEL_APPDIR", app.toLocal8Bit());
        ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
        registerServer(TARNEL_DOC_SERVER);
        startDocument();
    }

    // The first amplifier of a new device of the model, offline.
    QString addAmp(const QString& model)
    {
        const QString id = QStringLiteral("{D1000000-0000-4000-8000-%1}").arg(++devices, 12, 10, QLatin1Char('0'));
        KXDevInfo device;
        stringToGuid(id, device.record()->id);
        device.setLabel(model);
        device.record()->desc = toWideString(model);
        if (insertInWrite(DocGuid::Device, id, device.record(), sizeof(tagKXDEV)) != S_OK)
            return QString();
        KXAmpData amps;
        if (!mng->getAmpList(id, amps) || amps.count() == 0)
            return QString();
        return appendPath(id, guidToString(amps.items()[0].id));
    }
    CWidgetMng* openView(const QString& amp, const QString& sub, EDITOR_TYPE kind)
    {
        KXAmpInfo record;
        if (!mng->getAmp(amp, record.record()))
            return nullptr;
        windows.push_back(std::make_unique<CWidgetMng>(mng, appendPath(amp, sub), *record.record(), kind));
        return windows.back().get();
    }
    // The component editor of the component, which must be of the database;
    // null (with the failure reported) when it is not.
    CWidgetMng* openComponent(const QString& path, const QString& dbName)
    {
        KXCptInfo component;
        if (!mng->getCpt(path, component)) {
            ADD_FAILURE() << "no component " << path.toStdString();
            return nullptr;
        }
        if (wideToString(component.record()->dbName) != dbName) {
            ADD_FAILURE() << path.toStdString() << " is of " << wideToString(component.record()->dbName).toStdString();
            return nullptr;
        }
        windows.push_back(std::make_unique<CWidgetMng>(mng, path, *component.record(), EDITOR_CPT));
        return windows.back().get();
    }
    // The amplifier view of a new device of the model, with its form;
    // null when either is missing.
    CWidgetMng* openAmpView(const QString& model)
    {
        const QString amp = addAmp(model);
        CWidgetMng* view = amp.isEmpty() ? nullptr : openView(amp, QString(), EDITOR_AMP_DETAIL);
        return view && view->formWidget() ? view : nullptr;
    }
    void saveShot(QWidget* widget, const QString& name)
    {
        QDir().mkpath(QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR));
        widget->grab().save(QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR) + "/" + name + ".png");
    }

    int devices = 0;
};
