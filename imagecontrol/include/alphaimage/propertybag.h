#pragma once

#include <alphaimage/alphaimage_export.h>

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace alphaimage {

/// Where a designer keeps the saved properties of one instance between sessions. The widget only
/// reads and writes a bag it is given; it keeps no reference to it.
class ALPHAIMAGE_EXPORT PropertyBag {
public:
    virtual ~PropertyBag() = default;
    /// The stored value, or defaultValue when the key was never written.
    virtual QVariant ReadProperty(const QString& name, const QVariant& defaultValue) const = 0;
    /// Stores value; a value equal to defaultValue is not written (and an old one is dropped),
    /// so a saved instance holds only what differs from a new one.
    virtual void WriteProperty(const QString& name, const QVariant& value,
                               const QVariant& defaultValue) = 0;
};

/// A property bag kept in a QVariantMap, one entry a key.
class ALPHAIMAGE_EXPORT VariantPropertyBag : public PropertyBag {
public:
    /// An empty bag: a load from it gives the default values.
    VariantPropertyBag() = default;
    /// A bag holding values, as saved before.
    explicit VariantPropertyBag(QVariantMap values) : m_values(std::move(values)) {}

    QVariant ReadProperty(const QString& name, const QVariant& defaultValue) const override;
    void WriteProperty(const QString& name, const QVariant& value,
                       const QVariant& defaultValue) override;

    /// What the bag holds; valid while the bag lives.
    const QVariantMap& Values() const { return m_values; }

private:
    QVariantMap m_values;
};

}  // namespace alphaimage
