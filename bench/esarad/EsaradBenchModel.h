// The generated ESARAD model files of the reader benchmarks, and the passes
// they compare: the reader, a plain std::getline loop over the same file, and
// that loop with a first write to as much fresh memory as the reader keeps.
//
// A file of n shells cycles through every shell constructor, in both forms,
// with the attribute lists, ROTATE and TRANSLATE objects the model writer gives
// them; then come unions of at most 50 members, unions of those, and the model
// assignment, as the writer lays them out. The unions copy every shell once per
// level and the model assignment once more, so a file of n shells creates
// about 5 n primitives.
#pragma once

#include <cstddef>
#include <string>

namespace esarad_bench {

// Writes the model file of shells shells to path.
void WriteEsaradBenchModel(const std::string& path, int shells);

// Reads the file as the importer does; false when it did not read back whole
// (shells primitives kept).
bool ReadEsaradBenchModel(const std::string& path, int shells);

// The floor of a reader that keeps bytes of fresh memory: the getline pass,
// and a first write to every byte of bytes in blocks of 64 KiB from operator
// new, freed at the end, as a reader's blocks are. Returns as
// bench_support::GetlineBytes, the reference pass.
std::size_t FloorPass(const std::string& path, std::size_t bytes);

}  // namespace esarad_bench
