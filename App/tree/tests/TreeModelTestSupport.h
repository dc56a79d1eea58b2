#pragma once
// The tree model against the whole document in this process: device models
// written for these tests into the application folder, the card database that
// fills their slots, and a stand-in for the tree window that turns the
// document's notifications into the events the model is given, delivering
// them after the document call returns as the window's posted events are.

#include "AppDocTestSupport.h"
#include "NotifyData.h"
#include "TreeModel.h"

#include <QList>

#include <deque>
#include <memory>
#include <optional>
#include <utility>

// Device models of these tests.
namespace TreeModels {
// Two channels labelled by a setup parameter; devices of it do not count.
inline const QString labelled = QStringLiteral("TreeLabelled");
// Two removable card slots in memory 30 (uids 1 and 2) and a fixed one.
inline const QString carded = QStringLiteral("TreeCarded");
// No slots, no channel labels.
inline const QString plain = QStringLiteral("TreePlain");
} // namespace TreeModels

class TreeModelFixture : public AppDocFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new model attached to the document; the attach result.
    bool attachModel();
    // Hands the first `count` notifications collected so far (all when
    // negative) to the model, in order; the dispatch results with their codes.
    QList<std::pair<int, bool>> deliver(int count = -1);
    // Drops the notifications collected so far.
    void discard() { m_pending.clear(); }

    // A device (number 7) inserted through the access functions.
    void addDevice(const QString& id, const GUID& area, const QString& label = QStringLiteral("Rack"),
                   const QString& model = TreeModels::plain)
    {
        AppDocFixture::addDevice(id, area, label, model);
    }
    // An area inserted through the access functions.
    void addArea(const GUID& id, const QString& name);
    // An amp with a number, inserted through the access functions.
    void addNumberedAmp(const QString& device, const QString& amp, WORD number,
                        const QString& model = TreeModels::plain);
    // A card of a registered card database into <device>/<null>/<mem>,
    // numbered uid: the document takes it by the database's registered name
    // (its library's) and a component name the database knows.
    void insertCard(const QString& device, const QString& mem, DWORD uid, const char* database = "NZ40_VFF",
                    const char* component = "VORNU Card  NZ40-VFF");
    // A notification as the Translator reports it to the document.
    void notify(const GUID& event, const QString& path, int size, const void* data);

    static QString slotPath(const QString& device, const QString& slot);

    std::optional<CTreeModel> model;

private:
    void capture(const Note& note);

    std::deque<std::pair<int, std::unique_ptr<NotifyData>>> m_pending;
};
