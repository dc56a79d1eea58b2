#pragma once
// Forms that a test writes as widget elements and loads as the editor loads
// a form: QUiLoader makes a catalogue's classes through the catalogue and
// Qt's own classes itself. And the check of a catalogue's icons.

#include <QByteArray>
#include <QIcon>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

// A plug-in's catalogue: the widget of a class it knows, or nullptr.
using FormCatalogue = QWidget* (*)(const QString& key, QWidget* parent, const char* name);

// A top-level form of `size` whose children are body's widget elements.
std::unique_ptr<QWidget> loadCatalogueForm(const QByteArray& body, const QSize& size, FormCatalogue catalogue);

// One widget element: class, name, geometry and property elements.
QByteArray formElement(const char* className, const char* name, const QRect& geometry,
                       const QByteArray& properties = QByteArray());

// The keys whose icon (iconOf) is null, not 22 x 22, or the picture of an
// earlier key: empty when every key has a picture of its own.
QStringList keysWithoutOwnIcon(const QStringList& keys, QIcon (*iconOf)(const QString& key));
