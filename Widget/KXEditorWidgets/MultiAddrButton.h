#pragma once
// KXEMultiAddrButton: the base of the buttons whose state depends on several
// parameters at once. Its named address is the addresses joined by "/";
// each address has its own range control in the multi-address object, gets
// its own description (through prmInfoList, one address at a time) and its
// own values. The button is valid once every address has its description,
// and enabled and shown by all of them (checkFlags).
//
// No widget key: the attenuation link and blink buttons derive from it.
//
// GUI thread only.

#include "BaseButton.h"
#include "MultiAddressControl.h"

#include <memory>

class KXEMultiAddrButton : public KXEBaseButton {
    Q_OBJECT
    // Reading gives nothing back: the button keeps no copy of the
    // descriptions it hands on.
    Q_PROPERTY(QStringList prmInfoList READ prmInfoList WRITE setPrmInfoList DESIGNABLE false)
    Q_DISABLE_COPY(KXEMultiAddrButton)

public:
    explicit KXEMultiAddrButton(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEMultiAddrButton() override;

    [[nodiscard]] QStringList prmInfoList() const { return {}; }
    [[nodiscard]] const KXEMultiAddressControl& multiControl() const { return *m_multiControl; }
    // The control of the address at index; null without one.
    [[nodiscard]] CustomRangeControl* addressControl(int index) const;

    // Every address has its description; true without addresses.
    [[nodiscard]] bool isValid() const override;
    // By the first address's disabled flag, the online state and the role's
    // access over all addresses; enabled and shown are set every time, also
    // for a solo item. Nothing changes without a first address.
    void checkFlags() override;

public slots:
    void setNamedAddress(const QString& addr) override;
    // The description of the first address.
    void setPrmInfo(const QStringList& info) override;
    // 0 the index of an address, 1 to 11 its description, 12 optional "1"
    // for a single update.
    virtual void setPrmInfoList(const QStringList& list);
    // Routed to the address named by entry 0.
    void setValueStr(const QStringList& list) override;
    // 0 stops repainting; 1 re-checks the flags and repaints.
    virtual void updateParam(int status);

protected:
    // Reports v for the address of control (not the joined address), with
    // the button's identifiers and press state; nothing while signals are
    // blocked.
    void sendAddressValue(const CustomRangeControl& control, const KXPRM_VAL& v);
    // value equals the range end of control.
    [[nodiscard]] static bool isAtMaximum(const CustomRangeControl& control);
    [[nodiscard]] static bool isAtMinimum(const CustomRangeControl& control);

private:
    std::unique_ptr<KXEMultiAddressControl> m_multiControl;
};
