// The quantity of every property of the host's templates that is a physical
// value, by its name (and, where the name means different quantities in
// different kinds of object, by the kind): the quantities the values are,
// against which the templates' dimensions and the values written in every
// unit system are checked.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace property_quantities {

// A name of the quantity table, or kNone for a pure number (held without
// dimensions).
inline const char* const kNone = "";

struct Entry {
  const char* quantity;
  std::vector<const char*> names;
};

// The quantity of every property of the templates that is a physical value,
// by its name. Pure numbers are listed where a name might suggest a quantity.
inline const Entry kQuantities[] = {
    {"Length",
     {"A", "Absolute Element Size", "Absolute Value", "Altitude", "B", "Blockage Length",
      "Bottom Surface Sand Grain Height", "C", "Characteristic Length",
      "Characteristic Length Scale", "Cylinder Diameter", "Cylinder Length", "Diameter",
      "Diameter of Fiber", "Diameter of Sphere", "Earth Beta Altitude", "Earth Beta Radius",
      "Earth Classical Maximum Altitude Menu1", "Earth Classical Maximum Altitude Menu2",
      "Earth Classical Maximum Radius Menu1", "Earth Classical Maximum Radius Menu2",
      "Earth Classical Minimum Altitude Menu1", "Earth Classical Minimum Altitude Menu2",
      "Earth Classical Minimum Radius Menu1", "Earth Classical Minimum Radius Menu2",
      "Eddy Length", "Edge Radius", "External Perimeter", "Film Thickness Bottom",
      "Film Thickness Top", "First Layer Thickness for Relative Thickness Ratio",
      "First Layer Thickness for Total Thickness", "Focal Length", "Height",
      "Horizontal Plate Diameter", "Horizontal Plate Length", "Horizontal Plate Perimeter",
      "Horizontal Plate Width", "Inner Cylinder Diameter", "Inner Radius",
      "Inner Sphere Diameter", "Larger Diameter", "Length", "Length Horizontal", "Max Height",
      "Max Radius", "Max X", "Max Y", "Mean Radius", "Min Height", "Min Radius", "Min X", "Min Y",
      "Orifice Hydraulic Diameter", "Other Beta Altitude", "Other Beta Radius",
      "Other Classical Maximum Altitude Menu1", "Other Classical Maximum Altitude Menu2",
      "Other Classical Maximum Radius Menu1", "Other Classical Maximum Radius Menu2",
      "Other Classical Minimum Altitude Menu1", "Other Classical Minimum Altitude Menu2",
      "Other Classical Minimum Radius Menu1", "Other Classical Minimum Radius Menu2",
      "Outer Cylinder Diameter", "Outer Radius", "Outer Sphere Diameter",
      "Parallel Plate Channel Length", "Parallel Plate Channel Space Between Plates", "Perimeter",
      "Plate Thickness", "Radius", "Sand Grain Roughness Height", "Smaller Diameter",
      "Spacing Between Plates", "Spacing Between Plates Horizontal", "Sphere Diameter",
      "Thickness", "Thickness Value", "Top Surface Sand Grain Height", "Total Thickness",
      "Wetted Perimeter", "Y", "diameter", "element thickness", "thickness field",
      "total thickness",
      // The dimensions of the beam sections' shapes.
      "h", "hi", "l", "lh", "lv", "r", "ri", "ro", "t", "tb", "tbf", "tf", "th", "tl", "tlb", "tls",
      "tr", "trb", "trs", "tss", "tt", "ttb", "ttf", "tv", "tw", "w", "wb", "wbf", "wh", "wi",
      "wlb", "wrb", "ws", "wt", "wtf"}},
    {"Area",
     {"Area", "Convecting Area", "Fluid Area", "Horizontal Plate Area", "Permeability Value",
      "Planiform or Projected Area", "Solid Area", "X Permeability Value", "Y Permeability Value",
      "Z Permeability Value"}},
    {"Moment_of_Inertia_(Area)", {"Iyy", "Izy", "Izz"}},
    // Extinction and scattering coefficients and loss coefficients per length.
    {"Coefficient_per_Unit_Length",
     {"IR Extinction", "IR Scattering", "IrExtinctCoeff", "IrScatterCoeff",
      "Loss Coefficient per Length", "Solar Extinction", "Solar Scattering", "SolarExtinctCoeff",
      "SolarScatterCoeff", "X Loss Coefficient per Length", "Y Loss Coefficient per Length",
      "Z Loss Coefficient per Length"}},
    {"Number_per_Unit_Volume", {"Number per Volume Off", "Number per Volume On"}},
    {"Frequency", {"Number per Seconds Off", "Number per Seconds On"}},
    {"Angle",
     {"Alpha Max", "Alpha Min", "Beta Max", "Beta Min", "Cone Angle", "Earth Aim Declination",
      "Earth Aim Star Right Ascension", "Earth Align Declination",
      "Earth Align Star Right Ascension", "Earth Angle from Reference",
      "Earth Angular Positions from Start Angle List", "Earth Beta Orbit Plane",
      "Earth Beta Solar Declination", "Earth Beta Sun Right Ascension",
      "Earth Classical Angle from Reference", "Earth Classical Argument Perigee",
      "Earth Classical End Angle", "Earth Classical Local Noon", "Earth Classical Orbit Inclination",
      "Earth Classical Right Ascension", "Earth Classical Solar Declination",
      "Earth Classical Start Angle", "Earth Classical Sun Right Ascension", "Earth End Angle",
      "Earth Final Position Angle", "Earth GMT Classical Latitude Satellite",
      "Earth GMT Classical Local Noon", "Earth GMT Classical Longitude Ascending Node",
      "Earth GMT Classical Right Ascension", "Earth GMT Classical Satellite Position",
      "Earth Geostationary Solar Declination", "Earth Geostationary Sub-Satellite Longitude",
      "Earth Geostationary Sun Right Ascension", "Earth Latitude", "Earth Solar Declination",
      "Earth Start Angle", "Earth Start Position Angle", "Earth Sun Right Ascension", "Max Angle",
      "Max Latitude", "Max Longitude", "Min Angle", "Min Latitude", "Min Longitude",
      "Normal to Tangential Velocity Angle", "Other Aim Declination",
      "Other Aim Star Right Ascension", "Other Align Declination",
      "Other Align Star Right Ascension", "Other Angle from Midnight", "Other Angle from Reference",
      "Other Angular Positions from Start Angle List", "Other Beta Orbit Plane",
      "Other Classical Angle from Reference", "Other Classical Argument Perigee",
      "Other Classical End Angle", "Other Classical Local Noon", "Other Classical Orbit Inclination",
      "Other Classical Right Ascension", "Other Classical Start Angle", "Other End Angle",
      "Other Final Angle from Midnight", "Other Latitude", "Other Solar Declination",
      "Other Start Angle", "Other Start Angle from Midnight", "Other Sun Right Ascension",
      "Semi Angle"}},
    // Rates of turning: an orbit's rotation, fan speeds, rotating frames.
    {"Angular_Velocity",
     {"Earth Rotation Rate", "Nominal Fan Speed", "Other Rotation Rate", "Rotation Rate",
      "Rotation Velocity", "Rotational Rate", "Speed versus Temperature Table"}},
    {"Time",
     {"Articulation Calculation Interval", "Articulation End Time",
      "Articulation Interval vs Time Table", "Articulation Start Time", "Articulation Times",
      "Cyclic Output Time Variation", "Cyclic Output Times", "Cyclic Time Interval",
      "Earth Analysis Time at Start Position", "Earth Classical Period Menu1",
      "Earth Classical Period Menu2", "Earth Classical Start Time", "Earth Orbit Period",
      "Earth Start Time", "End Time", "Flow Output Time Variation", "Flow Output Times",
      "Flow Time Interval", "Flow Time Step", "Flow Time Step vs. Time Table",
      "Initial Conditions Use Loads at Time", "Injection Duration", "Maximum Time Step",
      "Minimum Time Step", "Orbit Output Time Variation", "Orbit Output Times",
      "Orbit Time Interval", "Other Analysis Time at Start Position", "Other Classical Period Menu1",
      "Other Classical Period Menu2", "Other Classical Start Time", "Other Orbit Period",
      "Other Start Time", "Output Interval", "Planet Period",
      "Run to Steady State Output Time Variation", "Run to Steady State Output Times",
      "Run to Steady State Time Interval", "Select Output Times", "Specify Cycle Period",
      "Specify Time Interval", "Start Time", "Thermal Output Time Variation",
      "Thermal Output Times", "Thermal Time Interval", "Thermal Time Step",
      "Thermal Time Step vs. Time Table", "Time Constant", "Time Step", "Use Loads at Time"}},
    {"Velocity",
     {"Approach Velocity", "Fluid Velocity", "Initial Velocity On", "Mean Flow Velocity Scale",
      "Return Velocity", "Translation Speed", "Translation Velocity", "Velocity", "X Component",
      "X Velocity", "Y Component", "Y Velocity", "Z Component", "Z Velocity"}},
    {"Acceleration", {"Gravitational Acceleration", "Gravitational Constant"}},
    {"Mass", {"Mass", "Total Mass Bottom", "Total Mass Top", "mass"}},
    {"Mass_Density", {"Mass Density", "Mass per Volume On", "MassDensity", "Reference Density"}},
    // A water film's mass per area of surface.
    {"Mass_per_Unit_Area", {"Surface Density Bottom", "Surface Density Top"}},
    {"Mass_Flow_Rate", {"Mass Flow", "Mass per Seconds On"}},
    {"Volume_Flow_Rate", {"Return Volume Flow", "Volume Flow", "Volume Flow Rate"}},
    {"Pressure",
     {"Ambient Conditions Pressure", "Fan Curve", "Initial Absolute Pressure",
      "Initial Conditions Pressure", "Pressure", "Pressure Drop", "Pressure Rise",
      "Pressure Value", "Total Pressure", "Yield Stress"}},
    // A screen's pressure drop per velocity of the flow through it.
    {"Head_Loss_Coefficient", {"Pressure Drop to Velocity Ratio"}},
    {"Force_per_Unit_Length", {"Surface Tension"}},
    {"Dynamic_Viscosity",
     {"DynamicVisc", "Infinite Shear Viscosity", "Maximum Viscosity", "Minimum Viscosity",
      "Yield Viscosity", "Zero Shear Viscosity"}},
    {"Diffusivity",
     {"Gas 2 Diffusion Coefficient", "Gas 3 Diffusion Coefficient", "Gas 4 Diffusion Coefficient",
      "Gas 5 Diffusion Coefficient", "Molecular Diffusion Coefficient"}},
    {"Energy_per_Unit_Mass", {"Latent Heat", "LatentHeat", "Turbulent Kinetic Energy"}},
    {"Dissipation_Rate_of_Energy_per_Unit_Mass", {"Dissipation Rate", "Turbulence Dissipation Rate"}},
    {"Temperature",
     {"Black Body Temperature", "Black Body Temperature Table", "Carreau Reference Temperature",
      "Cut-in Temperature", "Cut-off Temperature", "Dark Black Body Temperature",
      "Environment Temperature", "Fluid Temperature", "Initial Conditions Fluid Temperature",
      "Initial Temperature", "Initial Temperature Value", "Maximum Black Body Temperature",
      "Minimum Black Body Temperature", "Phase Temperature", "PhaseTemp",
      "Radiative Environment Temperature", "Reference Temperature", "Set Point Temperature",
      "Source Temperature", "Sunlight Black Body Temperature", "Temperature",
      "Temperature Distribution Field", "Temperature Value"}},
    // Changes and ranges of temperature: no zero point.
    {"Temperature_Difference",
     {"Coupled Solver Maximum Temperature Change",
      "End Solve if Temperature Between Cycles less than",
      "End Solve if Temperature Between Orbits less than",
      "End Solve if Temperature Between Time Intervals less than", "Maximum Temperature Change",
      "Phase Temperature Range", "PhaseTempRange", "Restart Temperature Change for Steady State",
      "Restart Temperature Change for Transient", "Steady State - Maximum Temperature Change",
      "Temperature Change", "Transient - Maximum Temperature Change"}},
    {"Thermal_Expansion_Coefficient", {"Thermal Expansion", "ThermalExpansion"}},
    {"Specific_Heat",
     {"GasConstant", "Phase Specific Heat", "PhaseSpecificHeat", "SpecHeatPress", "Specific Heat",
      "SpecificHeat"}},
    // Conductivities, and the conductances per length of couplings and edges.
    {"Thermal_Conductivity",
     {"Conductance per Length", "Conductive Proportional to Distance", "Thermal Conductivity",
      "Thermal Conductivity1", "Thermal Conductivity2", "Thermal Conductivity3",
      "ThermalConductivity", "ThermalConductivity2", "ThermalConductivity3"}},
    {"Thermal_Conductance", {"Total Conductance"}},
    {"Thermal_Resistance", {"Total Resistance"}},
    {"Convection_Coefficient",
     {"Bulk Heat Transfer Coefficient", "Convection Coefficient", "Convection Distribution Field",
      "Heat Transfer Coefficient"}},
    {"Power",
     {"Absolute", "Heat Gain or Loss", "Heat Generated by Fan", "Heat Load", "Power Value",
      "Power per Element Value"}},
    {"Heat_Flux",
     {"Dark IR Flux", "Earth Apparent Solar Radiation", "Earth Flux Value", "Earth Solar Flux",
      "Flux Value", "Heat Flux", "Other Apparent Solar Radiation", "Other Flux Value",
      "Other Solar Flux", "Sunlight IR Flux"}},
    {"Heat_Generation", {"Heat Generation"}},
    {"Thermal_PID_Gain", {"Gain"}},
    {"Thermal_PID_Integral_Term_Constant", {"Integral Term Constant"}},
    {"Thermal_PID_Derivative_Term_Constant", {"Derivative Term Constant"}},
    {"Voltage", {"Voltage"}},
    {"Voltage_per_Temperature", {"Seebeck Coefficient"}},
    {"Electrical_Current", {"Current", "Value"}},
    {"Electrical_Resistance", {"Resistance Value"}},
    {"Electrical_Resistivity", {"ElecResist", "Electrical Resistivity"}},
    // Pure numbers whose names might suggest a quantity: a ratio of areas, a
    // factor of a time step, changes normalised by their scale, relative
    // intensities of a spectrum, loss coefficients; the viscosities of a
    // non-Newtonian fluid's power law (units that depend on its exponent,
    // converted by a rule of their own).
    {kNone,
     {"Free Area Ratio", "Time Step Factor", "Maximum Normalized Velocity Change",
      "Maximum Normalized Pressure Change", "Intensity versus Wavelength", "Head Loss Coefficient",
      "Computed Head Loss Coefficient", "Consistency Index", "Plastic Viscosity", "n"}},
};

// Names whose quantity depends on the kind of object: a section's mass
// beside the structure, per length of a beam, per area of a shell.
inline const std::map<std::pair<std::string, std::string>, const char*> kByType = {
    {{"Beam Property", "nonstructural mass"}, "Mass_per_Unit_Length"},
    {{"Shell Property", "nonstructural mass"}, "Mass_per_Unit_Area"},
    {{"ThinShell", "nonstructural mass"}, "Mass_per_Unit_Area"},
    {{"Mass Property ppt", "nonstructural mass"}, "Mass"},
};

// The quantity of the property of that name in an object of that type: a
// name of the quantity table, kNone for a pure number, or null when the
// table does not list it.
inline const char* QuantityOf(const std::string& type, const std::string& name) {
  const auto byType = kByType.find({type, name});
  if (byType != kByType.end()) return byType->second;
  static const std::map<std::string, const char*> byName = [] {
    std::map<std::string, const char*> names;
    for (const Entry& entry : kQuantities)
      for (const char* n : entry.names) names[n] = entry.quantity;
    return names;
  }();
  const auto found = byName.find(name);
  return found == byName.end() ? nullptr : found->second;
}

}  // namespace property_quantities
