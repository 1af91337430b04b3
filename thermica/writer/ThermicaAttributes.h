// The host names the Thermica writer reads, by string-table id.
#pragma once

#include "foundation/core/StringTable.h"
#include "foundation/core/UnsetValue.h"

namespace BrennVorn {
namespace thermica_names {

// Every double is asked for with the not-set mark as its default: an unset
// value reaches the file as -777777.
using Brenn::kUnsetDouble;

inline const char* Name(int id) { return stSF::Get(id).c_str(); }

// Primitive type names.
constexpr int kRectanglePrimitive = 2147;
constexpr int kBoxPrimitive = 2148;
constexpr int kConePrimitive = 2149;
constexpr int kCylinderPrimitive = 2150;
constexpr int kPrismPrimitive = 2151;
constexpr int kSpherePrimitive = 2152;
constexpr int kEllipsoidPrimitive = 2153;
constexpr int kDiscPrimitive = 2154;
constexpr int kQuadrilateralPrimitive = 2155;
constexpr int kParaboloidPrimitive = 2156;
constexpr int kTrianglePrimitive = 2157;
constexpr int kPolygonPrimitive = 2158;
constexpr int kTorusPrimitive = 2159;
constexpr int kHyperboloidPrimitive = 2160;
constexpr int kTrapezoidPrimitive = 2161;
constexpr int kSolidBrickPrimitive = 2162;
constexpr int kSolidCylinderPrimitive = 2163;
constexpr int kSolidSpherePrimitive = 2164;

// Primitive attributes.
constexpr int kInputBy = 2165;
constexpr int kPoint1 = 2166;  // "Point 1" .. "Point 20" follow in order
constexpr int kCsys = 2188;
constexpr int kMaxX = 2189;
constexpr int kMinX = 2190;
constexpr int kHeight = 2191;
constexpr int kMaxHeight = 2192;
constexpr int kMinHeight = 2193;
constexpr int kMaxY = 2194;
constexpr int kMinY = 2195;
constexpr int kN1 = 2196;
constexpr int kN2 = 2197;
constexpr int kN3 = 2198;
constexpr int kGCut = 2202;
constexpr int kHCut = 2203;
constexpr int kHmaxCut = 2204;
constexpr int kHminCut = 2205;
constexpr int kRCut = 2206;
constexpr int kSemiAngle = 2207;
constexpr int kMaxAngle = 2208;
constexpr int kMinAngle = 2209;
constexpr int kRadius = 2210;
constexpr int kMaxRadius = 2211;
constexpr int kMinRadius = 2212;
constexpr int kY = 2215;
constexpr int kMaxLatitude = 2216;
constexpr int kMinLatitude = 2217;
constexpr int kMaxLongitude = 2218;
constexpr int kMinLongitude = 2219;
constexpr int kFocalLength = 2223;

// Surface attributes and their objects.
constexpr int kRadiation = 1735;
constexpr int kRadiationType = 1736;
constexpr int kBeamOptical = 1738;
constexpr int kTopOptical = 1739;
constexpr int kBottomOptical = 1740;
constexpr int kShellProperty = 1808;
constexpr int kElementThickness = 1782;
constexpr int kOpticalProperties = 1750;
constexpr int kAdvancedOpticalProperties = 1816;
// A plain object's emissivity, the one the solver and the other formats take.
constexpr int kPlainEmissivity = 1780;
constexpr int kGeneralInfraredEmissivity = 1091;
constexpr int kGeneralInfraredSpecular = 1092;
constexpr int kGeneralInfraredTransmissivity = 1093;
constexpr int kGeneralSolarAbsorptivity = 1097;
constexpr int kGeneralSolarSpecular = 1098;
constexpr int kGeneralSolarTransmissivity = 1099;
constexpr int kInfraredEmissivity = 792;
constexpr int kInfraredSpecular = 793;
constexpr int kInfraredTransparency = 794;
constexpr int kSolarAbsorptivity = 797;
constexpr int kSolarSpecular = 798;
constexpr int kSolarTransparency = 799;

// Element families and beams.
constexpr int kBeamFamily = 465;
constexpr int kDuctFamily = 466;
constexpr int kQuad8Family = 467;
constexpr int kQuad4Family = 468;
constexpr int kTri6Family = 469;
constexpr int kTri3Family = 470;

}  // namespace thermica_names
}  // namespace BrennVorn
