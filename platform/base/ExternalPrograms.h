#pragma once
// Programs of the desktop that play a file for us: the desktop entry that
// opens a file's type by default, started by us in a process group of its
// own (never through a shell: the file is one argument), watched through
// /proc and closed with SIGTERM to that group only.

#include <string>
#include <vector>

namespace orv {

/// A desktop entry: its file name ("foo.desktop"), its Name and its Exec
/// line split into arguments.
struct TDesktopProgram {
    std::string id;
    std::string name;
    std::vector<std::string> exec;
};

/// The program the desktop opens `file` with: the file's MIME type and the
/// default entry for it from xdg-mime, read from the XDG data folders.
/// False when there is none or the entry cannot be read.
bool DefaultProgramFor(const std::string& file, TDesktopProgram& program);

/// The entry's arguments for `file`: %f and %F become the path, %u and %U
/// a file URL, %% a percent sign; other field codes go; without a file
/// code the path is added at the end.
std::vector<std::string> ProgramArguments(const TDesktopProgram& program, const std::string& file);

/// A "file://" address of an absolute path, every byte that is not
/// unreserved percent-encoded ('/' kept).
std::string FileUrl(const std::string& path);

/// Runs argv[0] (searched on PATH) with the arguments, without a shell and
/// with no input, and waits for it to end: its exit status, or -1 when it
/// could not start or did not end normally. With `output` its standard
/// output (the first 64 KiB) is kept there.
int RunForOutput(const std::vector<std::string>& argv, std::string* output = nullptr);

/// Starts argv[0] (searched on PATH) as the leader of a new process group;
/// its process id (also the group's), or -1 when it could not start.
int StartInOwnGroup(const std::vector<std::string>& argv);

/// True while a process of group `group` runs (children of ours that have
/// ended are reaped first).
bool GroupAlive(int group);

/// True while a running process of group `group` holds `file` open (the
/// same file on disk, by device and inode).
bool GroupHoldsFile(int group, const std::string& file);

/// Asks every process of the group to end (SIGTERM).
void TerminateGroup(int group);

/// How a program run by RunProgram went.
struct TProgramRun {
    bool started = false;   ///< the program was found and started
    bool finished = false;  ///< it ended within the time allowed
    int exitCode = -1;      ///< its exit status when it ended normally; -1 when killed by a signal
};

/// Runs argv[0] (searched on PATH, never through a shell) with `input` on
/// its standard input (closed after it) and its output and error output
/// thrown away, and waits up to `timeoutMs` for it to end. A program still running then is
/// left to run and is reaped by a later call.
TProgramRun RunProgram(const std::vector<std::string>& argv, const std::string& input, int timeoutMs);

}  // namespace orv
