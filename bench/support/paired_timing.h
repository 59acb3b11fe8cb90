#pragma once

#include <chrono>
#include <vector>

#include "support/goal_report.h"

// A subject and its peer timed in turn.
struct PairedTiming {
    double subject = 0;  // seconds per call, median of the batches
    double peer = 0;
    double ratio = 0;  // median of the batches' subject ÷ peer
};

// Batches of calls of subject and of peer in turn, after one batch of each to warm up, so both
// see the same load of a shared machine.
template <class Subject, class Peer>
PairedTiming TimeInTurn(int batches, int callsPerBatch, Subject subject, Peer peer) {
    auto batch = [callsPerBatch](auto& work) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < callsPerBatch; ++i) {
            work();
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
               callsPerBatch;
    };
    batch(subject);
    batch(peer);
    std::vector<double> subjects, peers, ratios;
    for (int b = 0; b < batches; ++b) {
        subjects.push_back(batch(subject));
        peers.push_back(batch(peer));
        ratios.push_back(subjects.back() / peers.back());
    }
    return {Median(subjects), Median(peers), Median(ratios)};
}
