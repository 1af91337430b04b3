// Forward declarations of every host interface, for headers that only pass
// handles along.
#pragma once

namespace Trel {
namespace Caeapi {

struct ElementRecord;
struct EADRecord;
struct NodeRecord;
struct UnitDimensions;

// Module context, services, product data, command attributes.
class IMaster;
class IServices;
class IDravin;
class ICommandAttributes;

// Parts, solutions, steps.
class IFem;
class ISim;
class ISolution;
class IStep;
class ILbcGroup;

// Property tables and values.
class IPropertyTable;
class IPropertyValue;
class IBoolValue;
class IIntegerValue;
class IDoubleValue;
class IScalarFieldValue;
class IVectorFieldValue;
class IFieldValue;
class IStringValue;
class IMultiStringValue;
class IDateTimeValue;
class IVectorValue;
class IPointValue;
class IAxisValue;
class IDoubleArrayValue;
class IIntegerArrayValue;
class IExtMenuValue;
class IMaterialValue;
class IPhysicalValue;
class ICsysValue;
class ISsmoValue;
class ISsmoArrayValue;
class IGroupValue;
class IDOFSetValue;
class IRegionValue;
class IRowColTableValue;
class ISectionValue;
class ISectionOrientationValue;
class ISectionOffsetValue;
class IMaterialPropertyValue;

// Fields and tables.
class IFieldsManager;
class ITable;
class IVariable;

// Mesh.
class IMeshManager;
class IMeshCollector;
class IElementCollector;
class IReferenceCollector;
class INodeCollector;
class ILayupOrientation;
class IThicknessMap;
class IMaterialOrientationMap;
class IBeamCollInfo;
class ISectionRef;
class ISectionRefData;
class IConstraintColl;
class IConstraint;
class IMeshMating;

// Materials, physical properties, sections, modeling objects, coordinate systems.
class IMaterialManager;
class IMaterial;
class IPhysicalManager;
class IPhysical;
class ILaminatePhysical;
class ILaminateZone;
class ILaminatePly;
class ISectionManager;
class ISection;
class ISsmoManager;
class ISsmo;
class ICsysManager;
class ICsys;

// Groups, regions, DOF sets.
class IGroupManager;
class IGroup;
class IRegionManager;
class IRegion;
class IDOFSetManager;
class IDOFSet;

// Loads and boundary conditions.
class ILbc;
class IDistributedLbc;
class ILbcLocation;
class ITargetSet;

}  // namespace Caeapi
}  // namespace Trel
