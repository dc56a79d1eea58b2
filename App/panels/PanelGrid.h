#pragma once
// The system view creator's field of 8 x 8 cells, of which the first columns
// x rows are active, and its cells. A cell takes a device by a drop of the
// device drag, shows the template picture its owner supplies (or the name in
// red without one) with the name, passes the device on by a further drag and
// forgets it through its "Delete" menu. Every change of a cell's content is
// announced once through requestUpdateDevList; pictures are asked for through
// getImage, which the owner answers before the signal returns. GUI thread.

#include "PanelDev.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QWidget>

#include <memory>

class QMenu;

// text shortened with "..." to be narrower than width in the metrics' font;
// unshortened when it fits already or no prefix fits.
QString shortenedText(const QFontMetrics& metrics, const QString& text, int width);

class KXDevBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int cellSize = 70;

    explicit KXDevBox(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXDevBox() override;

    void setCell(int column, int row);
    [[nodiscard]] int column() const { return m_column; }
    [[nodiscard]] int row() const { return m_row; }
    [[nodiscard]] const QString& label() const { return m_label; }
    // The cell's device; null while the cell is empty.
    [[nodiscard]] const PANEL_DEV* device() const { return m_device.get(); }
    [[nodiscard]] const QImage& picture() const { return m_picture; }
    [[nodiscard]] bool dragOver() const { return m_dragOver; }

    void clear();
    void requestImage();

public slots:
    // 0 clears the cell.
    void activateMenu(int id);

signals:
    void requestUpdateDevList();
    // Answered synchronously: fills picture with the model's template picture.
    void getImage(const QString& model, QImage& picture);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setLabel(const QString& label);

    int m_column = 0;
    int m_row = 0;
    QString m_label;
    std::unique_ptr<PANEL_DEV> m_device;
    bool m_dragOver = false;
    bool m_pressed = false;
    QImage m_picture;
    QMenu* m_menu = nullptr;
};

class KXPanelGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int gridSize = 8;
    static constexpr int cellSpacing = 5;

    explicit KXPanelGrid(QWidget* parent = nullptr, const char* name = nullptr);

    [[nodiscard]] int columns() const { return m_columns; }
    [[nodiscard]] int rows() const { return m_rows; }
    // The cell of column and row (0-based); null outside the field.
    [[nodiscard]] KXDevBox* cell(int column, int row) const;
    // A copy of the record of every cell that holds one, under "<row>/<column>".
    [[nodiscard]] QMap<QString, PANEL_DEV> cells() const;
    [[nodiscard]] bool hasDevice() const;

public slots:
    // Ignored for the current value and outside 1 to 8.
    void setColumn(int columns);
    void setRow(int rows);
    // Every full cell fetches its picture again and repaints.
    void updateBox();

signals:
    void requestUpdateDevList();
    void getImage(const QString& model, QImage& picture);

private:
    void applyActiveArea();

    int m_columns = 4;
    int m_rows = 4;
    QList<KXDevBox*> m_boxes;
};
