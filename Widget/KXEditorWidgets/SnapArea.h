#pragma once
// The strip of the four snapshot buttons A to D of a component editor. It
// holds no snapshot data: the editor's snapshot manager sets the current
// snapshot ("snapNumber") and the modified marks, and hears the user's
// choice (changeSnap) and copy requests (copySnap) from it. A snapshot is
// copied by dragging its button onto another (mime type
// "KXE/editorwidgets/snap", the letter in UTF-8), after a confirmation, or
// through the button's context menu. In edit mode presses, drags and the
// context menu do nothing.
//
// Drag guard: for the first 300 ms of a drag no drop frame is drawn and a
// drop copies nothing, so that a jerk of the mouse after a click copies
// nothing. It is a toolkit timer of the widget (dragTimer()).
//
// The manager connects by signature: changeSnap(int), copySnap(int,QObject*,int),
// setModifyStatus(int), clearModifyStatus(int), "snapNumber". GUI thread only.

#include "GuardedRun.h"

#include <QLabel>

#include <array>
#include <functional>

class QMenu;
class QMimeData;

class KXESnapArea : public QLabel {
    Q_OBJECT
    Q_PROPERTY(int snapNumber READ snapNumber WRITE setSnapNumber)
    Q_DISABLE_COPY(KXESnapArea)

public:
    static constexpr int kButtons = 4;
    static constexpr int kDragGuard = 300;
    static constexpr const char* kMimeType = "KXE/editorwidgets/snap";

    explicit KXESnapArea(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXESnapArea() override;

    [[nodiscard]] int snapNumber() const { return m_snapNumber; }
    // Invokable: the editor reaches the area of a form by name only.
    Q_INVOKABLE bool isModified(int n) const { return n >= 0 && n < kButtons && m_modified[size_t(n)]; }
    [[nodiscard]] int dropFrame() const { return m_dropFrame; }
    [[nodiscard]] int dragTimer() const { return m_dragTimer; }
    [[nodiscard]] QMenu* contextMenu() const { return m_menu; }

    // Button n's rectangle (0 to 3), border included.
    [[nodiscard]] static QRect buttonRect(int n);
    // The button under p, -1 for none.
    [[nodiscard]] static int buttonAt(const QPoint& p);
    // The drag's data for snapshot n (its letter).
    [[nodiscard]] static QMimeData* makeSnapData(int n);
    // The snapshot a drag carries, -1 when it carries none.
    [[nodiscard]] static int decodeSnap(const QMimeData* data);

public slots:
    virtual void setSnapNumber(const int n);
    void clearModifyStatus();
    void clearModifyStatus(int n);
    void setModifyStatus(int n);
    void destroyedDragObj();
    void selectContextMenu(int id);

signals:
    void changeSnap(int n);
    void isEditMode(bool& editMode);
    void copySnap(int src, int dst, QObject* dstObject);
    void copySnap(int src, QObject* srcObject, int dst);
    void getEditorType(int& type);

protected:
    // Asks "Snap Copy" and, on Yes, reports the copy of src of source onto
    // dst of target.
    void copySnap(int src, KXESnapArea* source, int dst, KXESnapArea* target);

    void timerEvent(QTimerEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    [[nodiscard]] bool askEditMode();
    // Whether a drag from source may be taken here.
    [[nodiscard]] bool permittedSource(const QObject* source);
    void clearDropFrame();
    void reportCopy(int src, KXESnapArea* source, int dst, KXESnapArea* target);

    std::array<bool, kButtons> m_modified{};
    int m_snapNumber = 0;
    bool m_pressed = false;
    bool m_dragStarted = false;
    int m_dropFrame = -1;
    QMenu* m_menu = nullptr;
    int m_menuSource = -1;
    int m_dragTimer = 0;
};

class QDrag;

// What answers the copy question instead of its exec() (the box gives
// QMessageBox::Yes or No), and what runs a snapshot drag instead of
// QDrag::exec(Qt::CopyAction): a test's, which may send the drag and drop
// events itself. Empty ones restore the toolkit's. GUI thread only.
void setSnapQuestionRunner(ModalRunner runner);
void setSnapDragRunner(std::function<Qt::DropAction(QDrag*)> runner);
