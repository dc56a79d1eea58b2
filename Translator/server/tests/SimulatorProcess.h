#pragma once
// The devsim program as a child process, with its standard input and output
// on pipes: closing its input ends it. The measurements use it so that the
// processor time of their own process is the suite's alone. The child asks
// the databases the build registered, whatever registry this process has
// taken for itself: a test's own registry holds only what that test put in
// it, and the simulator builds its devices' state from the databases.

#include <string>
#include <vector>

#include <sys/types.h>

#include <cstdio>

class SimulatorProcess {
public:
    SimulatorProcess(const char* program, const std::vector<std::string>& arguments);
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    // The port from the "ready <port>" line; 0 when the program failed, and
    // report() then says why.
    unsigned short readyPort();
    // Ends the program; its exit code, and what it wrote to its error output.
    int finish();
    [[nodiscard]] const std::string& report() const { return m_report; }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    FILE* m_output = nullptr;
    int m_errors = -1;
    std::string m_report;
};
