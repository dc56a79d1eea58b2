#pragma once
// The property-dialog manager of the editor manager: at most one property
// dialog per amplifier path. No dialog exists yet.

#include <QObject>

class CKXEditorMngCore;

class CPropertyMng : public QObject {
public:
    explicit CPropertyMng(CKXEditorMngCore* mng);
    Q_DISABLE_COPY(CPropertyMng)

private:
    [[maybe_unused]] CKXEditorMngCore* m_mng;
};
