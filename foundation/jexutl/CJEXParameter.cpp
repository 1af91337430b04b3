/*
 * Builds a parameter from its kind; other fields keep their defaults.
 */
#include "foundation/jexutl/CJEXParameter.h"

namespace Brenn {

CJEXParameter::CJEXParameter(int kind) : kind_(kind) {}

CJEXParameter::~CJEXParameter() = default;

}  // namespace Brenn
