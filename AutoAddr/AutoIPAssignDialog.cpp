#include "AutoIPAssignDialog.h"

#include "AutoAddrLog.h"
#include "LinuxDhcpNet.h"
#include "ui_AutoIPAssignDialog.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QtEndian>

namespace {

quint32 hostOrder(DWORD networkOrder)
{
    return qFromBigEndian(networkOrder);
}

} // namespace

CAutoIPAssignDialog::CAutoIPAssignDialog(KXServerCounts& counts, NetworkTableSource tables,
                                         std::unique_ptr<DhcpNet> net)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint),
      m_counts(counts), m_tables(std::move(tables)), m_net(net ? std::move(net) : std::make_unique<LinuxDhcpNet>(this))
{
    m_service = std::make_unique<DhcpService>(m_state, *m_net, [this] { return fieldMask(); });
    m_counts.lock(true);
    m_adapters = buildAdapterList(m_tables());
    if (!m_adapters.isEmpty()) {
        selectAdapter(0);
        m_service->createTestSocket();
    }
    m_state.counter = 0;
}

CAutoIPAssignDialog::~CAutoIPAssignDialog()
{
    m_service.reset();
    m_counts.lock(false);
}

void CAutoIPAssignDialog::setVisible(bool visible)
{
    if (visible)
        makeForm();
    QDialog::setVisible(visible);
}

void CAutoIPAssignDialog::makeForm()
{
    if (m_ui)
        return;
    m_ui = std::make_unique<Ui::CAutoIPAssignDialog>();
    m_ui->setupUi(this);
    // The form's names must be identifiers; the controls answer to their
    // template ids.
    const std::pair<QWidget*, int> ids[] = {
        {m_ui->combo1000, 1000},  {m_ui->edit1001, 1001},    {m_ui->edit1002, 1002},   {m_ui->edit1003, 1003},
        {m_ui->edit1004, 1004},   {m_ui->edit1006, 1006},    {m_ui->edit1007, 1007},   {m_ui->edit1008, 1008},
        {m_ui->edit1009, 1009},   {m_ui->button1015, 1015},  {m_ui->button1016, 1016}, {m_ui->button1017, 1017},
        {m_ui->button1018, 1018}, {m_ui->edit1019, 1019},    {m_ui->edit1020, 1020},   {m_ui->edit1021, 1021},
        {m_ui->edit1022, 1022},   {m_ui->progress1026, 1026}};
    for (const auto& [widget, id] : ids)
        widget->setObjectName(QString::number(id));

    // The separators' full-width stop is missing from many fonts.
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral(" \uFF0E") && !label->fontMetrics().inFont(QChar(0xFF0E)))
            label->setText(QStringLiteral(" ."));
    }

    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (int field : AddressFieldEditor::fields()) {
        QLineEdit* line = edit(field);
        if (field >= AddressFieldEditor::Mask1)
            line->setValidator(digits);
        line->installEventFilter(this);
        connect(line, &QLineEdit::textEdited, this, [this, field](const QString& text) { fieldEdited(field, text); });
    }
    connect(m_ui->combo1000, qOverload<int>(&QComboBox::activated), this, &CAutoIPAssignDialog::loadAdapter);
    connect(m_ui->button1015, &QPushButton::clicked, this, [this] { report(Fixed); });
    connect(m_ui->button1016, &QPushButton::clicked, this, [this] { report(Reset); });
    connect(m_ui->button1017, &QPushButton::clicked, this, &CAutoIPAssignDialog::startClicked);
    connect(m_ui->button1018, &QPushButton::clicked, this, [this] {
        reject();
        report(Quit);
    });

    // The list shows the adapter selected while the form was not there, and
    // the selection follows the list from now on.
    fillNicList();
    connect(m_ui->combo1000, &QComboBox::currentIndexChanged, this, [this](int index) { m_selected = index; });
    showFields(AddressFieldEditor::NoField);
}

void CAutoIPAssignDialog::fillNicList()
{
    QComboBox* nics = m_ui->combo1000;
    const QSignalBlocker quiet(nics);
    nics->clear();
    int widest = 0;
    for (const MibIfRow& row : m_adapters) {
        nics->addItem(row.description);
        widest = qMax(widest, nics->fontMetrics().horizontalAdvance(row.description));
    }
    nics->view()->setMinimumWidth(widest + nics->fontMetrics().averageCharWidth()
                                  + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth)
                                  + style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    nics->setCurrentIndex(m_selected);
}

void CAutoIPAssignDialog::refreshAdapters()
{
    // An entry is one address of an interface: the interface's name and the
    // entry's rank among that interface's entries say which one it is.
    const auto identity = [](const QList<MibIfRow>& list, int index) {
        int rank = 0;
        for (int i = 0; i < index; ++i)
            rank += list.at(i).name == list.at(index).name ? 1 : 0;
        return std::make_pair(list.at(index).name, rank);
    };
    const bool hadSelection = m_selected >= 0 && m_selected < m_adapters.size();
    const auto selected = hadSelection ? identity(m_adapters, m_selected) : std::make_pair(QString(), -1);
    const bool hadAdapters = !m_adapters.isEmpty();
    m_adapters = buildAdapterList(m_tables());
    m_selected = -1;
    for (int i = 0; hadSelection && i < m_adapters.size(); ++i) {
        if (identity(m_adapters, i) == selected) {
            m_selected = i;
            break;
        }
    }
    if (m_ui)
        fillNicList();
    if (m_selected >= 0)
        loadAdapter(m_selected);
    // As at the start: the first adapter is loaded and the test socket made
    // once there is any adapter.
    if (!hadAdapters && !m_adapters.isEmpty()) {
        selectAdapter(0);
        m_service->createTestSocket();
    }
}

int CAutoIPAssignDialog::selectedAdapter() const
{
    return m_selected;
}

QString CAutoIPAssignDialog::selectedAdapterText() const
{
    // The list's entries are the adapters' descriptions.
    const int index = selectedAdapter();
    return index < 0 ? QString() : m_adapters.at(index).description;
}

void CAutoIPAssignDialog::selectAdapter(int index)
{
    if (index < 0 || index >= m_adapters.size())
        return;
    m_selected = index;
    if (m_ui)
        m_ui->combo1000->setCurrentIndex(index);
    loadAdapter(index);
}

void CAutoIPAssignDialog::loadAdapter(int index)
{
    if (index < 0 || index >= m_adapters.size())
        return;
    const MibIfRow& entry = m_adapters.at(index);
    const NetworkTables tables = m_tables();
    const QList<MibIpAddrRow> addresses = addressesOf(tables, entry.index);
    if (addresses.isEmpty())
        return;
    m_state.ownAddress = addresses.first().address;
    m_state.mask = addresses.first().mask;
    const MibIfRow* row = interfaceRow(tables, entry.index);
    if (!row)
        return;
    m_state.hardware.fill(0);
    std::copy_n(row->physicalAddress.constData(), qMin(row->physicalAddress.size(), qsizetype(maxPhysicalAddressBytes)),
                m_state.hardware.begin());
    m_state.router = firstGateway(tables, row->name);
    m_fields.loadAdapter(hostOrder(m_state.ownAddress), hostOrder(m_state.mask));
    showFields(AddressFieldEditor::NoField);
}

HRESULT CAutoIPAssignDialog::startService()
{
    const int index = selectedAdapter();
    m_service->setInterface(index >= 0 && index < m_adapters.size() ? m_adapters.at(index).name : QString());
    return m_service->start([this](bool started) { reportStart(started); }) ? S_FALSE : E_FAIL;
}

void CAutoIPAssignDialog::stopService(bool close)
{
    m_service->stop(close);
}

DWORD CAutoIPAssignDialog::fieldMask() const
{
    std::array<BYTE, 4> octets{};
    const int fields[4] = {AddressFieldEditor::Mask1, AddressFieldEditor::Mask2, AddressFieldEditor::Mask3,
                           AddressFieldEditor::Mask4};
    for (int i = 0; i < 4; ++i)
        octets[std::size_t(i)] = BYTE(m_fields.text(fields[i]).toUInt());
    return Dhcp::fromOctets(octets);
}

void CAutoIPAssignDialog::setCallback(IIPAdrsAssignCallback* callback)
{
    m_callback = KXComPtr<IIPAdrsAssignCallback>(callback);
}

void CAutoIPAssignDialog::dispose()
{
    if (!m_reporting) {
        delete this;
        return;
    }
    hide();
    m_disposed = true;
}

bool CAutoIPAssignDialog::eventFilter(QObject* watched, QEvent* event)
{
    const int field = fieldOf(watched);
    if (field != AddressFieldEditor::NoField && !m_placingFocus) {
        if (event->type() == QEvent::FocusIn) {
            m_fields.enter(field);
        } else if (event->type() == QEvent::FocusOut) {
            m_fields.leave(field);
            showFields(field);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CAutoIPAssignDialog::fieldEdited(int field, const QString& text)
{
    m_fields.setText(field, text);
    showFields(field);
}

void CAutoIPAssignDialog::showFields(int editedField)
{
    // Without the form the fields live in m_fields alone; the form shows
    // them once made.
    if (!m_ui)
        return;
    for (int field : AddressFieldEditor::fields()) {
        QLineEdit* line = edit(field);
        const QString text = m_fields.text(field);
        if (line->text() != text) {
            const QSignalBlocker quiet(line);
            line->setText(text);
        }
    }
    const int focus = m_fields.focus();
    if (focus == AddressFieldEditor::NoField) {
        if (editedField != AddressFieldEditor::NoField)
            edit(editedField)->deselect();
        return;
    }
    QLineEdit* line = edit(focus);
    if (focus != editedField && isActiveWindow()) {
        m_placingFocus = true;
        line->setFocus(Qt::OtherFocusReason);
        m_placingFocus = false;
    }
    if (m_fields.selected())
        line->selectAll();
    else
        line->end(false);
}

QLineEdit* CAutoIPAssignDialog::edit(int field) const
{
    return findChild<QLineEdit*>(QString::number(field), Qt::FindDirectChildrenOnly);
}

int CAutoIPAssignDialog::fieldOf(const QObject* widget) const
{
    for (int field : AddressFieldEditor::fields()) {
        if (edit(field) == widget)
            return field;
    }
    return AddressFieldEditor::NoField;
}

void CAutoIPAssignDialog::startClicked()
{
    // Once started the choice is fixed for the dialog's life.
    m_ui->combo1000->setEnabled(false);
    for (int field : AddressFieldEditor::fields())
        edit(field)->setEnabled(false);
    startService();
    report(Start);
}

void CAutoIPAssignDialog::report(LONG code)
{
    callBack([code](IIPAdrsAssignCallback& callback) { callback.OnButton(code); });
}

void CAutoIPAssignDialog::reportStart(bool started)
{
    callBack([started](IIPAdrsAssignCallback& callback) { callback.OnStarted(started ? S_OK : E_FAIL); });
}

void CAutoIPAssignDialog::callBack(const std::function<void(IIPAdrsAssignCallback&)>& call)
{
    if (!m_callback)
        return;
    const KXComPtr<IIPAdrsAssignCallback> callback = m_callback;
    const bool outer = std::exchange(m_reporting, true);
    call(*callback.get());
    m_reporting = outer;
    if (m_disposed && !outer)
        deleteLater();
}
