#pragma once
// The small tip windows that the image push button and the range slider label
// place, fill, show and hide themselves. The owner deletes them. GUI thread.

#include <QLabel>

// A label styled like the toolkit's own tool-tip window: a frameless window
// on top of the others, a plain one-pixel box and one pixel of margin, sized
// to its text. With no parent it is a window of its own; the owner chooses the
// screen.
class MyTipLabel : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY(MyTipLabel)
public:
    MyTipLabel(QWidget* parent, const QString& text);
    ~MyTipLabel() override;
};

// The same tip window for the range slider label.
class TipLabel : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY(TipLabel)
public:
    TipLabel(QWidget* parent, const QString& text);
    ~TipLabel() override;
};

// A Windows COLORREF (red in the lowest byte, then green and blue; the highest
// byte ignored) as an opaque QRgb.
[[nodiscard]] QRgb colorRefToRgb(quint32 colorRef);
