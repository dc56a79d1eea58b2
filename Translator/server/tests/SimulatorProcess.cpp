/*
 * Runs a program with its three standard streams on pipes, reads its port from its output, and
 * collects its error output and exit code at the end. A caller constructs it, asks readyPort()
 * once and then calls finish(), which the destructor does if nobody has. A positive m_pid means a
 * child that still has to be waited for; a failed start and finish() both set it to -1, so the
 * child is waited for once.
 */
#include "SimulatorProcess.h"
#include "SimulatorPaths.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace {

// This process's environment with TARNEL_REGISTRY naming the build's registry.
std::vector<std::string> childEnvironment()
{
    static const char kRegistry[] = "TARNEL_REGISTRY=";
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        // The comparison includes the equals sign but not the terminating null, 16 characters in
        // all, so a longer variable name with the same beginning is kept.
        if (std::strncmp(*variable, kRegistry, sizeof kRegistry - 1) != 0)
            variables.emplace_back(*variable);
    }
    // Added after the old entry was left out, because with two entries of one name it is open
    // which the child reads.
    variables.push_back(std::string(kRegistry) + TARNEL_BUILD_REGISTRY);
    return variables;
}

} // namespace

SimulatorProcess::SimulatorProcess(const char* program, const std::vector<std::string>& arguments)
{
    int input[2];
    int output[2];
    int errors[2];
    // Close-on-exec keeps the parent's ends out of the child; dup2 clears the flag on the three
    // copies it makes. A child that inherited the write end of its own input would never see it
    // close.
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(errors, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // envp points into these strings, so they must live until the spawn is done.
    std::vector<std::string> variables = childEnvironment();
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    if (::posix_spawn(&m_pid, program, &actions, nullptr, argv.data(), envp.data()) != 0) {
        m_pid = -1;
        m_report = std::string("cannot start ") + program;
    }
    // The child's ends are closed after a failed start too. While this process held a write end,
    // reading the output or error pipe would never reach its end.
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    ::close(errors[1]);
    m_input = input[1];
    m_output = ::fdopen(output[0], "r");
    m_errors = errors[0];
}

SimulatorProcess::~SimulatorProcess()
{
    if (m_pid > 0)
        finish();
    if (m_output)
        ::fclose(m_output);
    if (m_errors >= 0)
        ::close(m_errors);
}

unsigned short SimulatorProcess::readyPort()
{
    // fscanf blocks until the line comes or the child closes its output.
    unsigned port = 0;
    if (m_output && std::fscanf(m_output, "ready %u", &port) == 1)
        return static_cast<unsigned short>(port);
    // A simulator that gives no ready line has ended or will not start
    // playing: its error output and exit code say why.
    if (m_pid > 0) {
        const int status = finish();
        m_report = "devsim ended with exit code " + std::to_string(status) + " before it was ready"
                   + (m_report.empty() ? std::string() : ": " + m_report);
    }
    return 0;
}

// The order matters: closing the input tells the child to end, its error output is read to the
// end, and only then is it waited for. Waiting first could block for good on a child stuck writing
// to a full pipe. A second call returns -1 and leaves the report as it is.
int SimulatorProcess::finish()
{
    if (m_input >= 0) {
        ::close(m_input);
        m_input = -1;
    }
    if (m_pid <= 0)
        return -1;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(m_errors, buffer, sizeof buffer)) > 0)
        m_report.append(buffer, size_t(n));
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    // A child ended by a signal has no exit code and also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
