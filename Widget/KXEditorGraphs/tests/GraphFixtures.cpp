#include "GraphFixtures.h"

#include "CustomGraph.h"
#include "CustomRangeControl.h"
#include "GraphCatalogue.h"

#include <QCoreApplication>
#include <QEvent>

std::unique_ptr<QWidget> loadGraphForm(const QByteArray& body)
{
    return loadCatalogueForm(body, QSize(700, 400), &GraphCatalogue::create);
}

QByteArray stringProperty(const char* name, const QString& value)
{
    return QStringLiteral("<property name=\"%1\"><string>%2</string></property>")
        .arg(QLatin1String(name), value)
        .toUtf8();
}

QStringList describe(int type, const QString& low, const QString& high, const QString& value, DWORD exFlags)
{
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
    return QStringLiteral("_10_%1_0_%2_").arg(band).arg(parameter);
}

QString peqNamedAddress()
{
    return QStringLiteral("_3") + peqRelative(0, 0);
}

QString peqAddressList(int bands)
{
    QStringList list;
    for (int b = 0; b < bands; ++b) {
        for (int k = 0; k < 5; ++k) {
            if (b != 0 || k != 0)
                list.append(peqRelative(b, k));
        }
    }
    return list.join(QLatin1Char(','));
}

void describePeq(CustomGraph* graph, const QList<PeqBand>& bands, DWORD exFlags)
{
    graph->updateParam(0);
    for (int b = 0; b < bands.size(); ++b) {
        const PeqBand& band = bands.at(b);
        const QStringList infos[5] = {
            describe(KXPrmType::UInt16, "0", "112", QString::number(band.q), exFlags),
            describe(KXPrmType::Float, "20", "20000", QString::number(band.frequency), exFlags),
            describe(KXPrmType::Int16, "-1800", "1800", QString::number(band.gain), exFlags),
            describe(KXPrmType::UInt8, "0", "1", QString::number(band.off), exFlags),
            describe(KXPrmType::UInt8, "0", "15", QString::number(band.type), exFlags),
        };
        for (int k = 0; k < 5; ++k) {
            const int index = 5 * b + k;
            if (index == 0)
                graph->setPrmInfo(infos[k]);
            else
                graph->setPrmInfoList(QStringList{QString::number(index - 1)} + infos[k]);
        }
    }
    graph->updateParam(1);
}

PaintCounter::PaintCounter(QWidget* widget) : QObject(widget)
{
    widget->installEventFilter(this);
}

int PaintCounter::settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return paints;
}

bool PaintCounter::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Paint)
        ++paints;
    return false;
}

bool GraphHost::attach(QWidget* graph)
{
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
    reports.append({namedAddress, val, prmStatus, fixedStatus});
    if (echo) {
        if (auto* graph = qobject_cast<QWidget*>(sender()))
            graph->setProperty("valueString", valueOf(namedAddress, CustomRangeControl::prmValToStr(val)));
    }
}
