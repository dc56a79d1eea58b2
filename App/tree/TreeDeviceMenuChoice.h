#pragma once
// Which variant of the device tree's context menu the selection gets: one
// row or several, of areas, devices, amplifiers or cards, inside the area or
// in the "Unmatched Device" folder, and whether the editor server has a form
// for the card the card-editor entry would open.
//
// It reads the view's rows and selection and the document's current area;
// it changes nothing. GUI thread only.

#include <QString>
#include <QStringList>

class CTreeContext;
class CTreeDeviceListView;
class QTreeWidgetItem;

class TreeDeviceMenuChoice {
public:
    // `view` outlives the choice.
    explicit TreeDeviceMenuChoice(CTreeDeviceListView& view) : m_view(view) {}

    // The menu for the selection's paths: false when the selection gets none.
    bool prepareMenu(const QStringList& paths, CTreeContext* menu);
    bool prepareSingleMenu(const QString& path, CTreeContext* menu);
    bool prepareMultiMenu(const QStringList& paths, CTreeContext* menu);
    // Whether the editor server has a form for the first card row below the
    // device or amp row, or for the card row itself.
    bool firstCardHasEditorForm(const QString& path);
    bool cardHasEditorForm(QTreeWidgetItem* card);
    // Whether the editor server has a form for the card <mem>/<uid> of the
    // amp at basePath.
    bool componentHasEditorForm(const QString& basePath, const QString& cardKey);

private:
    bool readCurrentAreaText(QString& area);

    CTreeDeviceListView& m_view;
};
