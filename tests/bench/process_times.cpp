// Runs a command and says where its time went: the wall time, the CPU time of the process
// itself and that of the children it waited for (vorn-fleet's parent and its workers), and the
// peak memory of the largest of them. Not a test; scripts/bench-fleet runs it.
// The command's standard output goes to this program's; the figures go to standard error as
//   TIMES wall=<s> parent_cpu=<s> children_cpu=<s> peak_kb=<largest process's peak RSS>
// and the exit status is the command's. The parent's own time is read from /proc once it has
// exited and before it is reaped, when the kernel holds it apart from its children's.
#include <errno.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

double SecondsNow() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

// utime, stime, cutime and cstime of /proc/PID/stat, in seconds; false when it cannot be read.
bool ReadTimes(pid_t pid, double* own, double* children) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    if (!file) return false;
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The command's name, in parentheses, may hold spaces: the fields start after its end.
    size_t end = stat.rfind(')');
    if (file.bad() || end == std::string::npos) return false;
    std::istringstream fields(stat.substr(end + 1));
    std::string field;
    // Fields 3 to 13 come before utime (field 14).
    for (int i = 3; i <= 13; ++i)
        if (!(fields >> field)) return false;
    unsigned long long utime, stime;
    long long cutime, cstime;
    if (!(fields >> utime >> stime >> cutime >> cstime)) return false;
    double tick = (double)sysconf(_SC_CLK_TCK);
    *own = (double)(utime + stime) / tick;
    *children = (double)(cutime + cstime) / tick;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: process_times COMMAND [ARGUMENT...]\n", stderr);
        return 2;
    }
    std::fflush(nullptr);
    double start = SecondsNow();
    pid_t pid = fork();
    if (pid < 0) {
        std::perror("process_times: fork");
        return 2;
    }
    if (pid == 0) {
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "process_times: %s: %s\n", argv[1], std::strerror(errno));
        _exit(127);
    }
    siginfo_t exited;
    std::memset(&exited, 0, sizeof exited);
    while (waitid(P_PID, (id_t)pid, &exited, WEXITED | WNOWAIT) != 0) {
        if (errno != EINTR) {
            std::perror("process_times: waitid");
            return 2;
        }
    }
    double wall = SecondsNow() - start;
    double own = 0, children = 0;
    bool timed = ReadTimes(pid, &own, &children);
    int status = 0;
    rusage usage;
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("process_times: wait4");
            return 2;
        }
    }
    if (!timed) {
        std::fputs("process_times: the command's times could not be read\n", stderr);
        return 2;
    }
    // ru_maxrss of a waited child is the largest of it and of the descendants it waited for.
    if (std::fprintf(stderr, "TIMES wall=%.3f parent_cpu=%.2f children_cpu=%.2f peak_kb=%ld\n", wall, own, children,
                     usage.ru_maxrss) < 0)
        return 2;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
