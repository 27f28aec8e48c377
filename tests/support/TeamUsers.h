#pragma once

#include <functional>
#include <optional>
#include <string>

#include <sys/types.h>

namespace kzev::test {

/** A user of the machine: the login name, its number and its own (primary) group. */
struct LocalUser {
    std::string name;
    uid_t uid = 0;
    gid_t gid = 0;
};

/**
 * Two members of a team group, each with a group of its own as its primary
 * group, and a user outside the team: made on the machine when missing
 * (only the superuser can), and kept for the next run.
 */
struct Team {
    gid_t group = 0;
    LocalUser first;
    LocalUser second;
    LocalUser outsider;
};

/** The team, made when missing; none when it cannot be made (not the superuser, no useradd). */
[[nodiscard]] std::optional<Team> localTeam();

/**
 * A member of the team whom a test drops from the group database, as an
 * administrator does (no other test uses him: each test that drops one names
 * a login of its own, as test programs run at once): made when missing, listed
 * in the team when made and again when the object ends. None of him where the
 * team cannot be made.
 */
class DroppedMember {
public:
    explicit DroppedMember(std::string name = "kzevclen3");
    ~DroppedMember();
    DroppedMember(const DroppedMember&) = delete;
    DroppedMember& operator=(const DroppedMember&) = delete;

    [[nodiscard]] const std::optional<LocalUser>& user() const { return m_user; }
    /** Drops him from the team in the group database; his programs running keep the group. */
    [[nodiscard]] bool drop();

private:
    std::string m_name;
    std::optional<LocalUser> m_user;
};

/** Where a child's work runs: as any program, or sandboxed in a pid namespace of its own with its own /proc. */
enum class Sandbox { none, ownPidNamespace };

/** Whether this machine lets the test run work in a pid namespace of its own; false with the reason where not. */
[[nodiscard]] bool pidNamespacesAvailable(std::string& reason);

/**
 * Work running in a child process from its start, as the user when one is
 * given (its own group and all its groups, the umask 022); several run at
 * once. What the work returned is collected by answer.
 */
class ChildWork {
public:
    explicit ChildWork(const std::function<std::string()>& work, const std::optional<LocalUser>& user = std::nullopt,
        Sandbox sandbox = Sandbox::none);
    ~ChildWork();
    ChildWork(const ChildWork&) = delete;
    ChildWork& operator=(const ChildWork&) = delete;

    /** Waits for the work to end; what it returned, or "<ended badly>" when it did not end well. */
    [[nodiscard]] std::string answer();

private:
    pid_t m_child = -1;
    int m_answer = -1;
};

/**
 * Runs the work in a child process as the user (its own group and all its
 * groups) and returns what the work returned; a work that does not end
 * well returns "<ended badly>".
 */
[[nodiscard]] std::string asUser(const LocalUser& user, const std::function<std::string()>& work);

/** The Python lines that make a Python script run as the user with its groups: the user's name, number and group follow the script's own arguments at the given position. */
[[nodiscard]] std::string pythonAsUser(int firstArgument);

} // namespace kzev::test
