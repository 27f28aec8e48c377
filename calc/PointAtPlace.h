#pragma once

#include "model/CVector.h"

#include <cstddef>
#include <optional>

class CWorkSystem;

namespace kzev {

/**
 * Finds a field's point by where it stands, however the field lists its
 * points (which step first, from which edge): the index of the point within
 * a tenth of a millimetre of a place, if the field has one there. The field
 * must outlive the finder and keep its grid.
 */
class PointAtPlace {
public:
    explicit PointAtPlace(const CWorkSystem& field);

    [[nodiscard]] std::optional<std::size_t> operator()(const CVector& place) const;

private:
    const CWorkSystem& m_field;
    // The inverse of the steps' Gram matrix: a place's steps from its products with them.
    double m_inverse11 = 0.0;
    double m_inverse12 = 0.0;
    double m_inverse22 = 0.0;
};

} // namespace kzev
