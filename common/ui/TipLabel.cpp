#include "TipLabel.h"

namespace {

void setUpTipLabel(QLabel* label, const QString& text)
{
    label->setObjectName(QStringLiteral("toolTipTip"));
    label->setAttribute(Qt::WA_ShowWithoutActivating);
    label->setMargin(1);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    label->setAlignment(Qt::AlignTop);
    label->setIndent(0);
    label->ensurePolished();
    label->setText(text);
    label->adjustSize();
}

// Qt::ToolTip is the toolkit's own kind for such windows: frameless, on top,
// never taking the focus from the window under the pointer.
constexpr Qt::WindowFlags kTipFlags = Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

} // namespace

MyTipLabel::MyTipLabel(QWidget* parent, const QString& text) : QLabel(parent, kTipFlags)
{
    setUpTipLabel(this, text);
}

MyTipLabel::~MyTipLabel() = default;

TipLabel::TipLabel(QWidget* parent, const QString& text) : QLabel(parent, kTipFlags)
{
    setUpTipLabel(this, text);
}

TipLabel::~TipLabel() = default;

QRgb colorRefToRgb(quint32 colorRef)
{
    return qRgb(int(colorRef & 0xFFu), int((colorRef >> 8) & 0xFFu), int((colorRef >> 16) & 0xFFu));
}
