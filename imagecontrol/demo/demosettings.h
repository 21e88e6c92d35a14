#pragma once

// The demo's --set list ("Opacity=0.5,Zoom=2,..."), checked before anything is shown: a property
// the demo does not know, a value that does not parse or one outside what the demo's control for
// that property takes is an error that names the property and the value.

#include <QString>
#include <QVariant>

#include <vector>

struct DemoSetting {
    QString property;  // Opacity, Zoom, Rotation, Stretch, MaskColor or AutoRedraw
    QVariant value;    // double for the first three, bool, int for MaskColor
};

struct DemoSettings {
    std::vector<DemoSetting> settings;  // in the order given
    QString error;                      // empty when every setting is good
};

DemoSettings ParseDemoSettings(const QString& text);
