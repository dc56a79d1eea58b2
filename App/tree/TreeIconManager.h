#pragma once
// Every picture the project tree views draw, read once from the "image"
// folder of the application folder: per device model the images of its
// series for the four device states and the card-error image, read when the
// model's first image is asked for, and the fixed pictures (area, unknown
// device, identify button states, alert).
//
// Which series a model belongs to comes from the descriptions in the
// "Devices" folder. A missing folder, description or file gives null images,
// never a message. GUI thread.

#include <QMap>
#include <QPixmap>
#include <QSet>
#include <QString>

class CTreeIconManager {
public:
    // Keys of the fixed pictures.
    static constexpr int areaImage = 0;
    static constexpr int unknownImage = 1;
    static constexpr int identifyOffImage = 4;
    static constexpr int identifyOffPressedImage = 5;
    static constexpr int identifyOnImage = 6;
    static constexpr int identifyOnPressedImage = 7;
    static constexpr int alertImage = 8;

    CTreeIconManager();
    ~CTreeIconManager();
    CTreeIconManager(const CTreeIconManager&) = delete;
    CTreeIconManager& operator=(const CTreeIconManager&) = delete;

    // The model's image for a device state (0 lost, 1 found, 2 monitoring,
    // 3 online); found with a false stateFlag (a card differs from the
    // device's) gives the error image. Null for an unknown model or state.
    [[nodiscard]] QPixmap ampPixmap(const QString& model, int state, bool stateFlag) const;
    // Null for a key without a picture.
    [[nodiscard]] QPixmap fixedPixmap(int key) const;
    [[nodiscard]] QPixmap identifyPixmap(bool identifying, bool pressed) const;

private:
    void loadModelSeries();
    void loadModelImages(const QString& model, const QString& series) const;
    void loadFixedImages();

    QMap<QString, QString> modelSeries; // by model
    // <model>/<state> and <model>/cardErr., of the models asked for: a start
    // with no device in the project reads none of them.
    mutable QMap<QString, QPixmap> modelImages;
    mutable QSet<QString> modelsRead;
    QMap<int, QPixmap> fixedImages;
};
