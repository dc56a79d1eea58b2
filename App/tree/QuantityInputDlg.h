#pragma once
// The Add Range dialog: a start ID and a number of devices, checked against
// the IDs still free for one device model; on OK the block of IDs goes back in
// ascending order. An entry outside a box's range is refused, and the line
// under the boxes says what the range is; an OK that would take a value the
// user did not see is refused with the same reason. Its layout is the form
// QuantityInputDlg.ui. GUI thread.

#include "FormDialog.h"
#include "ui_QuantityInputDlg.h"

#include <QDialog>
#include <QList>

class HexSpinBox;
class QAbstractSpinBox;

class CQuantityInputDlg : public FormDialog<Ui::CQuantityInputDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(CQuantityInputDlg)
public:
    explicit CQuantityInputDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                               Qt::WindowFlags flags = Qt::WindowFlags());
    ~CQuantityInputDlg() override;

    // range "<first ID>/<last ID>" in decimal; freeIds the IDs of the model
    // still free. hex: the start is entered in hexadecimal. Always true.
    bool setRange(unsigned maxCount, const QString& range, const QList<ulong>& freeIds, int start, bool hex);
    // The block of the last successful OK.
    [[nodiscard]] QList<ulong> selectedIds() const { return m_result; }
    // The hexadecimal start box; null unless setRange asked for hex.
    [[nodiscard]] HexSpinBox* hexStartBox() const { return m_hexStartBox; }

public slots:
    // The number of devices may not run past the last ID.
    void startValueChanged();
    // Refuses, keeping the dialog open, a block with an ID that is not free.
    void accept() override;

private:
    [[nodiscard]] int startValue() const;
    // Shows the reason of what the user typed into `box` that it refuses
    // or will not keep; clears it once the box takes the entry.
    void watchEntry(QAbstractSpinBox* box);
    void noteEntry(QAbstractSpinBox* box);
    // The box's range in the dialog's words; computed, since the range is
    // the model's and the IDs may be shown in hexadecimal.
    [[nodiscard]] QString rangeReason(const QAbstractSpinBox* box) const;
    [[nodiscard]] QString idText(int id) const;

    HexSpinBox* m_hexStartBox = nullptr;
    unsigned m_maxCount = 0;
    int m_lastId = 0;
    int m_firstId = 0;
    QList<ulong> m_result;
    QList<ulong> m_allowedIds;
    // The box holding a text it will not take: leaving it puts its value
    // back, so an OK right then would take what the user did not see.
    QAbstractSpinBox* m_unsettled = nullptr;
};
