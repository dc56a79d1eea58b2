/*
 * Builds graph widgets from form text and feeds them parameter descriptions, so that tests can
 * compare curves, pictures and reports with known values. The address builders and the describe
 * functions walk bands, ways and parameters in the same order, because a description reaches its
 * parameter only by its position in the address list. The first parameter travels apart from the
 * others, through the named address, so list positions run one behind the overall count. The row
 * helpers repeat the drawing arithmetic in integers, and the host and paint counter observe what a
 * graph emits and how often it repaints.
 */
#include "GraphFixtures.h"

#include "CustomGraph.h"
#include "CustomRangeControl.h"
#include "FilterResponse.h"
#include "GraphCatalogue.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <cmath>

std::unique_ptr<QWidget> loadGraphForm(const QByteArray& body)
{
    return loadCatalogueForm(body, QSize(700, 400), &GraphCatalogue::create);
}

QByteArray stringProperty(const char* name, const QString& value)
{
    // Both places are filled in one arg() call, so a "%1" inside the value is not replaced again.
    // The value is not escaped and must already be valid XML text.
    return QStringLiteral("<property name=\"%1\"><string>%2</string></property>")
        .arg(QLatin1String(name), value)
        .toUtf8();
}

QStringList describe(int type, const QString& low, const QString& high, const QString& value, DWORD exFlags)
{
    // The one value serves as default, current value and display text, so a described parameter
    // starts out at its default.
    return {QString::number(type),
            low,
            high,
            value,
            QStringLiteral("1"),
            value,
            value,
            QString(),
            QString(),
            QStringLiteral("0"),
            QString::number(exFlags)};
}

QStringList valueOf(const QString& address, const QString& value, DWORD exFlags)
{
    return {address, value, value, QStringLiteral("0"), QString::number(exFlags)};
}

QString peqRelative(int band, int parameter)
{
    // Band 2, parameter 3 gives "_10_2_0_3_".
    return QStringLiteral("_10_%1_0_%2_").arg(band).arg(parameter);
}

QString peqNamedAddress()
{
    // Prefixing the device to the relative address gives "_3_10_0_0_0_", the first parameter of
    // the first band.
    return QStringLiteral("_3") + peqRelative(0, 0);
}

QString peqAddressList(int bands)
{
    QStringList list;
    for (int b = 0; b < bands; ++b) {
        for (int k = 0; k < 5; ++k) {
            // The first parameter of band 0 is left out because the named address already stands
            // for it; two bands therefore give 9 entries, not 10.
            if (b != 0 || k != 0)
                list.append(peqRelative(b, k));
        }
    }
    return list.join(QLatin1Char(','));
}

// Bands must be as many as the graph's address list was built for, since each description is
// addressed by its position there.
void describePeq(CustomGraph* graph, const QList<PeqBand>& bands, DWORD exFlags)
{
    graph->updateParam(0);
    for (int b = 0; b < bands.size(); ++b) {
        const PeqBand& band = bands.at(b);
        // The order here is the parameter number k in the address: 0 is Q, 1 frequency, 2 gain, 3
        // off, 4 type.
        const QStringList infos[5] = {
            describe(KXPrmType::UInt16, "0", "112", QString::number(band.q), exFlags),
            describe(KXPrmType::Float, "20", "20000", QString::number(band.frequency), exFlags),
            describe(KXPrmType::Int16, "-1800", "1800", QString::number(band.gain), exFlags),
            describe(KXPrmType::UInt8, "0", "1", QString::number(band.off), exFlags),
            describe(KXPrmType::UInt8, "0", "15", QString::number(band.type), exFlags),
        };
        for (int k = 0; k < 5; ++k) {
            // Band 1's gain has index 5 * 1 + 2 = 7 and so goes to list entry 6; index 0 has no
            // list entry and takes setPrmInfo().
            const int index = 5 * b + k;
            if (index == 0)
                graph->setPrmInfo(infos[k]);
            else
                graph->setPrmInfoList(QStringList{QString::number(index - 1)} + infos[k]);
        }
    }
    graph->updateParam(1);
}

namespace {

QString xoverRelative(int way, int parameter)
{
    return QStringLiteral("_20_%1_0_%2_").arg(way).arg(parameter);
}

// The crossover parameters a way has: the last way of several has no
// low-pass and no ninth parameter, a single way no ninth parameter.
int xoverCount(int ways, int way, bool phase)
{
    // With two ways the level graph has 9 + 5 = 14 parameters and the phase graph, which adds
    // polarity, 10 + 6 = 16. A single way has 8 or 9.
    const int first = phase ? 6 : 5;
    if (ways > 1 && way == ways - 1)
        return first;
    return ways == 1 ? first + 3 : first + 4;
}

} // namespace

XoverWay gainWay(int gain)
{
    XoverWay way;
    way.gain = gain;
    return way;
}

QString xoverNamedAddress()
{
    return QStringLiteral("_3") + xoverRelative(0, 0);
}

QString xoverAddressList(int ways, bool phase)
{
    QStringList list;
    for (int w = 0; w < ways; ++w) {
        for (int k = 0; k < xoverCount(ways, w, phase); ++k) {
            // Dropping the named address's entry leaves 13 addresses for two ways of a level graph
            // and 15 for a phase graph.
            if (w != 0 || k != 0)
                list.append(xoverRelative(w, k));
        }
    }
    return list.join(QLatin1Char(','));
}

// The descriptions are first gathered in one flat list: the crossover block of each way, then six
// bands and a switch per way, then the phase graph's delays. This must match the graph's address
// order, because one entry too many or too few shifts all that follow onto wrong parameters.
void describeXover(CustomGraph* graph, const QList<XoverWay>& ways, bool phase)
{
    const int n = int(ways.size());
    QList<QStringList> infos;
    // Generic, so that int, float and unsigned fields each reach their own QString::number()
    // overload.
    const auto number = [](auto v) { return QString::number(v); };
    for (int w = 0; w < n; ++w) {
        const XoverWay& way = ways.at(w);
        infos << describe(KXPrmType::Int16, "-8000", "2000", number(way.gain))
              << describe(KXPrmType::UInt8, "0", "1", number(way.mute));
        if (phase)
            infos << describe(KXPrmType::UInt8, "0", "1", number(way.polarity));
        infos << describe(KXPrmType::UInt8, "0", "255", number(way.highPassType))
              << describe(KXPrmType::Float, "20", "20000", number(way.highPassFrequency))
              << describe(KXPrmType::Int8, "-6", "6", number(way.highPassShape));
        // This condition and the one for the ninth parameter below must stay in step with
        // xoverCount(), which decides how many addresses the same way gets.
        if (n == 1 || w < n - 1) {
            infos << describe(KXPrmType::UInt8, "0", "255", number(way.lowPassType))
                  << describe(KXPrmType::Float, "20", "20000", number(way.lowPassFrequency))
                  << describe(KXPrmType::Int8, "-6", "6", number(way.lowPassShape));
        }
        if (n > 1 && w < n - 1)
            infos << describe(KXPrmType::Float, "20", "20000", "1000");
    }
    for (const XoverWay& way : ways) {
        for (int b = 0; b < 6; ++b) {
            // The filler band sets off to 1 explicitly, as a default PeqBand is switched on. Bands
            // past the sixth are ignored.
            const PeqBand band = b < way.bands.size() ? way.bands.at(b) : PeqBand{40, 1000, 0, 1, 0};
            infos << describe(KXPrmType::UInt16, "0", "112", number(band.q))
                  << describe(KXPrmType::Float, "20", "20000", number(band.frequency))
                  << describe(KXPrmType::Int16, "-1800", "1800", number(band.gain))
                  << describe(KXPrmType::UInt8, "0", "1", number(band.off))
                  << describe(KXPrmType::UInt8, "0", "15", number(band.type));
        }
        infos << describe(KXPrmType::UInt8, "0", "1", number(way.eqOn));
    }
    // The delays follow the equalisers of all ways rather than sitting beside their own way.
    if (phase) {
        for (const XoverWay& way : ways) {
            infos << describe(KXPrmType::UInt8, "0", "1", number(way.delayOn))
                  << describe(KXPrmType::UInt32, "0", "1000000", number(way.delay));
        }
    }
    graph->updateParam(0);
    for (int i = 0; i < infos.size(); ++i) {
        if (i == 0)
            graph->setPrmInfo(infos.at(i));
        else
            graph->setPrmInfoList(QStringList{QString::number(i - 1)} + infos.at(i));
    }
    graph->updateParam(1);
}

std::unique_ptr<QWidget> xoverForm(const char* key, const QList<XoverWay>& ways, const QByteArray& properties)
{
    // The key decides both the height and whether polarity and delay are described; a key other
    // than KXEPhaseGraph is treated as a level graph.
    const bool phase = qstrcmp(key, "KXEPhaseGraph") == 0;
    const QRect geometry(0, 0, 670, phase ? 102 : 146);
    std::unique_ptr<QWidget> form = loadGraphForm(
        formElement(key, "xover", geometry,
                    stringProperty("namedAddress", xoverNamedAddress())
                        + stringProperty("namedAddressList", xoverAddressList(int(ways.size()), phase)) + properties));
    // Null when the form did not load or holds no such graph, so callers must check the result
    // before using it.
    auto* graph = form ? form->findChild<CustomGraph*>("xover") : nullptr;
    if (!graph)
        return nullptr;
    form->show();
    describeXover(graph, ways, phase);
    return form;
}

int levelRow(int tenths)
{
    // 132 rows span 600 tenths, from +20 dB at row 5 to -40 dB at row 137. The division truncates:
    // +12 dB gives 80 * 132 / 600 = 17, hence row 22.
    return 5 + (200 - tenths) * 132 / 600;
}

int phaseRow(float phase)
{
    // Cut twice: first the distance from the half turn to a whole unit, then the row. A phase of
    // exactly kHalfTurn lands on row 3, the top.
    return int(std::trunc(3 + std::trunc(FilterResponse::kHalfTurn - phase) * 88 / FilterResponse::kFullTurn));
}

bool flatAt(const QPolygon& curve, int row)
{
    // Without the size check an empty curve would pass, since all_of() is true for no points.
    if (curve.size() != FilterResponse::kPointCount)
        return false;
    return std::all_of(curve.begin(), curve.end(), [row](const QPoint& p) { return p.y() == row; });
}

QImage picture(QWidget* graph)
{
    // One fixed pixel format keeps comparisons about colours, not about the format grab() happens
    // to return.
    return graph->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

PaintCounter::PaintCounter(QWidget* widget) : QObject(widget)
{
    widget->installEventFilter(this);
}

int PaintCounter::settle()
{
    // The first round may itself post a repaint, which the second delivers. The count is never
    // reset, so compare it with an earlier reading.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return paints;
}

bool PaintCounter::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Paint)
        ++paints;
    // Answering false lets the widget still handle the event; true would swallow its painting.
    return false;
}

bool GraphHost::attach(QWidget* graph)
{
    // Signature text is matched at run time, so a mismatch shows only in the result. Putting "&&
    // ok" last makes the later connections be tried even after one failed.
    bool ok = bool(connect(graph, SIGNAL(valueChanged(QString, KXPRM_VAL, int, int)), this,
                           SLOT(takeValue(QString, KXPRM_VAL, int, int))));
    ok = connect(this, SIGNAL(setCurrentRoleID(DWORD)), graph, SLOT(setCurrentRoleID(DWORD))) && ok;
    ok = connect(this, SIGNAL(updateParam(int)), graph, SLOT(updateParam(int))) && ok;
    ok = connect(this, SIGNAL(setOnlineList(QStringList)), graph, SLOT(setOnlineList(QStringList))) && ok;
    // Only the equaliser graphs have it.
    if (graph->metaObject()->indexOfSlot("updateGraph()") >= 0)
        ok = connect(this, SIGNAL(updateGraph()), graph, SLOT(updateGraph())) && ok;
    return ok;
}

void GraphHost::takeValue(QString namedAddress, KXPRM_VAL val, int prmStatus, int fixedStatus)
{
    // Recorded before the echo, so a report set off by the echoed value comes after this one.
    reports.append({namedAddress, val, prmStatus, fixedStatus});
    if (echo) {
        // sender() is null unless a signal called this slot, and then nothing is echoed.
        if (auto* graph = qobject_cast<QWidget*>(sender()))
            graph->setProperty("valueString", valueOf(namedAddress, CustomRangeControl::prmValToStr(val)));
    }
}
