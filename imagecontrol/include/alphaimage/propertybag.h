#pragma once

#include <alphaimage/alphaimage_export.h>

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace alphaimage {

// Where a designer keeps the saved properties of one instance between sessions.
class ALPHAIMAGE_EXPORT PropertyBag {
public:
    virtual ~PropertyBag() = default;
    // The stored value, or defaultValue when the key was never written.
    virtual QVariant ReadProperty(const QString& name, const QVariant& defaultValue) const = 0;
    // Stores value; a value equal to defaultValue is not written (and an old one is dropped),
    // so a saved instance holds only what differs from a new one.
    virtual void WriteProperty(const QString& name, const QVariant& value,
                               const QVariant& defaultValue) = 0;
};

class ALPHAIMAGE_EXPORT VariantPropertyBag : public PropertyBag {
public:
    VariantPropertyBag() = default;
    explicit VariantPropertyBag(QVariantMap values) : m_values(std::move(values)) {}

    QVariant ReadProperty(const QString& name, const QVariant& defaultValue) const override;
    void WriteProperty(const QString& name, const QVariant& value,
                       const QVariant& defaultValue) override;

    const QVariantMap& Values() const { return m_values; }

private:
    QVariantMap m_values;
};

}  // namespace alphaimage
