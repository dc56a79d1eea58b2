/*
 * Turns the crossover and equaliser settings of up to kMaxWays ways into one level curve per way.
 * setAddressList() derives the number of ways from the length of the list and appends equaliser
 * addresses where they are absent. The controls are then read strictly by position, and
 * calcLinePoints() adds filters, gain and active bands and maps the sum to pixels. Filter and band
 * results sit in member arrays that the next way or band overwrites, so the order of calls within
 * a way matters. Stored levels are in tenths of a dB and frequencies in tenths of a hertz.
 */
#include "LevelGraph.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kColumns = 13;
constexpr int kSections = 4;
constexpr float kFirstOrder = -1;

// Section Q of the Butterworth, Linkwitz-Riley and variable-Q filters by
// order, section and Q column; -1 a first-order section, 0 no more sections.
// Column 3 is Butterworth, 0 Linkwitz-Riley, 6 + Q shape the variable Q.
constexpr float kSectionQ[7][kSections][kColumns] = {
    {},
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{0.5f, 0.561231f, 0.6299605f, 0.7071068f, 0.7937005f, 0.8908987f, 1.0f, 1.122462f, 1.259921f, 1.4142136f,
      1.5874011f, 1.7817974f, 2.0f}},
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
     {0.7071068f, 0.7937005f, 0.8908987f, 1.0f, 1.122462f, 1.259921f, 1.4142136f, 1.5874011f, 1.7817974f, 2.0f,
      2.2449241f, 2.5198421f, 2.8284271f}},
    {{0.7071068f, 0.5863712f, 0.5575712f, 0.5411961f, 0.5305018f, 0.523043f, 0.5176381f, 0.5136239f, 0.5105919f,
      0.5082742f, 0.5064868f, 0.5050994f, 0.5040172f},
     {0.7071068f, 0.9571258f, 1.1298298f, 1.306563f, 1.4961317f, 1.7032992f, 1.9318517f, 2.1853775f, 2.4675697f,
      2.7823834f, 3.134141f, 3.5276172f, 3.9681188f}},
    {{0.5f, 0.5062389f, 0.5121182f, 0.5176381f, 0.522802f, 0.527616f, 0.5320889f, 0.5362314f, 0.5400561f, 0.5435772f,
      0.54681f, 0.5497703f, 0.5524746f},
     {1.0f, 0.7944302f, 0.7402473f, 0.7071068f, 0.6838389f, 0.6663663f, 0.6527036f, 0.6417266f, 0.6327342f, 0.6252596f,
      0.6189762f, 0.6136468f, 0.6090937f},
     {1.0f, 1.3955018f, 1.6617525f, 1.9318517f, 2.2200647f, 2.5339459f, 2.8793852f, 3.2618909f, 3.6870851f, 4.1609583f,
      4.6900369f, 5.2815158f, 5.9433809f}},
    {{0.5411961f, 0.519496f, 0.5134289f, 0.5097956f, 0.5073458f, 0.5055996f, 0.5043145f, 0.503349f, 0.5026134f,
      0.5020474f, 0.5016087f, 0.5012668f, 0.5009993f},
     {0.5411961f, 0.5730876f, 0.5887357f, 0.6013449f, 0.6121746f, 0.6217184f, 0.6302362f, 0.6378897f, 0.6447914f,
      0.6510268f, 0.6566643f, 0.6617617f, 0.6663693f},
     {1.306563f, 1.023179f, 0.9470653f, 0.8999762f, 0.8665857f, 0.841286f, 0.8213398f, 0.8051924f, 0.7918714f,
      0.780727f, 0.7713025f, 0.7632648f, 0.7563631f},
     {1.306563f, 1.8424124f, 2.2005573f, 2.5629154f, 2.9489388f, 3.3688695f, 3.8306488f, 4.3416746f, 4.9094786f,
      5.5420734f, 6.2481795f, 7.0374046f, 7.9204082f}},
};

// A Bessel section: the corner's factor for a low-pass and for a high-pass,
// and its Q.
struct BesselSection {
    // The two factors are reciprocals: 1 / 1.2742 is 0.7848. A low-pass corner therefore moves up
    // by as much as a high-pass corner moves down.
    float lowPass;
    float highPass;
    // Uses the same markers as kSectionQ: -1 for a first-order section, and 0, as in the unfilled
    // rows, for the end of the list.
    float q;
};

// Indexed by order, then section. Order 0 is left empty and so yields no section at all.
constexpr BesselSection kBessel[7][kSections] = {
    {},
    {{1, 1, -1}},
    {{1.2742f, 0.784806153f, 0.57735f}},
    {{1.32475f, 0.754859407f, -1}, {1.44993f, 0.689688468f, 0.69104f}},
    {{1.43241f, 0.69812414f, 0.52133f}, {1.60594f, 0.62268827f, 0.80554f}},
    {{1.60653f, 0.622459587f, 0.51032f}, {1.69186f, 0.591065455f, 0.6112f}, {1.90782f, 0.524158464f, 1.0233f}},
    {{1.78143f, 0.561346783f, 0.50599f},
     {1.83514f, 0.544917554f, 0.55961f},
     {1.95645f, 0.511129853f, 0.71085f},
     {2.19237f, 0.456127387f, 1.2257f}},
};

// The crossover types: family, order, Q column (-1: 6 + the Q shape).
struct CrossoverType {
    // 0 selects kSectionQ and 1 selects kBessel. The Bessel table has no Q columns, yet qColumn
    // must still be in range because areaResponse() checks it for both.
    quint8 family;
    quint8 order;
    int qColumn;
};

constexpr int kVariable = -1;
// Indexed by the type value of a crossover control, so the order of the rows is fixed by those
// values. Type 0 has order 0 and passes everything flat.
constexpr CrossoverType kTypes[20] = {
    {0, 0, 3}, {0, 1, 3}, {0, 2, kVariable}, {0, 2, 3}, {1, 2, 3}, {0, 2, 0}, {0, 3, kVariable},
    {0, 3, 3}, {1, 3, 3}, {0, 4, kVariable}, {0, 4, 3}, {1, 4, 3}, {0, 4, 0}, {0, 5, kVariable},
    {0, 5, 3}, {1, 5, 3}, {0, 6, kVariable}, {0, 6, 3}, {1, 6, 3}, {0, 6, 0},
};

constexpr int kTopLevel = 200;       // +20 dB in tenths
constexpr int kBottomLevel = -410;   // -41 dB: just below the bottom edge
constexpr int kLevelGraphSpan = 600; // +20 to -40 dB

constexpr float kFilterQ = 0.7f;

qint16 toTenths(float decibels)
{
    // Truncates toward zero, so -3.05 dB becomes -30. The limit comes before the cast because
    // converting a float outside the range of the integer type is undefined; minus infinity
    // becomes -32768.
    const float tenths = std::trunc(decibels * 10);
    return qint16(std::clamp(tenths, -32768.0f, 32767.0f));
}

} // namespace

KXELevelGraph::KXELevelGraph(QWidget* parent, const char* name) : KXECrossoverMuteGraph(parent, name) {}

KXELevelGraph::~KXELevelGraph() = default;

// ---- addresses -----------------------------------------------------------------------------------------------

int KXELevelGraph::waysOfSize(int size, const int* plain, const int* full, bool& withEq)
{
    for (int w = 0; w < kMaxWays; ++w) {
        // The number of ways is known only from the count of addresses, so no size may occur twice
        // in the two tables. withEq is written only on a match; the caller must set it beforehand.
        if (size == plain[w] || size == full[w]) {
            withEq = size == full[w];
            return w + 1;
        }
    }
    return 0;
}

int KXELevelGraph::calcWayNumberFromAddressListSize(int size, bool& withEq)
{
    // One way has 8 entries. With more ways, each has 9 except the last, which has 5 because it
    // lacks the low-pass: three ways give 9 + 9 + 5 = 23.
    static constexpr int kPlain[kMaxWays] = {8, 14, 23, 32, 41, 50};
    // Each way adds 31 entries, five for each band and one switch: 14 + 2 * 31 = 76.
    static constexpr int kWithEqualiser[kMaxWays] = {39, 76, 116, 156, 196, 236};
    return waysOfSize(size, kPlain, kWithEqualiser, withEq);
}

QStringList KXELevelGraph::equaliserAddresses(int ways)
{
    QStringList addresses;
    // Addresses run from the highest element down, while collectWays() fills its arrays from way 0
    // up. The first way drawn therefore reads the equaliser with the highest number. The five
    // parameters and the closing switch must stay in the order in which collectWays() reads them.
    for (int v = ways - 1; v >= 0; --v) {
        for (int b = 0; b < kBands; ++b) {
            const QString band = QStringLiteral("_%1_%2_%3_").arg(kEqualiserElement).arg(v).arg(b);
            for (int k = 0; k < kBandParameters; ++k)
                addresses.append(band + QStringLiteral("%1_").arg(k + 1));
        }
        addresses.append(QStringLiteral("_%1_%2_0_%3_").arg(kOutputElement).arg(v).arg(kEqualiserOnParameter));
    }
    return addresses;
}

QStringList KXELevelGraph::generatedAddresses(int ways) const
{
    return equaliserAddresses(ways);
}

void KXELevelGraph::setAddressList(const QString& list)
{
    // An empty list leaves the earlier addresses and number of ways in place.
    if (list.isEmpty())
        return;
    QStringList addresses = candidateAddresses(list);
    bool withEq = false;
    m_wayCount = calcWayNumberFromAddressListSize(int(addresses.size()), withEq);
    m_withEqualiser = withEq;
    // A plain list of 14 entries is two ways and grows to 76 here, so collectWays() finds the same
    // layout whichever form was given. A size that matches neither table gives 0 ways and no
    // curve.
    if (!withEq)
        addresses += generatedAddresses(m_wayCount);
    setNamedAddressList(addresses);
    // The list the window binds and writes back with the form. Its first
    // entry is the named address's own only when that one leads the list:
    // otherwise dropping it would lose a parameter of the form.
    m_namedAddressList = (namedAddressLeads() ? m_addressList.mid(1) : m_addressList).join(QLatin1Char(','));
}

// ---- values --------------------------------------------------------------------------------------------------

int KXELevelGraph::collectWays(int* polarity)
{
    // The position of the next control. Every read advances it, even when the control is absent or
    // its value is not used, because one skipped read would shift all later values. The final
    // count is returned to the caller.
    int i = 0;
    const auto next = [this, &i]() -> const CustomRangeControl* { return rangeControl(i++); };
    const auto value = [&next]() {
        const CustomRangeControl* c = next();
        return c ? c->value() : 0;
    };
    // Crossover frequencies are whole hertz.
    const auto frequency = [&next]() {
        const CustomRangeControl* c = next();
        // Drops the fraction before scaling to tenths of a hertz: 80.6 Hz becomes 800.
        return c ? int(std::trunc(c->floatValue())) * 10 : 0;
    };
    const int ways = std::min(m_wayCount, int(kMaxWays));
    for (int w = 0; w < ways; ++w) {
        // The gain keeps its place in the list even when it is not shown.
        const int gain = value() / 10;
        // Dividing by 10 turns hundredths of a dB into the tenths used by the curves: 600 becomes
        // 60, which is 6 dB.
        m_gain[w] = m_editGain ? gain : 0;
        m_mute[w] = value();
        // A non-null array means that the list carries one more entry per way at this place. With
        // null nothing is read, so the argument must match the layout of the list.
        if (polarity)
            polarity[w] = value();
        m_highPassType[w] = value();
        m_highPassFrequency[w] = frequency();
        m_highPassShape[w] = value();
        const bool last = ways > 1 && w == ways - 1;
        // The last of several ways has no low-pass entries in the list. Reading on here would take
        // the equaliser's values instead.
        if (last) {
            m_lowPassFrequency[w] = kOpenLowPass;
            continue;
        }
        m_lowPassType[w] = value();
        m_lowPassFrequency[w] = frequency();
        m_lowPassShape[w] = value();
        if (ways > 1)
            m_ninth[w] = frequency();
    }
    // The equaliser entries follow the crossover entries of all ways, hence a second pass instead
    // of one combined loop.
    for (int w = 0; w < ways; ++w) {
        for (int b = 0; b < kBands; ++b) {
            // A Q index past the table's ends reads its nearest end, as on
            // the equaliser graph.
            m_eqQ[w][b] = FilterResponse::qOfIndex(std::clamp(value(), 0, FilterResponse::kQCount - 1));
            const CustomRangeControl* c = next();
            // Unlike the crossover frequencies, a band keeps its tenth of a hertz.
            m_eqFrequency[w][b] = c ? int(std::trunc(c->floatValue() * 10)) : 0;
            m_eqGain[w][b] = value() / 10;
            m_eqOff[w][b] = value();
            m_eqType[w][b] = value();
            // Types 5 and 6 are the high-pass and low-pass of bandKind(), drawn with a fixed Q
            // whatever the control says. A type outside 0 to 9 is switched off, since bandKind()
            // would otherwise draw it as peaking.
            if (m_eqType[w][b] == 5 || m_eqType[w][b] == 6)
                m_eqQ[w][b] = kFilterQ;
            else if (m_eqType[w][b] < 0 || m_eqType[w][b] > 9)
                m_eqOff[w][b] = 1;
        }
        m_eqOn[w] = value();
    }
    return i;
}

void KXELevelGraph::collectValue()
{
    // With too few controls the values of the last collection stay as they are.
    if (m_controls.size() < 4)
        return;
    collectWays(nullptr);
}

// ---- responses -----------------------------------------------------------------------------------------------

bool KXELevelGraph::setupParam(unsigned char highPass, unsigned char type, unsigned char qShape, float frequency,
                               XOVR_RESPONSE_AREA& area)
{
    area.highPass = highPass;
    area.corner = frequency;
    if (type >= std::size(kTypes)) {
        // No row of the table: the filter passes flat.
        area.family = 0;
        // Order 0 has no sections, and column 3 is a valid column, so areaResponse() ends with
        // level and phase 0.
        area.order = 0;
        area.qColumn = 3;
        return false;
    }
    const CrossoverType& t = kTypes[type];
    area.family = t.family;
    area.order = t.order;
    // The shape arrives as a byte: -6 .. 6 wrap to the columns 0 .. 12.
    area.qColumn = t.qColumn == kVariable ? quint8(qShape + 6) : quint8(t.qColumn);
    return true;
}

void KXELevelGraph::areaResponse(XOVR_RESPONSE_AREA& area)
{
    area.level = 0;
    area.phase = 0;
    // These limits guard the table lookups below. Anything outside them keeps the zeros just set
    // and so passes flat.
    if (area.highPass > 1 || area.family > 1 || area.order > 6 || area.qColumn >= kColumns)
        return;
    for (int s = 0; s < kSections; ++s) {
        float q = 0;
        float corner = area.corner;
        if (area.family == 1) {
            const BesselSection& section = kBessel[area.order][s];
            q = section.q;
            // The tabulated factor moves the corner of each section: a second-order Bessel
            // low-pass at 1000 Hz is evaluated with its corner at 1274.2 Hz.
            corner *= area.highPass ? section.highPass : section.lowPass;
        } else {
            q = kSectionQ[area.order][s][area.qColumn];
        }
        if (q == 0)
            break;
        FilterResponse::Request r;
        // An exact comparison works because the marker is a whole number copied from the table,
        // never a computed value.
        if (q == kFirstOrder) {
            r.kind = area.highPass ? FilterResponse::HighPass1 : FilterResponse::LowPass1;
            // Not part of a first-order response, but evaluate() divides by q before it looks at
            // the kind.
            r.q = 1;
        } else {
            r.kind = area.highPass ? FilterResponse::HighPass2 : FilterResponse::LowPass2;
            r.q = q;
        }
        r.fc = corner;
        r.f = area.frequency;
        FilterResponse::evaluate(&r);
        // Sections in series multiply, so their decibels add. A fourth-order Linkwitz-Riley filter
        // has two sections of Q 0.7071, each about -3 dB at the corner, and reaches about -6 dB
        // there.
        area.level += r.level;
        area.phase += r.phase;
    }
}

void KXELevelGraph::calcParam(unsigned char highPass, unsigned char type, unsigned char qShape, unsigned long frequency,
                              unsigned char, int combine)
{
    // With combine 1 the high-pass only fills m_stored, and the later low-pass adds it into
    // m_result. With any other value a single filter goes straight to m_result. The result is
    // capped at +20 dB, before gain and equaliser are added.
    evaluateFilter(highPass, type, qShape, frequency, [&](int p, const XOVR_RESPONSE_AREA& area) {
        m_work[p] = toTenths(area.level);
        if (combine == 1 && highPass)
            m_stored[p] = m_work[p];
        else if (combine == 1)
            m_result[p] = qint16(std::min(m_work[p] + m_stored[p], kTopLevel));
        else
            m_result[p] = std::min<qint16>(m_work[p], kTopLevel);
    });
}

void KXELevelGraph::calcPeqParam(float q, long frequency, long gain, long type, unsigned char)
{
    FilterResponse::Request r;
    r.kind = FilterResponse::bandKind(int(type));
    // The centre moves up to the next frequency point, so the peak or notch falls exactly on a
    // column of the curve instead of between two.
    r.fc = float(FilterResponse::frequencyPoints()[size_t(FilterResponse::pointAtOrAbove(frequency))]);
    r.gain = float(gain) / 10;
    r.q = q;
    for (int p = 0; p < kPoints; ++p) {
        r.f = float(FilterResponse::frequencyPoints()[size_t(p)]);
        FilterResponse::evaluate(&r);
        // An undefined value counts as 0, because one NaN would carry through the sum of all
        // bands. Both arrays are scaled by ten, giving tenths of a dB and, as wrapPhase() expects,
        // tenths of a radian.
        m_bandLevel[p] = std::isnan(r.level) ? 0.0f : r.level * 10;
        m_bandPhase[p] = std::isnan(r.phase) ? 0.0f : r.phase * 10;
    }
}

void KXELevelGraph::calcCrossover(int w)
{
    const auto hp = static_cast<unsigned char>(1);
    const auto lp = static_cast<unsigned char>(0);
    const auto way = static_cast<unsigned char>(w);
    // Keeps the low byte. A negative type such as -1 becomes 255, which lies beyond the type table
    // and passes flat; a negative shape is wrapped back in setupParam().
    const auto type = [](int t) { return static_cast<unsigned char>(t); };
    const bool last = m_wayCount > 1 && w == m_wayCount - 1;
    // The high-pass must run first, because the low-pass call adds the levels it stored. The last
    // of several ways has no low-pass, so its high-pass writes the result directly. A single way
    // uses both.
    calcParam(hp, type(m_highPassType[w]), type(m_highPassShape[w]), static_cast<unsigned long>(m_highPassFrequency[w]),
              way, last ? 0 : 1);
    if (!last)
        calcParam(lp, type(m_lowPassType[w]), type(m_lowPassShape[w]),
                  static_cast<unsigned long>(m_lowPassFrequency[w]), way, 1);
}

void KXELevelGraph::sumEqualiser(int w, float* sum, const float* band)
{
    // The sum is left as the caller initialised it, so a hidden or disabled equaliser contributes
    // nothing.
    if (!m_viewPeq || m_eqOn[w] == 0)
        return;
    for (int b = 0; b < kBands; ++b) {
        if (m_eqOff[w][b] != 0)
            continue;
        // Rewrites the band arrays on every pass. band must therefore point to one of them, and
        // each band has to be added before the next is calculated.
        calcPeqParam(m_eqQ[w][b], m_eqFrequency[w][b], m_eqGain[w][b], m_eqType[w][b], static_cast<unsigned char>(w));
        for (int p = 0; p < kPoints; ++p)
            sum[p] += band[p];
    }
}

void KXELevelGraph::calcLinePoints()
{
    const int ways = std::min(m_wayCount, int(kMaxWays));
    const int top = m_graphRect.top();
    const int height = m_graphRect.bottom() - top;
    for (int w = 0; w < ways; ++w) {
        calcCrossover(w);
        float sum[kPoints] = {};
        sumEqualiser(w, sum, m_bandLevel);
        QPolygon curve(kPoints);
        for (int p = 0; p < kPoints; ++p) {
            // All three terms are in tenths of a dB: result -30, gain 60 and equaliser 25.7 make
            // 55.7, cut to 55. The limits keep the later pixel arithmetic within a small range.
            const int v = std::clamp(int(std::trunc(float(m_result[p] + m_gain[w]) + sum[p])), kBottomLevel, kTopLevel);
            // One point takes one pixel column. With a height of 120, level 55 lies (200 - 55) *
            // 120 / 600 = 29 pixels below the top.
            curve.setPoint(p, m_graphRect.left() + p, top + (kTopLevel - v) * height / kLevelGraphSpan);
        }
        m_wayCurve[w] = curve;
    }
    // Removes curves left from an earlier address list with more ways.
    for (int w = ways; w < kMaxWays; ++w)
        m_wayCurve[w].clear();
}

// ---- view flags ----------------------------------------------------------------------------------------------

void KXELevelGraph::setViewPeqParam(bool flg)
{
    // Returns early so that setting the same value again requests no repaint.
    if (flg == m_viewPeq)
        return;
    m_viewPeq = flg;
    update();
}

void KXELevelGraph::setViewDelayParam(bool flg)
{
    if (flg == m_viewDelay)
        return;
    m_viewDelay = flg;
    update();
}
