#pragma once
// Graphs as the editor gets them: from a .ui form, built by the graph
// catalogue, with a small host that speaks to them by signature text as an
// editor window does and records what they report.

#include "CatalogueForms.h"
#include "KXSignalTypes.h"

#include <QImage>
#include <QList>
#include <QPolygon>
#include <QObject>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <memory>

class CustomGraph;

// A top-level form of 700 x 400 whose children are body's widget elements
// (formElement).
std::unique_ptr<QWidget> loadGraphForm(const QByteArray& body);
QByteArray stringProperty(const char* name, const QString& value);

// A description list as the window sends it: type, range ends, default,
// step, current value, display text, two texts, flag word, extra flag word.
QStringList describe(int type, const QString& low, const QString& high, const QString& value, DWORD exFlags = 0);
// A value-string list: address, value, display text, flag word, extra flags.
QStringList valueOf(const QString& address, const QString& value, DWORD exFlags = 0);

// The addresses of an equaliser of `bands` bands at device 3, element 10:
// band b's parameter k is "_10_<b>_0_<k>_".
QString peqRelative(int band, int parameter);
QString peqNamedAddress();
QString peqAddressList(int bands);

// The first frequency point at or above 1 kHz.
inline constexpr int k1kHzPoint = 356;

struct PeqBand {
    int q = 40;             // Q index
    float frequency = 1000; // Hz
    int gain = 0;           // hundredths of a dB
    int off = 0;
    int type = 0;
};
// Describes and fills every parameter of an equaliser graph set up with
// peqNamedAddress() and peqAddressList(bands.size()).
void describePeq(CustomGraph* graph, const QList<PeqBand>& bands, DWORD exFlags = 0);

// A way of a crossover graph (level or phase) at device 3, element 20: way
// w's crossover parameter k is "_20_<w>_0_<k>_". Bands beyond the given ones
// are off.
struct XoverWay {
    int gain = 0; // hundredths of a dB
    int mute = 0;
    int polarity = 0; // phase graph only
    int highPassType = 0;
    float highPassFrequency = 20; // Hz
    int highPassShape = 0;
    int lowPassType = 0;
    float lowPassFrequency = 20000;
    int lowPassShape = 0;
    QList<PeqBand> bands;
    int eqOn = 0;
    int delayOn = 0;    // phase graph only
    unsigned delay = 0; // microseconds
};
// A way of that gain and nothing else.
XoverWay gainWay(int gain);
QString xoverNamedAddress();
// The crossover block of `ways` ways, the named address's entry left out.
QString xoverAddressList(int ways, bool phase);
// Describes and fills every parameter of a crossover graph set up with
// xoverNamedAddress() and xoverAddressList(ways.size(), phase), the
// equaliser (and delay) addresses it generated included.
void describeXover(CustomGraph* graph, const QList<XoverWay>& ways, bool phase);

// A shown form with one crossover graph named "xover" of the key's class
// (KXELevelGraph or KXEPhaseGraph) on xoverNamedAddress() and the crossover
// block of `ways`, described with them; `properties` go into the element.
std::unique_ptr<QWidget> xoverForm(const char* key, const QList<XoverWay>& ways, const QByteArray& properties = {});

// The row where the level graph draws a level (tenths of a dB) and the
// phase graph a phase (tenths of a radian).
int levelRow(int tenths);
int phaseRow(float phase);
// Every point of a way's curve, one per frequency point, on one row.
bool flatAt(const QPolygon& curve, int row);

// The graph's picture as it paints now.
QImage picture(QWidget* graph);

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget);
    int paints = 0;
    // Delivers what is pending and answers how many paints arrived.
    int settle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Stands for a bound control of the same form: a class with a namedAddress
// property, which the equaliser's sibling scan looks for.
class SiblingControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)

public:
    explicit SiblingControl(QWidget* parent, const QString& address) : QWidget(parent), m_address(address) {}
    [[nodiscard]] QString namedAddress() const { return m_address; }
    void setNamedAddress(const QString& address) { m_address = address; }

private:
    QString m_address;
};

class GraphHost : public QObject {
    Q_OBJECT

public:
    struct Report {
        QString address;
        KXPRM_VAL value;
        int prmStatus;
        int fixedStatus;
    };
    QList<Report> reports;
    // When set, every report goes back to its graph as the parameter's new
    // value, as the window does once the document took it.
    bool echo = false;

    // Connects the host contract by signature text; false when a signal or
    // slot of it is missing.
    bool attach(QWidget* graph);

signals:
    void setCurrentRoleID(DWORD role);
    void updateParam(int status);
    void setOnlineList(QStringList stateList);
    void updateGraph();

public slots:
    void takeValue(QString namedAddress, KXPRM_VAL val, int prmStatus, int fixedStatus);
};
