/*
 * Keeps the program's settings in an INI file through QSettings. Getters read the key section/name
 * and fall back where a value is missing; setters store the value and call syncSoon, which queues
 * one sync however many changes come before the event loop runs it, and sync tells the user of the
 * first failed write.
 */
#include "platform/qt/SettingsProfileStore.h"

#include "platform/FileIo.h"
#include "platform/Services.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace kzev {

namespace {

constexpr int kSettingsNotSaved = 63601;

QString key(const std::string& section, const std::string& name)
{
    // QSettings treats the slash as a group, so section View and name Zoom become key Zoom in the
    // INI section View.
    return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(name);
}

} // namespace

SettingsProfileStore::SettingsProfileStore(const QString& iniPath)
    : m_settings(iniPath, QSettings::IniFormat)
{
}

std::unique_ptr<SettingsProfileStore> SettingsProfileStore::open(const QString& iniPath)
{
    try {
        // Checked on the opened file; the settings library then reads it at once, while it is held open.
        const ReadableFile checked(iniPath.toStdString());
        return std::make_unique<SettingsProfileStore>(iniPath);
    } catch (const FileError& error) {
        // A missing file is no error: the store starts empty and the file is made at the first
        // write; any other failure gives no store.
        if (error.isMissing())
            return std::make_unique<SettingsProfileStore>(iniPath);
        return nullptr;
    }
}

QString SettingsProfileStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Borva 92/HEMSOR Kzev 6.3.ini");
}

int SettingsProfileStore::getInt(const std::string& section, const std::string& name, int fallback) const
{
    bool ok = false;
    const int value = m_settings.value(key(section, name)).toInt(&ok);
    // A missing key or a value that is no whole number leaves ok false and gives the fallback.
    return ok ? value : fallback;
}

void SettingsProfileStore::setInt(const std::string& section, const std::string& name, int value)
{
    m_settings.setValue(key(section, name), value);
    syncSoon();
}

std::string SettingsProfileStore::getString(const std::string& section, const std::string& name,
    const std::string& fallback) const
{
    const QVariant value = m_settings.value(key(section, name));
    // Only a missing key gives the fallback; a key stored empty reads as an empty text.
    return value.isValid() ? value.toString().toStdString() : fallback;
}

void SettingsProfileStore::setString(const std::string& section, const std::string& name, const std::string& value)
{
    m_settings.setValue(key(section, name), QString::fromStdString(value));
    syncSoon();
}

std::vector<std::uint8_t> SettingsProfileStore::getBinary(const std::string& section, const std::string& name) const
{
    const QByteArray bytes = m_settings.value(key(section, name)).toByteArray();
    return { bytes.begin(), bytes.end() };
}

void SettingsProfileStore::setBinary(const std::string& section, const std::string& name,
    const std::vector<std::uint8_t>& value)
{
    m_settings.setValue(key(section, name),
        QByteArray(reinterpret_cast<const char*>(value.data()), static_cast<qsizetype>(value.size())));
    syncSoon();
}

void SettingsProfileStore::sync()
{
    m_settings.sync();
    // The old file stays as it was; the user is told once, not at every later change.
    if (m_settings.status() != QSettings::AccessError || m_failureTold)
        return;
    // The flag is set before the box is shown and never cleared, so a later successful write does
    // not re-arm the warning; errors other than access errors are not told.
    m_failureTold = true;
    services().messageBox->show(formatC(loadString(kSettingsNotSaved).c_str(), m_settings.fileName().toStdString().c_str()),
        MessageIcon::Warning, MessageButtons::Ok);
}

void SettingsProfileStore::syncSoon()
{
    // Without an event loop the settings library writes the changes when the store ends.
    if (m_syncPending || !QCoreApplication::instance())
        return;
    // Pending stays set until the queued call runs, so any number of setters before then ask for
    // one sync.
    m_syncPending = true;
    QMetaObject::invokeMethod(
        &m_syncContext,
        [this] {
            // Cleared before syncing, so a change made during sync schedules a write of its own.
            m_syncPending = false;
            sync();
        },
        Qt::QueuedConnection);
}

} // namespace kzev
