// The shared transaction calls against a fake event list that records what
// reaches it: one transaction per call in the caller's mode, the operation's
// own answer, and no EndUpdate for a transaction the list refused.

#include "GuidLiteral.h"
#include "UpdateGuard.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <vector>

namespace {

// Notes the name of each transaction and operation call in order and answers what the test has
// set. It lives on the test's stack, so Release() merely counts and the counters can still be read
// after the call under test has returned.
class RecordingEventList final : public IKXEventList {
public:
    HRESULT QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }

    HRESULT BeginUpdate(int mode) override
    {
        // Noted before the answer is given, so a refused transaction leaves its trace too.
        calls << QStringLiteral("Begin%1").arg(mode);
        return beginAnswer;
    }
    HRESULT EndUpdate() override
    {
        calls << QStringLiteral("End");
        return S_OK;
    }
    // The operations ignore their arguments, which is why the tests can pass null for the record
    // and its data.
    HRESULT Get(const GUID*, tagKXSTR*, void*) override { return operation("Get"); }
    HRESULT GetList(const GUID*, tagKXSTR*, void*) override { return operation("GetList"); }
    HRESULT Set(const GUID*, tagKXSTR*, const void*) override { return operation("Set"); }
    HRESULT SetParams(const GUID*, tagKXSTR*, void*) override { return operation("SetParams"); }
    HRESULT Insert(const GUID*, tagKXSTR*, const void*, int*) override { return operation("Insert"); }
    HRESULT Remove(const GUID*, tagKXSTR*, const void*) override { return operation("Remove"); }

    HRESULT beginAnswer = S_OK;
    HRESULT operationAnswer = S_OK;
    // The test's own reference, so 1 is also the value expected once a call is over.
    ULONG refs = 1;
    ULONG refsDuringOperation = 0;
    QStringList calls;

private:
    HRESULT operation(const char* name)
    {
        calls << QLatin1String(name);
        // The count while the operation runs, which could not be seen from outside: by the time
        // the call returns, it is down again.
        refsDuringOperation = refs;
        return operationAnswer;
    }
};

constexpr GUID kRecordType = kxGuid("{7A1C0E52-3B9D-4F61-8E27-5D04C8B1A9F3}");

// The operation and mode that one call should bring to the list, and the call itself.
struct RecordCall {
    const char* operation;
    int mode;
    std::function<HRESULT(IKXEventList*)> call;
};

// Every call of the header, each as an HRESULT (S_OK or E_FAIL for the bool ones).
std::vector<RecordCall> recordCalls()
{
    // Reduces a bool to two codes, so the list's own error code survives just in readDocRecord(),
    // the one call not wrapped in it.
    auto answer = [](bool ok) { return ok ? S_OK : E_FAIL; };
    // Reads run in mode 0, changes in mode 1. Two functions share "Get": one answers the code, the
    // other a bool. The lambdas copy the helper above, since they are called after this function
    // has returned.
    return {
        {"Get", 0, [](IKXEventList* l) { return readDocRecord(l, &kRecordType, nullptr, nullptr); }},
        {"Get", 0, [=](IKXEventList* l) { return answer(getDocRecord(l, &kRecordType, nullptr, nullptr)); }},
        {"GetList", 0, [=](IKXEventList* l) { return answer(getDocRecords(l, &kRecordType, nullptr, nullptr)); }},
        {"Set", 1, [=](IKXEventList* l) { return answer(setDocRecord(l, &kRecordType, nullptr, nullptr)); }},
        {"Insert", 1,
         [=](IKXEventList* l) { return answer(insertDocRecord(l, &kRecordType, nullptr, nullptr, nullptr)); }},
        {"Remove", 1, [=](IKXEventList* l) { return answer(removeDocRecord(l, &kRecordType, nullptr, nullptr)); }},
    };
}

} // namespace

TEST(UpdateGuard, EachCallIsOneTransactionInItsModeHoldingTheList)
{
    for (const RecordCall& c : recordCalls()) {
        SCOPED_TRACE(c.operation);
        RecordingEventList list;
        EXPECT_EQ(c.call(&list), S_OK);
        // For a read this is Begin0, Get, End. Comparing the whole list also rules out a second
        // transaction or an extra operation.
        EXPECT_EQ(list.calls, (QStringList{QStringLiteral("Begin%1").arg(c.mode), c.operation, "End"}));
        // One reference is the test's and one is taken for the duration of the call, so the list
        // cannot go away in the middle of it.
        EXPECT_EQ(list.refsDuringOperation, 2u);
        EXPECT_EQ(list.refs, 1u);
    }
}

TEST(UpdateGuard, ARefusedTransactionMakesNoCallAndIsNotEnded)
{
    for (const RecordCall& c : recordCalls()) {
        SCOPED_TRACE(c.operation);
        RecordingEventList list;
        list.beginAnswer = E_FAIL;
        EXPECT_EQ(c.call(&list), E_FAIL);
        EXPECT_EQ(list.calls, QStringList{QStringLiteral("Begin%1").arg(c.mode)});
        EXPECT_EQ(list.refs, 1u);
        // A null list gives the same answer as a refused transaction.
        EXPECT_EQ(c.call(nullptr), E_FAIL);
    }
}

TEST(UpdateGuard, AFailedOperationStillEndsItsTransaction)
{
    for (const RecordCall& c : recordCalls()) {
        SCOPED_TRACE(c.operation);
        RecordingEventList list;
        list.operationAnswer = E_NOTIMPL;
        // Just failure is checked, because the bool calls arrive here as E_FAIL whatever the list
        // answered.
        EXPECT_TRUE(FAILED(c.call(&list)));
        EXPECT_EQ(list.calls.last(), "End");
    }
    // The read answers the document's own code, which tells a type the
    // document does not keep from a failed read.
    RecordingEventList list;
    list.operationAnswer = E_NOTIMPL;
    EXPECT_EQ(readDocRecord(&list, &kRecordType, nullptr, nullptr), E_NOTIMPL);
}
