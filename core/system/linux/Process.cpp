#include "system/Process.h"
#include "system/linux/ProgramStart.h"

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

// Runs in the forked process that becomes the program, so only async-signal-safe calls: it must not
// inherit the parent's descriptors (a single-instance lock would outlive the parent) nor its signal
// setup.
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

// The argument vector and the environment as the child needs them, all prepared before fork(): the
// child may not allocate.
class ChildArguments
{
public:
    ChildArguments(const std::vector<wxString>& argv, const std::vector<wxString>& environment)
    {
        for (const wxString& arg : argv)
            m_args.push_back(std::string(arg.fn_str()));
        for (std::string& arg : m_args)
            m_cargs.push_back(arg.data());
        m_cargs.push_back(nullptr);
        std::vector<std::string> added;
        for (const wxString& variable : environment)
            added.push_back(std::string(variable.utf8_str()));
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
                m_env.push_back(variable);
        }
        m_env.insert(m_env.end(), added.begin(), added.end());
        for (std::string& each : m_env)
            m_cenv.push_back(each.data());
        m_cenv.push_back(nullptr);
    }

    // Runs in the forked child: async-signal-safe calls only. The errno of a failed exec goes to
    // the report pipe, whose end closes on a successful one.
    [[noreturn]] void Exec(int report)
    {
        PrepareChild();
        execve(m_cargs[0], m_cargs.data(), m_cenv.data());
        const int error = errno;
        ssize_t ignored = write(report, &error, sizeof(error));
        (void)ignored;
        _exit(127);
    }

private:
    std::vector<std::string> m_args;
    std::vector<char*> m_cargs;
    std::vector<std::string> m_env;
    std::vector<char*> m_cenv;
};

// A fork with a pipe on which the child reports the errno of a failed exec; a successful exec
// closes the child's end, so the parent reads nothing.
class ReportingFork
{
public:
    ReportingFork() = default;
    ReportingFork(const ReportingFork&) = delete;
    ReportingFork& operator=(const ReportingFork&) = delete;

    Result Fork(const wxString& program)
    {
        int report[2];
        if (pipe2(report, O_CLOEXEC) != 0)
            return CannotStart(program, errno);
        m_pid = fork();
        if (m_pid < 0)
        {
            const int error = errno;
            close(report[0]);
            close(report[1]);
            return CannotStart(program, error);
        }
        // Each side keeps its own end only.
        close(report[m_pid == 0 ? 0 : 1]);
        m_report = report[m_pid == 0 ? 1 : 0];
        return Result::Ok();
    }

    bool IsChild() const { return m_pid == 0; }
    pid_t Pid() const { return m_pid; }
    /// The child's end of the pipe.
    int ChildReport() const { return m_report; }

    /// In the parent: the errno that the child reported, or 0 once the pipe closed without one (the
    /// program runs). Closes the parent's end.
    int ReadChildError()
    {
        int childError = 0;
        const ssize_t got = ReadFully(m_report, &childError, sizeof(childError));
        close(m_report);
        m_report = -1;
        return got == static_cast<ssize_t>(sizeof(childError)) ? childError : 0;
    }

private:
    pid_t m_pid = -1;
    int m_report = -1;
};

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
    ChildArguments child(argv, environment);

    // Double fork: the intermediate child exits at once and is reaped here, so the program is
    // adopted by init and never becomes a zombie of a long-lived parent.
    ReportingFork intermediate;
    if (const Result forked = intermediate.Fork(argv[0]); !forked)
        return forked;
    if (intermediate.IsChild())
    {
        const pid_t grandchild = fork();
        if (grandchild < 0)
        {
            const int error = errno;
            ssize_t ignored = write(intermediate.ChildReport(), &error, sizeof(error));
            (void)ignored;
            _exit(1);
        }
        if (grandchild > 0)
            _exit(0);
        child.Exec(intermediate.ChildReport());
    }

    // Another SIGCHLD handler (wxExecute's) may have reaped the child already; ECHILD is fine.
    while (waitpid(intermediate.Pid(), nullptr, 0) < 0 && errno == EINTR)
    {
    }
    if (const int error = intermediate.ReadChildError())
        return CannotStart(argv[0], error);
    return Result::Ok();
}

ResultOr<pid_t> StartChildProgram(const std::vector<wxString>& argv, const std::vector<wxString>& environment)
{
    if (argv.empty() || argv[0].empty())
        return Result::Fail(_("No program to start."));
    ChildArguments child(argv, environment);

    ReportingFork forked;
    if (const Result result = forked.Fork(argv[0]); !result)
        return result;
    if (forked.IsChild())
        child.Exec(forked.ChildReport());

    if (const int error = forked.ReadChildError())
    {
        // A child that never became the program is the caller's no longer: reaped here.
        while (waitpid(forked.Pid(), nullptr, 0) < 0 && errno == EINTR)
        {
        }
        return CannotStart(argv[0], error);
    }
    return forked.Pid();
}

} // namespace platform
