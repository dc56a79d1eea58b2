/*
 * Builds Qt Designer form XML around widget elements written by a test and loads it with a
 * QUiLoader that asks the catalogue for each widget first. formElement makes the elements that are
 * joined into the body for loadCatalogueForm. A separate check finds catalogue icons that are
 * missing, of the wrong size or repeated.
 */
#include "CatalogueForms.h"

#include <QBuffer>
#include <QImage>
#include <QUiLoader>

namespace {

class CatalogueFormLoader : public QUiLoader {
public:
    explicit CatalogueFormLoader(FormCatalogue catalogue) : m_catalogue(catalogue) {}

    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override
    {
        QWidget* widget = m_catalogue(className, parent, nullptr);
        if (!widget)
            return QUiLoader::createWidget(className, parent, name);
        // The catalogue was given nullptr as the name, so the object name is set here; QUiLoader's
        // own path receives it as an argument.
        widget->setObjectName(name);
        return widget;
    }

private:
    FormCatalogue m_catalogue;
};

} // namespace

std::unique_ptr<QWidget> loadCatalogueForm(const QByteArray& body, const QSize& size, FormCatalogue catalogue)
{
    QBuffer form;
    // The body is appended after the arg calls, so a percent sign in it is not taken for a place
    // marker.
    form.setData(QStringLiteral("<ui version=\"4.0\"><class>Form</class><widget class=\"QWidget\" name=\"Form\">"
                                "<property name=\"geometry\"><rect><x>0</x><y>0</y><width>%1</width>"
                                "<height>%2</height></rect></property>")
                     .arg(size.width())
                     .arg(size.height())
                     .toUtf8()
                 + body + "</widget></ui>");
    form.open(QIODevice::ReadOnly);
    CatalogueFormLoader loader(catalogue);
    return std::unique_ptr<QWidget>(loader.load(&form));
}

QByteArray formElement(const char* className, const char* name, const QRect& g, const QByteArray& properties)
{
    return QStringLiteral("<widget class=\"%1\" name=\"%2\"><property name=\"geometry\"><rect><x>%3</x><y>%4</y>"
                          "<width>%5</width><height>%6</height></rect></property>")
               .arg(QLatin1String(className), QLatin1String(name))
               .arg(g.x())
               .arg(g.y())
               .arg(g.width())
               .arg(g.height())
               .toUtf8()
           + properties + "</widget>";
}

QStringList keysWithoutOwnIcon(const QStringList& keys, QIcon (*iconOf)(const QString& key))
{
    QStringList without;
    QList<QImage> seen;
    for (const QString& key : keys) {
        const QIcon icon = iconOf(key);
        const QImage image = icon.isNull() ? QImage() : icon.pixmap(22, 22).toImage();
        // A null icon leaves a null image, whose size fails the first test. Of two keys with the
        // same picture only the later one is listed.
        if (image.size() != QSize(22, 22) || seen.contains(image))
            without << key;
        seen << image;
    }
    return without;
}
