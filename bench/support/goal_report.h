#pragma once

#include <string>
#include <vector>

// What one benchmark prints: its figures as they are measured, then every goal with its ratio
// (or value), its limit and whether it was met. Goal lines start with the benchmark's name, so
// scripts/bench can gather them.
class GoalReport {
public:
    explicit GoalReport(std::string bench);

    void Figure(const std::string& line) const;
    // A goal on measured ÷ peer, at most limit.
    void Ratio(const std::string& what, double measured, double peer, double limit);
    // A goal on a value itself, at most limit, in unit.
    void Limit(const std::string& what, double value, double limit, const std::string& unit);
    // A goal that could not be measured because the run itself failed, for reason.
    void Failed(const std::string& what, const std::string& goal, const std::string& reason);
    // Prints the goals; answers the process's exit code (0: the bench ran, met or not).
    int Finish() const;

private:
    std::string bench_;
    std::vector<std::string> goals_;
};

// The median of a few timings: the noise of a shared machine pulls single runs up, not down.
double Median(std::vector<double> values);
