// A project of the folder's owner, outside the team, that a member saves: the
// save writes over the file itself. A colleague opening it meanwhile reads the
// old or the new project whole, and a copy a cut-short save left is told of.
// The members run as child processes of their own, which only the superuser
// can start.

#include "DocumentTestSupport.h"

#include "platform/FileIo.h"
#include "support/TeamUsers.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace kzev;
using namespace kzev::test;

namespace {

/** A project large enough to be written in several parts: a wall of many points. */
void fillLargeProject(CKzevDoc& doc)
{
    fillRichProject(doc);
    CWorkSystem& wall = doc.m_rooms.front().m_modes.back().m_surfaces.front();
    wall.m_count1 = 400;
    wall.m_count2 = 400;
    wall.m_points.resize(400 * 400);
}

class SharedProject : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        m_team = localTeam();
        if (!m_team)
            GTEST_SKIP() << "only the superuser can make the team's users";
        // The folder's owner is outside the team; his project is the team's to write.
        ASSERT_EQ(::chmod(file("").c_str(), 0775), 0);
        ASSERT_EQ(::chown(file("").c_str(), m_team->outsider.uid, m_team->group), 0);
        CKzevDoc old;
        fillRichProject(old);
        ASSERT_TRUE(old.OnSaveDocument(project()));
        ASSERT_EQ(::chown(project().c_str(), m_team->outsider.uid, m_team->group), 0);
        ASSERT_EQ(::chmod(project().c_str(), 0664), 0);
    }

    std::filesystem::path project() const { return file("hala.kzv"); }

    /** The copies of the project's old content beside it. */
    std::vector<std::filesystem::path> copies() const
    {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(file("")))
            if (entry.path().filename().string().starts_with(".hala.kzv."))
                found.push_back(entry.path());
        return found;
    }

    /** A large project saved over the project by the user, killed half way through writing it. */
    std::string saveKilledHalfWay(const LocalUser& user)
    {
        return ChildWork(
            [&] {
                CKzevDoc doc;
                fillLargeProject(doc);
                (void)doc.OnSaveDocument(project(), [](double share) {
                    if (share > 0.5 && share < 1.0)
                        ::raise(SIGKILL);
                });
                return std::string("not killed");
            },
            user)
            .answer();
    }

    std::optional<Team> m_team;
};

TEST_F(SharedProject, AProjectOpenedWhileAColleagueWritesItOverIsReadWholeOnceHisSaveEnds)
{
    int paused[2];
    int resume[2];
    ASSERT_EQ(::pipe(paused), 0);
    ASSERT_EQ(::pipe(resume), 0);
    // The colleague's save stops halfway through writing the file, until let go.
    ChildWork colleague(
        [&] {
            CKzevDoc doc;
            fillLargeProject(doc);
            bool stopped = false;
            const bool saved = doc.OnSaveDocument(project(), [&](double share) {
                if (!stopped && share > 0.5 && share < 1.0) {
                    stopped = true;
                    char go = 0;
                    if (::write(paused[1], "p", 1) != 1 || ::read(resume[0], &go, 1) != 1)
                        ::_exit(4);
                }
            });
            return std::string(saved ? "saved" : "not saved");
        },
        m_team->first);
    ::close(paused[1]);
    ::close(resume[0]);
    char halfway = 0;
    ASSERT_EQ(::read(paused[0], &halfway, 1), 1);

    CKzevDoc reader;
    EXPECT_FALSE(reader.OnOpenDocument(project()));
    ASSERT_FALSE(m_services.messageBox.shown.empty());
    EXPECT_EQ(m_services.messageBox.shown.back().text,
        "Soubor " + project().string()
            + " právě zapisuje jiný program (třeba kolega jej ukládá) a neuvolnil jej ani za 3 s: celý jej teď nelze "
              "přečíst. Otevřete jej znovu za chvíli.");
    EXPECT_TRUE(reader.m_rooms.empty()) << "nothing of the half file is taken";

    // Let go while the reader waits: it reads the colleague's project whole.
    std::thread letGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        (void)!::write(resume[1], "g", 1);
    });
    EXPECT_TRUE(reader.OnOpenDocument(project()));
    letGo.join();
    EXPECT_EQ(colleague.answer(), "saved");
    ASSERT_EQ(reader.m_rooms.size(), 3u);
    EXPECT_EQ(reader.m_rooms.front().m_modes.back().m_surfaces.front().m_points.size(), 400u * 400u);
    ::close(paused[0]);
    ::close(resume[1]);
}

TEST_F(SharedProject, ACopyThatASaveKilledWhileWritingOverLeftIsToldOfWhenTheProjectIsOpenedOrSavedNext)
{
    const std::vector<std::uint8_t> old = readWholeFile(project());
    ASSERT_EQ(saveKilledHalfWay(m_team->first), "<ended badly>");
    const std::vector<std::filesystem::path> left = copies();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(readWholeFile(left.front()), old);
    const std::string note = "Vedle souboru " + project().string()
        + " zůstala kopie jeho dřívějšího obsahu z ukládání, které bylo přerušeno: \"" + left.front().string()
        + "\". Soubor proto může být neúplný. Kopii smí číst jen uživatel " + m_team->first.name
        + ", který ji vytvořil: je-li soubor poškozený nebo neúplný, ať obsah kopie zkopíruje zpět do souboru (kopie "
          "přejmenovaná na jméno souboru by patřila jen jemu a ostatní by k souboru ztratili přístup); jinak ji smí "
          "smazat.";

    CKzevDoc reader;
    EXPECT_FALSE(reader.OnOpenDocument(project())) << "the file is half written";
    ASSERT_FALSE(m_services.messageBox.shown.empty());
    EXPECT_NE(m_services.messageBox.shown.back().text.find(note), std::string::npos)
        << m_services.messageBox.shown.back().text;

    // Done as the note says, the old project is back and still the folder owner's, the team's to write.
    ChildWork putBack(
        [&] {
            std::ofstream(project(), std::ios::binary | std::ios::trunc) << std::ifstream(left.front()).rdbuf();
            return std::string("put back");
        },
        m_team->first);
    EXPECT_EQ(putBack.answer(), "put back");
    EXPECT_TRUE(reader.OnOpenDocument(project()));
    struct stat status {};
    ASSERT_EQ(::stat(project().c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, m_team->outsider.uid);
    EXPECT_EQ(status.st_gid, m_team->group);
    EXPECT_EQ(status.st_mode & 0777, 0664u);

    // A later save writes the file whole: the copy is older content, no longer one to put back.
    ChildWork nextSave(
        [&] {
            m_services.messageBox.shown.clear();
            CKzevDoc doc;
            fillRichProject(doc);
            if (!doc.OnSaveDocument(project()))
                return std::string("not saved");
            return m_services.messageBox.shown.empty() ? std::string("nothing said")
                                                       : m_services.messageBox.shown.back().text;
        },
        m_team->second);
    EXPECT_EQ(nextSave.answer(),
        "Vedle souboru " + project().string()
            + " zůstala kopie obsahu, který soubor měl před dřívějším přerušeným ukládáním: \"" + left.front().string()
            + "\". Soubor je teď uložen celý a kopie drží starší obsah. Smí ji číst jen uživatel " + m_team->first.name
            + ", který ji vytvořil: není-li v ní nic potřeba, smí ji smazat.");
    EXPECT_EQ(copies(), left) << "the copy stays for its maker";
    EXPECT_TRUE(reader.OnOpenDocument(project()));
}

TEST_F(SharedProject, ACopyThatASaveKilledWhileWritingOverLeftIsToldThroughEveryNameOfTheProject)
{
    // The same project under a second name, in another folder the team may write.
    const std::filesystem::path folder = file("druha");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    ASSERT_EQ(::chown(folder.c_str(), m_team->outsider.uid, m_team->group), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0775), 0);
    const std::filesystem::path other = folder / "odkaz.kzv";
    ASSERT_EQ(::link(project().c_str(), other.c_str()), 0);
    ASSERT_EQ(saveKilledHalfWay(m_team->first), "<ended badly>");
    const std::vector<std::filesystem::path> left = copies();
    ASSERT_EQ(left.size(), 1u);
    const std::string copy = std::filesystem::canonical(left.front()).string();

    CKzevDoc reader;
    EXPECT_FALSE(reader.OnOpenDocument(other)) << "the file is half written";
    ASSERT_FALSE(m_services.messageBox.shown.empty());
    EXPECT_NE(m_services.messageBox.shown.back().text.find("Vedle souboru " + other.string()
                  + " zůstala kopie jeho dřívějšího obsahu z ukládání, které bylo přerušeno: \"" + copy
                  + "\". Soubor proto může být neúplný. Kopii smí číst jen uživatel " + m_team->first.name),
        std::string::npos)
        << m_services.messageBox.shown.back().text;

    // Saved whole through the other name, the file still tells of the copy, as older content.
    ChildWork nextSave(
        [&] {
            m_services.messageBox.shown.clear();
            CKzevDoc doc;
            fillRichProject(doc);
            if (!doc.OnSaveDocument(other))
                return std::string("not saved");
            return m_services.messageBox.shown.empty() ? std::string("nothing said")
                                                       : m_services.messageBox.shown.back().text;
        },
        m_team->second);
    EXPECT_EQ(nextSave.answer(),
        "Vedle souboru " + other.string()
            + " zůstala kopie obsahu, který soubor měl před dřívějším přerušeným ukládáním: \"" + copy
            + "\". Soubor je teď uložen celý a kopie drží starší obsah. Smí ji číst jen uživatel " + m_team->first.name
            + ", který ji vytvořil: není-li v ní nic potřeba, smí ji smazat.");
    EXPECT_TRUE(reader.OnOpenDocument(project()));
    EXPECT_EQ(copies(), left) << "the copy stays for its maker";
}

} // namespace
