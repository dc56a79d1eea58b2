/*
 * Runs the RLQ property dialog for four or eight channels: it adds a source group and a redundancy
 * page per channel to the form and binds the controls by object name. Construction keeps a fixed
 * order: form and pages, bindings, signal connections, then loading. loadPrms and
 * showNotifiedValue bring values into the controls under m_updating, while the user's choices
 * handled here leave through onControlChanged. The filter boxes are matched by text, since their
 * list depends on the output setup. Offline, clicks on the common input source and on the channel
 * sources are carried over to each other.
 */
#include "RLQPropDlg.h"

#include "PropControls.h"
#include "PropSliders.h"
#include "PropSpinBoxes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadioButton>

#include <utility>

namespace {

// Object name and binding of every bound control, in binding order. The
// amplifier's own setup (output setup, HPF, redundancy) lies in the setup
// memory 17 of the RLQ descriptions, the inputs in the amplifier memory 2.
constexpr PropBindingRow rlqBindings[] = {
    // Channels A to D and the whole amplifier.
    {"m_input_source", "2/1/_0_7_0_0_0_"},
    {"m_input_sensitivity_comboBox", "2/1/_0_10_0_0_0_"},
    {"m_HPF_comboBoxA", "17/1/_0_13_0_0_0_"},
    {"m_HPF_comboBoxB", "17/1/_0_13_1_0_0_"},
    {"m_HPF_comboBoxC", "17/1/_0_13_2_0_0_"},
    {"m_HPF_comboBoxD", "17/1/_0_13_3_0_0_"},
    {"m_output_setup_a_b", "17/1/_0_10_0_0_0_"},
    {"m_output_setup_c_d", "17/1/_0_10_0_0_1_"},
    {"input_source_ch_A", "2/1/_0_11_0_0_0_"},
    {"input_source_ch_B", "2/1/_0_11_1_0_0_"},
    {"input_source_ch_C", "2/1/_0_11_2_0_0_"},
    {"input_source_ch_D", "2/1/_0_11_3_0_0_"},
    {"m_input_sensitivity_comboBox_V3_1", "2/1/_0_10_0_0_0_"},
    {"redundant", "17/1/_0_16_0_0_0_"},
    {"auto_return", "17/1/_0_16_0_0_1_"},
    {"redundant_on_A", "17/1/_0_17_0_0_0_"},
    {"redundant_on_B", "17/1/_0_17_1_0_0_"},
    {"redundant_on_C", "17/1/_0_17_2_0_0_"},
    {"redundant_on_D", "17/1/_0_17_3_0_0_"},
    {"backup_freq_slider_A", "17/1/_0_17_0_0_1_"},
    {"backup_freq_spin_A", "17/1/_0_17_0_0_1_"},
    {"backup_thre_slider_A", "17/1/_0_17_0_0_2_"},
    {"backup_thre_spin_A", "17/1/_0_17_0_0_2_"},
    {"backup_interval_slider_A", "17/1/_0_17_0_0_3_"},
    {"backup_interval_spin_A", "17/1/_0_17_0_0_3_"},
    {"backup_notch_A", "17/1/_0_17_0_0_4_"},
    {"backup_qual_slider_A", "17/1/_0_17_0_0_5_"},
    {"backup_qual_spin_A", "17/1/_0_17_0_0_5_"},
    {"backup_freq_slider_B", "17/1/_0_17_1_0_1_"},
    {"backup_freq_spin_B", "17/1/_0_17_1_0_1_"},
    {"backup_thre_slider_B", "17/1/_0_17_1_0_2_"},
    {"backup_thre_spin_B", "17/1/_0_17_1_0_2_"},
    {"backup_interval_slider_B", "17/1/_0_17_1_0_3_"},
    {"backup_interval_spin_B", "17/1/_0_17_1_0_3_"},
    {"backup_notch_B", "17/1/_0_17_1_0_4_"},
    {"backup_qual_slider_B", "17/1/_0_17_1_0_5_"},
    {"backup_qual_spin_B", "17/1/_0_17_1_0_5_"},
    {"backup_freq_slider_C", "17/1/_0_17_2_0_1_"},
    {"backup_freq_spin_C", "17/1/_0_17_2_0_1_"},
    {"backup_thre_slider_C", "17/1/_0_17_2_0_2_"},
    {"backup_thre_spin_C", "17/1/_0_17_2_0_2_"},
    {"backup_interval_slider_C", "17/1/_0_17_2_0_3_"},
    {"backup_interval_spin_C", "17/1/_0_17_2_0_3_"},
    {"backup_notch_C", "17/1/_0_17_2_0_4_"},
    {"backup_qual_slider_C", "17/1/_0_17_2_0_5_"},
    {"backup_qual_spin_C", "17/1/_0_17_2_0_5_"},
    {"backup_freq_slider_D", "17/1/_0_17_3_0_1_"},
    {"backup_freq_spin_D", "17/1/_0_17_3_0_1_"},
    {"backup_thre_slider_D", "17/1/_0_17_3_0_2_"},
    {"backup_thre_spin_D", "17/1/_0_17_3_0_2_"},
    {"backup_interval_slider_D", "17/1/_0_17_3_0_3_"},
    {"backup_interval_spin_D", "17/1/_0_17_3_0_3_"},
    {"backup_notch_D", "17/1/_0_17_3_0_4_"},
    {"backup_qual_slider_D", "17/1/_0_17_3_0_5_"},
    {"backup_qual_spin_D", "17/1/_0_17_3_0_5_"},
    {"override_thre_slider_A", "17/1/_0_17_0_0_6_"},
    {"override_thre_spin_A", "17/1/_0_17_0_0_6_"},
    {"override_delay_slider_A", "17/1/_0_17_0_0_7_"},
    {"override_delay_spin_A", "17/1/_0_17_0_0_7_"},
    {"override_thre_slider_B", "17/1/_0_17_1_0_6_"},
    {"override_thre_spin_B", "17/1/_0_17_1_0_6_"},
    {"override_delay_slider_B", "17/1/_0_17_1_0_7_"},
    {"override_delay_spin_B", "17/1/_0_17_1_0_7_"},
    {"override_thre_slider_C", "17/1/_0_17_2_0_6_"},
    {"override_thre_spin_C", "17/1/_0_17_2_0_6_"},
    {"override_delay_slider_C", "17/1/_0_17_2_0_7_"},
    {"override_delay_spin_C", "17/1/_0_17_2_0_7_"},
    {"override_thre_slider_D", "17/1/_0_17_3_0_6_"},
    {"override_thre_spin_D", "17/1/_0_17_3_0_6_"},
    {"override_delay_slider_D", "17/1/_0_17_3_0_7_"},
    {"override_delay_spin_D", "17/1/_0_17_3_0_7_"},
    // Channels E to H.
    {"m_output_setup_e_f", "17/1/_0_10_0_0_2_"},
    {"m_output_setup_g_h", "17/1/_0_10_0_0_3_"},
    {"m_HPF_comboBoxE", "17/1/_0_13_4_0_0_"},
    {"m_HPF_comboBoxF", "17/1/_0_13_5_0_0_"},
    {"m_HPF_comboBoxG", "17/1/_0_13_6_0_0_"},
    {"m_HPF_comboBoxH", "17/1/_0_13_7_0_0_"},
    {"input_source_ch_E", "2/1/_0_11_4_0_0_"},
    {"input_source_ch_F", "2/1/_0_11_5_0_0_"},
    {"input_source_ch_G", "2/1/_0_11_6_0_0_"},
    {"input_source_ch_H", "2/1/_0_11_7_0_0_"},
    {"redundant_on_E", "17/1/_0_17_4_0_0_"},
    {"redundant_on_F", "17/1/_0_17_5_0_0_"},
    {"redundant_on_G", "17/1/_0_17_6_0_0_"},
    {"redundant_on_H", "17/1/_0_17_7_0_0_"},
    {"backup_freq_slider_E", "17/1/_0_17_4_0_1_"},
    {"backup_freq_spin_E", "17/1/_0_17_4_0_1_"},
    {"backup_thre_slider_E", "17/1/_0_17_4_0_2_"},
    {"backup_thre_spin_E", "17/1/_0_17_4_0_2_"},
    {"backup_interval_slider_E", "17/1/_0_17_4_0_3_"},
    {"backup_interval_spin_E", "17/1/_0_17_4_0_3_"},
    {"backup_notch_E", "17/1/_0_17_4_0_4_"},
    {"backup_qual_slider_E", "17/1/_0_17_4_0_5_"},
    {"backup_qual_spin_E", "17/1/_0_17_4_0_5_"},
    {"backup_freq_slider_F", "17/1/_0_17_5_0_1_"},
    {"backup_freq_spin_F", "17/1/_0_17_5_0_1_"},
    {"backup_thre_slider_F", "17/1/_0_17_5_0_2_"},
    {"backup_thre_spin_F", "17/1/_0_17_5_0_2_"},
    {"backup_interval_slider_F", "17/1/_0_17_5_0_3_"},
    {"backup_interval_spin_F", "17/1/_0_17_5_0_3_"},
    {"backup_notch_F", "17/1/_0_17_5_0_4_"},
    {"backup_qual_slider_F", "17/1/_0_17_5_0_5_"},
    {"backup_qual_spin_F", "17/1/_0_17_5_0_5_"},
    {"backup_freq_slider_G", "17/1/_0_17_6_0_1_"},
    {"backup_freq_spin_G", "17/1/_0_17_6_0_1_"},
    {"backup_thre_slider_G", "17/1/_0_17_6_0_2_"},
    {"backup_thre_spin_G", "17/1/_0_17_6_0_2_"},
    {"backup_interval_slider_G", "17/1/_0_17_6_0_3_"},
    {"backup_interval_spin_G", "17/1/_0_17_6_0_3_"},
    {"backup_notch_G", "17/1/_0_17_6_0_4_"},
    {"backup_qual_slider_G", "17/1/_0_17_6_0_5_"},
    {"backup_qual_spin_G", "17/1/_0_17_6_0_5_"},
    {"backup_freq_slider_H", "17/1/_0_17_7_0_1_"},
    {"backup_freq_spin_H", "17/1/_0_17_7_0_1_"},
    {"backup_thre_slider_H", "17/1/_0_17_7_0_2_"},
    {"backup_thre_spin_H", "17/1/_0_17_7_0_2_"},
    {"backup_interval_slider_H", "17/1/_0_17_7_0_3_"},
    {"backup_interval_spin_H", "17/1/_0_17_7_0_3_"},
    {"backup_notch_H", "17/1/_0_17_7_0_4_"},
    {"backup_qual_slider_H", "17/1/_0_17_7_0_5_"},
    {"backup_qual_spin_H", "17/1/_0_17_7_0_5_"},
    {"override_thre_slider_E", "17/1/_0_17_4_0_6_"},
    {"override_thre_spin_E", "17/1/_0_17_4_0_6_"},
    {"override_delay_slider_E", "17/1/_0_17_4_0_7_"},
    {"override_delay_spin_E", "17/1/_0_17_4_0_7_"},
    {"override_thre_slider_F", "17/1/_0_17_5_0_6_"},
    {"override_thre_spin_F", "17/1/_0_17_5_0_6_"},
    {"override_delay_slider_F", "17/1/_0_17_5_0_7_"},
    {"override_delay_spin_F", "17/1/_0_17_5_0_7_"},
    {"override_thre_slider_G", "17/1/_0_17_6_0_6_"},
    {"override_thre_spin_G", "17/1/_0_17_6_0_6_"},
    {"override_delay_slider_G", "17/1/_0_17_6_0_7_"},
    {"override_delay_spin_G", "17/1/_0_17_6_0_7_"},
    {"override_thre_slider_H", "17/1/_0_17_7_0_6_"},
    {"override_thre_spin_H", "17/1/_0_17_7_0_6_"},
    {"override_delay_slider_H", "17/1/_0_17_7_0_7_"},
    {"override_delay_spin_H", "17/1/_0_17_7_0_7_"},
};

// The rows before "Channels E to H": 15 at the top, 4 redundant_on, 4 x 9 backup and 4 x 4
// override make 71. A row added or removed in that part has to change this number, or a
// four-channel dialog binds the wrong set.
constexpr int fourChannelRows = 71;
constexpr int pairs = 4;
// Values of the redundancy mode, as read through the binding of the redundant box; with other
// values loadPrms sends no enable signal of its own.
constexpr int redundantBackup = 1;
constexpr int redundantOverride = 2;
// The V3.0 source when the channels' sources differ.
constexpr int sourcesDiffer = 2;
// The 100 V and 70 V line setups (1 and 2) have no "OFF" filter; the
// loudspeaker setups from 3 on and a setup the device does not name (0,
// "---") have one.
constexpr int firstLineSetup = 1;
constexpr int lastLineSetup = 2;

// The value's text as the combo box's current item; none when the list does
// not hold it, so that the box never shows a filter the device does not hold.
void showHpfValue(QComboBox* combo, int value)
{
    // Under a line setup "80Hz " sits at index 1 although its value is 2, so the text is looked
    // up. findText gives -1 for a missing text, and setCurrentIndex(-1) empties the box.
    combo->setCurrentIndex(combo->findText(CRLQPropDlg::choiceText(value)));
}

// The first index is the output variant minus 1, the second the setup value. Columns 1 and 2 are
// the line setups in both rows, which firstLineSetup and lastLineSetup rely on.
const char* const setupTexts[2][7] = {
    {"---", "125W/100V", "125W/70V", "140W/8OHM", "140W/4OHM", "280W/8OHM", "280W/4OHM"},
    {"---", "250W/100V", "250W/70V", "280W/8OHM", "280W/4OHM", "560W/8OHM", "560W/4OHM"},
};
// The position is the parameter value. The trailing spaces are part of the text: showHpfValue and
// choiceIndex compare whole strings, so list items and table must keep the same padding.
const char* const hpfTexts[] = {"OFF  ", "40Hz ", "80Hz "};
const QString offlineHpf = QStringLiteral("---   ");
const QString hpfPrefix = QStringLiteral("m_HPF_comboBox");
const QString sensitivityPrefix = QStringLiteral("m_input_sensitivity_comboBox");

QChar letter(int channel)
{
    return QChar(QLatin1Char('A').unicode() + channel);
}

// A right-pointing brace, black on transparent, 13 x 19.
QPixmap bracePicture()
{
    QPixmap picture(13, 19);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.2));
    // Two halves that mirror each other about y = 9.5, the middle of the 19 pixel height, and meet
    // in the tip at x = 11.
    QPainterPath brace;
    brace.moveTo(2, 0.5);
    brace.cubicTo(6, 0.5, 6, 2, 6, 5);
    brace.lineTo(6, 7);
    brace.cubicTo(6, 9, 8, 9.5, 11, 9.5);
    brace.cubicTo(8, 9.5, 6, 10, 6, 12);
    brace.lineTo(6, 14);
    brace.cubicTo(6, 17, 6, 18.5, 2, 18.5);
    painter.drawPath(brace);
    return picture;
}

} // namespace

// A channel count other than 4 is taken as 8, so the rest of the class has just two cases.
// rlqModelOf gives 0 for a model text without that digit, which lands on 8 as well.
CRLQPropDlg::CRLQPropDlg(CPropertyMng* manager, const QString& path, QWidget* parent, const char* name,
                         Qt::WindowFlags flags, bool deferLoad, int channels, int outputVariant, bool dante)
    : FamilyPropDlg(manager, path, parent, name, flags), m_channels(channels == 4 ? 4 : 8),
      m_outputVariant(outputVariant), m_dante(dante)
{
    // Sized first, because buildChannelPages, handed to setUpForm below, assigns to these arrays
    // by index.
    m_chWidgets.resize(size_t(m_channels));
    m_backupWidgets.resize(size_t(m_channels));
    m_overrideWidgets.resize(size_t(m_channels));
    setUpForm(QSize(500, 400), [this] { buildChannelPages(); });
    m_hpfCombos = {m_HPF_comboBoxA, m_HPF_comboBoxB, m_HPF_comboBoxC, m_HPF_comboBoxD,
                   m_HPF_comboBoxE, m_HPF_comboBoxF, m_HPF_comboBoxG, m_HPF_comboBoxH};
    // Binding waits for the pages, since the rows name controls such as backup_freq_slider_A that
    // buildChannelPages makes. For four channels the table is cut, as the pages for E to H do not
    // exist then.
    const PropBindingTable all = bindingTable();
    bindTable(m_channels == 4 ? PropBindingTable{all.rows, fourChannelRows} : all);
    if (m_channels == 4) {
        // The form itself carries these widgets for E to H in both cases, so they are hidden, not
        // left out.
        for (QWidget* widget : std::initializer_list<QWidget*>{
                 textLabel3, textLabel4, m_output_setup_e_f, m_output_setup_g_h, textLabel13, textLabel14, textLabel15,
                 textLabel16, m_HPF_comboBoxE, m_HPF_comboBoxF, m_HPF_comboBoxG, m_HPF_comboBoxH})
            widget->hide();
    }
    // Connected before finishConstruction, because loadPrms counts on these connections when it
    // emits the enable signals.
    connectControls();
    finishConstruction(deferLoad);
}

CRLQPropDlg::~CRLQPropDlg() = default;

// Fills the channel boxes and the per-channel arrays that connectControls, loadPrms and
// languageChange index by channel. The widgets get their final object names here, which the
// binding rows are matched against.
void CRLQPropDlg::buildChannelPages()
{
    redundantBrace->setPixmap(bracePicture());
    // The channel boxes take the rows the form leaves free: row 0 of the
    // input source box, row 3 of the redundancy box.
    m_inputChannels = new CChannelGroupBox(m_channels, groupBoxInputSource, "inputSourceChannels");
    groupBoxInputSourceLayout->addWidget(m_inputChannels, 0, 0, 1, 2);
    m_redundantChannels = new CChannelGroupBox(m_channels, redundant, "redundantChannels");
    redundantLayout->addWidget(m_redundantChannels, 3, 0, 1, 4);
    m_redundantChannels->setEnabled(false);
    for (int c = 0; c < m_channels; ++c) {
        // Channel 0 gives "_A" and so the name "input_source_ch_A", the one in the binding row.
        const QString suffix = QStringLiteral("_") + letter(c);
        auto* source = new CBaseButtonGroup(1, Qt::Horizontal, nullptr, qPrintable("input_source_ch" + suffix));
        source->setFlat(true);
        // Made in id order: analog 0, digital 1.
        new QRadioButton(source);
        new QRadioButton(source);
        m_inputSources.push_back(source);
        m_inputChannels->addPage(source, c);

        auto* page = new QWidget;
        // Kept in m_pages past this loop: languageChange and connectControls need the form and its
        // pointers later.
        auto form = std::make_unique<Ui::CRLQRedundancyPage>();
        form->setupUi(page);
        // The page form names its widgets for channel "X".
        for (QObject* object : page->findChildren<QObject*>()) {
            // "backup_freq_slider_X" becomes "backup_freq_slider_A" for channel 0; the underscore
            // stays. Just the object names change, so the form's member pointers such as
            // backup_freq_slider_X still reach the widgets.
            const QString name = object->objectName();
            if (name.endsWith(QLatin1String("_X")))
                object->setObjectName(name.left(name.size() - 1) + letter(c));
        }
        // findChildren leaves out the page itself, so its name is changed apart.
        page->setObjectName(page->objectName().left(page->objectName().size() - 1) + letter(c));
        m_chWidgets[size_t(c)] = {form->redundant_on_X};
        // Filled by position, slider before spin box for each quantity; loadPrms reads the same
        // widgets back as freqSlider, freqSpin and so on.
        m_backupWidgets[size_t(c)] = {
            form->backup_freq_slider_X, form->backup_freq_spin_X,       form->backup_thre_slider_X,
            form->backup_thre_spin_X,   form->backup_interval_slider_X, form->backup_interval_spin_X,
            form->backup_notch_X,       form->backup_qual_slider_X,     form->backup_qual_spin_X};
        m_overrideWidgets[size_t(c)] = {form->override_thre_slider_X, form->override_thre_spin_X,
                                        form->override_delay_slider_X, form->override_delay_spin_X};
        m_redundantChannels->addPage(page, c);
        m_pages.push_back(std::move(form));
        m_pageWidgets.push_back(page);
    }
    // The form's layouts measured themselves before the channel boxes came:
    // the opening size counts them.
    for (QWidget* widget : findChildren<QWidget*>())
        widget->updateGeometry();
}

// The user's choices come in through activated and clicked, which Qt does not send for
// setCurrentIndex or setChecked, so loading triggers none of those slots. toggled is sent in both
// cases, which is why comboBoxActivatedFromCheckBox has to look at m_updating and isReady.
void CRLQPropDlg::connectControls()
{
    for (QComboBox* combo : {m_input_sensitivity_comboBox, m_input_sensitivity_comboBox_V3_1})
        connect(combo, &QComboBox::activated, this, &CRLQPropDlg::comboBoxActivated);
    for (int c = 0; c < m_channels; ++c)
        connect(m_hpfCombos[size_t(c)], &QComboBox::activated, this, &CRLQPropDlg::comboBoxActivated);
    connect(m_input_source_analog, &QRadioButton::clicked, this, &CRLQPropDlg::linkInputSourceV30Prm1);
    connect(m_input_source_digital, &QRadioButton::clicked, this, &CRLQPropDlg::linkInputSourceV30Prm2);
    using Slot = void (CRLQPropDlg::*)();
    // Rows are channels and columns are radio button ids, 0 analog and 1 digital. The slots take
    // no argument, so the checked flag of the click is dropped.
    const Slot links[8][2] = {
        {&CRLQPropDlg::linkInputSourceV31Prm_a1, &CRLQPropDlg::linkInputSourceV31Prm_a2},
        {&CRLQPropDlg::linkInputSourceV31Prm_b1, &CRLQPropDlg::linkInputSourceV31Prm_b2},
        {&CRLQPropDlg::linkInputSourceV31Prm_c1, &CRLQPropDlg::linkInputSourceV31Prm_c2},
        {&CRLQPropDlg::linkInputSourceV31Prm_d1, &CRLQPropDlg::linkInputSourceV31Prm_d2},
        {&CRLQPropDlg::linkInputSourceV31Prm_e1, &CRLQPropDlg::linkInputSourceV31Prm_e2},
        {&CRLQPropDlg::linkInputSourceV31Prm_f1, &CRLQPropDlg::linkInputSourceV31Prm_f2},
        {&CRLQPropDlg::linkInputSourceV31Prm_g1, &CRLQPropDlg::linkInputSourceV31Prm_g2},
        {&CRLQPropDlg::linkInputSourceV31Prm_h1, &CRLQPropDlg::linkInputSourceV31Prm_h2},
    };
    for (int c = 0; c < m_channels; ++c) {
        // findChildren lists these direct children in the order they were made, so the position
        // equals the id.
        const QList<QRadioButton*> buttons = m_inputSources[size_t(c)]->findChildren<QRadioButton*>();
        for (int id = 0; id < 2; ++id)
            connect(buttons.at(id), &QRadioButton::clicked, this, links[c][id]);
    }

    connect(this, &CRLQPropDlg::enableRedundantChannelGroup, m_redundantChannels, &QWidget::setEnabled);
    // Choosing "off" disables the channel box, and leaving it sends toggled(false), which
    // setDisabled turns into enabling.
    connect(redundant_off, &QRadioButton::toggled, m_redundantChannels, &QWidget::setDisabled);
    connect(redundant_off, &QRadioButton::toggled, auto_return, &QWidget::setDisabled);
    // A signal connected to a signal: the radio button's state is passed on to the groups of all
    // channel pages, true when chosen and false when left. loadPrms can emit the same signals
    // itself.
    connect(redundant_backup, &QRadioButton::toggled, this, &CRLQPropDlg::enableRedundantBackup);
    connect(redundant_override, &QRadioButton::toggled, this, &CRLQPropDlg::enableRedundantOverride);
    for (int c = 0; c < m_channels; ++c) {
        const Ui::CRLQRedundancyPage& page = *m_pages[size_t(c)];
        connect(this, &CRLQPropDlg::enableRedundantBackup, page.backupGroup_X, &QWidget::setEnabled);
        connect(this, &CRLQPropDlg::enableRedundantOverride, page.overrideGroup_X, &QWidget::setEnabled);
        connect(page.redundant_on_X, &QCheckBox::toggled, page.redundantGroups_X, &QWidget::setEnabled);
        connect(page.redundant_on_X, &QCheckBox::toggled, this, &CRLQPropDlg::comboBoxActivatedFromCheckBox);
    }
}

QString CRLQPropDlg::digitalName() const
{
    return m_dante ? QStringLiteral("Dante") : QStringLiteral("KOBL");
}

void CRLQPropDlg::languageChange()
{
    // The base call comes first, then the pages, then the texts that depend on model or channel; a
    // retranslateUi run later would put the form's own wording back.
    FamilyPropDlg::languageChange();
    for (size_t c = 0; c < m_pages.size(); ++c)
        m_pages[c]->retranslateUi(m_pageWidgets[c]);
    // The digital input is named by the model.
    m_input_source_digital->setText(digitalName());
    for (int c = 0; c < int(m_inputSources.size()); ++c) {
        const QList<QRadioButton*> buttons = m_inputSources[size_t(c)]->findChildren<QRadioButton*>();
        buttons.at(0)->setText(tr("Analog %1").arg(letter(c)));
        buttons.at(1)->setText(QStringLiteral("%1 %2").arg(digitalName()).arg(letter(c)));
    }
}

PropBindingTable CRLQPropDlg::bindingTable()
{
    return propBindingTable(rlqBindings);
}

QString CRLQPropDlg::outputSetupText(int variant, int value)
{
    // The variant comes from a model digit and can be 0 or 3 to 9, for which there is no table
    // row; the label is then empty. Variant 2 with value 5 gives "560W/8OHM", where "OHM" is
    // replaced by a capital omega.
    if (variant < 1 || variant > 2 || value < 0 || value > 6)
        return {};
    return QString::fromLatin1(setupTexts[variant - 1][value]).replace(QLatin1String("OHM"), QString(QChar(0x03A9)));
}

QString CRLQPropDlg::choiceText(int index)
{
    return index >= 0 && index < 3 ? QString::fromLatin1(hpfTexts[index]) : QString();
}

int CRLQPropDlg::choiceIndex(const QString& text)
{
    // The result does not depend on the item's place in the box: "40Hz " gives 1 whether it is
    // listed first or second. An unknown text gives 0.
    for (int i = 0; i < 3; ++i) {
        if (text == QLatin1String(hpfTexts[i]))
            return i;
    }
    return 0;
}

// ---- loading -------------------------------------------------------------------------------------------

int CRLQPropDlg::readBoundValue(QWidget* control)
{
    // Bindings are found by object name. A control without one and a failed read both give 0,
    // which callers cannot tell from a real 0.
    const auto found = m_bindings.find(control->objectName());
    if (found == m_bindings.end())
        return 0;
    int shown = 0;
    return loadBinding(found.value(), PropParts::All, &shown, nullptr) ? shown : 0;
}

void CRLQPropDlg::setBound(QWidget* control)
{
    setControlValue(control, readBoundValue(control));
}

void CRLQPropDlg::setComboBound(QComboBox* combo)
{
    combo->setCurrentIndex(readBoundValue(combo));
}

QLabel* CRLQPropDlg::outputSetupLabel(int pair) const
{
    QLabel* const labels[pairs] = {m_output_setup_a_b, m_output_setup_c_d, m_output_setup_e_f, m_output_setup_g_h};
    return labels[pair];
}

void CRLQPropDlg::fillHpfCombo(QComboBox* combo, bool online, int outputSetup)
{
    // Refilled from scratch, which also makes the first item current, so the caller has to select
    // the value afterwards.
    combo->clear();
    if (!online) {
        combo->addItem(offlineHpf);
        combo->setEnabled(false);
        return;
    }
    const bool lineSetup = outputSetup >= firstLineSetup && outputSetup <= lastLineSetup;
    for (int i = lineSetup ? 1 : 0; i < 3; ++i)
        combo->addItem(choiceText(i));
    combo->setEnabled(true);
}

// Pair 1 is C and D: its setup goes to the second label and fills the boxes at index 2 and 3. The
// setup is read before the boxes are filled, because it decides their list. Offline they keep the
// one placeholder item.
void CRLQPropDlg::loadPair(int pair, bool online)
{
    QLabel* label = outputSetupLabel(pair);
    const int setup = readBoundValue(label);
    label->setText(outputSetupText(m_outputVariant, setup));
    for (QComboBox* combo : {m_hpfCombos[size_t(2 * pair)], m_hpfCombos[size_t(2 * pair + 1)]}) {
        fillHpfCombo(combo, online, setup);
        if (online)
            showHpfValue(combo, readBoundValue(combo));
    }
}

void CRLQPropDlg::loadPrms(int)
{
    // What the load sets (a range that moves a value, a box it checks) is
    // not the user's.
    const bool ready = std::exchange(m_ready, false);
    // Read by comboBoxActivatedFromCheckBox, so that check boxes set below do not bring up its
    // question.
    m_updating = true;
    updateAccessLevel();
    if (readBoundValue(m_input_source) == sourcesDiffer)
        m_input_source->clearButtons(sourcesDiffer);
    else
        setBound(m_input_source);
    setComboBound(m_input_sensitivity_comboBox);
    setComboBound(m_input_sensitivity_comboBox_V3_1);
    const bool online = isOnline();
    const int usedPairs = m_channels / 2;
    for (int pair = 0; pair < std::min(usedPairs, 2); ++pair)
        loadPair(pair, online);
    for (int c = 0; c < std::min(m_channels, 4); ++c)
        setBound(m_inputSources[size_t(c)]);
    const int mode = readBoundValue(redundant);
    setControlValue(redundant, mode);
    // Emitted by hand, since toggled comes only when a radio button changes: a reload with the
    // same mode would send nothing.
    if (mode == redundantBackup || mode == redundantOverride) {
        emit enableRedundantChannelGroup(true);
        if (mode == redundantBackup)
            emit enableRedundantBackup(true);
        else
            emit enableRedundantOverride(true);
        auto_return->setEnabled(true);
    }
    setBound(auto_return);
    for (int c = 0; c < m_channels; ++c) {
        const tagBackupWidget& b = m_backupWidgets[size_t(c)];
        const tagOverrideWidget& o = m_overrideWidgets[size_t(c)];
        for (QWidget* control : std::initializer_list<QWidget*>{
                 m_chWidgets[size_t(c)].redundantOn, b.freqSlider, b.freqSpin, b.thresholdSlider, b.thresholdSpin,
                 b.intervalSlider, b.intervalSpin, b.notch, b.qualSlider, b.qualSpin, o.thresholdSlider,
                 o.thresholdSpin, o.delaySlider, o.delaySpin})
            setBound(control);
    }
    // A four-channel dialog has no source groups past index 3 and no bindings for E to H, so this
    // part is left out.
    if (m_channels != 4) {
        for (int pair = 2; pair < pairs; ++pair)
            loadPair(pair, online);
        for (int c = 4; c < m_channels; ++c)
            setBound(m_inputSources[size_t(c)]);
    }
    m_updating = false;
    // Put back to what it was, not to true, so a load that starts before the dialog is ready
    // leaves it so.
    m_ready = ready;
}

bool CRLQPropDlg::deviceStateChanged(const QString& path, int state)
{
    if (CPropDlg::deviceStateChanged(path, state))
        return true;
    // The state comes inside the document's own update: the reload reads it
    // and the parameters from the event loop, once the update is done.
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(PropEvent::Reload)));
    return false;
}

void CRLQPropDlg::showNotifiedValue(const PrmBinding& binding, int value, const QString& text, int mode)
{
    // Covers the whole call, so a redundant_on box checked by a notification asks the user
    // nothing.
    m_updating = true;
    if (auto* combo = qobject_cast<QComboBox*>(binding.control)) {
        if (combo->objectName().startsWith(hpfPrefix))
            showHpfValue(combo, value);
        else if (value < combo->count())
            combo->setCurrentIndex(value);
    } else if (auto* label = qobject_cast<QLabel*>(binding.control)) {
        // An output setup the device reports shows at once.
        label->setText(outputSetupText(m_outputVariant, value));
    } else {
        if (binding.control == m_input_source && value == sourcesDiffer)
            m_input_source->clearButtons(sourcesDiffer);
        CPropDlg::showNotifiedValue(binding, value, text, mode);
    }
    m_updating = false;
}

// ---- user changes --------------------------------------------------------------------------------------

void CRLQPropDlg::comboBoxActivated(int index)
{
    // sender() is set only while a signal calls this slot; a direct call ends here without effect.
    auto* combo = qobject_cast<QComboBox*>(sender());
    if (!combo)
        return;
    const QString name = combo->objectName();
    // The same value whether or not "OFF  " is listed.
    const int value = name.startsWith(hpfPrefix) ? choiceIndex(combo->currentText()) : index;
    if (name.startsWith(sensitivityPrefix)) {
        // The value from before the choice, because onControlChanged is not called until below;
        // choosing the same item again therefore asks nothing.
        const int current = m_bindings.value(name).value;
        if (value != current
            && !askPropConfirmation(this, tr("Digital input sensitivity will be changed. Are you sure?"))) {
            // setCurrentIndex does not send activated, so going back starts no second question.
            combo->setCurrentIndex(current);
            return;
        }
    }
    onControlChanged(combo, value);
}

void CRLQPropDlg::comboBoxActivatedFromCheckBox(bool on)
{
    // Switching the box off, loading and notifications all end here; just the user's switching on
    // goes further.
    if (!on || m_updating || !isReady())
        return;
    QComboBox* combo = m_input_sensitivity_comboBox_V3_1;
    // Gives -1 when the list has no such item; nothing is asked then, nor when the item is already
    // chosen.
    const int item = combo->findText(QStringLiteral("-20dBFS"), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (item < 0 || item == combo->currentIndex())
        return;
    if (!askPropConfirmation(this, tr("Digital input sensitivity will be changed to -20dBFS.\nThis will match Analog "
                                      "Input Sensitivity. Are you sure?")))
        return;
    combo->setCurrentIndex(item);
    // Called directly, because the change made by setCurrentIndex does not reach
    // comboBoxActivated.
    onControlChanged(combo, item);
}

void CRLQPropDlg::linkInputSourceV30Prm1()
{
    // Works offline only: choosing analog for the whole amplifier gives the source value 0 to all
    // channels, the opposite direction of syncV30Source.
    if (isOnline())
        return;
    for (CBaseButtonGroup* source : m_inputSources)
        onControlChanged(source, 0);
}

void CRLQPropDlg::linkInputSourceV30Prm2()
{
    if (isOnline())
        return;
    for (CBaseButtonGroup* source : m_inputSources)
        onControlChanged(source, 1);
}

// Tells whether all channels but the clicked one have the source with this id checked. clicked
// counts from 1, so 1 leaves out channel A and 0 leaves out none.
bool CRLQPropDlg::allSources(int id, int clicked) const
{
    for (int c = 0; c < m_channels; ++c) {
        if (c + 1 == clicked)
            continue;
        QAbstractButton* button = m_inputSources[size_t(c)]->findChildren<QRadioButton*>().at(id);
        if (!button->isChecked())
            return false;
    }
    return true;
}

// Offline, channel A is switched to digital while B is on analog: allSources(1, 1) finds B's
// digital button unchecked, so the common source loses its checked button and gets the value 2.
void CRLQPropDlg::syncV30Source(int id, int clicked)
{
    if (isOnline() || allSources(id, clicked))
        return;
    m_input_source->clearButtons(sourcesDiffer);
    onControlChanged(m_input_source, sourcesDiffer);
}

// Id 0 is analog and, in the next method, 1 is digital; channel counts from 1, as allSources
// expects.
void CRLQPropDlg::syncSourceAfterAnalog(int channel)
{
    syncV30Source(0, channel);
}

void CRLQPropDlg::syncSourceAfterDigital(int channel)
{
    syncV30Source(1, channel);
}
