#pragma once
// The property dialog of the RLQ amplifiers (four or eight channels, analog
// and digital inputs): the input settings of device versions up to 3.0 (one
// source for all channels, "Input(-V3.0)"), those from 3.1 on (a source per
// channel and the input redundancy, "Input(V3.1-)") and the output setup
// per channel pair with a high-pass filter per channel ("General").
//
// While the device is offline a source chosen on one input tab is carried to
// the other: all channels take the V3.0 source, and a channel that leaves
// the common source sets the V3.0 source to 2 ("the channels differ").
// Online each click writes only its own parameter. The HPF lists depend on
// the online state and the channel pair's output setup, so every device
// state change reloads the dialog. Any channel count other than 4 is taken
// as 8.

#include "FamilyPropDlg.h"

#include "ui_RLQPropDlg.h"
#include "ui_RLQRedundancyPage.h"

#include <memory>
#include <vector>

class CChannelGroupBox;

// A channel's "Redundancy Enabled" box.
struct tagChWidget {
    CBaseCheckBox* redundantOn = nullptr;
};

// A channel's pilot tone controls, in binding order.
struct tagBackupWidget {
    CBaseSlider* freqSlider = nullptr;
    CFreqSpinBox* freqSpin = nullptr;
    CBaseSlider* thresholdSlider = nullptr;
    CThresholdSpinBox* thresholdSpin = nullptr;
    CBaseSlider* intervalSlider = nullptr;
    CBaseSpinBox* intervalSpin = nullptr;
    CBaseGroupBox* notch = nullptr;
    CBaseSlider* qualSlider = nullptr;
    CQualSpinBox* qualSpin = nullptr;
};

// A channel's override controls.
struct tagOverrideWidget {
    CBaseSlider* thresholdSlider = nullptr;
    CThresholdSpinBox* thresholdSpin = nullptr;
    CBaseSlider* delaySlider = nullptr;
    CBaseSpinBox* delaySpin = nullptr;
};

class CRLQPropDlg : public FamilyPropDlg<Ui::CRLQPropDlg> {
    Q_OBJECT

public:
    CRLQPropDlg(CPropertyMng* manager, const QString& path, QWidget* parent, const char* name, Qt::WindowFlags flags,
                bool deferLoad, int channels, int outputVariant, bool dante);
    ~CRLQPropDlg() override;

    // All 137 rows: the first 71 are those of channels A to D and of the
    // whole amplifier, the rest those of channels E to H.
    [[nodiscard]] static PropBindingTable bindingTable();
    // The text of an output setup value for variant 1 or 2, the ohms as the
    // Omega sign; empty for another value or variant.
    [[nodiscard]] static QString outputSetupText(int variant, int value);
    // "OFF  ", "40Hz ", "80Hz "; empty from 3 on.
    [[nodiscard]] static QString choiceText(int index);
    // The first HPF text equal to `text`; 0 when none is.
    [[nodiscard]] static int choiceIndex(const QString& text);

    bool deviceStateChanged(const QString& path, int state) override;
    void loadPrms(int parts) override;
    void languageChange() override;
    virtual void syncSourceAfterAnalog(int channel);
    virtual void syncSourceAfterDigital(int channel);

    [[nodiscard]] int channelCount() const { return m_channels; }
    [[nodiscard]] CChannelGroupBox* inputChannels() const { return m_inputChannels; }
    [[nodiscard]] CChannelGroupBox* redundantChannels() const { return m_redundantChannels; }
    [[nodiscard]] CBaseButtonGroup* inputSource(int channel) const { return m_inputSources.at(channel); }
    [[nodiscard]] const Ui::CRLQRedundancyPage& redundancyPage(int channel) const { return *m_pages.at(channel); }
    [[nodiscard]] QComboBox* hpfCombo(int channel) const { return m_hpfCombos.at(channel); }

public slots:
    void comboBoxActivated(int index);
    void comboBoxActivatedFromCheckBox(bool on);

signals:
    void enableRedundantChannelGroup(bool on);
    void enableRedundantBackup(bool on);
    void enableRedundantOverride(bool on);

protected:
    void showNotifiedValue(const PrmBinding& binding, int value, const QString& text, int mode) override;

protected slots:
    void linkInputSourceV30Prm1();
    void linkInputSourceV30Prm2();
    void linkInputSourceV31Prm_a1() { syncSourceAfterAnalog(1); }
    void linkInputSourceV31Prm_a2() { syncSourceAfterDigital(1); }
    void linkInputSourceV31Prm_b1() { syncSourceAfterAnalog(2); }
    void linkInputSourceV31Prm_b2() { syncSourceAfterDigital(2); }
    void linkInputSourceV31Prm_c1() { syncSourceAfterAnalog(3); }
    void linkInputSourceV31Prm_c2() { syncSourceAfterDigital(3); }
    void linkInputSourceV31Prm_d1() { syncSourceAfterAnalog(4); }
    void linkInputSourceV31Prm_d2() { syncSourceAfterDigital(4); }
    void linkInputSourceV31Prm_e1() { syncSourceAfterAnalog(5); }
    void linkInputSourceV31Prm_e2() { syncSourceAfterDigital(5); }
    void linkInputSourceV31Prm_f1() { syncSourceAfterAnalog(6); }
    void linkInputSourceV31Prm_f2() { syncSourceAfterDigital(6); }
    void linkInputSourceV31Prm_g1() { syncSourceAfterAnalog(7); }
    void linkInputSourceV31Prm_g2() { syncSourceAfterDigital(7); }
    void linkInputSourceV31Prm_h1() { syncSourceAfterAnalog(8); }
    void linkInputSourceV31Prm_h2() { syncSourceAfterDigital(8); }

private:
    void buildChannelPages();
    void connectControls();
    // The bound value read now, or 0 when the parameter cannot be read.
    int readBoundValue(QWidget* control);
    void setBound(QWidget* control);
    void setComboBound(QComboBox* combo);
    void fillHpfCombo(QComboBox* combo, bool online, int outputSetup);
    void loadPair(int pair, bool online);
    // Every channel's radio button `id` (0 analog, 1 digital) is checked,
    // channel `clicked` (from 1) counting as checked.
    [[nodiscard]] bool allSources(int id, int clicked) const;
    void syncV30Source(int id, int clicked);
    [[nodiscard]] QString digitalName() const;
    [[nodiscard]] QLabel* outputSetupLabel(int pair) const;

    int m_channels;
    int m_outputVariant;
    bool m_dante;
    std::vector<tagChWidget> m_chWidgets;
    std::vector<tagBackupWidget> m_backupWidgets;
    std::vector<tagOverrideWidget> m_overrideWidgets;
    std::vector<std::unique_ptr<Ui::CRLQRedundancyPage>> m_pages;
    std::vector<QWidget*> m_pageWidgets;
    std::vector<CBaseButtonGroup*> m_inputSources;
    std::vector<QComboBox*> m_hpfCombos;
    CChannelGroupBox* m_inputChannels = nullptr;
    CChannelGroupBox* m_redundantChannels = nullptr;
    // Set while the dialog itself sets its controls (load, notification):
    // a redundancy box it checks asks nothing.
    bool m_updating = false;
};
