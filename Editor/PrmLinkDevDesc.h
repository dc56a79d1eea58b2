#pragma once
// The component link restrictions of the device descriptions, read once per
// device and once per description while the link manager lives, and the
// images that stand for each amplifier series in the link window.

#include <QMap>
#include <QObject>
#include <QString>

#include <array>

class CKXEditorMngCore;

// The image of each model family of the link window; a family of -1 has none.
inline constexpr std::array<const char*, 7> kxSeriesImages = {"GRx.png", "WOP3.png", "Hy.png", "LMz.png",
                                                              "DW.png",  "FJ.png",   "QN.png"};

class KXEPrmLinkDevDesc : public QObject {
public:
    KXEPrmLinkDevDesc(CKXEditorMngCore* mng, QObject* parent);
    Q_DISABLE_COPY(KXEPrmLinkDevDesc)

    // The restriction bits of one component (0x100 keep offset stays on,
    // 0x200 keep offset stays off, 0x400 no absolute link); 0 when the
    // description gives none or cannot be read, -1 when the device record
    // names no usable description (asked again at the next call).
    [[nodiscard]] int linkRestrictions(const QString& devicePath, const QString& memoryId, const QString& componentUid);
    // The device record's description name; a null text when the read fails.
    [[nodiscard]] QString descriptionName(const QString& devicePath) const;
    void loadLinkRestrictions(const QString& descriptionName);

private:
    CKXEditorMngCore* m_pEditorMngCore;
    QMap<QString, QString> m_descByDevice;
    QMap<QString, int> m_linkRestrictions;
};
