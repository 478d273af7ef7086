/*
 * Starts other programs with posix_spawnp and an argument list, and follows them in three ways.
 * RunForOutput blocks until the program ends and hands back what it printed; DefaultProgramFor
 * uses it to ask xdg-mime which desktop entry opens a file. ProgramArguments turns that entry into
 * arguments for StartInOwnGroup, whose result is the group number that GroupAlive, GroupHoldsFile
 * and TerminateGroup take; GroupAlive also reaps the ended children of that group. RunProgram
 * feeds input and waits up to a deadline, and a child still running then goes into the shared
 * g_pending list, which the next RunProgram call goes through first.
 */
#include "platform/base/ExternalPrograms.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/base/Trash.h"

extern char** environ;

namespace orv {

namespace {

/// Starts argv[0] (searched on PATH, never through a shell) with its
/// standard input, output and error on the given descriptors (-1: the null
/// device); 0 and the process id in `pid`, or the spawn error.
int SpawnWith(const std::vector<std::string>& argv, int in, int out, int err, pid_t& pid) {
    // The actions run in the child in the order added. dup2 gives the child a copy without
    // close-on-exec, so the standard descriptor survives the exec while the original pipe or
    // socket end, opened close-on-exec, does not.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const int fds[3] = {in, out, err};
    for (int target = 0; target < 3; ++target) {
        if (fds[target] >= 0)
            posix_spawn_file_actions_adddup2(&actions, fds[target], target);
        else
            posix_spawn_file_actions_addopen(&actions, target, "/dev/null", target == 0 ? O_RDONLY : O_WRONLY, 0);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // The array must end in a null pointer. It points into argv's own strings, so argv has to stay
    // unchanged until the spawn returns; callers refuse an empty argv beforehand, since args[0]
    // would then be null.
    args.push_back(nullptr);
    pid = -1;
    // posix_spawnp returns the error number instead of setting errno, so rc is what callers must
    // test.
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc;
}

}  // namespace

int RunForOutput(const std::vector<std::string>& argv, std::string* output) {
    if (argv.empty()) return -1;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    pid_t pid = -1;
    const int rc = SpawnWith(argv, -1, fds[1], -1, pid);
    // Our copy of the write end has to go before reading starts: while it is open, read never
    // reports the end of the output and the loop below would hang.
    close(fds[1]);
    std::string out;
    if (rc == 0) {
        char buf[512];
        ssize_t n;
        // The output kept is bounded; the rest is read and dropped so the
        // program never blocks on a full pipe.
        while ((n = read(fds[0], buf, sizeof buf)) > 0)
            if (out.size() < 65536) out.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (rc != 0) return -1;
    int status = 0;
    // Waiting comes after the output has been read to its end; the other way round, a program with
    // more output than the pipe holds would never finish. A signal that interrupts the wait just
    // repeats it.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (output) *output = std::move(out);
    // The output is handed over whatever the exit status. Exit status 3 returns 3, death by
    // SIGKILL returns -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string FileUrl(const std::string& path) { return "file://" + TrashPercentEncode(path); }

namespace {

/// Runs argv without a shell and returns its first output line, "" on
/// failure.
std::string FirstLineOf(const std::vector<std::string>& argv) {
    std::string out;
    if (RunForOutput(argv, &out) != 0) return {};
    const size_t end = out.find('\n');
    return end == std::string::npos ? out : out.substr(0, end);
}

// The user's own folder comes first, so its entries win over the system's in DefaultProgramFor. A
// variable set to nothing counts as unset, and empty items are skipped: "/a::/b" gives /a and /b.
std::vector<std::string> DataFolders() {
    std::vector<std::string> out;
    const char* home = std::getenv("HOME");
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome) out.emplace_back(dataHome);
    else if (home) out.push_back(std::string(home) + "/.local/share");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    std::stringstream ss(list);
    std::string d;
    while (std::getline(ss, d, ':'))
        if (!d.empty()) out.push_back(d);
    return out;
}

/// The Exec line split as the desktop entry format quotes it.
std::vector<std::string> SplitExec(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    // `have` tells an empty quoted argument from no argument at all. The line foo "a b" "" gives
    // three arguments: foo, a b and an empty one, while a run of blanks adds none.
    bool inQuotes = false, have = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inQuotes) {
            // A backslash escapes the next character inside quotes only; outside them it is kept
            // as an ordinary character.
            if (c == '\\' && i + 1 < line.size()) cur += line[++i];
            else if (c == '"') inQuotes = false;
            else cur += c;
        } else if (c == '"') {
            inQuotes = have = true;
        } else if (c == ' ' || c == '\t') {
            if (have) out.push_back(cur);
            cur.clear();
            have = false;
        } else {
            cur += c;
            have = true;
        }
    }
    if (have) out.push_back(cur);
    return out;
}


/// The process group and state of process `pid` from /proc; false when it
/// is gone.
bool ProcessGroupOf(const std::string& pid, int& group, char& state) {
    std::ifstream in("/proc/" + pid + "/stat");
    std::string s;
    if (!std::getline(in, s)) return false;
    // The program name stands in parentheses and may itself hold blanks or ')', so the fields are
    // read from after the last one. "42 (a) b) S 1 40" gives state S, parent 1 and group 40.
    const size_t close = s.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream rest(s.substr(close + 1));
    int ppid = 0;
    rest >> state >> ppid >> group;
    return static_cast<bool>(rest);
}

/// The running members of the group.
std::vector<std::string> GroupMembers(int group) {
    std::vector<std::string> out;
    DIR* d = opendir("/proc");
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        // Names made of digits alone are processes; the other entries of /proc are skipped.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        int g = 0;
        char state = 0;
        // A process that has ended but is not yet reaped still shows in /proc as 'Z' and must not
        // keep the group alive. One that vanishes during the scan makes ProcessGroupOf return
        // false and is left out.
        if (ProcessGroupOf(name, g, state) && g == group && state != 'Z' && state != 'X') out.push_back(name);
    }
    closedir(d);
    return out;
}

}  // namespace

bool DefaultProgramFor(const std::string& file, TDesktopProgram& program) {
    const std::string mime = FirstLineOf({"xdg-mime", "query", "filetype", file});
    if (mime.empty()) return false;
    const std::string id = FirstLineOf({"xdg-mime", "query", "default", mime});
    // An id with a slash is refused, so the entry is read directly from an "applications" folder
    // and not from elsewhere.
    if (id.empty() || id.find('/') != std::string::npos) return false;
    for (const std::string& folder : DataFolders()) {
        std::ifstream in(folder + "/applications/" + id);
        // The first folder whose entry opens decides: if that entry has no Exec line, the answer
        // is false and later folders are not tried.
        if (!in) continue;
        std::string line, exec, name;
        bool inEntry = false;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line[0] == '[') {
                // Other groups of the file, such as desktop actions, have Exec and Name keys of
                // their own, so keys count only inside this group.
                inEntry = line == "[Desktop Entry]";
                continue;
            }
            if (!inEntry) continue;
            // The first Exec and Name win. A translated key such as "Name[de]=" does not begin
            // with "Name=" and is passed over.
            if (line.rfind("Exec=", 0) == 0 && exec.empty()) exec = line.substr(5);
            else if (line.rfind("Name=", 0) == 0 && name.empty()) name = line.substr(5);
        }
        if (exec.empty()) return false;
        program.id = id;
        program.name = name.empty() ? id : name;
        program.exec = SplitExec(exec);
        return !program.exec.empty();
    }
    return false;
}

std::vector<std::string> ProgramArguments(const TDesktopProgram& program, const std::string& file) {
    std::vector<std::string> out;
    // Records whether any file code was seen, so the path is not added twice. For /a.ogg, {"play",
    // "--in=%f", "%i"} gives play and --in=/a.ogg, while {"play"} gives play and /a.ogg.
    bool placed = false;
    for (const std::string& arg : program.exec) {
        if (arg == "%f" || arg == "%F") {
            out.push_back(file);
            placed = true;
            continue;
        }
        if (arg == "%u" || arg == "%U") {
            out.push_back(FileUrl(file));
            placed = true;
            continue;
        }
        std::string a;
        for (size_t i = 0; i < arg.size(); ++i) {
            // A '%' that ends the argument has no code after it and is kept as it is.
            if (arg[i] != '%' || i + 1 >= arg.size()) {
                a += arg[i];
                continue;
            }
            const char code = arg[++i];
            if (code == '%') a += '%';
            else if (code == 'f' || code == 'F') {
                a += file;
                placed = true;
            } else if (code == 'u' || code == 'U') {
                a += FileUrl(file);
                placed = true;
            }
        }
        // An argument that held nothing but dropped codes, such as "%i", disappears instead of
        // reaching the program as an empty string.
        if (!a.empty()) out.push_back(a);
    }
    if (!out.empty() && !placed) out.push_back(file);
    return out;
}

int StartInOwnGroup(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group numbered like the child's own process id, which is why the
    // returned id serves as the group number too.
    posix_spawnattr_setpgroup(&attr, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    return rc == 0 ? static_cast<int>(pid) : -1;
}

bool GroupAlive(int group) {
    // waitpid and kill give zero and negative numbers other meanings; a 0 would reap children from
    // the caller's own group.
    if (group <= 0) return false;
    int status = 0;
    // Reaps without blocking until no ended child of the group is left. The /proc scan afterwards
    // also finds processes that are not our children, so the group stays alive when its leader has
    // handed over to another process and ended.
    while (waitpid(-group, &status, WNOHANG) > 0) {
    }
    return !GroupMembers(group).empty();
}

bool GroupHoldsFile(int group, const std::string& file) {
    if (group <= 0 || file.empty()) return false;
    struct stat target {};
    if (stat(file.c_str(), &target) != 0) return false;
    for (const std::string& pid : GroupMembers(group)) {
        const std::string fdDir = "/proc/" + pid + "/fd";
        DIR* d = opendir(fdDir.c_str());
        // The folder cannot be opened when the process has just ended or belongs to another user;
        // it then counts as not holding the file.
        if (!d) continue;
        bool holds = false;
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            struct stat st {};
            // stat follows the /proc link to the open file itself, so the match holds even when
            // the program opened it under another name, such as a hard link.
            if (stat((fdDir + "/" + e->d_name).c_str(), &st) == 0 && st.st_dev == target.st_dev &&
                st.st_ino == target.st_ino) {
                holds = true;
                break;
            }
        }
        closedir(d);
        if (holds) return true;
    }
    return false;
}

void TerminateGroup(int group) {
    // A group of 0 would send the signal to our own process group.
    if (group > 0) kill(-group, SIGTERM);
}

}  // namespace orv

namespace orv {

namespace {

// Programs that outlived RunProgram's wait; reaped when they have ended.
std::mutex g_pendingLock;
std::vector<pid_t> g_pending;

void ReapPending() {
    std::lock_guard<std::mutex> lock(g_pendingLock);
    std::vector<pid_t> still;
    for (pid_t p : g_pending) {
        int status = 0;
        // A result of 0 means still running, so the process stays listed. Any other result, reaped
        // or no longer ours to wait for, drops it.
        if (waitpid(p, &status, WNOHANG) == 0) still.push_back(p);
    }
    g_pending.swap(still);
}

}  // namespace

TProgramRun RunProgram(const std::vector<std::string>& argv, const std::string& input, int timeoutMs) {
    TProgramRun run;
    ReapPending();
    if (argv.empty() || argv[0].empty()) return run;
    // A socket rather than a pipe carries the input, so that a program that
    // ends without reading it gives an error on sending, not SIGPIPE.
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return run;
    pid_t pid = -1;
    const int rc = SpawnWith(argv, sv[1], -1, -1, pid);
    // Without closing our copy of the program's end, sending would not fail once the program has
    // ended.
    close(sv[1]);
    if (rc != 0) {
        close(sv[0]);
        return run;
    }
    run.started = true;
    // One deadline covers both sending and waiting; a negative timeout counts as 0.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    auto remaining = [&deadline] {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Held at 0 or above because poll takes a negative time as "wait forever".
        return static_cast<int>(std::max<long long>(0, left.count()));
    };
    size_t sent = 0;
    while (sent < input.size()) {
        pollfd p{sv[0], POLLOUT, 0};
        const int ready = poll(&p, 1, std::min(remaining(), 100));
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) {
            if (remaining() == 0) break;
            continue;
        }
        // Takes as much as the socket accepts now without blocking, so the deadline is looked at
        // between pieces. A lasting error gives up on the rest of the input but not on waiting for
        // the exit status.
        const ssize_t n = send(sv[0], input.data() + sent, input.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) sent += static_cast<size_t>(n);
        else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) break;
    }
    // Closing marks the end of the input. It has to precede the wait, or a program that reads to
    // the end would not finish.
    close(sv[0]);
    for (;;) {
        int status = 0;
        const pid_t w = waitpid(pid, &status, WNOHANG);
        if (w == pid) {
            run.finished = true;
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return run;
        }
        if (w < 0 && errno != EINTR) return run;
        // Tested after waitpid, so even a timeout of 0 looks once whether the program has ended.
        if (remaining() == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::lock_guard<std::mutex> lock(g_pendingLock);
    g_pending.push_back(pid);
    return run;
}

}  // namespace orv
