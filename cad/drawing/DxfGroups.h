#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kzev {

/** A group of a DXF file: its code and its value as read (a long one whole, within the longest text kept). */
struct DxfGroup {
    int code = 0;
    std::string value;
    /** Whether the value was longer than the longest text kept, and is cut. */
    bool cut = false;
};

/**
 * The groups of the entity being read, in the file's order, from the same
 * reading that hands them to dxflib: what an entity holds that dxflib does
 * not hand over is taken from here, so it is never another entity's.
 */
class DxfEntityGroups {
public:
    /** Starts the entity of the name (the value of its group 0), forgetting the last one's groups. */
    void start(std::string_view name);
    /** Keeps a group of the entity. */
    void add(int code, std::string_view value, bool cut);

    [[nodiscard]] const std::string& name() const { return m_name; }
    [[nodiscard]] std::span<const DxfGroup> all() const { return { m_groups.data(), m_count }; }
    /** The last group of the code (as dxflib takes it), null when the entity has none. */
    [[nodiscard]] const DxfGroup* last(int code) const;
    /** The last group's value as a number, otherwise when there is none or it is no number. */
    [[nodiscard]] double number(int code, double otherwise) const;
    [[nodiscard]] std::optional<double> number(int code) const;
    [[nodiscard]] int integer(int code, int otherwise) const;
    /** The last group's value without its surrounding blanks, empty when there is none. */
    [[nodiscard]] std::string_view text(int code) const;

private:
    std::string m_name;
    // Slots are reused from entity to entity: their strings keep their room.
    std::vector<DxfGroup> m_groups;
    std::size_t m_count = 0;
};

/** A value without its surrounding blanks, as codes, names and numbers are read. */
[[nodiscard]] std::string_view strippedDxfValue(std::string_view value);
/** A value as a finite number, otherwise when it is none. */
[[nodiscard]] std::optional<double> dxfNumber(std::string_view value);
/** A value as a whole number, otherwise when it is none. */
[[nodiscard]] std::optional<int> dxfInteger(std::string_view value);

} // namespace kzev
