#pragma once

// Puts AlphaImage into Qt Designer's widget box: a form made there holds the widget with its
// properties, and uic turns it into code that creates the widget and sets them.

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

namespace alphaimage {

class AlphaImageDesignerPlugin : public QObject, public QDesignerCustomWidgetInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetInterface")
    Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
    explicit AlphaImageDesignerPlugin(QObject* parent = nullptr);

    QString name() const override;
    QString group() const override;
    QString toolTip() const override;
    QString whatsThis() const override;
    QString includeFile() const override;
    QIcon icon() const override;
    bool isContainer() const override;
    QWidget* createWidget(QWidget* parent) override;
    bool isInitialized() const override;
    void initialize(QDesignerFormEditorInterface* core) override;
    QString domXml() const override;

private:
    bool m_initialized = false;
};

}  // namespace alphaimage
