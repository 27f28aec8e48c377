// The settings file is written from the event loop soon after a change; on a
// full disk the old file stays and the user is told once, by the file's name.
// The full disk is a small memory file system, which only the superuser can mount.

#include "support/FakeServices.h"
#include "support/SmallDisk.h"
#include "support/WorkbookFixture.h"

#include "platform/FileIo.h"
#include "platform/qt/SettingsProfileStore.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

using kzev::test::SmallDisk;

void letTheEventLoopRun()
{
    for (int k = 0; k < 5; ++k) {
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
}

} // namespace

TEST(SettingsOnFullDisk, TheUserIsToldOnceNamingTheFileAndTheOldFileStays)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can mount a small disk";
    const kzev::test::TempFolder folder;
    const SmallDisk disk(folder.path());
    // A superuser without the right to mount (a container's) has no small disk to fill.
    if (!disk.mounted() && disk.error() == EPERM)
        GTEST_SKIP() << "no right to mount a small disk here";
    ASSERT_TRUE(disk.mounted()) << std::strerror(disk.error());
    kzev::test::FakeServices services;
    const std::filesystem::path ini = folder.path() / "kzev.ini";

    kzev::SettingsProfileStore store(QString::fromStdString(ini.string()));
    // A change reaches the file once the event loop has run, without anyone asking for it.
    store.setString("Main", "Firma", "Světla s.r.o.");
    letTheEventLoopRun();
    const std::string saved = kzev::readWholeText(ini);
    EXPECT_NE(saved.find("Firma="), std::string::npos) << saved;
    EXPECT_TRUE(services.messageBox.shown.empty());

    disk.fill();
    store.setString("Main", "Firma", std::string(8192, 'F'));
    letTheEventLoopRun();
    ASSERT_EQ(services.messageBox.shown.size(), 1u);
    EXPECT_EQ(services.messageBox.shown[0].text,
        "Nastavení programu nelze uložit do souboru " + ini.string()
            + " (plný disk nebo chybějící oprávnění). Změny nastavení platí jen do ukončení programu.");
    EXPECT_EQ(services.messageBox.shown[0].icon, kzev::MessageIcon::Warning);
    EXPECT_EQ(kzev::readWholeText(ini), saved) << "the old file stays as it was";

    // Later changes fail as well, and are not told again.
    store.setInt("Main", "PrintRoomdim", 1);
    letTheEventLoopRun();
    store.sync();
    EXPECT_EQ(services.messageBox.shown.size(), 1u);
    EXPECT_EQ(kzev::readWholeText(ini), saved);
    EXPECT_EQ(store.getInt("Main", "PrintRoomdim", 0), 1) << "the change holds for this run";
}
