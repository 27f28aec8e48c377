#include "calc/MaintenanceFactor.h"

#include "calc/AreaPasses.h"
#include "calc/CalcCatalogue.h"
#include "calc/MaintenanceTable.h"
#include "model/CLuminaire.h"
#include "model/CRoom.h"
#include "platform/Services.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace kzev {

namespace {

constexpr int kCannotOpenId = 61446;
constexpr int kBadGamaId = 61477;
constexpr int kBadTauSId = 61478;
constexpr int kBadTauPId = 61479;
constexpr int kBadLampId = 61480;
constexpr int kBadCategoryId = 61481;
constexpr int kZeroTimeConstantId = 61482;
constexpr int kUnresolvedLampSystemId = 63901;
constexpr int kBadCleanlinessClassId = 63902;
constexpr int kNoFactorId = 63903;
constexpr int kBadEnteredFactorId = 63904;
constexpr int kBadCategoryWhereId = 63910;
constexpr int kOutOfRangeId = 63911;

constexpr int kDirectFactorName = 61754;         // "Udržovací činitel přímé složky"
constexpr int kReflectanceReductionName = 61755; // "Snížení odraznosti znečištěním"

constexpr std::int32_t kMaxCategory = CLuminaire::kMaintenanceCategories;

void stop(const std::string& text)
{
    services().messageBox->show(text, MessageIcon::Error, MessageButtons::Ok);
}

// Luminaire maintenance factors of outdoor luminaires at 12, 18, 24, 30 and
// 36 months: [protection group][pollution row][month column].
constexpr std::array<std::array<std::array<double, 5>, 3>, 3> kOutdoorTable { {
    { { { 0.82, 0.80, 0.79, 0.78, 0.78 }, { 0.62, 0.58, 0.56, 0.54, 0.53 }, { 0.53, 0.48, 0.45, 0.43, 0.42 } } },
    { { { 0.92, 0.91, 0.90, 0.89, 0.88 }, { 0.90, 0.88, 0.86, 0.84, 0.82 }, { 0.89, 0.87, 0.84, 0.80, 0.76 } } },
    { { { 0.93, 0.92, 0.91, 0.90, 0.90 }, { 0.92, 0.91, 0.89, 0.88, 0.87 }, { 0.91, 0.90, 0.88, 0.85, 0.83 } } },
} };

// The dust digit of a protection code: the first character after "IP", whatever follows it ("IP5X" is 5,
// "IPX4" has none). A code written without "IP" is read as its number, whose tens digit is the dust digit.
std::optional<int> dustDigit(const std::string& protection)
{
    std::size_t at = protection.find("IP");
    if (at == std::string::npos)
        at = protection.find("ip");
    if (at == std::string::npos) {
        // A text that does not start with a number has no dust digit.
        const long number = StrToLong(protection);
        return number >= 10 ? std::optional<int>(static_cast<int>(std::min<long>(number / 10, 9))) : std::nullopt;
    }
    at += 2;
    while (at < protection.size() && protection[at] == ' ')
        ++at;
    if (at < protection.size() && protection[at] >= '0' && protection[at] <= '9')
        return protection[at] - '0';
    return std::nullopt;
}

// A number as the user types it: a decimal comma, "?" for one that is not finite.
std::string shownNumber(double value)
{
    std::string shown = std::isfinite(value) ? formatC("%g", value) : std::string("?");
    std::replace(shown.begin(), shown.end(), '.', ',');
    return shown;
}

// The message of a table that does not give the class's rows; empty when it does.
std::string tableProblem(const MaintenanceTableResult& table, const std::filesystem::path& file)
{
    switch (table.error) {
    case MaintenanceTableError::OutOfRange: {
        const std::string range = std::isfinite(table.highest)
            ? shownNumber(table.lowest) + " – " + shownNumber(table.highest)
            : "≥ " + shownNumber(table.lowest);
        return formatC(loadString(kOutOfRangeId).c_str(), file.string().c_str(), static_cast<long>(table.line),
            shownNumber(table.value).c_str(), range.c_str());
    }
    case MaintenanceTableError::None: return {};
    case MaintenanceTableError::CannotOpen: return formatC(loadString(kCannotOpenId).c_str(), file.string().c_str());
    case MaintenanceTableError::BadGama: return loadString(kBadGamaId);
    case MaintenanceTableError::BadTauS: return loadString(kBadTauSId);
    case MaintenanceTableError::BadTauP: return loadString(kBadTauPId);
    }
    return {};
}

// The surfaces' share after the renewal interval, by the class's row; none with its reason where the row gives none.
ReflectanceReduction reductionBy(const MaintenanceTableRow& row, const CRoom& room)
{
    const double t = row.timeConstantT;
    const double p = row.residualP;
    if (!(t >= 1e-9))
        return { std::nullopt, loadString(kZeroTimeConstantId) };
    const double reduction = p + (1.0 - p) * std::exp(-room.m_surfaceRenewalInterval / t);
    if (!std::isfinite(reduction))
        return { std::nullopt, loadString(kNoFactorId) };
    return { reduction, {} };
}

} // namespace

ReflectanceReduction reflectanceReduction(const CRoom& room, const std::filesystem::path& dataFolder)
{
    if (!readsMaintenanceTable(room))
        return { room.m_reflectanceReduction, {} };
    const std::filesystem::path file = dataFolder / kMaintenanceTableFile;
    const MaintenanceTableResult table = readMaintenanceTable(file, room.m_cleanlinessClass);
    if (table.error != MaintenanceTableError::None)
        return { std::nullopt, tableProblem(table, file) };
    return reductionBy(table.row, room);
}

double lookupMaintenanceFactor(const CRoom& room, const CLuminaire& luminaire)
{
    // No dust digit is the lowest group: an open luminaire.
    const int dust = dustDigit(luminaire.m_protection).value_or(0);
    const std::size_t group = dust < 4 ? 0 : (dust < 6 ? 1 : 2);
    std::size_t row = 0;
    switch (room.m_cleanlinessClass) {
    case 1:
    case 2:
        row = 0;
        break;
    case 3:
        row = 1;
        break;
    case 4:
    case 5:
        row = 2;
        break;
    default:
        return 0.0;
    }
    const auto& values = kOutdoorTable[group][row];
    const std::int32_t months = room.m_cleaningInterval;
    if (months <= 12)
        return values[0];
    if (months > 36)
        return values[4];
    const std::size_t step = static_cast<std::size_t>((months - 12 - 1) / 6); // step holding months
    const double lowerMonth = 12.0 + 6.0 * static_cast<double>(step);
    return values[step] + (months - lowerMonth) * (values[step + 1] - values[step]) / 6.0;
}

MaintenanceFigures maintenanceFigures(const CRoom& room, const CLampSystem& system, const CLuminaire* luminaire,
    const CLamp* lamp, const std::filesystem::path& dataFolder, ProjectType projectType)
{
    MaintenanceFigures out;
    if (!readsMaintenanceTable(room)) {
        // A factor is a share of the new installation's light: 80 typed as a
        // percentage, a negative value or NaN would pass into every result.
        const double entered = room.m_enteredMaintenanceFactor;
        if (!std::isfinite(entered) || !(entered > 0.0) || entered > 1.0) {
            const std::string shown = shownNumber(entered);
            out.problem = formatC(loadString(kBadEnteredFactorId).c_str(), system.m_name.c_str(), shown.c_str());
            return out;
        }
        out.factor = entered;
        out.reflectanceReduction = room.m_reflectanceReduction;
        return out;
    }

    const std::filesystem::path file = dataFolder / kMaintenanceTableFile;
    const MaintenanceTableResult table = readMaintenanceTable(file, room.m_cleanlinessClass);
    if (table.error != MaintenanceTableError::None) {
        out.problem = tableProblem(table, file);
        return out;
    }
    // The surfaces' share depends on the room alone: known even where a lamp system's data fall short.
    const ReflectanceReduction surfaces = reductionBy(table.row, room);
    out.reflectanceReduction = surfaces.value;

    if (!lamp || !luminaire) {
        out.problem = formatC(loadString(kUnresolvedLampSystemId).c_str(), system.m_name.c_str());
        return out;
    }
    const double life = lamp->m_life;
    const double timeConstant = lamp->m_tau;
    if (!(life > 0.0) || !(timeConstant > 0.0)) {
        out.problem = loadString(kBadLampId);
        return out;
    }
    const double residual = lamp->m_gamma;

    double lumenMaintenance = 0.0;
    double survival = 0.0;
    if (room.m_lampReplacement == 1) {
        // Mean over the rated life.
        lumenMaintenance = residual
            + (1.0 - residual) * timeConstant * 0.5 / life * (1.0 - std::exp(-2.0 * life / timeConstant));
        survival = room.m_functionalReliability;
    } else {
        const double interval = room.m_lampReplacementInterval;
        lumenMaintenance = residual + (1.0 - residual) * std::exp(-interval / timeConstant);
        if (interval < 2.0 * life / 3.0)
            survival = 1.0;
        else if (interval < 4.0 * life / 3.0)
            survival = 2.0 - 1.5 * interval / life;
        else
            survival = 0.0;
    }

    double luminaireMaintenance = 0.0;
    if (projectType == ProjectType::Interior) {
        const std::int32_t category = luminaire->m_maintenanceCategory;
        // The table holds categories 1 to 6 only; any other is refused, never read past.
        if (category < 1 || category > kMaxCategory) {
            // The user has to find the luminaire in its maker's workbook: name it and the system that uses it.
            out.problem = formatC(loadString(kBadCategoryId).c_str(), static_cast<long>(category)) + "\n"
                + formatC(loadString(kBadCategoryWhereId).c_str(), luminaire->m_type.c_str(),
                    luminaire->m_name.c_str(), static_cast<long>(luminaire->m_databaseNumber),
                    static_cast<long>(luminaire->m_recordNumber), system.m_name.c_str(),
                    static_cast<long>(kMaxCategory));
            return out;
        }
        const std::size_t c = static_cast<std::size_t>(category - 1);
        const double months = room.m_cleaningInterval;
        luminaireMaintenance = std::exp(-table.row.coefficientA[c] * std::pow(months, table.row.exponentB[c]));
    } else {
        if (room.m_cleanlinessClass < 1 || room.m_cleanlinessClass > 5) {
            out.problem
                = formatC(loadString(kBadCleanlinessClassId).c_str(), static_cast<long>(room.m_cleanlinessClass));
            return out;
        }
        luminaireMaintenance = lookupMaintenanceFactor(room, *luminaire);
    }

    if (!surfaces.value) {
        out.problem = surfaces.problem;
        return out;
    }
    const double factor = luminaireMaintenance * survival * lumenMaintenance;
    // A NaN from odd values (a negative month count to a fractional power) never reaches the results.
    if (!std::isfinite(factor)) {
        out.reflectanceReduction.reset();
        out.problem = loadString(kNoFactorId);
        return out;
    }
    out.factor = factor;
    return out;
}

std::string maintenanceFactorLine(const std::string& lampSystem, double factor)
{
    return loadString(kDirectFactorName) + " – " + lampSystem + ": " + formatC("%1.3lf", factor);
}

std::string reflectanceReductionLine(double reduction)
{
    return loadString(kReflectanceReductionName) + ": " + formatC("%1.3lf", reduction);
}

RoomMaintenanceFigures roomMaintenanceFigures(const CRoom& room, const std::vector<CLuminaire>& luminaires,
    const std::vector<CLamp>& lamps, const std::filesystem::path& dataFolder, ProjectType projectType)
{
    const auto entry = [](const auto& list, std::int32_t index) {
        return index >= 0 && static_cast<std::size_t>(index) < list.size() ? &list[static_cast<std::size_t>(index)]
                                                                            : nullptr;
    };
    RoomMaintenanceFigures out;
    for (const CLampSystem& system : room.m_lampSystems) {
        if (system.m_switchedOff == 1)
            continue;
        const MaintenanceFigures figures = maintenanceFigures(room, system, entry(luminaires, system.m_luminaireIndex),
            entry(lamps, system.m_lampIndex), dataFolder, projectType);
        out.factors.push_back({ system.m_name, figures.factor });
        if (!out.reflectanceReduction)
            out.reflectanceReduction = figures.reflectanceReduction;
        if (!figures.factor && out.problem.empty())
            out.problem = figures.problem;
    }
    // A room without lamp systems still has its surfaces' figure.
    if (!out.reflectanceReduction) {
        const MaintenanceFigures figures
            = maintenanceFigures(room, CLampSystem {}, nullptr, nullptr, dataFolder, projectType);
        out.reflectanceReduction = figures.reflectanceReduction;
        if (!out.reflectanceReduction && out.problem.empty())
            out.problem = figures.problem;
    }
    return out;
}

bool calcMaintenanceFactor(CRoom& room, CLampSystem& system, const CalcCatalogue& catalogue,
    const std::filesystem::path& dataFolder, ProjectType projectType)
{
    system.m_uncertaintyFactor = 1.0 - room.m_uncertainty * 0.01;
    const MaintenanceFigures figures = maintenanceFigures(room, system, catalogue.luminaire(system.m_luminaireIndex),
        catalogue.lamp(system.m_lampIndex), dataFolder, projectType);
    if (!figures.factor || !figures.reflectanceReduction) {
        stop(figures.problem);
        return false;
    }
    system.m_maintenanceFactor = *figures.factor;
    room.m_reflectanceReductionInUse = *figures.reflectanceReduction;
    return true;
}

} // namespace kzev
