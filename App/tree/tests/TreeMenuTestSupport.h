#pragma once
// The device tree's context menu and commands against the document: a
// project whose devices stand in every state, models of the RLQ series and a
// bare model, an editor server that answers whether a card has an editor
// form, and the menu read back as its enabled entries.

#include "TreeWindowTestSupport.h"

#include "ComBase.h"
#include "KXInterfaces.h"

#include <QMenu>
#include <QString>
#include <QStringList>

namespace TreeMenuModels {
// An amplifier of the RLQ series with an "Amp Control" memory and no slots.
inline const QString rlq = QStringLiteral("RLQ8x");
// An amplifier without memories, cheap to insert by the hundred.
inline const QString bare = QStringLiteral("TreeBare");
// A control device without memories.
inline const QString bareWop = QStringLiteral("TreeBareWop");
} // namespace TreeMenuModels

// The editor server's form question: a component has a form while hasForm is set.
class FormQueryEditor final : public IKXEditor {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override { return m_refs.decrement(); }
    HRESULT Execute(const GUID* command, tagKXSTR* path, LONG size, void* data) override;
    HRESULT Reserved(const GUID*, tagKXSTR*, LONG, void*) override { return E_NOTIMPL; }

    bool hasForm = false;
    int questions = 0;

private:
    KXRefCount m_refs;
};

class TreeMenuFixture : public TreeWindowFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The enabled entries of menu from top to bottom, "|"-separated, an
    // enabled submenu as Title[entries]; mnemonics and tabs dropped.
    static QString enabledEntries(const QMenu& menu);
    // The menu the tree prepares for paths, read back; "<none>" when the tree
    // shows no menu for them.
    QString menuFor(const QStringList& paths);

    static QString devicePath(int n) { return QStringLiteral("1/") + deviceId(n); }
    static QString ampPath(int n) { return QStringLiteral("2/") + ampId(n); }
    static QString areaPath(int n) { return QStringLiteral("0/") + guidToString(areaGuid(n)); }
    [[nodiscard]] QTreeWidgetItem* item(const QString& path) const { return tree()->findItemByPath(path); }
    // Makes the rows of paths the selection, the first the anchor.
    void select(const QStringList& paths);

    FormQueryEditor editor;
};
