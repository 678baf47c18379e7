// Mutations of the project's own test scripts for the fuzz run: lines deleted,
// duplicated and swapped, block keywords dropped and added, quotes and brackets cut,
// deep nesting, long lines, bad bytes and recursion. Everything follows from the seed.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace trova::fuzz {

class TRandom {
 public:
  explicit TRandom(uint64_t seed) : engine_(seed) {}
  // 0 .. n-1 (0 when n is 0).
  size_t Below(size_t n) { return n == 0 ? 0 : size_t(engine_() % n); }
  bool OneIn(size_t n) { return Below(n) == 0; }

 private:
  std::mt19937_64 engine_;
};

struct TMutant {
  std::vector<std::string> lines;  // bytes of each line, without line ends
  std::vector<std::string> steps;  // what was done, in order
};

// One to three mutations of the seed script's lines. selfName is the file name the
// mutant is written under (a mutation may make it CALL itself).
TMutant Mutate(const std::vector<std::string>& seedLines, TRandom& random, const std::string& selfName);

}  // namespace trova::fuzz
