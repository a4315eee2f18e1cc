/*
 * Sums resident memory over the processes of one group by scanning /proc, for tests that report
 * what a browser costs.
 */
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zova::test {

// The resident memory of a whole process group (the browser and its helpers), in kilobytes, read
// from /proc.
inline long processGroupResidentKilobytes(pid_t group) {
    long total = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // A process can end between the listing and this read; it is then skipped.
        if (!std::getline(stat, line)) continue;
        // The command name sits in parentheses and may itself contain spaces or ")", so fields are
        // counted from the last one: "7 (a b) S 1 7" leaves "S 1 7".
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(line.substr(close + 2));
        std::string state;
        long parent = 0, pgrp = 0;
        fields >> state >> parent >> pgrp;
        if (pgrp != group) continue;
        std::ifstream status(entry.path() / "status");
        while (std::getline(status, line)) {
            if (line.rfind("VmRSS:", 0) == 0) total += std::stol(line.substr(6));
        }
    }
    return total;
}

}  // namespace zova::test
