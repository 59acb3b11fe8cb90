/*
 * Prints figures the moment they come but collects goal lines in goals_, so that Finish can print
 * them together at the end. Ratio and Limit share Format, which decides the verdict, while Failed
 * writes its own. An unmet goal shows only in the text: Finish returns 0 either way.
 */
#include "support/goal_report.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// The format must take text, number, text, number, text, text, in that order. The verdict compares
// unrounded values, so 1.054 against 1.05 prints as 1.05 and NOT MET. Lines beyond 255 characters
// are cut.
std::string Format(const char* format, const std::string& what, double value, double limit,
                   const char* unit) {
    char line[256];
    std::snprintf(line, sizeof line, format, what.c_str(), value, unit, limit, unit,
                  value <= limit ? "met" : "NOT MET");
    return line;
}

}  // namespace

GoalReport::GoalReport(std::string bench) : bench_(std::move(bench)) {
    std::printf("%s\n", bench_.c_str());
    std::fflush(stdout);
}

void GoalReport::Figure(const std::string& line) const {
    std::printf("  %s\n", line.c_str());
    std::fflush(stdout);
}

void GoalReport::Ratio(const std::string& what, double measured, double peer, double limit) {
    const double ratio = peer > 0 ? measured / peer : 0;
    goals_.push_back(bench_ + " " +
                     Format("%-58s %7.2f%s  (goal <= %.2f%s)  %s", what, ratio, limit, ""));
}

void GoalReport::Limit(const std::string& what, double value, double limit,
                       const std::string& unit) {
    goals_.push_back(
        bench_ + " " +
        Format("%-58s %7.1f%s  (goal <= %.0f%s)  %s", what, value, limit, unit.c_str()));
}

void GoalReport::Failed(const std::string& what, const std::string& goal,
                        const std::string& reason) {
    char line[512];
    std::snprintf(line, sizeof line, "%-58s  failed  (goal %s)  NOT MET: %s", what.c_str(),
                  goal.c_str(), reason.c_str());
    goals_.push_back(bench_ + " " + line);
}

int GoalReport::Finish() const {
    std::printf("%s goals\n", bench_.c_str());
    for (const std::string& goal : goals_) {
        std::printf("%s\n", goal.c_str());
    }
    std::fflush(stdout);
    return 0;
}

// Takes a copy, so sorting leaves the caller's order alone. An even count averages the middle two:
// 1, 2, 4, 9 gives 3. An empty list gives 0.
double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}
