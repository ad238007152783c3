#pragma once
// The process's resident memory, as the benchmarks report it.

#include <fstream>
#include <string>

// Kilobytes of this process in memory now (VmRSS), 0 where the system does not tell.
inline long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}
