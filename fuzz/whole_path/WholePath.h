// The frame of the whole-path import fuzz targets: the input goes to a temporary
// file (the importers open files by name), a fresh stand-in host and a creating
// model over it stand where the import entry puts them, and the import runs from
// its reader through the conversion to the send. The import may fail; it must not
// crash, and it must never make a call the host refuses.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitsConverter.h"
#include "fuzz/TempInput.h"
#include "host/standin/Host.h"

namespace wholepath {

// Inputs beyond this size add nothing the fuzzer cannot reach with smaller ones.
constexpr std::size_t kMaxInput = 128 * 1024;

inline void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Writes the input to a temporary file named with suffix and runs import on it
// with a fresh host; the result must be 0 or 1. Inputs above maxInput are
// skipped.
inline void RunImport(const uint8_t* data, std::size_t size, const char* suffix,
                      const std::function<int(BrennVorn::FeModel&, const std::string&)>& import,
                      std::size_t maxInput = kMaxInput) {
  if (size > maxInput) return;
  const TempInput input(data, size, "/tmp/fuzz_import_XXXXXX", suffix);
  const std::string path = input.Path();
  if (input.Whole()) {
    // The log goes nowhere: the messages are part of the path, their text is not.
    Brenn::OpenLogFile("/dev/null");
    {
      standin::Host host;
      auto model = std::make_unique<BrennVorn::FeModel>(
          host.Master(), nullptr, BrennVorn::FeModel::kModeCreate, "VORN THERMAL / FLOW", "Thermal",
          "", "", "/w/new.fem", "/w/new.sim", nullptr, 9, true, 0);
      const int result = import(*model, path);
      Check(result == 0 || result == 1);
      model.reset();
      try {
        host.Recorder().ExpectNoMisuse();
      } catch (const std::logic_error&) {
        Check(false);
      }
    }
    Brenn::LogFile().Close();
    Brenn::UnitsConverter::Release();
    ::HostServices::Release();
  }
}

}  // namespace wholepath
