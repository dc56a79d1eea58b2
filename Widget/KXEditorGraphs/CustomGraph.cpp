/*
 * Binds a picture-backed graph to a list of device parameters. The address setters build one range
 * control per relative address; descriptions and values are then routed to the controls by index
 * or by address. Those controls, the shared role and the online state together decide the access
 * state, which is stored and read when painting. A paint collects the values, works out the curve
 * points and draws them over the cached picture. Addresses must come before descriptions and
 * values, because a new address list replaces the controls.
 */
#include "CustomGraph.h"

#include <QPainter>
#include <QPixmapCache>

namespace {

// One role identifier for every graph: the window that set it last speaks
// for the logged-on user.
DWORD g_currentRoleId = 0;

const QColor kCurveColour(97, 146, 193);
const QColor kGraphRectColour(71, 97, 166);
const QColor kSelectFrameColour(255, 0, 128);
const QColor kLinkFrameColour(0, 255, 128);

// Bits of a parameter's extra flag word beyond the role modes.
constexpr DWORD kReadOnlyBit = 0x1000;
constexpr DWORD kHiddenBit = 0x2000;

// Skipping empty parts drops the outer underscores: "_3_6_1_0_2_" gives the five components 3, 6,
// 1, 0 and 2.
QStringList componentsOf(const QString& address)
{
    return address.split(QLatin1Char('_'), Qt::SkipEmptyParts);
}

// Qt 6 strokes drawRect(r) one pixel wider and taller than the frame the
// graphs have always drawn: r's own outermost pixels.
QRect outline(const QRect& r)
{
    // For a rect 100 pixels wide this gives width 99, which drawRect strokes from pixel 0 to pixel
    // 99.
    return r.adjusted(0, 0, -1, -1);
}

} // namespace

CustomGraph::CustomGraph(QWidget* parent, const char* name) : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    // The picture covers every pixel: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

CustomGraph::~CustomGraph() = default;

DWORD CustomGraph::currentRoleID()
{
    return g_currentRoleId;
}

QString CustomGraph::relativeAddress(const QString& address)
{
    // Searching from position 1 steps over the leading "_". The result keeps its own leading "_",
    // which fullAddress relies on when it joins the parts.
    const int at = address.indexOf(QLatin1Char('_'), 1);
    return at < 0 ? QString() : address.mid(at);
}

int CustomGraph::valueType() const
{
    return m_controls.empty() ? 0 : m_controls.front().valueType();
}

const CustomRangeControl* CustomGraph::rangeControl(int index) const
{
    // The pointer goes into the vector, so it is good only until the address list is next
    // replaced.
    return index >= 0 && index < int(m_controls.size()) ? &m_controls[size_t(index)] : nullptr;
}

CustomRangeControl* CustomGraph::control(int index)
{
    return index >= 0 && index < int(m_controls.size()) ? &m_controls[size_t(index)] : nullptr;
}

QString CustomGraph::fullAddress(const QString& relative) const
{
    // With named address "_3_6_1_0_2_", the relative address "_6_2_0_2_" becomes "_3_6_2_0_2_".
    return QStringLiteral("_%1%2").arg(componentsOf(m_namedAddress).value(0), relative);
}

QPixmap CustomGraph::baseImage() const
{
    QPixmap picture;
    if (m_baseImageName.isEmpty())
        return picture;
    if (QPixmapCache::find(m_baseImageName, &picture))
        return picture;
    // The pictures are compiled into the static library the plug-in links.
    Q_INIT_RESOURCE(graph_images);
    picture = QPixmap(QStringLiteral(":/graphs/") + m_baseImageName);
    // A null picture is not cached, so an unknown name is looked up again on the next call.
    if (!picture.isNull())
        QPixmapCache::insert(m_baseImageName, picture);
    return picture;
}

// ---- slots ---------------------------------------------------------------------------------------------------

void CustomGraph::setBaseImageName(const QString& name)
{
    if (name == m_baseImageName)
        return;
    // The name is kept even when no picture is found; size and graph rect then stay as they were.
    m_baseImageName = name;
    const QPixmap picture = baseImage();
    if (picture.isNull())
        return;
    setFixedSize(picture.size());
    // Discards any graph rect set earlier, so a caller with its own rect must set it after the
    // name.
    setGraphRect(rect());
    update();
}

void CustomGraph::setLineWidth(const int w)
{
    if (w == m_lineWidth || w <= 0)
        return;
    m_lineWidth = w;
    update();
}

void CustomGraph::setGraphRect(const QRect& rect)
{
    if (rect == m_graphRect)
        return;
    m_graphRect = rect;
    update();
}

void CustomGraph::setValueType(int value)
{
    if (!m_controls.empty())
        m_controls.front().setValueType(value);
}

void CustomGraph::setPrmInfo(const QStringList& list)
{
    // Unlike setPrmInfoList, this wants exactly the expected number of entries.
    if (m_controls.empty() || list.size() != CustomRangeControl::kPrmInfoSize)
        return;
    CustomRangeControl& first = m_controls.front();
    first.setPrmInfo(list);
    first.setNamedAddress(m_namedAddress);
    // With several controls the access state is left alone here; setValueStr, updateParam(1) or a
    // matching setOnlineList entry works it out later.
    if (m_controls.size() == 1) {
        checkAccess();
        update();
    }
}

void CustomGraph::setPrmInfoList(const QStringList& list)
{
    if (m_controls.empty() || list.isEmpty())
        return;
    bool ok = false;
    const int index = list.at(0).toInt(&ok);
    // The index in the text counts from the second parameter: "0" selects control 1 and "-1"
    // selects control 0. Text that is not a number selects none.
    CustomRangeControl* target = ok ? control(index + 1) : nullptr;
    if (!target || list.size() < 1 + CustomRangeControl::kPrmInfoSize)
        return;
    target->setNamedAddress(fullAddress(m_addressList.value(index + 1)));
    // Entries beyond the description are ignored. Neither the access state nor the picture is
    // refreshed here.
    target->setPrmInfo(list.mid(1, CustomRangeControl::kPrmInfoSize));
}

void CustomGraph::setAddressList(const QString& list)
{
    if (list.isEmpty())
        return;
    m_namedAddressList = list;
    // The text is stored as given, but the controls follow the filtered list. If no entry passes
    // the filter, setNamedAddressList ignores the empty list and the old controls stay.
    setNamedAddressList(candidateAddresses(list));
}

bool CustomGraph::namedAddressLeads() const
{
    // Five underscores mean at least four components in the usual form: "_6_1_0_2_" just
    // qualifies, "_6_1_0_" does not.
    return !m_namedAddress.isEmpty() && relativeAddress(m_namedAddress).count(QLatin1Char('_')) >= 5;
}

QStringList CustomGraph::candidateAddresses(const QString& list) const
{
    QStringList addresses;
    if (namedAddressLeads())
        addresses.append(relativeAddress(m_namedAddress));
    for (const QString& entry : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (entry.count(QLatin1Char('_')) >= 5)
            addresses.append(entry);
    }
    return addresses;
}

void CustomGraph::setNamedAddress(const QString& address)
{
    if (address == m_namedAddress)
        return;
    // The first address creates a single control; a later setAddressList replaces it with the full
    // set.
    if (m_namedAddress.isEmpty()) {
        m_namedAddress = address;
        setNamedAddressList(QStringList{relativeAddress(address)});
        return;
    }
    const QStringList before = componentsOf(m_namedAddress);
    const QStringList after = componentsOf(address);
    if (before.size() == 5 && after.size() == 5) {
        // Another device's parameters at the same places: the controls stay.
        if (before.first() != after.first())
            m_namedAddress = address;
    } else if (before.size() == 5 && after.size() == 6) {
        // A sixth component is an index added to the end of each relative address: with index 3,
        // "_6_1_0_2_" becomes "_6_1_0_2_3_". The entries are changed in place because
        // setNamedAddressList would throw the controls away. Text that is not a number counts as
        // 0.
        const int index = after.at(5).toInt();
        for (QString& entry : m_addressList)
            entry += QStringLiteral("%1_").arg(index);
        m_namedAddress = address;
        // The first entry belongs to the named address itself, so the list text is rebuilt from
        // the second one on.
        if (!m_addressList.isEmpty())
            m_namedAddressList = m_addressList.mid(1).join(QLatin1Char(','));
        if (m_addressList.size() == int(m_controls.size())) {
            for (size_t i = 0; i < m_controls.size(); ++i)
                m_controls[i].setNamedAddress(m_addressList.at(int(i)));
        }
    }
}

void CustomGraph::setNamedAddressList(const QStringList& list)
{
    if (list.isEmpty())
        return;
    // Clearing first makes resize build new controls; resizing alone would keep the old ones with
    // their descriptions and values. Controls and addresses stay paired by index.
    m_controls.clear();
    m_controls.resize(size_t(list.size()));
    m_addressList = list;
}

void CustomGraph::setValueStr(const QStringList& list)
{
    if (m_controls.empty() || list.isEmpty())
        return;
    // The device component is cut off before comparing, so values are matched by relative address
    // alone. The loop does not stop at a match: a repeated address passes the value to all its
    // controls.
    const QString relative = relativeAddress(list.at(0));
    for (int i = 0; i < m_addressList.size() && i < int(m_controls.size()); ++i) {
        if (m_addressList.at(i) == relative)
            m_controls[size_t(i)].setValueStr(list);
    }
    checkAccess();
    update();
}

void CustomGraph::setDrawSelectFrame(const bool b)
{
    if (b == m_drawSelectFrame)
        return;
    m_drawSelectFrame = b;
    update();
}

void CustomGraph::setDrawPrmLinkFrame(const bool b)
{
    if (b == m_drawPrmLinkFrame)
        return;
    m_drawPrmLinkFrame = b;
    update();
}

void CustomGraph::setCurrentRoleID(DWORD role)
{
    // Graphs are not told of the change; a graph applies the new role the next time it runs
    // checkAccess.
    g_currentRoleId = role;
}

void CustomGraph::widgetCategory(const QWidget*, int, bool* result)
{
    if (result)
        *result = false;
}

void CustomGraph::updateParam(int status)
{
    // The hold is a flag, not a count: a single 1 ends it however many 0 calls came before.
    if (status == 0) {
        setUpdatesEnabled(false);
    } else if (status == 1) {
        checkAccess();
        setUpdatesEnabled(true);
        update();
    }
}

void CustomGraph::setOnlineList(QStringList stateList)
{
    // The key is the device component, "3" in "_3_6_1_0_2_". An entry "3/2" then sets state 2,
    // which checkAccess treats as view only.
    const QString key = m_namedAddress.section(QLatin1Char('_'), 1, 1);
    for (const QString& entry : stateList) {
        if (entry.section(QLatin1Char('/'), 0, 0) != key)
            continue;
        bool ok = false;
        const int state = entry.section(QLatin1Char('/'), 1).toInt(&ok);
        // A matching entry with an unreadable state is passed over and the search goes on; without
        // a usable match the old state stays.
        if (!ok)
            continue;
        m_onlineState = state;
        checkAccess();
        update();
        return;
    }
}

// ---- access and painting -------------------------------------------------------------------------------------

void CustomGraph::checkAccess()
{
    // A graph without parameters counts as hidden.
    if (m_controls.empty()) {
        m_accessState = Hidden;
        return;
    }
    // Read-only adds up over the parameters, while a single hidden one settles the result at once.
    // The loop therefore cannot stop at the first read-only parameter: a later one may still hide
    // the graph.
    bool readOnly = m_onlineState == 2;
    for (const CustomRangeControl& c : m_controls) {
        // modeBits reads any role but the document's five as view only.
        const int mode = c.modeBits(g_currentRoleId);
        if (mode == 1)
            readOnly = true;
        else if (mode == 2) {
            m_accessState = Hidden;
            return;
        }
        if (!readOnly && (c.prmExFlags() & kReadOnlyBit))
            readOnly = true;
        if (c.prmExFlags() & kHiddenBit) {
            m_accessState = Hidden;
            return;
        }
    }
    m_accessState = readOnly ? ReadOnly : Editable;
}

void CustomGraph::calcLinePoints()
{
    const int w = m_graphRect.width();
    const int h = m_graphRect.height();
    m_linePoints =
        QPolygon({QPoint(0, h), QPoint(w * 40 / 120, h * 40 / 120), QPoint(w * 80 / 120, h * 80 / 120), QPoint(w, 0)});
    // The points were worked out from the rect's own corner; this moves them to widget pixels.
    m_linePoints.translate(m_graphRect.left(), m_graphRect.top());
}

void CustomGraph::drawFrames(QPainter* p) const
{
    p->setBrush(Qt::NoBrush);
    if (m_drawSelectFrame) {
        p->setPen(QPen(kSelectFrameColour, 1));
        p->drawRect(outline(rect()));
    }
    if (m_drawPrmLinkFrame) {
        p->setPen(QPen(kLinkFrameColour, 1));
        // With both frames on, the link frame starts one pixel further in, so the selection frame
        // still shows at the left and top.
        p->drawRect(outline(m_drawSelectFrame ? rect().adjusted(1, 1, 0, 0) : rect()));
    }
}

void CustomGraph::paintEvent(QPaintEvent*)
{
    const QPixmap picture = baseImage();
    if (picture.isNull())
        return;
    // Values must be collected before the points are worked out from them.
    collectValue();
    calcLinePoints();
    QPainter p(this);
    p.drawPixmap(0, 0, picture);
    if (m_accessState != Hidden && !m_linePoints.isEmpty()) {
        p.setPen(QPen(kCurveColour, m_lineWidth, Qt::SolidLine));
        p.drawPolyline(m_linePoints);
        p.drawPoint(m_linePoints.last());
    }
    // Drawn in any access state and after the curve, so the two lines lie on top of it.
    p.setPen(QPen(kGraphRectColour, 1, Qt::SolidLine));
    p.drawLine(m_graphRect.left(), m_graphRect.top(), m_graphRect.right(), m_graphRect.top());
    p.drawLine(m_graphRect.left(), m_graphRect.bottom(), m_graphRect.right(), m_graphRect.bottom());
    drawFrames(&p);
}
