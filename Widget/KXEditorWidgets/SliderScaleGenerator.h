#pragma once
// The printed scales of faders and drawn meters: labels of the pixel font at
// pixel positions along the scale, rendered once and kept in the toolkit's
// pixmap cache under a key that encodes every input, so that equal scales of
// different widgets share one pixmap and unequal ones never do. The caller
// makes a generator on the stack, asks it for pixmap() and keeps its key.

#include "BitmapText.h"

#include <QColor>
#include <QMap>
#include <QSize>

// The colour the pixel font draws in; any other label colour replaces it.
inline const QColor kDefaultScaleLabelColor(198, 198, 198);

class KXESliderScaleGenerator : public ImageSource {
public:
    // direction 0 a vertical scale, other horizontal; of size only the length
    // along the fader counts. Fewer than two labels are logged and replaced
    // by "0" and "1" at 0 and 1.
    KXESliderScaleGenerator(int direction, const QSize& size, const QMap<int, QString>& labels, const QColor& colour);

    [[nodiscard]] QString cacheKey() const override;
    bool buildPixmap(QPixmap& pixmap) override;

    // A middle label without its trailing zero decimals; a blank when both
    // ends are blank; ":1" added when both ends are ratios.
    [[nodiscard]] static QString shortenMidLabel(const QString& first, const QString& last, QString text);

protected:
    // The rendered labels by their offset along the scale, and the scale's
    // size.
    struct RenderedLabels {
        QMap<int, QPixmap> rendered;
        QSize size;
    };
    [[nodiscard]] virtual RenderedLabels measure() const;
    // Every label and its position, "@"-joined, for the keys.
    [[nodiscard]] QString labelKey() const;

    int m_direction;
    QSize m_size;
    QMap<int, QString> m_labels;
    QColor m_colour;
};

// The vertical scale of a drawn meter: labels as they are, top-aligned at
// their positions, right-aligned (scale position 0) or left-aligned.
class KXEMeterScaleGenerator : public KXESliderScaleGenerator {
public:
    KXEMeterScaleGenerator(int height, int scalePosition, const QMap<int, QString>& labels);

    [[nodiscard]] QString cacheKey() const override;
    bool buildPixmap(QPixmap& pixmap) override;

protected:
    [[nodiscard]] RenderedLabels measure() const override;

private:
    int m_scalePosition;
};

// A threshold marker of the drawn meters: size, the text and a 5 x 5 arrow
// on one side (0 left, other right) over the background colour.
[[nodiscard]] QPixmap makeTextPixmap(const QSize& size, const QString& text, int arrowSide, const QColor& background);
