// Draws the background pictures of the graph plug-in into the folder given as
// the only argument. Run once when a picture changes, then commit the PNG
// files it wrote:
//
//   g++ -std=c++17 -fPIC data/images/draw_graph_images.cpp
//       $(pkg-config --cflags --libs Qt6Gui) -o /some/where/draw_graph_images
//   QT_QPA_PLATFORM=offscreen /some/where/draw_graph_images data/images
//
// Each picture is a dark plotting area with its scale's grid and labels; the
// graph rectangle of each graph class lies exactly on the area, so the curves
// the graphs draw meet the grid lines. 32-bit pictures without alpha.

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>

namespace {

const QColor kBackground(28, 32, 40);
const QColor kArea(12, 16, 24);
const QColor kGrid(44, 52, 68);
const QColor kAxis(70, 82, 104);
const QColor kLabel(160, 168, 182);

QFont labelFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(7);
    return f;
}

QImage canvas(int width, int height, const QRect& area)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kBackground);
    QPainter p(&image);
    p.fillRect(area, kArea);
    return image;
}

void label(QPainter& p, const QRect& box, const QString& text, Qt::Alignment align)
{
    p.setPen(kLabel);
    p.setFont(labelFont());
    p.drawText(box, int(align) | Qt::TextDontClip, text);
}

// The dynamics graph: input and output from -80 to +18 dB, rect (18, 3) to
// (126, 111); a level maps as the graph maps it (half up).
QImage dynamicsBase()
{
    const QRect area(QPoint(18, 3), QPoint(126, 111));
    QImage image = canvas(131, 122, area);
    QPainter p(&image);
    const auto px = [&](int db) { return area.left() + ((db + 80) * 108 + 49) / 98; };
    const auto py = [&](int db) { return area.top() + ((18 - db) * 108 + 49) / 98; };
    for (int db : {18, 0, -20, -40, -60}) {
        p.setPen(db == 0 ? kAxis : kGrid);
        p.drawLine(px(db), area.top(), px(db), area.bottom());
        p.drawLine(area.left(), py(db), area.right(), py(db));
        const QString text = db > 0 ? QStringLiteral("+%1").arg(db) : QString::number(db);
        label(p, QRect(0, py(db) - 4, 16, 8), text, Qt::AlignRight | Qt::AlignVCenter);
        label(p, QRect(px(db) - 10, 113, 20, 8), text, Qt::AlignHCenter | Qt::AlignTop);
    }
    p.setPen(kGrid);
    p.drawLine(area.topLeft(), area.bottomRight() - QPoint(0, 0));
    return image;
}

// A frequency axis of 20 Hz to 20 kHz across [left, right], logarithmic.
int frequencyX(int left, int right, double hertz)
{
    return left + int(std::lround((right - left) * std::log10(hertz / 20.0) / 3.0));
}

void frequencyGrid(QPainter& p, const QRect& area)
{
    for (double decade : {10.0, 100.0, 1000.0}) {
        for (int m = 2; m <= 20; ++m) {
            const double hertz = decade * m;
            if (hertz < 20 || hertz > 20000 || (m > 10 && m % 10 != 0))
                continue;
            const int x = frequencyX(area.left(), area.right(), hertz);
            p.setPen(kGrid);
            p.drawLine(x, area.top(), x, area.bottom());
        }
    }
    const struct {
        double hertz;
        const char* text;
    } marks[] = {{20, "20"},   {50, "50"},   {100, "100"}, {200, "200"},   {500, "500"},
                 {1000, "1k"}, {2000, "2k"}, {5000, "5k"}, {10000, "10k"}, {20000, "20k"}};
    for (const auto& mark : marks) {
        const int x = frequencyX(area.left(), area.right(), mark.hertz);
        p.setPen(kAxis);
        p.drawLine(x, area.top(), x, area.bottom());
        label(p, QRect(x - 12, area.bottom() + 2, 24, 8), QString::fromLatin1(mark.text),
              Qt::AlignHCenter | Qt::AlignTop);
    }
}

// A level or phase scale: lines at the given fractions of the half height
// above and below the middle, as the graphs compute their middle.
void levelGrid(QPainter& p, const QRect& area, const QStringList& texts)
{
    const int h = area.bottom() - area.top();
    const int mid = area.top() + h / 2;
    const int steps = int(texts.size()) / 2;
    for (int i = 0; i < texts.size(); ++i) {
        const int level = steps - i;
        const int y = mid - level * h / (2 * steps);
        p.setPen(level == 0 ? kAxis : kGrid);
        p.drawLine(area.left(), y, area.right(), y);
        label(p, QRect(0, y - 4, area.left() - 2, 8), texts.at(i), Qt::AlignRight | Qt::AlignVCenter);
    }
}

// The equaliser graphs: the frequency axis across the area, a level or
// phase scale up the left.
QImage equaliserBase(int width, const QRect& area, const QStringList& scale)
{
    QImage image = canvas(width, 102, area);
    QPainter p(&image);
    frequencyGrid(p, area);
    levelGrid(p, area, scale);
    return image;
}

// The crossover graphs: the frequency axis across the area, +20 dB at the
// top to -40 dB at the bottom in 10 dB steps, each level where the graphs
// draw it.
QImage crossoverBase()
{
    const QRect area(QPoint(19, 5), QPoint(646, 137));
    QImage image = canvas(664, 146, area);
    QPainter p(&image);
    frequencyGrid(p, area);
    const int h = area.bottom() - area.top();
    for (int db = 20; db >= -40; db -= 10) {
        const int y = area.top() + (200 - 10 * db) * h / 600;
        p.setPen(db == 0 ? kAxis : kGrid);
        p.drawLine(area.left(), y, area.right(), y);
        const QString text = db > 0 ? QStringLiteral("+%1").arg(db) : QString::number(db);
        label(p, QRect(0, y - 4, area.left() - 2, 8), text, Qt::AlignRight | Qt::AlignVCenter);
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_graph_images <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const struct {
        const char* file;
        QImage image;
    } pictures[] = {{"DynamicsGraphBase.png", dynamicsBase()},
                    {"PEQGraphBase.png",
                     equaliserBase(664, QRect(QPoint(19, 3), QPoint(646, 91)), {"20", "10", "0", "-10", "-20"})},
                    {"CrossoverGraphBase.png", crossoverBase()},
                    {"PhaseGraphBase.png",
                     equaliserBase(670, QRect(QPoint(21, 3), QPoint(648, 91)), {"+180", "+90", "0", "-90", "-180"})}};
    for (const auto& picture : pictures) {
        const QString path = out.filePath(QString::fromLatin1(picture.file));
        if (!picture.image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
