#pragma once
// One key of a plug-in's widget catalogue as a form designer sees it: its
// group, its icon, where a new widget is placed, no include file,
// tool tip or "What's this" text, never a container. Both Designer plug-ins
// (widgets and graphs) describe their keys so.

#include <QIcon>
#include <QSize>
#include <QString>
#include <QWidget>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <utility>

class DesignerCatalogueWidget : public QDesignerCustomWidgetInterface {
public:
    // Builds a widget of a key, child of parent; null for a key that builds
    // nothing.
    using Creator = QWidget* (*)(const QString& key, QWidget* parent, const char* name);

    DesignerCatalogueWidget(QString key, QString group, QIcon icon, QSize size, Creator create)
        : m_key(std::move(key)), m_group(std::move(group)), m_icon(std::move(icon)), m_size(size), m_create(create)
    {
    }

    QString name() const override { return m_key; }
    QString group() const override { return m_group; }
    QString toolTip() const override { return {}; }
    QString whatsThis() const override { return {}; }
    QString includeFile() const override { return {}; }
    QIcon icon() const override { return m_icon; }
    bool isContainer() const override { return false; }
    QWidget* createWidget(QWidget* parent) override { return m_create(m_key, parent, nullptr); }
    QString domXml() const override
    {
        return QStringLiteral("<ui language=\"c++\"><widget class=\"%1\" name=\"%2\"><property name=\"geometry\">"
                              "<rect><x>0</x><y>0</y><width>%3</width><height>%4</height></rect>"
                              "</property></widget></ui>")
            .arg(m_key, m_key.toLower())
            .arg(m_size.width())
            .arg(m_size.height());
    }

private:
    QString m_key;
    QString m_group;
    QIcon m_icon;
    QSize m_size;
    Creator m_create;
};
