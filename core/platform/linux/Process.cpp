#include "core/platform/Process.h"
#include "core/platform/linux/ProgramStart.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/translation.h>

extern char** environ;

namespace platform
{

namespace
{

// Runs in the forked grandchild, so only async-signal-safe calls: it must not inherit the
// parent's descriptors (a single-instance lock would outlive the parent) nor its signal setup.
void PrepareChild()
{
#ifdef SYS_close_range
    if (syscall(SYS_close_range, 3U, ~0U, 4U /* CLOSE_RANGE_CLOEXEC */) != 0)
#endif
    {
        long maxFd = sysconf(_SC_OPEN_MAX);
        if (maxFd < 0 || maxFd > 65536)
            maxFd = 65536;
        for (int fd = 3; fd < maxFd; ++fd)
            fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    sigset_t all;
    sigemptyset(&all);
    sigprocmask(SIG_SETMASK, &all, nullptr);
    for (int sig = 1; sig < NSIG; ++sig)
        signal(sig, SIG_DFL);
    setsid();
}

ssize_t ReadFully(int fd, void* buffer, size_t size)
{
    ssize_t got;
    do
        got = read(fd, buffer, size);
    while (got < 0 && errno == EINTR);
    return got;
}

Result CannotStart(const wxString& program, int error)
{
    return Result::Fail(wxString::Format(_("Cannot start \"%s\": %s"), program, std::strerror(error)));
}

} // namespace

Result StartProgram(const std::vector<wxString>& argv)
{
    return StartProgramWithEnvironment(argv, {});
}

Result StartProgramWithEnvironment(const std::vector<wxString>& argv,
                                   const std::vector<wxString>& environment)
{
    if (argv.empty() || argv[0].empty())
        return Result::Fail(_("No program to start."));

    // Everything the child needs is prepared before fork(): the child may not allocate.
    std::vector<std::string> args;
    for (const wxString& arg : argv)
        args.push_back(std::string(arg.utf8_str()));
    std::vector<char*> cargs;
    for (std::string& arg : args)
        cargs.push_back(arg.data());
    cargs.push_back(nullptr);
    std::vector<std::string> added;
    for (const wxString& variable : environment)
        added.push_back(std::string(variable.utf8_str()));
    std::vector<std::string> env;
    for (char** each = environ; *each; ++each)
    {
        const std::string variable(*each);
        const bool replaced =
            std::any_of(added.begin(), added.end(),
                        [&variable](const std::string& other)
                        {
                            const std::size_t equals = other.find('=');
                            return equals != std::string::npos &&
                                   variable.compare(0, equals + 1, other, 0, equals + 1) == 0;
                        });
        if (!replaced)
            env.push_back(variable);
    }
    env.insert(env.end(), added.begin(), added.end());
    std::vector<char*> cenv;
    for (std::string& each : env)
        cenv.push_back(each.data());
    cenv.push_back(nullptr);

    // The grandchild reports a failed exec through this pipe; a successful exec closes it.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return CannotStart(argv[0], errno);

    // Double fork: the intermediate child exits at once and is reaped here, so the program is
    // adopted by init and never becomes a zombie of a long-lived parent.
    const pid_t child = fork();
    if (child < 0)
    {
        const int error = errno;
        close(report[0]);
        close(report[1]);
        return CannotStart(argv[0], error);
    }
    if (child == 0)
    {
        close(report[0]);
        const pid_t grandchild = fork();
        if (grandchild < 0)
        {
            const int error = errno;
            ssize_t ignored = write(report[1], &error, sizeof(error));
            (void)ignored;
            _exit(1);
        }
        if (grandchild > 0)
            _exit(0);
        PrepareChild();
        execve(cargs[0], cargs.data(), cenv.data());
        const int error = errno;
        ssize_t ignored = write(report[1], &error, sizeof(error));
        (void)ignored;
        _exit(127);
    }

    close(report[1]);
    // Another SIGCHLD handler (wxExecute's) may have reaped the child already; ECHILD is fine.
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR)
    {
    }
    int childError = 0;
    const ssize_t got = ReadFully(report[0], &childError, sizeof(childError));
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof(childError)))
        return CannotStart(argv[0], childError);
    return Result::Ok();
}

} // namespace platform
