/*
 * Creates local test users and runs work in forked children. localTeam creates, as the superuser,
 * a team group and three users, two of them in the group. DroppedMember adds a member who can be
 * removed from the group and puts him back when it ends. ChildWork forks a child that may enter
 * its own pid namespace and become a user, runs the work there, and sends its string back through
 * a pipe; answer reads it, then reaps the child.
 */
#include "support/TeamUsers.h"

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kzev::test {

namespace {

constexpr const char* kTeamGroup = "kzevtym";

std::optional<LocalUser> findUser(const std::string& name)
{
    const passwd* entry = ::getpwnam(name.c_str());
    if (!entry)
        return std::nullopt;
    return LocalUser { name, entry->pw_uid, entry->pw_gid };
}

/** The user, made with a group of its own (and the team group as another) when missing. */
std::optional<LocalUser> madeUser(const std::string& name, bool member)
{
    if (auto user = findUser(name))
        return user;
    // -M makes no home folder, -U a group named for the user, and the nologin shell means no
    // login; a member also gets the team group as another group.
    const std::string command = std::string("useradd -M -U -s /usr/sbin/nologin ") + (member ? "-G kzevtym " : "")
        + name + " >/dev/null 2>&1";
    // Another test program may make it at the same time: whoever made it, it is there now.
    (void)std::system(command.c_str());
    return findUser(name);
}

} // namespace

std::optional<Team> localTeam()
{
    if (::geteuid() != 0)
        return std::nullopt;
    // groupadd -f succeeds when the group already exists, so a race with another test program
    // still leaves the group in place.
    if (!::getgrnam(kTeamGroup))
        (void)std::system("groupadd -f kzevtym >/dev/null 2>&1");
    const group* team = ::getgrnam(kTeamGroup);
    if (!team)
        return std::nullopt;
    const gid_t teamGroup = team->gr_gid;
    auto first = madeUser("kzevclen1", true);
    auto second = madeUser("kzevclen2", true);
    auto outsider = madeUser("kzevhost", false);
    if (!first || !second || !outsider)
        return std::nullopt;
    return Team { teamGroup, *first, *second, *outsider };
}

DroppedMember::DroppedMember(std::string name)
    : m_name(std::move(name))
{
    // Without the superuser or the team, m_user stays empty, and drop returns false.
    if (!localTeam())
        return;
    m_user = madeUser(m_name, true);
    if (m_user && std::system(("usermod -a -G kzevtym " + m_name + " >/dev/null 2>&1").c_str()) != 0)
        m_user.reset();
}

DroppedMember::~DroppedMember()
{
    if (m_user)
        (void)std::system(("usermod -a -G kzevtym " + m_name + " >/dev/null 2>&1").c_str());
}

bool DroppedMember::drop()
{
    return m_user && std::system(("gpasswd -d " + m_name + " kzevtym >/dev/null 2>&1").c_str()) == 0;
}

namespace {

/**
 * In the child: goes into a pid namespace of its own, as a sandbox puts a
 * program, and returns in its first process, which sees its own /proc; the
 * process that made it waits for it and ends as it ends.
 */
void enterOwnPidNamespace()
{
    if (::unshare(CLONE_NEWPID | CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        ::_exit(4);
    // unshare with CLONE_NEWPID only affects children made afterwards, so a further fork is
    // needed; that child is pid 1 of the new namespace.
    const pid_t first = ::fork();
    if (first < 0)
        ::_exit(4);
    if (first > 0) {
        // Holding no descriptor of the work's: a pipe the work waits on ends when the test closes its end.
        ::close_range(3, ~0U, 0);
        int status = 0;
        // The outer process passes on the inner one's exit code, or 5 if no exit code is reported;
        // answer turns any nonzero code into "<ended badly>".
        while (::waitpid(first, &status, 0) < 0 && errno == EINTR) {
        }
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 5);
    }
    // A fresh proc mount shows the new namespace's processes; the private propagation set at the
    // unshare keeps this mount out of the outer namespace.
    if (::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
        ::_exit(4);
}

} // namespace

bool pidNamespacesAvailable(std::string& reason)
{
    if (::geteuid() != 0) {
        reason = "only the superuser can make a pid namespace";
        return false;
    }
    const std::string answer = ChildWork(
        [] {
            struct stat own {};
            return std::string(::stat("/proc/self/ns/pid", &own) == 0 && ::getpid() == 1 ? "own" : "shared");
        },
        std::nullopt, Sandbox::ownPidNamespace)
                                   .answer();
    reason = "the machine makes no pid namespace here (" + answer + ")";
    return answer == "own";
}

ChildWork::ChildWork(const std::function<std::string()>& work, const std::optional<LocalUser>& user, Sandbox sandbox)
{
    int answer[2];
    if (::pipe(answer) != 0)
        return;
    m_child = ::fork();
    if (m_child == 0) {
        ::close(answer[0]);
        if (sandbox == Sandbox::ownPidNamespace)
            enterOwnPidNamespace();
        if (user) {
            std::vector<gid_t> groups(64);
            int count = static_cast<int>(groups.size());
            // The group list, gid and uid are set in this order because once setuid drops the
            // superuser's rights, the other calls would be refused; any failure exits with 2.
            if (::getgrouplist(user->name.c_str(), user->gid, groups.data(), &count) < 0
                || ::setgroups(static_cast<std::size_t>(count), groups.data()) != 0 || ::setgid(user->gid) != 0
                || ::setuid(user->uid) != 0)
                ::_exit(2);
            ::umask(022);
        }
        const std::string text = work();
        std::size_t written = 0;
        while (written < text.size()) {
            const ssize_t n = ::write(answer[1], text.data() + written, text.size() - written);
            if (n <= 0)
                ::_exit(3);
            written += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(answer[1]);
    // After a failed fork m_child is negative, so answer returns "<ended badly>" without reading.
    if (m_child < 0)
        ::close(answer[0]);
    else
        m_answer = answer[0];
}

ChildWork::~ChildWork()
{
    (void)answer();
}

std::string ChildWork::answer()
{
    if (m_child < 0)
        return "<ended badly>";
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    // Reads to end of file, retrying when a signal interrupts, then reaps the child.
    while ((n = ::read(m_answer, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0)
            text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(m_answer);
    int status = 0;
    while (::waitpid(m_child, &status, 0) < 0 && errno == EINTR) {
    }
    // With m_child reset, a later call such as the destructor's returns "<ended badly>" at once
    // instead of reading the closed descriptor again.
    m_child = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "<ended badly>";
    return text;
}

std::string asUser(const LocalUser& user, const std::function<std::string()>& work)
{
    return ChildWork(work, user).answer();
}

std::string pythonAsUser(int firstArgument)
{
    // Expects the name, uid and gid at argv positions firstArgument to firstArgument+2; 1 gives
    // sys.argv[1], int(sys.argv[2]) and int(sys.argv[3]).
    const std::string name = "sys.argv[" + std::to_string(firstArgument) + "]";
    const std::string uid = "int(sys.argv[" + std::to_string(firstArgument + 1) + "])";
    const std::string gid = "int(sys.argv[" + std::to_string(firstArgument + 2) + "])";
    return "os.setgroups(os.getgrouplist(" + name + ", " + gid + ")); os.setgid(" + gid + "); os.setuid(" + uid
        + ")\n";
}

} // namespace kzev::test
