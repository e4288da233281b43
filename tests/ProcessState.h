#pragma once

// Whether a process that is not a child of the test has ended.

#include <chrono>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <thread>

namespace varnel::testing {

// A process that is not this one's child has ended once it is gone or a zombie, which its new
// parent reaps in its own time. Looks for up to two seconds.
inline bool EndsSoon(pid_t process)
{
    for (int look = 0; look < 100; ++look) {
        std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
        std::string line;
        if (!std::getline(stat, line) || line.substr(line.rfind(')') + 2, 1) == "Z")
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace varnel::testing
