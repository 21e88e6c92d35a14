// Loads a form holding an AlphaImage through QUiLoader, as a program without the library does.
// Exit status 0 when the widget made is the plugin's AlphaImage with the form's property, 1 when
// the loader fell back to a plain QWidget or the property is lost.
#include <QApplication>
#include <QBuffer>
#include <QUiLoader>
#include <QWidget>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QByteArray form(R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Form</class>
 <widget class="QWidget" name="Form">
  <widget class="alphaimage::AlphaImage" name="card">
   <property name="opacity"><double>0.25</double></property>
  </widget>
 </widget>
</ui>
)");
    QBuffer buffer(&form);
    QUiLoader loader;
    const std::unique_ptr<QWidget> made(loader.load(&buffer));
    QWidget* card = made ? made->findChild<QWidget*>(QStringLiteral("card")) : nullptr;
    const char* className = card != nullptr ? card->metaObject()->className() : "(nothing)";
    const double opacity = card != nullptr ? card->property("opacity").toDouble() : -1.0;
    std::printf(
        "card: %s, opacity %g%s%s\n", className, opacity,
        loader.errorString().isEmpty() ? "" : ", loader: ", qPrintable(loader.errorString()));
    return card != nullptr && card->inherits("alphaimage::AlphaImage") && opacity == 0.25 ? 0 : 1;
}
