/*
 * Builds a three-tab dialog with nearly all its controls on the first page, binds them to
 * parameter paths and exposes them as public members, so a test can drive a control and read its
 * binding. The constructor does the work in a fixed order: widgets, partners and layout, then
 * bindings, then the call that ends construction. Bindings live in the base class's m_bindings,
 * keyed by the control's object name. The page methods map to the tab widget, and refresh() just
 * counts its calls.
 */
#pragma once
// A property dialog with one control of each bound class, the way a family
// dialog builds one: the form first, then the bindings, then the load (at
// once or deferred). The bound parameters are those of the fixture model's
// memory 1, component 1 ("UVO  4 Channel").

#include "PropControls.h"
#include "PropDlg.h"
#include "PropSliders.h"
#include "PropSpinBoxes.h"

#include <QGridLayout>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Channel A's attenuation (-99..0) and the other parameters the controls
// stand for, their element and parameter counted from 0.
inline const QString kBindAttA = QStringLiteral("1/1/_0_4_0_0_0_");
// Only the third number of the underscore part differs between channels A, B and C (0, 1, 2); the
// last one picks the parameter, as in 2 for the mute and 3 for the polarity.
inline const QString kBindAttB = QStringLiteral("1/1/_0_4_1_0_0_");
inline const QString kBindAttC = QStringLiteral("1/1/_0_4_2_0_0_");
inline const QString kBindMuteA = QStringLiteral("1/1/_0_4_0_0_2_");
inline const QString kBindPolarityB = QStringLiteral("1/1/_0_4_1_0_3_");
inline const QString kBindInputSelect = QStringLiteral("1/1/_0_7_0_0_0_");
inline const QString kBindHpfA = QStringLiteral("1/1/_0_8_0_0_0_");
inline const QString kBindStandby = QStringLiteral("1/1/_0_6_0_0_0_");
inline const QString kBindOutChNo = QStringLiteral("1/1/_0_3_0_0_1_");
inline const QString kBindKoblPos = QStringLiteral("1/1/_0_1_0_0_1_");
// Channel A's attenuation in memory 2 ("Outputs").
inline const QString kBindOutAttA = QStringLiteral("2/1/_0_4_0_0_0_");

class TestPropDlg : public CPropDlg {
public:
    // `bindAll` binds the controls without a fixture parameter as well, each
    // to a parameter of its own that no document holds, taken as loaded:
    // their reports then show in the bindings.
    TestPropDlg(CPropertyMng* manager, const QString& path, bool deferLoad, bool bindAll = false)
        : CPropDlg(manager, path, nullptr, nullptr, Qt::Window)
    {
        auto* layout = new QVBoxLayout(this);
        tabs = new QTabWidget(this);
        layout->addWidget(tabs);
        auto* page = new QWidget(tabs);
        auto* grid = new QGridLayout(page);
        tabs->addTab(page, QStringLiteral("General"));
        // These two pages stay empty: they give the page methods indexes 1 and 2 to switch to.
        tabs->addTab(new QWidget(tabs), QStringLiteral("Limiter"));
        tabs->addTab(new QWidget(tabs), QStringLiteral("Output"));

        // The names have to differ from control to control, because binding() looks an entry up by
        // object name.
        spin = new CBaseSpinBox(page, "m_spinBox1_1");
        slider = new CBaseSlider(page, "m_slider1_1");
        check = new CBaseCheckBox(QStringLiteral("Mute"), page, "m_checkBox1_1");
        msgCheck = new CMsgCheckBox(QStringLiteral("Standby"), page, "m_checkBox1_2");
        msgCheck->m_message = QStringLiteral("Put the amplifier in standby?");
        combo = new CBaseComboBox(false, page, "m_comboBox1_1");
        combo->addItems(
            {QStringLiteral("Analog"), QStringLiteral("Digital"), QStringLiteral("Dante"), QStringLiteral("Auto")});
        buttons = new CBaseButtonGroup(3, Qt::Horizontal, page, "m_buttonGroup1_1");
        buttons->setTitle(QStringLiteral("High pass"));
        // No member keeps the radio buttons; they are owned by the group and reached as its
        // children, in the order Off, 55 Hz, 90 Hz.
        for (const char* text : {"Off", "55 Hz", "90 Hz"})
            new QRadioButton(QString::fromLatin1(text), buttons);
        groupBox = new CBaseGroupBox(page, "m_groupBox1_1");
        groupBox->setTitle(QStringLiteral("Polarity B"));
        auto* boxLayout = new QVBoxLayout(groupBox);
        // A child of the group box, not of the page, so Qt disables or hides it along with the
        // box. Its own binding is still separate: channel C's attenuation, while the box has
        // channel B's polarity.
        inBox = new CBaseSpinBox(groupBox, "m_spinBox1_3");
        boxLayout->addWidget(inBox);
        lineEdit = new CBaseLineEdit(page, "m_lineEdit1_1");
        picture = new CPixmapValue(page, "m_pixmap1_1");
        inverted = new CBaseSpinBox(page, "m_spinBox1_4");
        guarded = new CBaseSpinBox(page, "m_spinBox1_5");
        outSpin = new CBaseSpinBox(page, "m_spinBox2_1");
        floatSpin = new CFloatSpinBox(page, "m_floatSpin");
        dbu = new CDBUSpinBox(page, "m_dbuSpin");
        dbfs = new CDBFSSpinBox(page, "m_dbfsSpin");
        volts = new CVSpinBox(page, "m_vSpin");
        step = new CStepSpinBox(page, "m_stepSpin");
        lower = new CLimitSpinBox(false, page, "m_lowerSpin");
        upper = new CLimitSpinBox(true, page, "m_upperSpin");
        // Each of the pair refers to the other, so this has to wait until both exist.
        lower->setPartner(upper);
        upper->setPartner(lower);
        qual = new CQualSpinBox(page, "m_qualSpin");
        hz = new CHzSpinBox(page, "m_hzSpin");
        freq = new CFreqSpinBox(page, "m_freqSpin");
        release = new CReleaseSpinBox(page, "m_releaseSpin");
        threshold = new CThresholdSpinBox(page, "m_thresholdSpin");
        stepSlider = new CStepSlider(page, "m_stepSlider");
        lowerSlider = new CLimitSlider(false, page, "m_lowerSlider");
        upperSlider = new CLimitSlider(true, page, "m_upperSlider");
        lowerSlider->setPartner(upperSlider);
        upperSlider->setPartner(lowerSlider);
        msgGroupBox = new CMsgGroupBox(1, Qt::Vertical, page, "m_msgGroupBox");
        msgGroupBox->setTitle(QStringLiteral("Limiter"));
        msgGroupBox->m_message = QStringLiteral("Switch the limiter on?");
        freqEdit = new CFreqLineEdit(page, "m_freqEdit");
        dbfsEdit = new CDBFSLineEdit(page, "m_dbfsEdit");
        vEdit = new CVLineEdit(page, "m_vEdit");
        channels = new CChannelGroupBox(4, page, "m_channels");
        // Page indexes 0 to 3 match the count of 4 given to the constructor.
        for (int i = 0; i < 4; ++i)
            channels->addPage(new QWidget, i);

        // inBox is left out because it belongs to the group box's layout; adding it here would
        // move it to the page. outSpin is a child of the page without a grid cell.
        QWidget* cells[] = {spin,        slider,      check,       msgCheck,  combo,    buttons, groupBox,  lineEdit,
                            picture,     inverted,    guarded,     floatSpin, dbu,      dbfs,    volts,     step,
                            lower,       upper,       qual,        hz,        freq,     release, threshold, stepSlider,
                            lowerSlider, upperSlider, msgGroupBox, freqEdit,  dbfsEdit, vEdit,   channels};
        int n = 0;
        for (QWidget* cell : cells) {
            // Four cells to a row: upperSlider, at index 25, lands in row 6, column 1.
            grid->addWidget(cell, n / 4, n % 4);
            ++n;
        }

        // Spin box and slider share one parameter, so two controls stand for the same value;
        // msgCheck and picture share the standby in the same way.
        bind(spin, kBindAttA);
        bind(slider, kBindAttA);
        bind(check, kBindMuteA);
        bind(msgCheck, kBindStandby);
        bind(combo, kBindInputSelect);
        bind(buttons, kBindHpfA);
        bind(groupBox, kBindPolarityB);
        bind(inBox, kBindAttC);
        bind(lineEdit, kBindAttB);
        bind(picture, kBindStandby);
        // This and the next are plain bindings: nothing in the constructor sets an inversion or a
        // guard. A caller can alter the entry through binding().
        bind(inverted, kBindOutChNo);
        bind(guarded, kBindKoblPos);
        bind(outSpin, kBindOutAttA);
        if (bindAll) {
            int prm = 0;
            // The increment comes first, so floatSpin gets parameter 1 and msgGroupBox 16. The
            // list type is spelled out because the pointers have different types. freqEdit,
            // dbfsEdit, vEdit and channels get no binding either way.
            for (QWidget* control :
                 std::initializer_list<QWidget*>{floatSpin, dbu, dbfs, volts, step, lower, upper, qual, hz, freq,
                                                 release, threshold, stepSlider, lowerSlider, upperSlider, msgGroupBox})
                bind(control, QStringLiteral("9/1/_0_0_0_0_%1_").arg(++prm));
            // As if loaded as 32-bit values: a control whose parameter
            // never loaded takes no change.
            for (PrmBinding& binding : m_bindings)
                binding.valueType = 3;
        }
        // Has to come last, since a load needs the controls and their bindings. Called from this
        // constructor's body, virtual calls already reach the overrides below, and refreshes is
        // already 0, so a refresh() made during the load is counted.
        finishConstruction(deferLoad);
    }

    // Indexes follow the order of the addTab() calls: 0 General, 1 Limiter, 2 Output.
    void setCurrentPage(int index) override { tabs->setCurrentIndex(index); }
    [[nodiscard]] int currentPage() const override { return tabs->currentIndex(); }
    void refresh() override { ++refreshes; }
    // Returns the live entry, so changes through the reference stick. For a control that was never
    // bound, such as freqEdit, the lookup itself adds a default entry.
    PrmBinding& binding(QWidget* control) { return m_bindings[control->objectName()]; }

    // The constructor sets these pointers, and Qt's parent chain up to the dialog owns the
    // widgets, so they must not be used after the dialog is gone.
    QTabWidget* tabs;
    CBaseSpinBox* spin;
    CBaseSlider* slider;
    CBaseCheckBox* check;
    CMsgCheckBox* msgCheck;
    CBaseComboBox* combo;
    CBaseButtonGroup* buttons;
    CBaseGroupBox* groupBox;
    CBaseSpinBox* inBox;
    CBaseLineEdit* lineEdit;
    CPixmapValue* picture;
    CBaseSpinBox* inverted;
    CBaseSpinBox* guarded;
    CBaseSpinBox* outSpin;
    CFloatSpinBox* floatSpin;
    CDBUSpinBox* dbu;
    CDBFSSpinBox* dbfs;
    CVSpinBox* volts;
    CStepSpinBox* step;
    CLimitSpinBox* lower;
    CLimitSpinBox* upper;
    CQualSpinBox* qual;
    CHzSpinBox* hz;
    CFreqSpinBox* freq;
    CReleaseSpinBox* release;
    CThresholdSpinBox* threshold;
    CStepSlider* stepSlider;
    CLimitSlider* lowerSlider;
    CLimitSlider* upperSlider;
    CMsgGroupBox* msgGroupBox;
    CFreqLineEdit* freqEdit;
    CDBFSLineEdit* dbfsEdit;
    CVLineEdit* vEdit;
    CChannelGroupBox* channels;
    int refreshes = 0;
};
