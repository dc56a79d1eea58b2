/*
 * Posts numbered events to a panel that records its handler calls, and checks which handlers run
 * and what data they get. Posting only queues an event: nothing runs until deliver, so the tests
 * post, deliver and then compare. The accelerator test goes round the queue and hands a key
 * straight to forwardAccelKey, whose result tells whether an action took it.
 */
#include "MainTestSupport.h"

#include "GuidPath.h"
#include "KXInfo.h"
#include "NotifyEvent.h"
#include "SubWindows.h"
#include "TreeView.h"

#include <QCoreApplication>

#include <cstring>

namespace {

NotifyData* pathData(int kind, const QString& path = QStringLiteral("{P}"))
{
    return new NotifyData(kind, path);
}

struct DispatchCase {
    int code;
    bool withData;
    QStringList calls;
    QStringList payloads;
};

} // namespace

TEST(EventDispatch, EachNumberReachesItsHandlers)
{
    // A payload reads kind, colon, path, so pathData(46) shows as "46:{P}", and "-" stands for an
    // event without data. Event 1018 calls two handlers but records one payload, and 1079 does
    // nothing when its data is missing.
    const DispatchCase cases[] = {
        {1003, false, {"notifyArea"}, {}},
        {1004, false, {"notifyArea"}, {}},
        {1005, false, {"notifyArea"}, {}},
        {1018, false, {"refreshSceneLinks", "notifySLinkRecall"}, {"-"}},
        {1018, true, {"refreshSceneLinks", "notifySLinkRecall"}, {"46:{P}"}},
        {1019, false, {"refreshSceneLinks"}, {}},
        {1020, false, {"refreshSceneLinks"}, {}},
        {1021, true, {"notifySLinkRecall"}, {"46:{P}"}},
        {1035, true, {"notifySoloSet"}, {"46:{P}"}},
        {1051, true, {"notifyOpenWnd"}, {"46:{P}"}},
        {1060, false, {"applyAutoSaveSetting"}, {}},
        {1061, false, {"applyAutoSaveSetting"}, {}},
        {1064, true, {"notifyMessage"}, {"46:{P}"}},
        {1074, true, {"notifySyncDir"}, {"46:{P}"}},
        {1075, true, {"notifyAskSyncDir"}, {"46:{P}"}},
        {1077, false, {"restartAddressServer"}, {}},
        {1079, true, {"loadProjectFileEvent:{P}"}, {}},
        {1079, false, {}, {}},
        {1066, false, {}, {}},
        {1070, true, {}, {}},
        {1002, false, {}, {}},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.code);
        // A new panel for each row keeps the recorded calls from piling up.
        RecordingPanel panel;
        postNotifyData(&panel, c.code, c.withData ? pathData(46) : nullptr);
        panel.deliver();
        EXPECT_EQ(panel.calls, c.calls);
        EXPECT_EQ(panel.payloads, c.payloads);
    }
}

TEST(EventDispatch, TwoIdenticalEventsRunTheHandlerTwice)
{
    RecordingPanel panel;
    postNotifyData(&panel, 1003, nullptr);
    postNotifyData(&panel, 1003, nullptr);
    panel.deliver();
    EXPECT_EQ(panel.calls, QStringList({"notifyArea", "notifyArea"}));
}

TEST(EventDispatch, ShowDeviceBringsUpTheTreeWindow)
{
    RecordingPanel panel;
    panel.createSubWindows();
    auto* tree = qobject_cast<CTreeView*>(panel.subWindow(SubWindowId::TreeView));
    ASSERT_TRUE(tree);
    ASSERT_FALSE(tree->isVisible());
    KXResultInfo result;
    result.record()->message = toWideString(QStringLiteral("{DEVICE-KEY}"));
    KXRecordArea area{};
    // This copies the pointer to the message, not its text, so result stays in scope until deliver
    // has run.
    std::memcpy(area.bytes, result.record(), sizeof(KXRESULT));
    postNotifyData(&panel, 1066, new NotifyData(37, QString(), area));
    panel.deliver();
    EXPECT_TRUE(tree->isVisible());
}

TEST(EventDispatch, AForwardedAcceleratorRunsTheMatchingAction)
{
    RecordingPanel panel;
    tagKXACCELKEY key{Qt::Key_S, 's', LONG(Qt::ControlModifier), nullptr};
    EXPECT_TRUE(panel.forwardAccelKey(&key));
    EXPECT_EQ(panel.calls, QStringList({"save"}));
    // No action answers to Ctrl+Q, so the key is left to the caller, as is a null key.
    tagKXACCELKEY unused{Qt::Key_Q, 'q', LONG(Qt::ControlModifier), nullptr};
    EXPECT_FALSE(panel.forwardAccelKey(&unused));
    EXPECT_FALSE(panel.forwardAccelKey(nullptr));
}
