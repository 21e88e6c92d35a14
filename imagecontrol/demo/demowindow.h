#pragma once

#include "demosettings.h"

#include <QWidget>

#include <vector>

namespace alphaimage {
class AlphaImage;
}
class QCheckBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QSlider;

// The demo's one window: the widget over a checkerboard on the left, its properties on the right.
class DemoWindow : public QWidget {
    Q_OBJECT

public:
    explicit DemoWindow(QWidget* parent = nullptr);

    void OpenPicture(const QString& fileName);
    // Checked settings (ParseDemoSettings): sets the controls, which set the properties.
    void ApplySettings(const std::vector<DemoSetting>& settings);
    // The composed image in a frameless translucent window beside this one.
    void ShowLayered();

private:
    QFormLayout* buildControls();
    void connectEvents();
    void chooseFile();
    void chooseMaskColor();
    void applyMaskColor();
    void copy(bool v5);
    void report(const QString& event);
    void refreshStatus();

    alphaimage::AlphaImage* m_image = nullptr;
    QSlider* m_opacity = nullptr;
    QLabel* m_opacityValue = nullptr;
    QDoubleSpinBox* m_zoom = nullptr;
    QDoubleSpinBox* m_rotation = nullptr;
    QCheckBox* m_stretch = nullptr;
    QPushButton* m_maskButton = nullptr;
    QCheckBox* m_maskNone = nullptr;
    QCheckBox* m_autoRedraw = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_event = nullptr;
    QLabel* m_lastError = nullptr;
    int m_maskRgb = 0x00FF00FF;
    QWidget* m_layered = nullptr;
};
