#include "calc/PointAtPlace.h"

#include "model/CWorkSystem.h"

#include <cmath>

namespace kzev {

namespace {

// Rounding of the listing, not a point of its own.
constexpr double kSamePlace = 1e-4;

} // namespace

PointAtPlace::PointAtPlace(const CWorkSystem& field)
    : m_field(field)
{
    // A step the field takes no point along has no say (a single line's other step may be anything).
    const bool first = field.m_count1 > 1;
    const bool second = field.m_count2 > 1;
    const double aa = first ? DotProduct(field.m_step1, field.m_step1) : 0.0;
    const double bb = second ? DotProduct(field.m_step2, field.m_step2) : 0.0;
    const double ab = first && second ? DotProduct(field.m_step1, field.m_step2) : 0.0;
    if (first && second) {
        const double determinant = aa * bb - ab * ab;
        // Steps along one line span no plane: only the first point is found.
        if (determinant > 1e-12 * aa * bb) {
            m_inverse11 = bb / determinant;
            m_inverse12 = -ab / determinant;
            m_inverse22 = aa / determinant;
        }
    } else if (aa > 0.0) {
        m_inverse11 = 1.0 / aa;
    } else if (bb > 0.0) {
        m_inverse22 = 1.0 / bb;
    }
}

std::optional<std::size_t> PointAtPlace::operator()(const CVector& place) const
{
    const CVector offset = place - m_field.m_origin;
    const double a = DotProduct(offset, m_field.m_step1);
    const double b = DotProduct(offset, m_field.m_step2);
    const double i = std::round(m_inverse11 * a + m_inverse12 * b);
    const double j = std::round(m_inverse12 * a + m_inverse22 * b);
    // Also false for NaN: a place beyond the field, or none.
    if (!(i >= 0.0 && i < m_field.m_count1 && j >= 0.0 && j < m_field.m_count2))
        return std::nullopt;
    const auto row = static_cast<std::int32_t>(i);
    const auto column = static_cast<std::int32_t>(j);
    const std::size_t k = static_cast<std::size_t>(row) * static_cast<std::size_t>(m_field.m_count2)
        + static_cast<std::size_t>(column);
    if (k >= m_field.m_points.size() || (m_field.PointPosition(row, column) - place).Length() > kSamePlace)
        return std::nullopt;
    return k;
}

} // namespace kzev
