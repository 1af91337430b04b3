#include "esarad/reader/EsaradMessages.h"

#include <iostream>

#include "foundation/core/StringFunctions.h"

namespace Brenn {

void EsaradMessages::Out(const std::string& text) { std::cout << text << std::flush; }

void EsaradMessages::Log(const std::string& text) { WriteLog(text); }

void EsaradMessages::Err(const std::string& text) { std::cerr << text << std::flush; }

EsaradMessages& EsaradMessages::Standard() {
  static EsaradMessages standard;
  return standard;
}

}  // namespace Brenn
