#pragma once
// The form loader: builds an editor window's form from a .ui document. It
// reads only the form comment, the widgets with their properties and the
// form background, registers every widget in the form meta data and marks
// every property it reads as changed, so that a later save writes it back.
//
// QUiLoader serves only to create a widget from its class name. Its widget
// plug-ins come only from the "designer" folder of this installation, and
// it builds only the classes that those plug-ins or Qt's own form classes
// offer.

#include "SafeXml.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUiLoader>

// What an editor form, or a selection of its widgets on the clipboard, may
// hold. The shipped forms reach 190 KB, 7 levels, 6,900 elements and 2,700
// attributes; a form built in the editor nests one level for each container
// it adds. These leave twenty times that room, and its DOM stays small.
inline constexpr XmlLimits formXmlLimits{qint64(4) * 1024 * 1024, 64, 100000, 50000, 2 * 1000 * 1000};

class FormHost;
class QDomDocument;
class QDomElement;
class QIODevice;

class CWidgetFactory : public QUiLoader {
public:
    explicit CWidgetFactory(FormHost* host);
    ~CWidgetFactory() override;

    // The form's top widget, or null when the file cannot be read or its
    // first widget cannot be built; `error`, when given, then says why.
    // connector and name are not used.
    static QWidget* loadFile(FormHost* host, const QString& path, QObject* connector, QWidget* parent, const char* name,
                             QString* error = nullptr);
    static QWidget* loadDevice(FormHost* host, QIODevice* device, QObject* connector, QWidget* parent, const char* name,
                               QString* error = nullptr);

    void buildForm(const QDomDocument& document, QWidget* parent);
    QWidget* buildWidget(const QDomElement& element, QWidget* parent);
    void applyProperty(QObject* object, const QString& name, const QDomElement& value);

    // Null, with a warning, for a class that no allowed plug-in and none of
    // Qt's form classes offer.
    QWidget* createWidget(const QString& className, QWidget* parent = nullptr,
                          const QString& name = QString()) override;
    [[nodiscard]] virtual bool offersClass(const QString& className);

    [[nodiscard]] QWidget* topWidget() const { return m_topWidget; }

    // The "designer" folder beside the folder that holds this code.
    [[nodiscard]] static QString pluginFolder();
    // The document's root element: its first child node, passing over a
    // document type and the XML declaration. Null when that node is anything
    // else (an XML comment before the root gives no form).
    [[nodiscard]] static QDomElement formRootElement(const QDomDocument& document);

private:
    void applyFormDynamicProperty(const QString& name, const QDomElement& value);

    FormHost* m_host;
    QWidget* m_topWidget = nullptr;
    QSet<QString> m_offered;
    bool m_offeredRead = false;
    // Root widgets after the first, built without a parent: they belong to
    // no form and are deleted when the load ends.
    QList<QPointer<QWidget>> m_strays;
};

// Applies one property element to a form object by the loader's rules; the
// clipboard's paste uses the same rules with its form as top widget.
void applyFormProperty(QObject* object, const QString& name, const QDomElement& value, QWidget* topWidget);
