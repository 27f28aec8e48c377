/*
 * Trims and parses DXF group values, and keeps the groups of one entity. DxfEntityGroups::start
 * resets the count, and add fills slots in file order. The lookups scan backwards from the newest
 * group, so the last group of a code wins, and then trim or parse its value.
 */
#include "cad/drawing/DxfGroups.h"

#include <charconv>
#include <cmath>

namespace kzev {

std::string_view strippedDxfValue(std::string_view value)
{
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    // Trailing '\r' goes too, so a value from a CRLF file reads the same: " 12.5\r" becomes
    // "12.5".
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
        value.remove_suffix(1);
    return value;
}

std::optional<double> dxfNumber(std::string_view value)
{
    value = strippedDxfValue(value);
    double number = 0.0;
    const auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The whole value must parse. "12abc" fails, and so do "+5" (from_chars takes no '+'), "inf"
    // and "nan".
    if (error != std::errc() || stop != value.data() + value.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<int> dxfInteger(std::string_view value)
{
    value = strippedDxfValue(value);
    int number = 0;
    const auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // A value beyond int's range gives result_out_of_range, so nullopt.
    if (error != std::errc() || stop != value.data() + value.size())
        return std::nullopt;
    return number;
}

void DxfEntityGroups::start(std::string_view name)
{
    m_name = name;
    m_count = 0;
}

void DxfEntityGroups::add(int code, std::string_view value, bool cut)
{
    // A new slot is added only when every existing one is in use. Otherwise assign reuses the old
    // string's room.
    if (m_count == m_groups.size())
        m_groups.emplace_back();
    DxfGroup& group = m_groups[m_count++];
    group.code = code;
    group.value.assign(value);
    group.cut = cut;
}

const DxfGroup* DxfEntityGroups::last(int code) const
{
    // Counting down from m_count skips stale slots beyond it left by an earlier entity.
    for (std::size_t k = m_count; k > 0; --k)
        if (m_groups[k - 1].code == code)
            return &m_groups[k - 1];
    return nullptr;
}

std::optional<double> DxfEntityGroups::number(int code) const
{
    const DxfGroup* group = last(code);
    return group ? dxfNumber(group->value) : std::nullopt;
}

double DxfEntityGroups::number(int code, double otherwise) const
{
    return number(code).value_or(otherwise);
}

int DxfEntityGroups::integer(int code, int otherwise) const
{
    const DxfGroup* group = last(code);
    const std::optional<int> value = group ? dxfInteger(group->value) : std::nullopt;
    return value.value_or(otherwise);
}

std::string_view DxfEntityGroups::text(int code) const
{
    const DxfGroup* group = last(code);
    return group ? strippedDxfValue(group->value) : std::string_view();
}

} // namespace kzev
