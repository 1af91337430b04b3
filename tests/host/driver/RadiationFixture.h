// What the radiation-model tests build their primitives from: a plain and an
// advanced optical object, an aluminium and a shell thickness, and a primitive
// of a given type that carries all four, meshed 2 x 3.
#pragma once

#include <string>

#include "host/standin/Host.h"

namespace vornhost_test {

// The value of the attribute name of a tag of a saved state; empty when the
// tag has none.
inline std::string TagAttribute(const std::string& tag, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const std::size_t at = tag.find(key);
  if (at == std::string::npos) return std::string();
  const std::size_t start = at + key.size();
  return tag.substr(start, tag.find('"', start) - start);
}

struct RadiationSurface {
  standin::SsmoBuilder paint;
  standin::SsmoBuilder black;
  standin::MaterialBuilder aluminium;
  standin::PhysicalBuilder skin;
};

// The optical objects, the material and the shell property; the advanced optical
// object carries an index of refraction when refraction is asked for.
inline RadiationSurface AddRadiationSurface(standin::FemBuilder& fem, bool refraction) {
  namespace dims = standin::dims;
  auto paint = fem.Ssmo(1, "paint", "Optical Properties")
                   .Double("General Solar Absorptivity", 0.3)
                   .Double("General Infrared Emissivity", 0.8)
                   .Double("General Solar Transmissivity", 0)
                   .Double("General Infrared Transmissivity", 0)
                   .Double("General Solar Specular Reflectivity", 0.35)
                   .Double("General Infrared Specular Reflectivity", 0)
                   .Double("emissivity", 0.8);
  auto black = fem.Ssmo(2, "black", "Advanced Optical Properties")
                   .Double("Solar Absorptivity", 0.95)
                   .Double("Infrared Emissivity", 0.9)
                   .Double("Solar Transparency", 0)
                   .Double("Infrared Transparency", 0)
                   .Double("Solar Specular Reflectivity", 0)
                   .Double("Infrared Specular Reflectivity", 0)
                   .Double("Infrared Diffuse Bi-Directional Reflectance", 0.1)
                   .Double("Solar Diffuse Bi-Directional Reflectance", 0.05);
  if (refraction) black.Double("Index of Refraction", 1.5);
  auto aluminium = fem.Material(1, "Aluminium", "IsotropicMaterial")
                       .MaterialProperty("ThermalConductivity", 167.0, dims::Conductivity())
                       .Double("MassDensity", 2700.0, dims::Density())
                       .Double("SpecificHeat", 896.0, dims::SpecificHeat());
  auto skin =
      fem.Physical(1, "skin", "Shell Property").Double("element thickness", 2, dims::Length());
  return {paint, black, aluminium, skin};
}

// A primitive of the type, in a mesh collector of its own whose one element takes
// the next id: paint on top, black below, aluminium, the shell property.
inline standin::ElementCollectorBuilder AddPrimitive(standin::FemBuilder& fem,
                                                     const RadiationSurface& surface, int& id,
                                                     const std::string& name,
                                                     const std::string& type) {
  auto collector = fem.MeshCollector(name + " mesh", "Mesh")
                       .ElementCollector(name, "QUAD4 Thin Shell")
                       .Element(++id, {1})
                       .Reference(type);
  collector.Int("radiation type", 0)
      .Int("N1", 2)
      .Int("N2", 3)
      .Int("N3", 1)
      .Int("N4", 1)
      .Bool("enable g cut", false)
      .Bool("enable h cut", false)
      .Bool("enable hmax cut", false)
      .Bool("enable hmin cut", false)
      .Bool("enable r cut", false)
      .MaterialRef("material", surface.aluminium)
      .SsmoRef("top optical properties", surface.paint)
      .SsmoRef("bottom optical properties", surface.black)
      .PhysicalRef("Shell Property", surface.skin);
  return collector;
}

}  // namespace vornhost_test
