/*
 * Runs a program as a child process and hands back its exit code and captured output. The
 * environment and argument lists are built first, then the child is spawned with stdout and stderr
 * sent to files in a fresh directory. The parent polls until the child exits or the deadline
 * passes, and reads the files only once the child has been reaped.
 */
#include "client/client_support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace fl::test {

namespace {
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

std::string makeTempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/fireline-client-XXXXXX";
    // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated buffer.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data())) return "/tmp";
    return buf.data();
}

RunResult runGame(const std::vector<std::string>& args, const std::vector<std::string>& env, int timeoutSeconds) {
    RunResult r;
    std::string dir = makeTempDir();
    std::string outPath = dir + "/stdout", errPath = dir + "/stderr";

    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& x : env)
            if (x.substr(0, x.find('=')) == name) replaced = true;
        if (!replaced) envStore.push_back(entry);
    }
    for (const std::string& x : env)
        if (x.back() != '=') envStore.push_back(x);
    std::vector<char*> envp;
    // These pointers lead into envStore's strings, so they are taken only after the last
    // push_back; growing the vector later could leave them dangling.
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<std::string> argStore = args;
    std::vector<char*> argv;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // With files instead of pipes, a child that prints a lot cannot block on a full pipe while the
    // parent only polls.
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // argv[0] is used as a path, without a PATH search. Failure comes back as the return value,
    // not through errno.
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
        r.err = std::string("spawn failed: ") + std::strerror(rc);
        return r;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // This wait blocks until the killed child is reaped, so its output is complete before
            // it is read; exitCode keeps its initial -1.
            waitpid(pid, &status, 0);
            r.out = slurp(outPath);
            r.err = slurp(errPath) + "\n(killed at the time limit)";
            return r;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A child ended by a signal also gives -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(outPath);
    r.err = slurp(errPath);
    return r;
}

}  // namespace fl::test
