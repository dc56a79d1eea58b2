#include "SimulatorProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

SimulatorProcess::SimulatorProcess(const char* program, const std::vector<std::string>& arguments)
{
    int input[2];
    int output[2];
    int errors[2];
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
    if (::posix_spawn(&m_pid, program, &actions, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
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
    unsigned port = 0;
    if (!m_output || std::fscanf(m_output, "ready %u", &port) != 1)
        return 0;
    return static_cast<unsigned short>(port);
}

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
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
