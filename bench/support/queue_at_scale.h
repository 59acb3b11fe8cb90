#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

// One start of a fresh queue holding count entries of small pictures, fetched at a number of
// threads from nginx on loopback into a folder. A size whose run is short runs several times:
// its figures are then the median time, the fewest rows done and the most heap.
struct ScaleRun {
    std::size_t entries = 0;
    int repetitions = 1;
    std::size_t done = 0;  // rows that read "完成" when the run ended done
    double secondsPerEntry = 0;
    double heapBytesPerEntry = 0;  // the heap the queue holds once every row is done
};

// Runs at each size in turn, smallest first, from the served pictures under work.
std::vector<ScaleRun> RunQueueAtScale(const std::vector<std::size_t>& sizes, int threads,
                                      const std::filesystem::path& work);
