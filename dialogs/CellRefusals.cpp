#include "dialogs/CellRefusals.h"

#include "platform/Services.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

namespace kzev {

namespace {

constexpr int kHeadingId = 65375; // "Tyto hodnoty nebyly převzaty, buňky ukazují hodnoty předchozí:"
constexpr int kCellId = 65376;    // "%s: „%s“ – %s"
constexpr int kMoreId = 65377;    // "… a další buňky: %d"
constexpr std::size_t kQuotedBytes = 40;

} // namespace

void CellRefusals::add(std::string place, std::string_view given, std::string rule, std::string alone)
{
    std::string quoted = utf8Prefix(std::string(given), kQuotedBytes);
    if (quoted.size() < given.size())
        quoted += "…";
    m_cells.push_back({ std::move(place), std::move(quoted), std::move(rule), std::move(alone) });
}

std::string CellRefusals::message() const
{
    if (m_cells.size() == 1 && !m_cells.front().alone.empty())
        return m_cells.front().alone;
    std::string text = loadString(kHeadingId);
    const std::string line = loadString(kCellId);
    for (std::size_t i = 0; i < m_cells.size() && i < kListed; ++i) {
        const Cell& cell = m_cells[i];
        text += "\n" + formatC(line.c_str(), cell.place.c_str(), cell.given.c_str(), cell.rule.c_str());
    }
    if (m_cells.size() > kListed)
        text += "\n" + formatC(loadString(kMoreId).c_str(), static_cast<int>(m_cells.size() - kListed));
    return text;
}

void CellRefusals::report()
{
    if (m_cells.empty())
        return;
    const std::string text = message();
    // Forgotten before the message runs its own loop, so that nothing said twice.
    m_cells.clear();
    (void)services().messageBox->show(text, MessageIcon::Warning, MessageButtons::Ok);
}

} // namespace kzev
