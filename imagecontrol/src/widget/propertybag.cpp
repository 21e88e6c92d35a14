/*
 * Stores named values sparsely: writing a default leaves no entry, and reading falls back to the
 * caller's default.
 */
#include "alphaimage/propertybag.h"

namespace alphaimage {

QVariant VariantPropertyBag::ReadProperty(const QString& name, const QVariant& defaultValue) const {
    return m_values.value(name, defaultValue);
}

void VariantPropertyBag::WriteProperty(const QString& name, const QVariant& value,
                                       const QVariant& defaultValue) {
    // Without the removal, a value written earlier would outlive a return to the default.
    if (value == defaultValue)
        m_values.remove(name);
    else
        m_values.insert(name, value);
}

}  // namespace alphaimage
