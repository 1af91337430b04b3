// Thermal couplings, surface properties, flow surfaces (with their moving frames),
// flow blockages, supersonic inlets and rotating frames of the load conversion.
#include "foundation/core/FormatString.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/services/MessageList.h"
#include "import_model/model/TypedEntities.h"
#include "unv/convert/UnvLoadState.h"

namespace BrennVorn {

using Brenn::UnvModel;
using unvconvert::SetValueOrTable;

namespace {

// The surface-properties record with the id, null when none.
const Brenn::CJEXSurfaceProperties* FindSurface(const UnvModel& unv, int id) {
  // The key holds nothing but the id, which is what the lookup goes by. The returned pointer aims
  // into unv's own container, so it must not outlive unv or a change to that entry.
  auto it = unv.surfaceProperties.find(Brenn::CJEXSurfaceProperties(id));
  return it == unv.surfaceProperties.end() ? nullptr : &*it;
}

// The convection-properties object made from surface-properties record r, or r.
int ConvectionPropertiesId(const UnvConverter::SolutionIdMap& ids, int r) {
  // The pair {200, r} is the key under which ConvertCouplingsAndSurfaces files the convection
  // objects it makes, so a lookup succeeds only after that loop has run. If {200, 7} maps to 31, a
  // reference to record 7 gives 31; without an entry it stays 7.
  auto it = ids.find({200, r});
  return it == ids.end() ? r : it->second;
}

// A rotation axis from point A (dbl 3-5) to point B (dbl 0-2), each mapped through
// the model transform when it is active.
std::vector<double> RotationAxis(const Brenn::CJEXEntity& record,
                                 const UnvConverter::LoadState& state) {
  // The result is six numbers with the start point first, although the record stores the end point
  // in its first three doubles. Swapping the two would reverse the axis and with it the sense of
  // the rotation.
  std::vector<double> axis =
      state.Vector(record.GetDouble(3), record.GetDouble(4), record.GetDouble(5), true);
  const std::vector<double> b =
      state.Vector(record.GetDouble(0), record.GetDouble(1), record.GetDouble(2), true);
  axis.insert(axis.end(), b.begin(), b.end());
  return axis;
}

}  // namespace

// The three loops depend on their order: the surface-properties loop fills solutionIds, and the
// flow surfaces then read it to point at the new convection objects. ConvertBlockagesAndFrames
// reads the same map, so this method has to run before it.
void UnvConverter::ConvertCouplingsAndSurfaces(const UnvModel& unv, HostModel& model,
                                               LoadState& state, SolutionIdMap& solutionIds) {
  const int couplingType = Brenn::CJEXThermalCoupling::kType;
  for (const Brenn::CJEXThermalCoupling& record : unv.thermalCouplings) {
    const int k = record.GetInteger(0);
    const int id = record.GetId();
    const std::string name = record.GetName();
    // The tabled flag decides where the number sits. The branches that can hold just a constant
    // use v, which is double 1 for a tabled record and double 0 otherwise; the contact branch
    // passes both doubles on and leaves the choice to SetValueOrTable.
    const bool tabled = record.GetInteger(5) == 1;
    const double v = tabled ? record.GetDouble(1) : record.GetDouble(0);
    // The file counts resolutions from 1 and the host from 0, so 1 becomes 0 and 2 becomes 1.
    const int resolution = record.GetInteger(3) - 1;
    const bool overlapping = record.GetInteger(6) == 1;
    // Shared last step of the branches that make an object: it has to come after the kind and
    // properties are set, because it also hands the object to its collection. Interface
    // resistances pass false for both, as they take one selection.
    auto finish = [&](HostEntity& object, EntitySet& collection, bool both) {
      object.AddSelection(ConvertSelection(record.GetSelection(0), unv));
      if (both) object.AddSelection(ConvertSelection(record.GetSelection(1), unv));
      Register(collection, object, couplingType, id);
    };

    // One row per coupling that differs from its neighbours just in data: the record's k, the host
    // property that takes the value, the unit code for converting it, and the number stored as
    // "Type".
    struct Contact {
      int k;
      const char* property;
      int unit;
      int type;
    };
    // A record with k = 11, for example, writes "Total Resistance" converted by unit code 34 and
    // gets Type 1. The k values are distinct, so at most one row matches; a new plain contact
    // needs a row here and no new branch.
    static const Contact kContacts[] = {{1, "Total Conductance", 32, 0},
                                        {2, "Conductive Proportional to Distance", 21, 4},
                                        {3, "Heat Transfer Coefficient", 20, 2},
                                        {6, "Conductance per Length", 33, 3},
                                        {11, "Total Resistance", 34, 1}};
    const Contact* contact = nullptr;
    for (const Contact& c : kContacts)
      if (c.k == k) contact = &c;

    if (contact) {
      ThermalCoupling coupling(id, name);
      PropertyBag& bag = coupling.GetProperties();
      // The mode is 2 for a tabled record and 1 for a constant. The constant is converted here,
      // while the table reference travels with the factor for the same unit code, so the two forms
      // use one unit.
      SetValueOrTable(*this, bag, contact->property, tabled ? 2 : 1,
                      state.In(record.GetDouble(0), contact->unit), record.GetReference(0),
                      record.GetDouble(1), true, state.U(contact->unit));
      bag.SetInt("Type", contact->type);
      bag.SetInt("Coupling Resolution", resolution);
      bag.SetBool("Only Connect Overlapping Elements", overlapping);
      finish(coupling, model.thermalCouplings, true);
    } else if (k == 4) {
      InterfaceResistance interface(id, name);
      interface.SetKind(0);
      interface.GetProperties().SetInt("Type", 2);
      interface.GetProperties().SetDouble("Heat Transfer Coefficient", state.In(v, 20));
      finish(interface, model.interfaceResistances, false);
    } else if (k == 7) {
      RadiationThermalCoupling coupling(id, name);
      PropertyBag& bag = coupling.GetProperties();
      // Integer 8 picks which of two radiation quantities v is, and "Specify" has to agree with
      // the property written: 2 goes with ScriptF, 1 with the gray body view factor. Neither goes
      // through a unit conversion.
      if (record.GetInteger(8) == 1) {
        bag.SetInt("Specify", 2);
        bag.SetDouble("ScriptF (E*Gray Body View Factor)", v);
      } else {
        bag.SetInt("Specify", 1);
        bag.SetDouble("Gray Body View Factor", v);
      }
      bag.SetInt("Coupling Resolution", resolution);
      bag.SetBool("Only Connect Overlapping Elements", overlapping);
      finish(coupling, model.radiationCouplings, true);
    } else if (k == 5 || k == 10 || k == 12) {
      // The three kinds share a class but not their properties. Kind 0 merges, so its overlap
      // switch has another name and it gets no resolution; kind 1 refers to a correlation by
      // number; kind 2 carries a coefficient that needs unit conversion.
      AdvancedThermalCoupling coupling(id, name);
      PropertyBag& bag = coupling.GetProperties();
      if (k == 5) {
        coupling.SetKind(0);
        bag.SetBool("Only Merge Overlapping Elements", overlapping);
      } else if (k == 10) {
        coupling.SetKind(1);
        bag.SetInt("Correlation Number", record.GetInteger(4));
        bag.SetBool("Only Connect Overlapping Elements", overlapping);
        bag.SetInt("Coupling Resolution", resolution);
      } else {
        coupling.SetKind(2);
        bag.SetDouble("Heat Transfer Coefficient", state.In(v, 20));
        bag.SetBool("Only Connect Overlapping Elements", overlapping);
        bag.SetInt("Coupling Resolution", resolution);
      }
      finish(coupling, model.advancedCouplings, true);
    } else if (k == 8 || k == 9) {
      Brenn::LogError(
          FormatHostMessage("Error mapping thermal coupling %s to Vorn\n", name.c_str()));
      // No object is made for these two, so the flag records that the result is incomplete while
      // the loop goes on with the next coupling.
      leftOut_ = true;
    }
  }

  for (const Brenn::CJEXSurfaceProperties& record : unv.surfaceProperties) {
    // The object gets a fresh label rather than the record's id, which is why the link between the
    // two is kept in solutionIds at the end of the loop.
    ConvectionProperties properties(state.NextObjectLabel(), record.GetName());
    PropertyBag& bag = properties.GetProperties();
    const int option = record.GetInteger(1);
    // Option 12 becomes 1, 13 becomes 2, and any other option falls back to 0.
    bag.SetInt("Heat Transfer Coefficient", option == 12 ? 1 : option == 13 ? 2 : 0);
    bag.SetBool("Use Heat Transfer Coefficient Multiplier", record.GetInteger(3) == 1);
    bag.SetInt("Thermal Turbulence Wall Function", record.GetInteger(4) - 1);
    bag.SetDouble("Multiplier", record.GetDouble(1));
    bag.SetDouble("Bulk Heat Transfer Coefficient", state.In(record.GetDouble(2), 20));
    model.convectionProperties.insert(properties);
    solutionIds.emplace(std::make_pair(200, record.GetId()), properties.GetId());
  }

  for (const Brenn::CJEXFlowSurface& record : unv.flowSurfaces) {
    // Any non-zero integer 0 makes the surface obstructed, which sets kind 1 and also adds the
    // record's second selection further down.
    const bool obstructed = record.GetInteger(0) != 0;
    FlowSurface surface(record.GetId(), record.GetName());
    surface.SetKind(obstructed ? 1 : 0);
    PropertyBag& bag = surface.GetProperties();
    const std::pair<const char*, int> sides[] = {{"Top", 0}, {"Bottom", 1}};
    for (const auto& side : sides) {
      const int r = record.GetReference(side.second);
      const Brenn::CJEXSurfaceProperties* props = FindSurface(unv, r);
      // A side whose reference finds no record is left without properties; the other side is still
      // filled in.
      if (!props) continue;
      const std::string prefix = std::string(side.first) + " Surface ";
      const int roughness = props->GetInteger(0);
      bag.SetInt(prefix + "Convection Properties", ConvectionPropertiesId(solutionIds, r));
      // File values 1 and 2 shift down to 0 and 1, and others pass unchanged. A 3 therefore stays
      // 3 and also switches on the slip wall below.
      bag.SetInt(prefix + "Roughness", roughness == 1 ? 0 : roughness == 2 ? 1 : roughness);
      bag.SetDouble(prefix + "Sand Grain Height", props->GetDouble(0));
      bag.SetBool(prefix + "Slip Wall", roughness == 3);
    }
    surface.AddSelection(ConvertSelection(record.GetSelection(0), unv));
    if (obstructed) surface.AddSelection(ConvertSelection(record.GetSelection(1), unv));
    Register(model.flowSurfaces, surface, Brenn::CJEXFlowSurface::kType, record.GetId());

    // The surface itself is already registered here, so leaving the iteration skips just the
    // moving frame.
    if (record.GetInteger(1) != 1) continue;
    // The frame starts from a flow surface's id, which may already belong to another frame, so its
    // label is worked out against the frames present. A surface named Fan gives a frame named
    // Fan_MFR.
    FrameOfReference frame(NextLabel(record.GetId(), model.framesOfReference),
                           Brenn::FormatString("%s_MFR", record.GetName().c_str()));
    PropertyBag& f = frame.GetProperties();
    // Rotation reads doubles 0 to 6 and translation doubles 7 to 10, so the two forms do not
    // overlap in the record. The frame kind must match the properties set with it.
    if (record.GetInteger(2) == 1) {
      frame.SetKind(0);
      f.SetDoubleArray("Rotation Axis", RotationAxis(record, state), PropertyBag::kAxis);
      f.SetDouble("Rotation Rate", record.GetDouble(6));
    } else {
      frame.SetKind(1);
      f.SetDoubleArray(
          "Direction Vector",
          state.Vector(record.GetDouble(7), record.GetDouble(8), record.GetDouble(9), true),
          PropertyBag::kVector);
      f.SetDouble("Velocity", record.GetDouble(10));
    }
    frame.AddSelection(ConvertSelection(record.GetSelection(0), unv));
    Register(model.framesOfReference, frame, Brenn::CJEXFlowSurface::kType, record.GetId());
  }
}

// Blockages look up their convection objects in the solutionIds filled by
// ConvertCouplingsAndSurfaces. The map is read here and not added to.
void UnvConverter::ConvertBlockagesAndFrames(const UnvModel& unv, HostModel& model,
                                             LoadState& state, SolutionIdMap& solutionIds) {
  for (const Brenn::CJEXFlowBlockage& record : unv.flowBlockages) {
    FlowBlockage blockage(record.GetId(), record.GetName());
    PropertyBag& bag = blockage.GetProperties();
    // Form 1 is kind 0 with optional surface properties. Other forms are kind 1 with a flow
    // resistance: form 2 takes one loss coefficient for all directions, the rest take one each for
    // X, Y and Z.
    const int form = record.GetInteger(2);
    if (form == 1) {
      blockage.SetKind(0);
      const int r = record.GetReference(0);
      const Brenn::CJEXSurfaceProperties* props = FindSurface(unv, r);
      // Both the switch and a record that can be found are needed; otherwise the blockage goes in
      // without convection properties.
      if (record.GetInteger(4) != 0 && props) {
        bag.SetInt("Convection Properties", ConvectionPropertiesId(solutionIds, r));
        bag.SetInt("Roughness", props->GetInteger(0) - 1);
        bag.SetDouble("Height", props->GetDouble(0));
      }
    } else {
      blockage.SetKind(1);
      if (form == 2) {
        bag.SetBool("Isotropic Inertial Resistance", true);
        bag.SetDouble("Loss Coefficient per Length", record.GetDouble(0));
      } else {
        bag.SetBool("Orthotropic Inertial Resistance", true);
        bag.SetDouble("X Loss Coefficient per Length", record.GetDouble(0));
        bag.SetDouble("Y Loss Coefficient per Length", record.GetDouble(1));
        bag.SetDouble("Z Loss Coefficient per Length", record.GetDouble(2));
      }
      // The porosity type counts from 0 beginning at form 2, so form 2 gives 0 and form 3 gives 1.
      bag.SetInt("Type of Fluid Porosity", form - 2);
    }
    blockage.AddSelection(ConvertSelection(record.GetSelection(0), unv));
    Register(model.flowBlockages, blockage, Brenn::CJEXFlowBlockage::kType, record.GetId());
  }

  for (const Brenn::CJEXSupersonicInlet& record : unv.supersonicInlets) {
    SupersonicInlet inlet(record.GetId(), record.GetName());
    PropertyBag& bag = inlet.GetProperties();
    auto d = [&record](int n) { return record.GetDouble(n); };
    bag.SetDouble("Mach Number", d(0));
    bag.SetInt("Inlet Conditions", record.GetInteger(0) - 1);
    // Temperature and pressure are written just for file value 2, stored above as condition 1.
    if (record.GetInteger(0) == 2) {
      bag.SetDouble("Temperature", d(1));
      bag.SetDouble("Pressure", d(2));
    }
    if (record.GetInteger(1) != 0) {
      bag.SetInt("Flow Direction", 1);
      // The inlet direction follows state.mapFlowVectors, whereas the frame axes and frame
      // directions always ask for mapping.
      bag.SetDoubleArray("Direction Vector", state.Vector(d(3), d(4), d(5), state.mapFlowVectors),
                         PropertyBag::kVector);
    }
    bag.SetInt("Turbulence at Inlet", record.GetInteger(2) - 1);
    if (record.GetInteger(2) == 2) {
      bag.SetDouble("Turbulence Intensity", d(6));
      bag.SetDouble("Eddy Length", d(7));
    }
    inlet.AddSelection(ConvertSelection(record.GetSelection(0), unv));
    Register(model.supersonicInlets, inlet, Brenn::CJEXSupersonicInlet::kType, record.GetId());
  }

  for (const Brenn::CJEXRotatingFrame& record : unv.rotatingFrames) {
    FrameOfReference frame(record.GetId(), record.GetName());
    frame.SetKind(0);
    // These records hold the axis and rate in the same doubles as a flow surface's rotating frame,
    // so RotationAxis serves both and a change of layout affects both callers.
    frame.GetProperties().SetDoubleArray("Rotation Axis", RotationAxis(record, state),
                                         PropertyBag::kAxis);
    frame.GetProperties().SetDouble("Rotation Rate", record.GetDouble(6));
    frame.AddSelection(ConvertSelection(record.GetSelection(0), unv));
    Register(model.framesOfReference, frame, Brenn::CJEXRotatingFrame::kType, record.GetId());
  }
}

}  // namespace BrennVorn
