#pragma once
// The IFC entity classes: one class per IFC entity, its attributes as published
// properties (the names of the IFC schema), with the enumerations they use and
// the lists that hold several entities. Generated from the class and attribute
// tables once; edit the tables in the code directly.

#include <memory>
#include <span>
#include <string>

#include "engine/ifc/ifc_persistent.h"

namespace zelmar {

class TZelmarStringList;
class TIntegerList;
class TVector2List;
class TVector3List;
class TVector3IntegerList;
struct TBox3D;
class TZelmarVector3PersistentSimple;

// Enumerations ---------------------------------------------------------------

enum class TIfcAddressTypeEnum : std::uint8_t { UserDefined, DistributionPoint, Home, Office, Site };
inline constexpr const char *TIfcAddressTypeEnumNames[] = {"UserDefined", "DistributionPoint", "Home",
                                                           "Office", "Site"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcAddressTypeEnum)
{
  return {"TIfcAddressTypeEnum", TIfcAddressTypeEnumNames};
}

enum class TIfcBooleanOperator : std::uint8_t { Difference, Intersection, Union };
inline constexpr const char *TIfcBooleanOperatorNames[] = {"Difference", "Intersection", "Union"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcBooleanOperator)
{
  return {"TIfcBooleanOperator", TIfcBooleanOperatorNames};
}

enum class TIfcChangeActionEnum : std::uint8_t { NotDefined, Added, Deleted, Modified, NoChange };
inline constexpr const char *TIfcChangeActionEnumNames[] = {"NotDefined", "Added", "Deleted", "Modified",
                                                            "NoChange"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcChangeActionEnum)
{
  return {"TIfcChangeActionEnum", TIfcChangeActionEnumNames};
}

enum class TIfcDerivedUnitEnum : std::uint8_t {
  UserDefined,
  AccelerationUnit,
  AngularVelocityUnit,
  AreaDensityUnit,
  CompoundPlaneAngleUnit,
  CurvatureUnit,
  DynamicViscosityUnit,
  HeatFluxDensityUnit,
  HeatingValueUnit,
  IntegerCountRateUnit,
  IonConcentrationUnit,
  IsothermalMoistureCapacityUnit,
  KinematicViscosityUnit,
  LinearForceUnit,
  LinearMomentUnit,
  LinearStiffnessUnit,
  LinearVelocityUnit,
  LuminousIntensityDistributionUnit,
  MassDensityUnit,
  MassFlowRateUnit,
  MassPerLengthUnit,
  ModulusOfElasticityUnit,
  ModulusOfLinearSubgradeReactionUnit,
  ModulusOfRotationalSubgradeReactionUnit,
  ModulusOfSubgradeReactionUnit,
  MoistureDiffusivityUnit,
  MolecularWeightUnit,
  MomentOfInertiaUnit,
  pHUnit,
  PlanarForceUnit,
  RotationalFrequencyUnit,
  RotationalMassUnit,
  RotationalStiffnessUnit,
  SectionAreaIntegralUnit,
  SectionModulusUnit,
  ShearModulusUnit,
  SoundPowerLevelUnit,
  SoundPowerUnit,
  SoundPressureLevelUnit,
  SoundPressureUnit,
  SpecificHeatCapacityUnit,
  TemperatureGradientUnit,
  TemperatureRateOfChangeUnit,
  ThermalAdmittanceUnit,
  ThermalConductanceUnit,
  ThermalExpansionCoefficientUnit,
  ThermalResistanceUnit,
  ThermalTransmittanceUnit,
  TorqueUnit,
  VaporPermeabilityUnit,
  VolumetricFlowRateUnit,
  WarpingConstantUnit,
  WarpingMomentUnit
};
inline constexpr const char *TIfcDerivedUnitEnumNames[] = {"UserDefined",
                                                           "AccelerationUnit",
                                                           "AngularVelocityUnit",
                                                           "AreaDensityUnit",
                                                           "CompoundPlaneAngleUnit",
                                                           "CurvatureUnit",
                                                           "DynamicViscosityUnit",
                                                           "HeatFluxDensityUnit",
                                                           "HeatingValueUnit",
                                                           "IntegerCountRateUnit",
                                                           "IonConcentrationUnit",
                                                           "IsothermalMoistureCapacityUnit",
                                                           "KinematicViscosityUnit",
                                                           "LinearForceUnit",
                                                           "LinearMomentUnit",
                                                           "LinearStiffnessUnit",
                                                           "LinearVelocityUnit",
                                                           "LuminousIntensityDistributionUnit",
                                                           "MassDensityUnit",
                                                           "MassFlowRateUnit",
                                                           "MassPerLengthUnit",
                                                           "ModulusOfElasticityUnit",
                                                           "ModulusOfLinearSubgradeReactionUnit",
                                                           "ModulusOfRotationalSubgradeReactionUnit",
                                                           "ModulusOfSubgradeReactionUnit",
                                                           "MoistureDiffusivityUnit",
                                                           "MolecularWeightUnit",
                                                           "MomentOfInertiaUnit",
                                                           "pHUnit",
                                                           "PlanarForceUnit",
                                                           "RotationalFrequencyUnit",
                                                           "RotationalMassUnit",
                                                           "RotationalStiffnessUnit",
                                                           "SectionAreaIntegralUnit",
                                                           "SectionModulusUnit",
                                                           "ShearModulusUnit",
                                                           "SoundPowerLevelUnit",
                                                           "SoundPowerUnit",
                                                           "SoundPressureLevelUnit",
                                                           "SoundPressureUnit",
                                                           "SpecificHeatCapacityUnit",
                                                           "TemperatureGradientUnit",
                                                           "TemperatureRateOfChangeUnit",
                                                           "ThermalAdmittanceUnit",
                                                           "ThermalConductanceUnit",
                                                           "ThermalExpansionCoefficientUnit",
                                                           "ThermalResistanceUnit",
                                                           "ThermalTransmittanceUnit",
                                                           "TorqueUnit",
                                                           "VaporPermeabilityUnit",
                                                           "VolumetricFlowRateUnit",
                                                           "WarpingConstantUnit",
                                                           "WarpingMomentUnit"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcDerivedUnitEnum)
{
  return {"TIfcDerivedUnitEnum", TIfcDerivedUnitEnumNames};
}

enum class TIfcDirectionSenseEnum : std::uint8_t { Positive, Negative };
inline constexpr const char *TIfcDirectionSenseEnumNames[] = {"Positive", "Negative"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcDirectionSenseEnum)
{
  return {"TIfcDirectionSenseEnum", TIfcDirectionSenseEnumNames};
}

enum class TIfcGeometricProjectionEnum : std::uint8_t {
  NotDefined,
  Elevation_View,
  Graph_View,
  Model_View,
  Plan_View,
  Reflected_Plan_View,
  Section_View,
  Sketch_View,
  UserDefined
};
inline constexpr const char *TIfcGeometricProjectionEnumNames[] = {
    "NotDefined",          "Elevation_View", "Graph_View",  "Model_View", "Plan_View",
    "Reflected_Plan_View", "Section_View",   "Sketch_View", "UserDefined"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcGeometricProjectionEnum)
{
  return {"TIfcGeometricProjectionEnum", TIfcGeometricProjectionEnumNames};
}

enum class TIfcLayerSetDirectionEnum : std::uint8_t { Axis1, Axis2, Axis3 };
inline constexpr const char *TIfcLayerSetDirectionEnumNames[] = {"Axis1", "Axis2", "Axis3"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcLayerSetDirectionEnum)
{
  return {"TIfcLayerSetDirectionEnum", TIfcLayerSetDirectionEnumNames};
}

enum class TIfcProfileTypeEnum : std::uint8_t { Area, Curve };
inline constexpr const char *TIfcProfileTypeEnumNames[] = {"Area", "Curve"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcProfileTypeEnum)
{
  return {"TIfcProfileTypeEnum", TIfcProfileTypeEnumNames};
}

enum class TIfcRoleEnum : std::uint8_t {
  Architect,
  BuildingOperator,
  BuildingOwner,
  CivilEngineer,
  Client,
  CommissioningEngineer,
  ConstructionManager,
  Consultant,
  Contractor,
  CostEngineer,
  ElectricalEngineer,
  Engineer,
  FacilitiesManager,
  FieldConstructionManager,
  Manufacturer,
  MechanicalEngineer,
  Owner,
  ProjectManager,
  Reseller,
  StructuralEngineer,
  Subcontractor,
  Supplier,
  UserDefined
};
inline constexpr const char *TIfcRoleEnumNames[] = {"Architect",
                                                    "BuildingOperator",
                                                    "BuildingOwner",
                                                    "CivilEngineer",
                                                    "Client",
                                                    "CommissioningEngineer",
                                                    "ConstructionManager",
                                                    "Consultant",
                                                    "Contractor",
                                                    "CostEngineer",
                                                    "ElectricalEngineer",
                                                    "Engineer",
                                                    "FacilitiesManager",
                                                    "FieldConstructionManager",
                                                    "Manufacturer",
                                                    "MechanicalEngineer",
                                                    "Owner",
                                                    "ProjectManager",
                                                    "Reseller",
                                                    "StructuralEngineer",
                                                    "Subcontractor",
                                                    "Supplier",
                                                    "UserDefined"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcRoleEnum)
{
  return {"TIfcRoleEnum", TIfcRoleEnumNames};
}

enum class TIfcSIPrefix : std::uint8_t {
  NotDefined,
  Atto,
  Centi,
  Deca,
  Deci,
  Exa,
  Femto,
  Giga,
  Hecto,
  Kilo,
  Mega,
  Micro,
  Milli,
  Nano,
  Peta,
  Pico,
  Tera
};
inline constexpr const char *TIfcSIPrefixNames[] = {"NotDefined", "Atto", "Centi", "Deca", "Deci", "Exa",
                                                    "Femto",      "Giga", "Hecto", "Kilo", "Mega", "Micro",
                                                    "Milli",      "Nano", "Peta",  "Pico", "Tera"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcSIPrefix)
{
  return {"TIfcSIPrefix", TIfcSIPrefixNames};
}

enum class TIfcSIUnitName : std::uint8_t {
  Ampere,
  Becquerel,
  Candela,
  Coulomb,
  Cubic_Metre,
  Degree_Celsius,
  Farad,
  Gram,
  Gray,
  Henry,
  Hertz,
  Joule,
  Kelvin,
  Lumen,
  Lux,
  Metre,
  Mole,
  Newton,
  Ohm,
  Pascal,
  Radian,
  Second,
  Siemens,
  Sievert,
  Square_Metre,
  Steradian,
  Tesla,
  Volt,
  Watt,
  Weber
};
inline constexpr const char *TIfcSIUnitNameNames[] = {
    "Ampere",       "Becquerel", "Candela", "Coulomb", "Cubic_Metre", "Degree_Celsius", "Farad",   "Gram",
    "Gray",         "Henry",     "Hertz",   "Joule",   "Kelvin",      "Lumen",          "Lux",     "Metre",
    "Mole",         "Newton",    "Ohm",     "Pascal",  "Radian",      "Second",         "Siemens", "Sievert",
    "Square_Metre", "Steradian", "Tesla",   "Volt",    "Watt",        "Weber"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcSIUnitName)
{
  return {"TIfcSIUnitName", TIfcSIUnitNameNames};
}

enum class TIfcStateEnum : std::uint8_t {
  NotDefined,
  Locked,
  ReadOnly,
  ReadOnlyLocked,
  ReadWrite,
  ReadWriteLocked
};
inline constexpr const char *TIfcStateEnumNames[] = {"NotDefined",     "Locked",    "ReadOnly",
                                                     "ReadOnlyLocked", "ReadWrite", "ReadWriteLocked"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcStateEnum)
{
  return {"TIfcStateEnum", TIfcStateEnumNames};
}

enum class TIfcTextPath : std::uint8_t { Unknown, Down, Left, Right, Up };
inline constexpr const char *TIfcTextPathNames[] = {"Unknown", "Down", "Left", "Right", "Up"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcTextPath)
{
  return {"TIfcTextPath", TIfcTextPathNames};
}

enum class TIfcTransitionCode : std::uint8_t {
  Continuous,
  ContSameGradient,
  ContSameGradientSameCurvature,
  Discontinuous
};
inline constexpr const char *TIfcTransitionCodeNames[] = {"Continuous", "ContSameGradient",
                                                          "ContSameGradientSameCurvature", "Discontinuous"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcTransitionCode)
{
  return {"TIfcTransitionCode", TIfcTransitionCodeNames};
}

enum class TIfcTrimmingPreference : std::uint8_t { Unspecified, Cartesian, Parameter };
inline constexpr const char *TIfcTrimmingPreferenceNames[] = {"Unspecified", "Cartesian", "Parameter"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcTrimmingPreference)
{
  return {"TIfcTrimmingPreference", TIfcTrimmingPreferenceNames};
}

enum class TIfcUnitEnum : std::uint8_t {
  UserDefined,
  AbsorbedDoseUnit,
  AmountOfSubstanceUnit,
  AreaUnit,
  DoseEquivalentUnit,
  ElectricCapacitanceUnit,
  ElectricChargeUnit,
  ElectricConductanceUnit,
  ElectricCurrentUnit,
  ElectricResistanceUnit,
  ElectricVoltageUnit,
  EnergyUnit,
  ForceUnit,
  FrequencyUnit,
  IlluminanceUnit,
  InductanceUnit,
  LengthUnit,
  LuminousFluxUnit,
  LuminousIntensityUnit,
  MagneticFluxDensityUnit,
  MagneticFluxUnit,
  MassUnit,
  PlaneAngleUnit,
  PowerUnit,
  PressureUnit,
  RadioactivityUnit,
  SolidAngleUnit,
  ThermodynamicTemperatureUnit,
  TimeUnit,
  VolumeUnit
};
inline constexpr const char *TIfcUnitEnumNames[] = {"UserDefined",
                                                    "AbsorbedDoseUnit",
                                                    "AmountOfSubstanceUnit",
                                                    "AreaUnit",
                                                    "DoseEquivalentUnit",
                                                    "ElectricCapacitanceUnit",
                                                    "ElectricChargeUnit",
                                                    "ElectricConductanceUnit",
                                                    "ElectricCurrentUnit",
                                                    "ElectricResistanceUnit",
                                                    "ElectricVoltageUnit",
                                                    "EnergyUnit",
                                                    "ForceUnit",
                                                    "FrequencyUnit",
                                                    "IlluminanceUnit",
                                                    "InductanceUnit",
                                                    "LengthUnit",
                                                    "LuminousFluxUnit",
                                                    "LuminousIntensityUnit",
                                                    "MagneticFluxDensityUnit",
                                                    "MagneticFluxUnit",
                                                    "MassUnit",
                                                    "PlaneAngleUnit",
                                                    "PowerUnit",
                                                    "PressureUnit",
                                                    "RadioactivityUnit",
                                                    "SolidAngleUnit",
                                                    "ThermodynamicTemperatureUnit",
                                                    "TimeUnit",
                                                    "VolumeUnit"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcUnitEnum)
{
  return {"TIfcUnitEnum", TIfcUnitEnumNames};
}

enum class TIfcActuatorTypeEnum : std::uint8_t {
  NotDefined,
  ElectricActuator,
  HandOperatedActuator,
  HydraulicActuator,
  PneumaticActuator,
  ThermostaticActuator,
  UserDefined
};
inline constexpr const char *TIfcActuatorTypeEnumNames[] = {
    "NotDefined",        "ElectricActuator",     "HandOperatedActuator", "HydraulicActuator",
    "PneumaticActuator", "ThermostaticActuator", "UserDefined"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcActuatorTypeEnum)
{
  return {"TIfcActuatorTypeEnum", TIfcActuatorTypeEnumNames};
}

enum class TIfcAirTerminalTypeEnum : std::uint8_t {
  NotDefined,
  Diffuser,
  Grille,
  Louvre,
  Register,
  UserDefined
};
inline constexpr const char *TIfcAirTerminalTypeEnumNames[] = {"NotDefined", "Diffuser", "Grille",
                                                               "Louvre",     "Register", "UserDefined"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcAirTerminalTypeEnum)
{
  return {"TIfcAirTerminalTypeEnum", TIfcAirTerminalTypeEnumNames};
}

enum class TIfcAssemblyPlaceEnum : std::uint8_t { NotDefined, Factory, Site };
inline constexpr const char *TIfcAssemblyPlaceEnumNames[] = {"NotDefined", "Factory", "Site"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcAssemblyPlaceEnum)
{
  return {"TIfcAssemblyPlaceEnum", TIfcAssemblyPlaceEnumNames};
}

enum class TIfcBeamTypeEnum : std::uint8_t {
  NotDefined,
  Beam,
  Cornice,
  Diaphragm,
  EdgeBeam,
  Girder_Segment,
  Hatstone,
  Hollowcore,
  Joist,
  Lintel,
  Piercap,
  Spandrel,
  T_Beam,
  UserDefined
};
inline constexpr const char *TIfcBeamTypeEnumNames[] = {
    "NotDefined", "Beam",  "Cornice", "Diaphragm", "EdgeBeam", "Girder_Segment", "Hatstone",
    "Hollowcore", "Joist", "Lintel",  "Piercap",   "Spandrel", "T_Beam",         "UserDefined"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcBeamTypeEnum)
{
  return {"TIfcBeamTypeEnum", TIfcBeamTypeEnumNames};
}

enum class TIfcBoilerTypeEnum : std::uint8_t { NotDefined, Steam, Water, UserDefined };
inline constexpr const char *TIfcBoilerTypeEnumNames[] = {"NotDefined", "Steam", "Water", "UserDefined"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcBoilerTypeEnum)
{
  return {"TIfcBoilerTypeEnum", TIfcBoilerTypeEnumNames};
}

enum class TIfcBuildingElementPartTypeEnum : std::uint8_t {
  NotDefined,
  Apron,
  ArmourUnit,
  Insulation,
  PrecastPanel,
  SafetyCage,
  UserDefined
};
inline constexpr const char *TIfcBuildingElementPartTypeEnumNames[] = {
    "NotDefined", "Apron", "ArmourUnit", "Insulation", "PrecastPanel", "SafetyCage", "UserDefined"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcBuildingElementPartTypeEnum)
{
  return {"TIfcBuildingElementPartTypeEnum", TIfcBuildingElementPartTypeEnumNames};
}

enum class TIfcBuildingElementProxyTypeEnum : std::uint8_t {
  NotDefined,
  Complex,
  Element,
  Partial,
  ProvisionForSpace,
  ProvisionForVoid,
  UserDefined
};
inline constexpr const char *TIfcBuildingElementProxyTypeEnumNames[] = {
    "NotDefined", "Complex", "Element", "Partial", "ProvisionForSpace", "ProvisionForVoid", "UserDefined"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcBuildingElementProxyTypeEnum)
{
  return {"TIfcBuildingElementProxyTypeEnum", TIfcBuildingElementProxyTypeEnumNames};
}

enum class TIfcColumnTypeEnum : std::uint8_t {
  NotDefined,
  Column,
  PierStem,
  PierStem_Segment,
  Pilaster,
  StandColumn,
  UserDefined
};
inline constexpr const char *TIfcColumnTypeEnumNames[] = {
    "NotDefined", "Column", "PierStem", "PierStem_Segment", "Pilaster", "StandColumn", "UserDefined"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcColumnTypeEnum)
{
  return {"TIfcColumnTypeEnum", TIfcColumnTypeEnumNames};
}

enum class TIfcDoorTypeEnum : std::uint8_t {
  NotDefined,
  Boom_Barrier,
  Door,
  Gate,
  Trapdoor,
  Turnstile,
  UserDefined
};
inline constexpr const char *TIfcDoorTypeEnumNames[] = {"NotDefined", "Boom_Barrier", "Door",       "Gate",
                                                        "Trapdoor",   "Turnstile",    "UserDefined"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcDoorTypeEnum)
{
  return {"TIfcDoorTypeEnum", TIfcDoorTypeEnumNames};
}

enum class TIfcDoorTypeOperationEnum : std::uint8_t {
  NotDefined,
  Double_Door_Double_Swing,
  Double_Door_Folding,
  Double_Door_Lifting_Vertical,
  Double_Door_Single_Swing,
  Double_Door_Single_Swing_Opposite_Left,
  Double_Door_Single_Swing_Opposite_Right,
  Double_Door_Sliding,
  Double_Swing_Left,
  Double_Swing_Right,
  Folding_To_Left,
  Folding_To_Right,
  Lifting_Horizontal,
  Lifting_Vertical_Left,
  Lifting_Vertical_Right,
  Revolving,
  Revolving_Vertical,
  RollingUp,
  Single_Swing_Left,
  Single_Swing_Right,
  Sliding_To_Left,
  Sliding_To_Right,
  Swing_Fixed_Left,
  Swing_Fixed_Right,
  UserDefined
};
inline constexpr const char *TIfcDoorTypeOperationEnumNames[] = {"NotDefined",
                                                                 "Double_Door_Double_Swing",
                                                                 "Double_Door_Folding",
                                                                 "Double_Door_Lifting_Vertical",
                                                                 "Double_Door_Single_Swing",
                                                                 "Double_Door_Single_Swing_Opposite_Left",
                                                                 "Double_Door_Single_Swing_Opposite_Right",
                                                                 "Double_Door_Sliding",
                                                                 "Double_Swing_Left",
                                                                 "Double_Swing_Right",
                                                                 "Folding_To_Left",
                                                                 "Folding_To_Right",
                                                                 "Lifting_Horizontal",
                                                                 "Lifting_Vertical_Left",
                                                                 "Lifting_Vertical_Right",
                                                                 "Revolving",
                                                                 "Revolving_Vertical",
                                                                 "RollingUp",
                                                                 "Single_Swing_Left",
                                                                 "Single_Swing_Right",
                                                                 "Sliding_To_Left",
                                                                 "Sliding_To_Right",
                                                                 "Swing_Fixed_Left",
                                                                 "Swing_Fixed_Right",
                                                                 "UserDefined"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcDoorTypeOperationEnum)
{
  return {"TIfcDoorTypeOperationEnum", TIfcDoorTypeOperationEnumNames};
}

enum class TIfcElementAssemblyTypeEnum : std::uint8_t {
  NotDefined,
  Abutment,
  Accessory_Assembly,
  Arch,
  Beam_Grid,
  Braced_Frame,
  Cross_Bracing,
  Deck,
  DilatationPanel,
  EntranceWorks,
  Girder,
  Grid,
  Mast,
  Pier,
  Pylon,
  Rail_Mechanical_Equipment_Assembly,
  Reinforcement_Unit,
  Rigid_Frame,
  Shelter,
  SignalAssembly,
  Slab_Field,
  SumpBuster,
  SupportingAssembly,
  SuspensionAssembly,
  TrackPanel,
  Traction_Switching_Assembly,
  Traffic_Calming_Device,
  Truss,
  TurnoutPanel,
  UserDefined
};
inline constexpr const char *TIfcElementAssemblyTypeEnumNames[] = {"NotDefined",
                                                                   "Abutment",
                                                                   "Accessory_Assembly",
                                                                   "Arch",
                                                                   "Beam_Grid",
                                                                   "Braced_Frame",
                                                                   "Cross_Bracing",
                                                                   "Deck",
                                                                   "DilatationPanel",
                                                                   "EntranceWorks",
                                                                   "Girder",
                                                                   "Grid",
                                                                   "Mast",
                                                                   "Pier",
                                                                   "Pylon",
                                                                   "Rail_Mechanical_Equipment_Assembly",
                                                                   "Reinforcement_Unit",
                                                                   "Rigid_Frame",
                                                                   "Shelter",
                                                                   "SignalAssembly",
                                                                   "Slab_Field",
                                                                   "SumpBuster",
                                                                   "SupportingAssembly",
                                                                   "SuspensionAssembly",
                                                                   "TrackPanel",
                                                                   "Traction_Switching_Assembly",
                                                                   "Traffic_Calming_Device",
                                                                   "Truss",
                                                                   "TurnoutPanel",
                                                                   "UserDefined"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcElementAssemblyTypeEnum)
{
  return {"TIfcElementAssemblyTypeEnum", TIfcElementAssemblyTypeEnumNames};
}

enum class TIfcElementCompositionEnum : std::uint8_t { Element, Complex, Partial };
inline constexpr const char *TIfcElementCompositionEnumNames[] = {"Element", "Complex", "Partial"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcElementCompositionEnum)
{
  return {"TIfcElementCompositionEnum", TIfcElementCompositionEnumNames};
}

enum class TIfcFurnitureTypeEnum : std::uint8_t {
  NotDefined,
  Bed,
  Chair,
  Desk,
  FileCabinet,
  Shelf,
  Sofa,
  Table,
  TechnicalCabinet,
  UserDefined
};
inline constexpr const char *TIfcFurnitureTypeEnumNames[] = {
    "NotDefined",       "Bed",        "Chair", "Desk", "FileCabinet", "Shelf", "Sofa", "Table",
    "TechnicalCabinet", "UserDefined"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcFurnitureTypeEnum)
{
  return {"TIfcFurnitureTypeEnum", TIfcFurnitureTypeEnumNames};
}

enum class TIfcGridTypeEnum : std::uint8_t {
  NotDefined,
  Irregular,
  Radial,
  Rectangular,
  Triangular,
  UserDefined
};
inline constexpr const char *TIfcGridTypeEnumNames[] = {"NotDefined",  "Irregular",  "Radial",
                                                        "Rectangular", "Triangular", "UserDefined"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcGridTypeEnum)
{
  return {"TIfcGridTypeEnum", TIfcGridTypeEnumNames};
}

enum class TIfcInternalOrExternalEnum : std::uint8_t {
  NotDefined,
  External,
  External_Earth,
  External_Fire,
  External_Water,
  Internal
};
inline constexpr const char *TIfcInternalOrExternalEnumNames[] = {
    "NotDefined", "External", "External_Earth", "External_Fire", "External_Water", "Internal"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcInternalOrExternalEnum)
{
  return {"TIfcInternalOrExternalEnum", TIfcInternalOrExternalEnumNames};
}

enum class TIfcOpeningElementTypeEnum : std::uint8_t { NotDefined, Opening, Recess, UserDefined };
inline constexpr const char *TIfcOpeningElementTypeEnumNames[] = {"NotDefined", "Opening", "Recess",
                                                                  "UserDefined"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcOpeningElementTypeEnum)
{
  return {"TIfcOpeningElementTypeEnum", TIfcOpeningElementTypeEnumNames};
}

enum class TIfcPhysicalOrVirtualEnum : std::uint8_t { NotDefined, Physical, Virtual };
inline constexpr const char *TIfcPhysicalOrVirtualEnumNames[] = {"NotDefined", "Physical", "Virtual"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcPhysicalOrVirtualEnum)
{
  return {"TIfcPhysicalOrVirtualEnum", TIfcPhysicalOrVirtualEnumNames};
}

enum class TIfcPropertySetTemplateTypeEnum : std::uint8_t {
  NotDefined,
  PSet_MaterialDriven,
  PSet_OccurrenceDriven,
  PSet_PerformanceDriven,
  PSet_ProfileDriven,
  PSet_TypeDrivenOnly,
  PSet_TypeDrivenOverride,
  Qto_OccurrenceDriven,
  Qto_TypeDrivenOnly,
  Qto_TypeDrivenOverride
};
inline constexpr const char *TIfcPropertySetTemplateTypeEnumNames[] = {
    "NotDefined",         "PSet_MaterialDriven",   "PSet_OccurrenceDriven",   "PSet_PerformanceDriven",
    "PSet_ProfileDriven", "PSet_TypeDrivenOnly",   "PSet_TypeDrivenOverride", "Qto_OccurrenceDriven",
    "Qto_TypeDrivenOnly", "Qto_TypeDrivenOverride"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcPropertySetTemplateTypeEnum)
{
  return {"TIfcPropertySetTemplateTypeEnum", TIfcPropertySetTemplateTypeEnumNames};
}

enum class TIfcReinforcingBarSurfaceEnum : std::uint8_t { Plain, Textured };
inline constexpr const char *TIfcReinforcingBarSurfaceEnumNames[] = {"Plain", "Textured"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcReinforcingBarSurfaceEnum)
{
  return {"TIfcReinforcingBarSurfaceEnum", TIfcReinforcingBarSurfaceEnumNames};
}

enum class TIfcReinforcingBarTypeEnum : std::uint8_t {
  NotDefined,
  Anchoring,
  Edge,
  Ligature,
  Main,
  Punching,
  Ring,
  Shear,
  SpaceBar,
  Stud,
  UserDefined
};
inline constexpr const char *TIfcReinforcingBarTypeEnumNames[] = {
    "NotDefined", "Anchoring", "Edge",     "Ligature", "Main",       "Punching",
    "Ring",       "Shear",     "SpaceBar", "Stud",     "UserDefined"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcReinforcingBarTypeEnum)
{
  return {"TIfcReinforcingBarTypeEnum", TIfcReinforcingBarTypeEnumNames};
}

enum class TIfcSanitaryTerminalTypeEnum : std::uint8_t {
  NotDefined,
  Bath,
  Bidet,
  Cistern,
  SanitaryFountain,
  Shower,
  Sink,
  ToiletPan,
  Urinal,
  WashHandBasin,
  WCSeat,
  UserDefined
};
inline constexpr const char *TIfcSanitaryTerminalTypeEnumNames[] = {
    "NotDefined", "Bath",      "Bidet",  "Cistern",       "SanitaryFountain", "Shower",
    "Sink",       "ToiletPan", "Urinal", "WashHandBasin", "WCSeat",           "UserDefined"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcSanitaryTerminalTypeEnum)
{
  return {"TIfcSanitaryTerminalTypeEnum", TIfcSanitaryTerminalTypeEnumNames};
}

enum class TIfcSlabTypeEnum : std::uint8_t {
  NotDefined,
  Approach_Slab,
  BaseSlab,
  Floor,
  Landing,
  Paving,
  Roof,
  Sidewalk,
  TrackSlab,
  Wearing,
  UserDefined
};
inline constexpr const char *TIfcSlabTypeEnumNames[] = {
    "NotDefined", "Approach_Slab", "BaseSlab",  "Floor",   "Landing",    "Paving",
    "Roof",       "Sidewalk",      "TrackSlab", "Wearing", "UserDefined"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcSlabTypeEnum)
{
  return {"TIfcSlabTypeEnum", TIfcSlabTypeEnumNames};
}

enum class TIfcSpatialZoneTypeEnum : std::uint8_t {
  NotDefined,
  Construction,
  FireSafety,
  Interference,
  Lighting,
  Occupancy,
  Reservation,
  Security,
  Thermal,
  Transport,
  Ventilation,
  UserDefined
};
inline constexpr const char *TIfcSpatialZoneTypeEnumNames[] = {
    "NotDefined",  "Construction", "FireSafety", "Interference", "Lighting",    "Occupancy",
    "Reservation", "Security",     "Thermal",    "Transport",    "Ventilation", "UserDefined"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcSpatialZoneTypeEnum)
{
  return {"TIfcSpatialZoneTypeEnum", TIfcSpatialZoneTypeEnumNames};
}

enum class TIfcSystemFurnitureElementTypeEnum : std::uint8_t {
  NotDefined,
  Panel,
  Subrack,
  Worksurface,
  UserDefined
};
inline constexpr const char *TIfcSystemFurnitureElementTypeEnumNames[] = {"NotDefined", "Panel", "Subrack",
                                                                          "Worksurface", "UserDefined"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcSystemFurnitureElementTypeEnum)
{
  return {"TIfcSystemFurnitureElementTypeEnum", TIfcSystemFurnitureElementTypeEnumNames};
}

enum class TIfcWallTypeEnum : std::uint8_t {
  NotDefined,
  ElementedWall,
  Movable,
  Parapet,
  Partitioning,
  PlumbingWall,
  Polygonal,
  RetainingWall,
  Shear,
  SolidWall,
  Standard,
  WaveWall,
  UserDefined
};
inline constexpr const char *TIfcWallTypeEnumNames[] = {
    "NotDefined",    "ElementedWall", "Movable",   "Parapet",  "Partitioning", "PlumbingWall", "Polygonal",
    "RetainingWall", "Shear",         "SolidWall", "Standard", "WaveWall",     "UserDefined"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcWallTypeEnum)
{
  return {"TIfcWallTypeEnum", TIfcWallTypeEnumNames};
}

enum class TIfcWindowTypeEnum : std::uint8_t { NotDefined, LightDome, SkyLight, Window, UserDefined };
inline constexpr const char *TIfcWindowTypeEnumNames[] = {"NotDefined", "LightDome", "SkyLight", "Window",
                                                          "UserDefined"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcWindowTypeEnum)
{
  return {"TIfcWindowTypeEnum", TIfcWindowTypeEnumNames};
}

enum class TIfcWindowTypePartitioningEnum : std::uint8_t {
  NotDefined,
  Double_Panel_Horizontal,
  Double_Panel_Vertical,
  Single_Panel,
  Triple_Panel_Bottom,
  Triple_Panel_Horizontal,
  Triple_Panel_Left,
  Triple_Panel_Right,
  Triple_Panel_Top,
  Triple_Panel_Vertical,
  UserDefined
};
inline constexpr const char *TIfcWindowTypePartitioningEnumNames[] = {"NotDefined",
                                                                      "Double_Panel_Horizontal",
                                                                      "Double_Panel_Vertical",
                                                                      "Single_Panel",
                                                                      "Triple_Panel_Bottom",
                                                                      "Triple_Panel_Horizontal",
                                                                      "Triple_Panel_Left",
                                                                      "Triple_Panel_Right",
                                                                      "Triple_Panel_Top",
                                                                      "Triple_Panel_Vertical",
                                                                      "UserDefined"};
constexpr TEnumTypeInfo EnumTypeInfo(TIfcWindowTypePartitioningEnum)
{
  return {"TIfcWindowTypePartitioningEnum", TIfcWindowTypePartitioningEnumNames};
}

// Classes ---------------------------------------------------------------------

class TIfcActorRole;
class TIfcAddress;
class TIfcPostalAddress;
class TIfcTelecomAddress;
class TIfcAlignmentParameterSegment;
class TIfcAlignmentCantSegment;
class TIfcAlignmentHorizontalSegment;
class TIfcAlignmentVerticalSegment;
class TIfcApplication;
class TIfcAppliedValue;
class TIfcCostValue;
class TIfcApproval;
class TIfcBoundaryCondition;
class TIfcBoundaryEdgeCondition;
class TIfcBoundaryFaceCondition;
class TIfcBoundaryNodeCondition;
class TIfcBoundaryNodeConditionWarping;
class TIfcCompoundPlaneAngleMeasure;
class TIfcConnectionGeometry;
class TIfcConnectionCurveGeometry;
class TIfcConnectionPointGeometry;
class TIfcConnectionPointEccentricity;
class TIfcConnectionSurfaceGeometry;
class TIfcConnectionVolumeGeometry;
class TIfcConstraint;
class TIfcMetric;
class TIfcObjective;
class TIfcCoordinateOperation;
class TIfcMapConversion;
class TIfcMapConversionScaled;
class TIfcRigidOperation;
class TIfcCoordinateReferenceSystem;
class TIfcGeographicCRS;
class TIfcProjectedCRS;
class TIfcDerivedUnitElement;
class TIfcDimensionalExponents;
class TIfcDirection;
class TIfcExternalInformation;
class TIfcClassification;
class TIfcDocumentInformation;
class TIfcLibraryInformation;
class TIfcExternalReference;
class TIfcClassificationReference;
class TIfcDocumentReference;
class TIfcExternallyDefinedHatchStyle;
class TIfcExternallyDefinedSurfaceStyle;
class TIfcExternallyDefinedTextFont;
class TIfcLibraryReference;
class TIfcGridAxis;
class TIfcIrregularTimeSeriesValue;
class TIfcLightDistributionData;
class TIfcLightIntensityDistribution;
class TIfcMaterialClassificationRelationship;
class TIfcMaterialList_Spec;
class TIfcMaterialSelect;
class TIfcMaterialDefinition;
class TIfcMaterial;
class TIfcMaterialConstituent;
class TIfcMaterialConstituentSet;
class TIfcMaterialLayer;
class TIfcMaterialLayerWithOffsets;
class TIfcMaterialLayerSet;
class TIfcMaterialLayerSetUsage;
class TIfcMaterialProfile;
class TIfcMaterialProfileWithOffsets;
class TIfcMaterialProfileSet;
class TIfcMaterialUsageDefinition;
class TIfcMaterialProfileSetUsage;
class TIfcMaterialProfileSetUsageTapering;
class TIfcMeasureWithUnit;
class TIfcObjectPlacement;
class TIfcGridPlacement;
class TIfcLinearPlacement;
class TIfcLocalPlacement;
class TIfcOrganization;
class TIfcOwnerHistory;
class TIfcPerson;
class TIfcPersonAndOrganization;
class TIfcPhysicalQuantity;
class TIfcPhysicalComplexQuantity;
class TIfcPhysicalSimpleQuantity;
class TIfcQuantityArea;
class TIfcQuantityCount;
class TIfcQuantityLength;
class TIfcQuantityNumber;
class TIfcQuantityTime;
class TIfcQuantityVolume;
class TIfcQuantityWeight;
class TIfcPresentationItem;
class TIfcColourRgbList_Spec;
class TIfcColourSpecification;
class TIfcColourRgb;
class TIfcCurveStyleFont;
class TIfcCurveStyleFontAndScaling;
class TIfcCurveStyleFontPattern;
class TIfcIndexedColourMap;
class TIfcPreDefinedItem;
class TIfcPreDefinedColour;
class TIfcDraughtingPreDefinedColour;
class TIfcPreDefinedCurveFont;
class TIfcDraughtingPreDefinedCurveFont;
class TIfcPreDefinedTextFont;
class TIfcTextStyleFontModel;
class TIfcSurfaceStyleLighting;
class TIfcSurfaceStyleRefraction;
class TIfcSurfaceStyleShading;
class TIfcSurfaceStyleRendering;
class TIfcSurfaceStyleWithTextures;
class TIfcSurfaceTexture;
class TIfcBlobTexture;
class TIfcImageTexture;
class TIfcPixelTexture;
class TIfcTextStyleForDefinedFont;
class TIfcTextStyleTextModel;
class TIfcTextureCoordinate;
class TIfcIndexedTextureMap;
class TIfcIndexedPolygonalTextureMap;
class TIfcIndexedTriangleTextureMap;
class TIfcTextureCoordinateGenerator;
class TIfcTextureMap;
class TIfcTextureVertex;
class TIfcTextureVertexList_Spec;
class TIfcPresentationLayerAssignment;
class TIfcPresentationLayerWithStyle;
class TIfcPresentationStyle;
class TIfcCurveStyle;
class TIfcFillAreaStyle;
class TIfcSurfaceStyle;
class TIfcTextStyle;
class TIfcProductRepresentation;
class TIfcMaterialDefinitionRepresentation;
class TIfcProductDefinitionShape;
class TIfcProfileDef;
class TIfcArbitraryClosedProfileDef;
class TIfcArbitraryProfileDefWithVoids;
class TIfcArbitraryOpenProfileDef;
class TIfcCenterLineProfileDef;
class TIfcCompositeProfileDef;
class TIfcDerivedProfileDef;
class TIfcMirroredProfileDef;
class TIfcOpenCrossProfileDef;
class TIfcParameterizedProfileDef;
class TIfcAsymmetricIShapeProfileDef;
class TIfcCShapeProfileDef;
class TIfcCircleProfileDef;
class TIfcCircleHollowProfileDef;
class TIfcEllipseProfileDef;
class TIfcIShapeProfileDef;
class TIfcLShapeProfileDef;
class TIfcRectangleProfileDef;
class TIfcRectangleHollowProfileDef;
class TIfcRoundedRectangleProfileDef;
class TIfcTShapeProfileDef;
class TIfcTrapeziumProfileDef;
class TIfcUShapeProfileDef;
class TIfcZShapeProfileDef;
class TIfcProperty;
class TIfcComplexProperty;
class TIfcSimpleProperty;
class TIfcPropertyBoundedValue;
class TIfcPropertyEnumeratedValue;
class TIfcPropertyListValue;
class TIfcPropertyReferenceValue;
class TIfcPropertySingleValue;
class TIfcPropertyTableValue;
class TIfcPropertyAbstraction;
class TIfcExtendedProperties;
class TIfcMaterialProperties;
class TIfcProfileProperties;
class TIfcPreDefinedProperties;
class TIfcReinforcementBarProperties;
class TIfcSectionProperties;
class TIfcSectionReinforcementProperties;
class TIfcPropertyEnumeration;
class TIfcRecurrencePattern;
class TIfcReference;
class TIfcRepresentation;
class TIfcShapeModel;
class TIfcShapeRepresentation;
class TIfcTopologyRepresentation;
class TIfcStyleModel;
class TIfcStyledRepresentation;
class TIfcRepresentationContext;
class TIfcGeometricRepresentationContext;
class TIfcGeometricRepresentationSubContext;
class TIfcGeometricRepresentationSubContext_Temp;
class TIfcRepresentationItem;
class TIfcCartesianTransformationOperator;
class TIfcCartesianTransformationOperator2D;
class TIfcCartesianTransformationOperator2DnonUniform;
class TIfcCartesianTransformationOperator3D;
class TIfcCartesianTransformationOperator3DnonUniform;
class TIfcGeometricRepresentationItem;
class TIfcAnnotationFillArea;
class TIfcBooleanResult;
class TIfcBooleanClippingResult;
class TIfcBoundingBox;
class TIfcCartesianPointList_Spec;
class TIfcCartesianPointList2D;
class TIfcCartesianPointList3D;
class TIfcCsgPrimitive3D;
class TIfcBlock;
class TIfcRectangularPyramid;
class TIfcRightCircularCone;
class TIfcRightCircularCylinder;
class TIfcSphere;
class TIfcCurve;
class TIfcBoundedCurve;
class TIfcBSplineCurve;
class TIfcBSplineCurveWithKnots;
class TIfcRationalBSplineCurveWithKnots;
class TIfcCompositeCurve;
class TIfcCompositeCurveOnSurface;
class TIfcBoundaryCurve;
class TIfcOuterBoundaryCurve;
class TIfcGradientCurve;
class TIfcSegmentedReferenceCurve;
class TIfcIndexedPolyCurve;
class TIfcPolyline;
class TIfcTrimmedCurve;
class TIfcConic;
class TIfcCircle;
class TIfcEllipse;
class TIfcLine;
class TIfcOffsetCurve;
class TIfcOffsetCurve2D;
class TIfcOffsetCurve3D;
class TIfcOffsetCurveByDistances;
class TIfcPcurve;
class TIfcPolynomialCurve;
class TIfcSpiral;
class TIfcClothoid;
class TIfcCosineSpiral;
class TIfcSecondOrderPolynomialSpiral;
class TIfcSeventhOrderPolynomialSpiral;
class TIfcSineSpiral;
class TIfcThirdOrderPolynomialSpiral;
class TIfcSurfaceCurve;
class TIfcIntersectionCurve;
class TIfcSeamCurve;
class TIfcFaceBasedSurfaceModel;
class TIfcFillAreaStyleHatching;
class TIfcFillAreaStyleTiles;
class TIfcGeometricSet;
class TIfcGeometricCurveSet;
class TIfcHalfSpaceSolid;
class TIfcBoxedHalfSpace;
class TIfcPolygonalBoundedHalfSpace;
class TIfcLightSource;
class TIfcLightSourceAmbient;
class TIfcLightSourceDirectional;
class TIfcLightSourceGoniometric;
class TIfcLightSourcePositional;
class TIfcLightSourceSpot;
class TIfcPlanarExtent;
class TIfcPlanarBox;
class TIfcPoint;
class TIfcCartesianPoint;
class TIfcPointByDistanceExpression;
class TIfcPointOnCurve;
class TIfcPointOnSurface;
class TIfcSectionedSpine;
class TIfcSegment;
class TIfcCompositeCurveSegment;
class TIfcReparametrisedCompositeCurveSegment;
class TIfcCurveSegment;
class TIfcShellBasedSurfaceModel;
class TIfcSolidModel;
class TIfcCsgSolid;
class TIfcManifoldSolidBrep;
class TIfcAdvancedBrep;
class TIfcAdvancedBrepWithVoids;
class TIfcFacetedBrep;
class TIfcFacetedBrepWithVoids;
class TIfcSectionedSolid;
class TIfcSectionedSolidHorizontal;
class TIfcSweptAreaSolid;
class TIfcDirectrixCurveSweptAreaSolid;
class TIfcFixedReferenceSweptAreaSolid;
class TIfcDirectrixDerivedReferenceSweptAreaSolid;
class TIfcSurfaceCurveSweptAreaSolid;
class TIfcExtrudedAreaSolid;
class TIfcExtrudedAreaSolidTapered;
class TIfcRevolvedAreaSolid;
class TIfcRevolvedAreaSolidTapered;
class TIfcSweptDiskSolid;
class TIfcSweptDiskSolidPolygonal;
class TIfcSurface;
class TIfcBoundedSurface;
class TIfcBSplineSurface;
class TIfcBSplineSurfaceWithKnots;
class TIfcRationalBSplineSurfaceWithKnots;
class TIfcCurveBoundedPlane;
class TIfcCurveBoundedSurface;
class TIfcRectangularTrimmedSurface;
class TIfcElementarySurface;
class TIfcCylindricalSurface;
class TIfcPlane;
class TIfcSphericalSurface;
class TIfcToroidalSurface;
class TIfcSectionedSurface;
class TIfcSweptSurface;
class TIfcSurfaceOfLinearExtrusion;
class TIfcSurfaceOfRevolution;
class TIfcTessellatedItem;
class TIfcIndexedPolygonalFace;
class TIfcIndexedPolygonalFaceWithVoids;
class TIfcTessellatedFaceSet;
class TIfcPolygonalFaceSet;
class TIfcTriangulatedFaceSet;
class TIfcTriangulatedIrregularNetwork;
class TIfcTextLiteral;
class TIfcTextLiteralWithExtent;
class TIfcVector;
class TIfcMappedItem;
class TIfcPlacement;
class TIfcAxis1Placement;
class TIfcAxis2Placement2D;
class TIfcAxis2Placement3D;
class TIfcAxis2PlacementLinear;
class TIfcStyledItem;
class TIfcTopologicalRepresentationItem;
class TIfcConnectedFaceSet;
class TIfcClosedShell;
class TIfcOpenShell;
class TIfcEdge;
class TIfcEdgeCurve;
class TIfcOrientedEdge_Temp;
class TIfcOrientedEdge;
class TIfcSubedge;
class TIfcFace;
class TIfcFaceSurface;
class TIfcAdvancedFace;
class TIfcFaceBound;
class TIfcFaceOuterBound;
class TIfcLoop;
class TIfcEdgeLoop;
class TIfcPolyLoop;
class TIfcVertexLoop;
class TIfcPath;
class TIfcVertex;
class TIfcVertexPoint;
class TIfcRepresentationMap;
class TIfcResourceLevelRelationship;
class TIfcApprovalRelationship;
class TIfcCurrencyRelationship;
class TIfcDocumentInformationRelationship;
class TIfcExternalReferenceRelationship;
class TIfcMaterialRelationship;
class TIfcOrganizationRelationship;
class TIfcPropertyDependencyRelationship;
class TIfcResourceApprovalRelationship;
class TIfcResourceConstraintRelationship;
class TIfcSchedulingTime;
class TIfcEventTime;
class TIfcLagTime;
class TIfcResourceTime;
class TIfcTaskTime;
class TIfcTaskTimeRecurring;
class TIfcWorkTime;
class TIfcSegmentIndexSelect;
class TIfcArcIndex;
class TIfcLineIndex;
class TIfcShapeAspect;
class TIfcStructuralConnectionCondition;
class TIfcFailureConnectionCondition;
class TIfcSlippageConnectionCondition;
class TIfcStructuralLoad;
class TIfcStructuralLoadConfiguration;
class TIfcStructuralLoadOrResult;
class TIfcStructuralLoadStatic;
class TIfcStructuralLoadLinearForce;
class TIfcStructuralLoadPlanarForce;
class TIfcStructuralLoadSingleDisplacement;
class TIfcStructuralLoadSingleDisplacementDistortion;
class TIfcStructuralLoadSingleForce;
class TIfcStructuralLoadSingleForceWarping;
class TIfcStructuralLoadTemperature;
class TIfcSurfaceReinforcementArea;
class TIfcTable;
class TIfcTableColumn;
class TIfcTableRow;
class TIfcTextureCoordinateIndices;
class TIfcTextureCoordinateIndicesWithVoids;
class TIfcTimePeriod;
class TIfcTimeSeries;
class TIfcIrregularTimeSeries;
class TIfcRegularTimeSeries;
class TIfcTimeSeriesValue;
class TIfcUnit;
class TIfcDerivedUnit;
class TIfcMonetaryUnit;
class TIfcNamedUnit;
class TIfcContextDependentUnit;
class TIfcConversionBasedUnit;
class TIfcConversionBasedUnitWithOffset;
class TIfcSIUnit;
class TIfcSIUnit_Temp;
class TIfcUnitAssignment;
class TIfcValue;
class TIfcMeasureValue;
class TIfcAreaMeasure_Boxed;
class TIfcLengthMeasure_Boxed;
class TIfcMassMeasure;
class TIfcPlaneAngleMeasure;
class TIfcPositiveLengthMeasure_Boxed;
class TIfcPressureMeasure;
class TIfcThermodynamicTemperatureMeasure;
class TIfcVolumeMeasure;
class TIfcReal_Boxed;
class TIfcVirtualGridIntersection;
class TIfcWellKnownText;
class TIfcRoot;
class TIfcDefinitionSelect;
class TIfcObjectDefinition;
class TIfcContext;
class TIfcProject;
class TIfcProjectLibrary;
class TIfcObject;
class TIfcActor;
class TIfcOccupant;
class TIfcControl;
class TIfcActionRequest;
class TIfcCostItem;
class TIfcCostSchedule;
class TIfcPerformanceHistory;
class TIfcPermit;
class TIfcProjectOrder;
class TIfcWorkCalendar;
class TIfcWorkControl;
class TIfcWorkPlan;
class TIfcWorkSchedule;
class TIfcGroup;
class TIfcAsset;
class TIfcInventory;
class TIfcStructuralLoadGroup;
class TIfcStructuralLoadCase;
class TIfcStructuralResultGroup;
class TIfcSystem;
class TIfcBuildingSystem;
class TIfcBuiltSystem;
class TIfcDistributionSystem;
class TIfcDistributionCircuit;
class TIfcStructuralAnalysisModel;
class TIfcZone;
class TIfcProcess;
class TIfcEvent;
class TIfcProcedure;
class TIfcTask;
class TIfcProduct;
class TIfcAnnotation;
class TIfcElement;
class TIfcBuiltElement;
class TIfcBeam;
class TIfcBeamStandardCase;
class TIfcBearing;
class TIfcBuildingElementProxy;
class TIfcChimney;
class TIfcColumn;
class TIfcColumnStandardCase;
class TIfcCourse;
class TIfcCovering;
class TIfcCurtainWall;
class TIfcDeepFoundation;
class TIfcCaissonFoundation;
class TIfcPile;
class TIfcDoor;
class TIfcEarthworksElement;
class TIfcEarthworksFill;
class TIfcReinforcedSoil;
class TIfcFooting;
class TIfcKerb;
class TIfcMember;
class TIfcMooringDevice;
class TIfcNavigationElement;
class TIfcPavement;
class TIfcPlate;
class TIfcRail;
class TIfcRailing;
class TIfcRamp;
class TIfcRampFlight;
class TIfcRoof;
class TIfcShadingDevice;
class TIfcSlab;
class TIfcSlabStandardCase;
class TIfcStair;
class TIfcStairFlight;
class TIfcTrackElement;
class TIfcWall;
class TIfcWallElementedCase;
class TIfcWallStandardCase;
class TIfcWindow;
class TIfcCivilElement;
class TIfcDistributionElement;
class TIfcDistributionControlElement;
class TIfcActuator;
class TIfcAlarm;
class TIfcController;
class TIfcFlowInstrument;
class TIfcProtectiveDeviceTrippingUnit;
class TIfcSensor;
class TIfcUnitaryControlElement;
class TIfcDistributionFlowElement;
class TIfcDistributionChamberElement;
class TIfcEnergyConversionDevice;
class TIfcAirToAirHeatRecovery;
class TIfcBoiler;
class TIfcBurner;
class TIfcChiller;
class TIfcCoil;
class TIfcCondenser;
class TIfcCooledBeam;
class TIfcCoolingTower;
class TIfcElectricGenerator;
class TIfcElectricMotor;
class TIfcEngine;
class TIfcEvaporativeCooler;
class TIfcEvaporator;
class TIfcHeatExchanger;
class TIfcHumidifier;
class TIfcMotorConnection;
class TIfcSolarDevice;
class TIfcTransformer;
class TIfcTubeBundle;
class TIfcUnitaryEquipment;
class TIfcFlowController;
class TIfcAirTerminalBox;
class TIfcDamper;
class TIfcDistributionBoard;
class TIfcElectricDistributionBoard;
class TIfcElectricTimeControl;
class TIfcFlowMeter;
class TIfcProtectiveDevice;
class TIfcSwitchingDevice;
class TIfcValve;
class TIfcFlowFitting;
class TIfcCableCarrierFitting;
class TIfcCableFitting;
class TIfcDuctFitting;
class TIfcJunctionBox;
class TIfcPipeFitting;
class TIfcFlowMovingDevice;
class TIfcCompressor;
class TIfcFan;
class TIfcPump;
class TIfcFlowSegment;
class TIfcCableCarrierSegment;
class TIfcCableSegment;
class TIfcConveyorSegment;
class TIfcDuctSegment;
class TIfcPipeSegment;
class TIfcFlowStorageDevice;
class TIfcElectricFlowStorageDevice;
class TIfcTank;
class TIfcFlowTerminal;
class TIfcAirTerminal;
class TIfcAudioVisualAppliance;
class TIfcCommunicationsAppliance;
class TIfcElectricAppliance;
class TIfcFireSuppressionTerminal;
class TIfcLamp;
class TIfcLightFixture;
class TIfcLiquidTerminal;
class TIfcMedicalDevice;
class TIfcMobileTelecommunicationsAppliance;
class TIfcOutlet;
class TIfcSanitaryTerminal;
class TIfcSignal;
class TIfcSpaceHeater;
class TIfcStackTerminal;
class TIfcWasteTerminal;
class TIfcFlowTreatmentDevice;
class TIfcDuctSilencer;
class TIfcElectricFlowTreatmentDevice;
class TIfcFilter;
class TIfcInterceptor;
class TIfcElementAssembly;
class TIfcElementComponent;
class TIfcBuildingElementPart;
class TIfcDiscreteAccessory;
class TIfcFastener;
class TIfcImpactProtectionDevice;
class TIfcMechanicalFastener;
class TIfcReinforcingElement;
class TIfcReinforcingBar;
class TIfcReinforcingMesh;
class TIfcTendon;
class TIfcTendonAnchor;
class TIfcTendonConduit;
class TIfcSign;
class TIfcVibrationDamper;
class TIfcVibrationIsolator;
class TIfcFeatureElement;
class TIfcFeatureElementAddition;
class TIfcProjectionElement;
class TIfcFeatureElementSubtraction;
class TIfcEarthworksCut;
class TIfcOpeningElement;
class TIfcVoidingFeature;
class TIfcSurfaceFeature;
class TIfcFurnishingElement;
class TIfcFurniture;
class TIfcSystemFurnitureElement;
class TIfcGeographicElement;
class TIfcGeotechnicalElement;
class TIfcGeotechnicalAssembly;
class TIfcBorehole;
class TIfcGeomodel;
class TIfcGeoslice;
class TIfcGeotechnicalStratum;
class TIfcTransportationDevice;
class TIfcTransportElement;
class TIfcVehicle;
class TIfcVirtualElement;
class TIfcLinearElement;
class TIfcAlignmentCant;
class TIfcAlignmentHorizontal;
class TIfcAlignmentSegment;
class TIfcAlignmentVertical;
class TIfcPort;
class TIfcDistributionPort;
class TIfcPositioningElement;
class TIfcGrid;
class TIfcLinearPositioningElement;
class TIfcAlignment;
class TIfcReferent;
class TIfcSpatialElement;
class TIfcExternalSpatialStructureElement;
class TIfcExternalSpatialElement;
class TIfcSpatialStructureElement;
class TIfcBuildingStorey;
class TIfcFacility;
class TIfcBridge;
class TIfcBuilding;
class TIfcMarineFacility;
class TIfcRailway;
class TIfcRoad;
class TIfcFacilityPart;
class TIfcBridgePart;
class TIfcFacilityPartCommon;
class TIfcMarinePart;
class TIfcRailwayPart;
class TIfcRoadPart;
class TIfcSite;
class TIfcSpace;
class TIfcSpatialZone;
class TIfcStructuralActivity;
class TIfcStructuralAction;
class TIfcStructuralCurveAction;
class TIfcStructuralLinearAction;
class TIfcStructuralPointAction;
class TIfcStructuralSurfaceAction;
class TIfcStructuralPlanarAction;
class TIfcStructuralReaction;
class TIfcStructuralCurveReaction;
class TIfcStructuralPointReaction;
class TIfcStructuralSurfaceReaction;
class TIfcStructuralItem;
class TIfcStructuralConnection;
class TIfcStructuralCurveConnection;
class TIfcStructuralPointConnection;
class TIfcStructuralSurfaceConnection;
class TIfcStructuralMember;
class TIfcStructuralCurveMember;
class TIfcStructuralCurveMemberVarying;
class TIfcStructuralSurfaceMember;
class TIfcStructuralSurfaceMemberVarying;
class TIfcResource;
class TIfcConstructionResource;
class TIfcConstructionEquipmentResource;
class TIfcConstructionMaterialResource;
class TIfcConstructionProductResource;
class TIfcCrewResource;
class TIfcLaborResource;
class TIfcSubContractResource;
class TIfcTypeObject;
class TIfcTypeProcess;
class TIfcEventType;
class TIfcProcedureType;
class TIfcTaskType;
class TIfcTypeProduct;
class TIfcElementType;
class TIfcBuiltElementType;
class TIfcBeamType;
class TIfcBearingType;
class TIfcBuildingElementProxyType;
class TIfcChimneyType;
class TIfcColumnType;
class TIfcCourseType;
class TIfcCoveringType;
class TIfcCurtainWallType;
class TIfcDeepFoundationType;
class TIfcCaissonFoundationType;
class TIfcPileType;
class TIfcDoorType;
class TIfcFootingType;
class TIfcKerbType;
class TIfcMemberType;
class TIfcMooringDeviceType;
class TIfcNavigationElementType;
class TIfcPavementType;
class TIfcPlateType;
class TIfcRailType;
class TIfcRailingType;
class TIfcRampFlightType;
class TIfcRampType;
class TIfcRoofType;
class TIfcShadingDeviceType;
class TIfcSlabType;
class TIfcStairFlightType;
class TIfcStairType;
class TIfcTrackElementType;
class TIfcWallType;
class TIfcWindowType;
class TIfcCivilElementType;
class TIfcDistributionControlElementType;
class TIfcActuatorType;
class TIfcAlarmType;
class TIfcControllerType;
class TIfcFlowInstrumentType;
class TIfcProtectiveDeviceTrippingUnitType;
class TIfcSensorType;
class TIfcUnitaryControlElementType;
class TIfcDistributionElementType;
class TIfcDistributionFlowElementType;
class TIfcDistributionChamberElementType;
class TIfcEnergyConversionDeviceType;
class TIfcAirToAirHeatRecoveryType;
class TIfcBoilerType;
class TIfcBurnerType;
class TIfcChillerType;
class TIfcCoilType;
class TIfcCondenserType;
class TIfcCooledBeamType;
class TIfcCoolingTowerType;
class TIfcElectricGeneratorType;
class TIfcElectricMotorType;
class TIfcEngineType;
class TIfcEvaporativeCoolerType;
class TIfcEvaporatorType;
class TIfcHeatExchangerType;
class TIfcHumidifierType;
class TIfcMotorConnectionType;
class TIfcSolarDeviceType;
class TIfcTransformerType;
class TIfcTubeBundleType;
class TIfcUnitaryEquipmentType;
class TIfcFlowControllerType;
class TIfcAirTerminalBoxType;
class TIfcDamperType;
class TIfcDistributionBoardType;
class TIfcElectricDistributionBoardType;
class TIfcElectricTimeControlType;
class TIfcFlowMeterType;
class TIfcProtectiveDeviceType;
class TIfcSwitchingDeviceType;
class TIfcValveType;
class TIfcFlowFittingType;
class TIfcCableCarrierFittingType;
class TIfcCableFittingType;
class TIfcDuctFittingType;
class TIfcJunctionBoxType;
class TIfcPipeFittingType;
class TIfcFlowMovingDeviceType;
class TIfcCompressorType;
class TIfcFanType;
class TIfcPumpType;
class TIfcFlowSegmentType;
class TIfcCableCarrierSegmentType;
class TIfcCableSegmentType;
class TIfcConveyorSegmentType;
class TIfcDuctSegmentType;
class TIfcPipeSegmentType;
class TIfcFlowStorageDeviceType;
class TIfcElectricFlowStorageDeviceType;
class TIfcTankType;
class TIfcFlowTerminalType;
class TIfcAirTerminalType;
class TIfcAudioVisualApplianceType;
class TIfcCommunicationsApplianceType;
class TIfcElectricApplianceType;
class TIfcFireSuppressionTerminalType;
class TIfcLampType;
class TIfcLightFixtureType;
class TIfcLiquidTerminalType;
class TIfcMedicalDeviceType;
class TIfcMobileTelecommunicationsApplianceType;
class TIfcOutletType;
class TIfcSanitaryTerminalType;
class TIfcSignalType;
class TIfcSpaceHeaterType;
class TIfcStackTerminalType;
class TIfcWasteTerminalType;
class TIfcFlowTreatmentDeviceType;
class TIfcDuctSilencerType;
class TIfcElectricFlowTreatmentDeviceType;
class TIfcFilterType;
class TIfcInterceptorType;
class TIfcElementAssemblyType;
class TIfcElementComponentType;
class TIfcBuildingElementPartType;
class TIfcDiscreteAccessoryType;
class TIfcFastenerType;
class TIfcImpactProtectionDeviceType;
class TIfcMechanicalFastenerType;
class TIfcReinforcingElementType;
class TIfcReinforcingBarType;
class TIfcReinforcingMeshType;
class TIfcTendonAnchorType;
class TIfcTendonConduitType;
class TIfcTendonType;
class TIfcSignType;
class TIfcVibrationDamperType;
class TIfcVibrationIsolatorType;
class TIfcFurnishingElementType;
class TIfcFurnitureType;
class TIfcSystemFurnitureElementType;
class TIfcGeographicElementType;
class TIfcTransportationDeviceType;
class TIfcTransportElementType;
class TIfcVehicleType;
class TIfcSpatialElementType;
class TIfcSpatialStructureElementType;
class TIfcSpaceType;
class TIfcSpatialZoneType;
class TIfcTypeResource;
class TIfcConstructionResourceType;
class TIfcConstructionEquipmentResourceType;
class TIfcConstructionMaterialResourceType;
class TIfcConstructionProductResourceType;
class TIfcCrewResourceType;
class TIfcLaborResourceType;
class TIfcSubContractResourceType;
class TIfcPropertyDefinition;
class TIfcPropertySetDefinition;
class TIfcPreDefinedPropertySet;
class TIfcDoorLiningProperties;
class TIfcDoorPanelProperties;
class TIfcPermeableCoveringProperties;
class TIfcReinforcementDefinitionProperties;
class TIfcWindowLiningProperties;
class TIfcWindowPanelProperties;
class TIfcPropertySet;
class TIfcQuantitySet;
class TIfcElementQuantity;
class TIfcPropertyTemplateDefinition;
class TIfcPropertySetTemplate;
class TIfcPropertyTemplate;
class TIfcComplexPropertyTemplate;
class TIfcSimplePropertyTemplate;
class TIfcRelVoidsElement;
class TIfcRelationship;
class TIfcRelAssigns;
class TIfcRelAssignsToActor;
class TIfcRelAssignsToControl;
class TIfcRelAssignsToGroup;
class TIfcRelAssignsToGroupByFactor;
class TIfcRelAssignsToProcess;
class TIfcRelAssignsToProduct;
class TIfcRelAssignsToResource;
class TIfcRelAssociates;
class TIfcRelAssociatesApproval;
class TIfcRelAssociatesClassification;
class TIfcRelAssociatesConstraint;
class TIfcRelAssociatesDocument;
class TIfcRelAssociatesLibrary;
class TIfcRelAssociatesMaterial;
class TIfcRelAssociatesProfileDef;
class TIfcRelConnects;
class TIfcRelConnectsElements;
class TIfcRelConnectsPathElements;
class TIfcRelConnectsWithRealizingElements;
class TIfcRelConnectsPortToElement;
class TIfcRelConnectsPorts;
class TIfcRelConnectsStructuralActivity;
class TIfcRelConnectsStructuralMember;
class TIfcRelConnectsWithEccentricity;
class TIfcRelContainedInSpatialStructure;
class TIfcRelCoversBldgElements;
class TIfcRelCoversSpaces;
class TIfcRelFillsElement;
class TIfcRelFlowControlElements;
class TIfcRelInterferesElements;
class TIfcRelPositions;
class TIfcRelReferencedInSpatialStructure;
class TIfcRelSequence;
class TIfcRelServicesBuildings;
class TIfcRelSpaceBoundary;
class TIfcRelSpaceBoundary1stLevel;
class TIfcRelSpaceBoundary2ndLevel;
class TIfcRelDeclares;
class TIfcRelDecomposes;
class TIfcRelAdheresToElement;
class TIfcRelAggregates;
class TIfcRelNests;
class TIfcRelProjectsElement;
class TIfcRelDefines;
class TIfcRelDefinesByObject;
class TIfcRelDefinesByProperties;
class TIfcRelDefinesByTemplate;
class TIfcRelDefinesByType;

// Named lists of entities (non-owning).
class TIfcAddressList : public TIfcGenericList<TIfcAddress> {
  ZELMAR_CLASS_NAME(TIfcAddressList)
};
class TIfcCartesianPointList : public TIfcGenericList<TIfcCartesianPoint> {
  ZELMAR_CLASS_NAME(TIfcCartesianPointList)
};
class TIfcComplexPropertyList : public TIfcGenericList<TIfcComplexProperty> {
  ZELMAR_CLASS_NAME(TIfcComplexPropertyList)
};
class TIfcDefinitionSelectList : public TIfcGenericList<TIfcDefinitionSelect> {
  ZELMAR_CLASS_NAME(TIfcDefinitionSelectList)
};
class TIfcElementList : public TIfcGenericList<TIfcElement> {
  ZELMAR_CLASS_NAME(TIfcElementList)
};
class TIfcExternalReferenceRelationshipList : public TIfcGenericList<TIfcExternalReferenceRelationship> {
  ZELMAR_CLASS_NAME(TIfcExternalReferenceRelationshipList)
};
class TIfcGeometricRepresentationSubContextList
    : public TIfcGenericList<TIfcGeometricRepresentationSubContext> {
  ZELMAR_CLASS_NAME(TIfcGeometricRepresentationSubContextList)
};
class TIfcGridAxisList : public TIfcGenericList<TIfcGridAxis> {
  ZELMAR_CLASS_NAME(TIfcGridAxisList)
};
class TIfcMaterialList : public TIfcGenericList<TIfcMaterial> {
  ZELMAR_CLASS_NAME(TIfcMaterialList)
};
class TIfcMaterialPropertiesList : public TIfcGenericList<TIfcMaterialProperties> {
  ZELMAR_CLASS_NAME(TIfcMaterialPropertiesList)
};
class TIfcObjectList : public TIfcGenericList<TIfcObject> {
  ZELMAR_CLASS_NAME(TIfcObjectList)
};
class TIfcObjectPlacementList : public TIfcGenericList<TIfcObjectPlacement> {
  ZELMAR_CLASS_NAME(TIfcObjectPlacementList)
};
class TIfcOrganizationList : public TIfcGenericList<TIfcOrganization> {
  ZELMAR_CLASS_NAME(TIfcOrganizationList)
};
class TIfcOrganizationRelationshipList : public TIfcGenericList<TIfcOrganizationRelationship> {
  ZELMAR_CLASS_NAME(TIfcOrganizationRelationshipList)
};
class TIfcPersonAndOrganizationList : public TIfcGenericList<TIfcPersonAndOrganization> {
  ZELMAR_CLASS_NAME(TIfcPersonAndOrganizationList)
};
class TIfcPersonList : public TIfcGenericList<TIfcPerson> {
  ZELMAR_CLASS_NAME(TIfcPersonList)
};
class TIfcPolygonalFaceSetList : public TIfcGenericList<TIfcPolygonalFaceSet> {
  ZELMAR_CLASS_NAME(TIfcPolygonalFaceSetList)
};
class TIfcPresentationLayerAssignmentList : public TIfcGenericList<TIfcPresentationLayerAssignment> {
  ZELMAR_CLASS_NAME(TIfcPresentationLayerAssignmentList)
};
class TIfcProductList : public TIfcGenericList<TIfcProduct> {
  ZELMAR_CLASS_NAME(TIfcProductList)
};
class TIfcProductRepresentationList : public TIfcGenericList<TIfcProductRepresentation> {
  ZELMAR_CLASS_NAME(TIfcProductRepresentationList)
};
class TIfcProfilePropertiesList : public TIfcGenericList<TIfcProfileProperties> {
  ZELMAR_CLASS_NAME(TIfcProfilePropertiesList)
};
class TIfcPropertyList : public TIfcGenericList<TIfcProperty> {
  ZELMAR_CLASS_NAME(TIfcPropertyList)
};
class TIfcPropertySetTemplateList : public TIfcGenericList<TIfcPropertySetTemplate> {
  ZELMAR_CLASS_NAME(TIfcPropertySetTemplateList)
};
class TIfcPropertyTemplateList : public TIfcGenericList<TIfcPropertyTemplate> {
  ZELMAR_CLASS_NAME(TIfcPropertyTemplateList)
};
class TIfcRelAggregatesList : public TIfcGenericList<TIfcRelAggregates> {
  ZELMAR_CLASS_NAME(TIfcRelAggregatesList)
};
class TIfcRelAssociatesList : public TIfcGenericList<TIfcRelAssociates> {
  ZELMAR_CLASS_NAME(TIfcRelAssociatesList)
};
class TIfcRelAssociatesMaterialList : public TIfcGenericList<TIfcRelAssociatesMaterial> {
  ZELMAR_CLASS_NAME(TIfcRelAssociatesMaterialList)
};
class TIfcRelConnectsElementsList : public TIfcGenericList<TIfcRelConnectsElements> {
  ZELMAR_CLASS_NAME(TIfcRelConnectsElementsList)
};
class TIfcRelContainedInSpatialStructureList : public TIfcGenericList<TIfcRelContainedInSpatialStructure> {
  ZELMAR_CLASS_NAME(TIfcRelContainedInSpatialStructureList)
};
class TIfcRelDeclaresList : public TIfcGenericList<TIfcRelDeclares> {
  ZELMAR_CLASS_NAME(TIfcRelDeclaresList)
};
class TIfcRelDefinesByObjectList : public TIfcGenericList<TIfcRelDefinesByObject> {
  ZELMAR_CLASS_NAME(TIfcRelDefinesByObjectList)
};
class TIfcRelDefinesByPropertiesList : public TIfcGenericList<TIfcRelDefinesByProperties> {
  ZELMAR_CLASS_NAME(TIfcRelDefinesByPropertiesList)
};
class TIfcRelDefinesByTemplateList : public TIfcGenericList<TIfcRelDefinesByTemplate> {
  ZELMAR_CLASS_NAME(TIfcRelDefinesByTemplateList)
};
class TIfcRelDefinesByTypeList : public TIfcGenericList<TIfcRelDefinesByType> {
  ZELMAR_CLASS_NAME(TIfcRelDefinesByTypeList)
};
class TIfcRelFillsElementList : public TIfcGenericList<TIfcRelFillsElement> {
  ZELMAR_CLASS_NAME(TIfcRelFillsElementList)
};
class TIfcRelPositionsList : public TIfcGenericList<TIfcRelPositions> {
  ZELMAR_CLASS_NAME(TIfcRelPositionsList)
};
class TIfcRelVoidsElementList : public TIfcGenericList<TIfcRelVoidsElement> {
  ZELMAR_CLASS_NAME(TIfcRelVoidsElementList)
};
class TIfcRepresentationContextList : public TIfcGenericList<TIfcRepresentationContext> {
  ZELMAR_CLASS_NAME(TIfcRepresentationContextList)
};
class TIfcRepresentationItemList : public TIfcGenericList<TIfcRepresentationItem> {
  ZELMAR_CLASS_NAME(TIfcRepresentationItemList)
};
class TIfcRepresentationList : public TIfcGenericList<TIfcRepresentation> {
  ZELMAR_CLASS_NAME(TIfcRepresentationList)
};
class TIfcShapeAspectList : public TIfcGenericList<TIfcShapeAspect> {
  ZELMAR_CLASS_NAME(TIfcShapeAspectList)
};
class TIfcShapeModelList : public TIfcGenericList<TIfcShapeModel> {
  ZELMAR_CLASS_NAME(TIfcShapeModelList)
};
class TIfcSurfaceTextureList : public TIfcGenericList<TIfcSurfaceTexture> {
  ZELMAR_CLASS_NAME(TIfcSurfaceTextureList)
};
class TIfcTextureCoordinateIndicesList : public TIfcGenericList<TIfcTextureCoordinateIndices> {
  ZELMAR_CLASS_NAME(TIfcTextureCoordinateIndicesList)
};
class TIfcTextureCoordinateList : public TIfcGenericList<TIfcTextureCoordinate> {
  ZELMAR_CLASS_NAME(TIfcTextureCoordinateList)
};
class TIfcTypeObjectList : public TIfcGenericList<TIfcTypeObject> {
  ZELMAR_CLASS_NAME(TIfcTypeObjectList)
};
class TIfcUnitList : public TIfcGenericList<TIfcUnit> {
  ZELMAR_CLASS_NAME(TIfcUnitList)
};

class TIfcActorRole : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcActorRole, TIfcPersistent)
public:
  TIfcRoleEnum Role() const { return FRole; }
  void SetRole(TIfcRoleEnum Value) { FRole = Value; }
  const std::string &UserDefinedRole() const { return FUserDefinedRole; }
  void SetUserDefinedRole(const std::string &Value) { FUserDefinedRole = Value; }
  const std::string &Description() const { return FDescription; }
  void SetDescription(const std::string &Value) { FDescription = Value; }
  TIfcExternalReferenceRelationshipList *HasExternalReference() const { return FHasExternalReference.get(); }

protected:
  TIfcRoleEnum FRole = TIfcRoleEnum::Architect;
  std::string FUserDefinedRole;
  std::string FDescription;
  std::unique_ptr<TIfcExternalReferenceRelationshipList> FHasExternalReference;
};

class TIfcAddress : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcAddress, TIfcPersistent)
public:
  TIfcAddressTypeEnum Purpose() const { return FPurpose; }
  void SetPurpose(TIfcAddressTypeEnum Value) { FPurpose = Value; }
  const std::string &Description() const { return FDescription; }
  void SetDescription(const std::string &Value) { FDescription = Value; }
  const std::string &UserDefinedPurpose() const { return FUserDefinedPurpose; }
  void SetUserDefinedPurpose(const std::string &Value) { FUserDefinedPurpose = Value; }
  TIfcPersonList *OfPerson() const { return FOfPerson.get(); }
  TIfcOrganizationList *OfOrganization() const { return FOfOrganization.get(); }

protected:
  TIfcAddressTypeEnum FPurpose = TIfcAddressTypeEnum::UserDefined;
  std::string FDescription;
  std::string FUserDefinedPurpose;
  std::unique_ptr<TIfcPersonList> FOfPerson;
  std::unique_ptr<TIfcOrganizationList> FOfOrganization;
};

class TIfcPostalAddress : public TIfcAddress {
  ZELMAR_IFC_CLASS(TIfcPostalAddress, TIfcAddress)
public:
  const std::string &InternalLocation() const { return FInternalLocation; }
  void SetInternalLocation(const std::string &Value) { FInternalLocation = Value; }
  TZelmarStringList *AddressLines() const { return FAddressLines.get(); }
  const std::string &PostalBox() const { return FPostalBox; }
  void SetPostalBox(const std::string &Value) { FPostalBox = Value; }
  const std::string &Town() const { return FTown; }
  void SetTown(const std::string &Value) { FTown = Value; }
  const std::string &Region() const { return FRegion; }
  void SetRegion(const std::string &Value) { FRegion = Value; }
  const std::string &PostalCode() const { return FPostalCode; }
  void SetPostalCode(const std::string &Value) { FPostalCode = Value; }
  const std::string &Country() const { return FCountry; }
  void SetCountry(const std::string &Value) { FCountry = Value; }

protected:
  std::string FInternalLocation;
  std::unique_ptr<TZelmarStringList> FAddressLines;
  std::string FPostalBox;
  std::string FTown;
  std::string FRegion;
  std::string FPostalCode;
  std::string FCountry;
};

class TIfcTelecomAddress : public TIfcAddress {
  ZELMAR_IFC_CLASS(TIfcTelecomAddress, TIfcAddress)
public:
  TZelmarStringList *TelephoneNumbers() const { return FTelephoneNumbers.get(); }
  TZelmarStringList *FacsimileNumbers() const { return FFacsimileNumbers.get(); }
  const std::string &PagerNumber() const { return FPagerNumber; }
  void SetPagerNumber(const std::string &Value) { FPagerNumber = Value; }
  TZelmarStringList *ElectronicMailAddresses() const { return FElectronicMailAddresses.get(); }
  const std::string &WWWHomePageURL() const { return FWWWHomePageURL; }
  void SetWWWHomePageURL(const std::string &Value) { FWWWHomePageURL = Value; }
  TZelmarStringList *MessagingIDs() const { return FMessagingIDs.get(); }

protected:
  std::unique_ptr<TZelmarStringList> FTelephoneNumbers;
  std::unique_ptr<TZelmarStringList> FFacsimileNumbers;
  std::string FPagerNumber;
  std::unique_ptr<TZelmarStringList> FElectronicMailAddresses;
  std::string FWWWHomePageURL;
  std::unique_ptr<TZelmarStringList> FMessagingIDs;
};

class TIfcAlignmentParameterSegment : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcAlignmentParameterSegment, TIfcPersistent)
public:
};

class TIfcAlignmentCantSegment : public TIfcAlignmentParameterSegment {
  ZELMAR_IFC_CLASS(TIfcAlignmentCantSegment, TIfcAlignmentParameterSegment)
public:
};

class TIfcAlignmentHorizontalSegment : public TIfcAlignmentParameterSegment {
  ZELMAR_IFC_CLASS(TIfcAlignmentHorizontalSegment, TIfcAlignmentParameterSegment)
public:
};

class TIfcAlignmentVerticalSegment : public TIfcAlignmentParameterSegment {
  ZELMAR_IFC_CLASS(TIfcAlignmentVerticalSegment, TIfcAlignmentParameterSegment)
public:
};

class TIfcApplication : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcApplication, TIfcPersistent)
public:
  TIfcOrganization *ApplicationDeveloper() const { return FApplicationDeveloper; }
  void SetApplicationDeveloper(TIfcOrganization *Value) { FApplicationDeveloper = Value; }
  const std::string &Version() const { return FVersion; }
  void SetVersion(const std::string &Value) { FVersion = Value; }
  const std::string &ApplicationFullName() const { return FApplicationFullName; }
  void SetApplicationFullName(const std::string &Value) { FApplicationFullName = Value; }
  const std::string &ApplicationIdentifier() const { return FApplicationIdentifier; }
  void SetApplicationIdentifier(const std::string &Value) { FApplicationIdentifier = Value; }

protected:
  TIfcOrganization *FApplicationDeveloper = nullptr;
  std::string FVersion;
  std::string FApplicationFullName;
  std::string FApplicationIdentifier;
};

class TIfcAppliedValue : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcAppliedValue, TIfcPersistent)
public:
};

class TIfcCostValue : public TIfcAppliedValue {
  ZELMAR_IFC_CLASS(TIfcCostValue, TIfcAppliedValue)
public:
};

class TIfcApproval : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcApproval, TIfcPersistent)
public:
};

class TIfcBoundaryCondition : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcBoundaryCondition, TIfcPersistent)
public:
};

class TIfcBoundaryEdgeCondition : public TIfcBoundaryCondition {
  ZELMAR_IFC_CLASS(TIfcBoundaryEdgeCondition, TIfcBoundaryCondition)
public:
};

class TIfcBoundaryFaceCondition : public TIfcBoundaryCondition {
  ZELMAR_IFC_CLASS(TIfcBoundaryFaceCondition, TIfcBoundaryCondition)
public:
};

class TIfcBoundaryNodeCondition : public TIfcBoundaryCondition {
  ZELMAR_IFC_CLASS(TIfcBoundaryNodeCondition, TIfcBoundaryCondition)
public:
};

class TIfcBoundaryNodeConditionWarping : public TIfcBoundaryNodeCondition {
  ZELMAR_IFC_CLASS(TIfcBoundaryNodeConditionWarping, TIfcBoundaryNodeCondition)
public:
};

class TIfcCompoundPlaneAngleMeasure : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcCompoundPlaneAngleMeasure, TIfcPersistent)
public:
  Integer Degrees() const { return FDegrees; }
  void SetDegrees(Integer Value) { FDegrees = Value; }
  Integer Minutes() const { return FMinutes; }
  void SetMinutes(Integer Value) { FMinutes = Value; }
  Integer Seconds() const { return FSeconds; }
  void SetSeconds(Integer Value) { FSeconds = Value; }
  Integer MicroSeconds() const { return FMicroSeconds; }
  void SetMicroSeconds(Integer Value) { FMicroSeconds = Value; }

protected:
  Integer FDegrees = 0;
  Integer FMinutes = 0;
  Integer FSeconds = 0;
  Integer FMicroSeconds = 0;
};

class TIfcConnectionGeometry : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcConnectionGeometry, TIfcPersistent)
public:
};

class TIfcConnectionCurveGeometry : public TIfcConnectionGeometry {
  ZELMAR_IFC_CLASS(TIfcConnectionCurveGeometry, TIfcConnectionGeometry)
public:
};

class TIfcConnectionPointGeometry : public TIfcConnectionGeometry {
  ZELMAR_IFC_CLASS(TIfcConnectionPointGeometry, TIfcConnectionGeometry)
public:
};

class TIfcConnectionPointEccentricity : public TIfcConnectionPointGeometry {
  ZELMAR_IFC_CLASS(TIfcConnectionPointEccentricity, TIfcConnectionPointGeometry)
public:
};

class TIfcConnectionSurfaceGeometry : public TIfcConnectionGeometry {
  ZELMAR_IFC_CLASS(TIfcConnectionSurfaceGeometry, TIfcConnectionGeometry)
public:
};

class TIfcConnectionVolumeGeometry : public TIfcConnectionGeometry {
  ZELMAR_IFC_CLASS(TIfcConnectionVolumeGeometry, TIfcConnectionGeometry)
public:
};

class TIfcConstraint : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcConstraint, TIfcPersistent)
public:
};

class TIfcMetric : public TIfcConstraint {
  ZELMAR_IFC_CLASS(TIfcMetric, TIfcConstraint)
public:
};

class TIfcObjective : public TIfcConstraint {
  ZELMAR_IFC_CLASS(TIfcObjective, TIfcConstraint)
public:
};

class TIfcCoordinateOperation : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcCoordinateOperation, TIfcPersistent)
public:
};

class TIfcMapConversion : public TIfcCoordinateOperation {
  ZELMAR_IFC_CLASS(TIfcMapConversion, TIfcCoordinateOperation)
public:
};

class TIfcMapConversionScaled : public TIfcMapConversion {
  ZELMAR_IFC_CLASS(TIfcMapConversionScaled, TIfcMapConversion)
public:
};

class TIfcRigidOperation : public TIfcCoordinateOperation {
  ZELMAR_IFC_CLASS(TIfcRigidOperation, TIfcCoordinateOperation)
public:
};

class TIfcCoordinateReferenceSystem : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcCoordinateReferenceSystem, TIfcPersistent)
public:
};

class TIfcGeographicCRS : public TIfcCoordinateReferenceSystem {
  ZELMAR_IFC_CLASS(TIfcGeographicCRS, TIfcCoordinateReferenceSystem)
public:
};

class TIfcProjectedCRS : public TIfcCoordinateReferenceSystem {
  ZELMAR_IFC_CLASS(TIfcProjectedCRS, TIfcCoordinateReferenceSystem)
public:
};

class TIfcDerivedUnitElement : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcDerivedUnitElement, TIfcPersistent)
public:
  TIfcNamedUnit *Unit() const { return FUnit; }
  void SetUnit(TIfcNamedUnit *Value) { FUnit = Value; }
  Integer Exponent() const { return FExponent; }
  void SetExponent(Integer Value) { FExponent = Value; }

protected:
  TIfcNamedUnit *FUnit = nullptr;
  Integer FExponent = 0;
};

class TIfcDimensionalExponents : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcDimensionalExponents, TIfcPersistent)
public:
  Integer LengthExponent() const { return FLengthExponent; }
  void SetLengthExponent(Integer Value) { FLengthExponent = Value; }
  Integer MassExponent() const { return FMassExponent; }
  void SetMassExponent(Integer Value) { FMassExponent = Value; }
  Integer TimeExponent() const { return FTimeExponent; }
  void SetTimeExponent(Integer Value) { FTimeExponent = Value; }
  Integer ElectricCurrentExponent() const { return FElectricCurrentExponent; }
  void SetElectricCurrentExponent(Integer Value) { FElectricCurrentExponent = Value; }
  Integer ThermodynamicTemperatureExponent() const { return FThermodynamicTemperatureExponent; }
  void SetThermodynamicTemperatureExponent(Integer Value) { FThermodynamicTemperatureExponent = Value; }
  Integer AmountOfSubstanceExponent() const { return FAmountOfSubstanceExponent; }
  void SetAmountOfSubstanceExponent(Integer Value) { FAmountOfSubstanceExponent = Value; }
  Integer LuminousIntensityExponent() const { return FLuminousIntensityExponent; }
  void SetLuminousIntensityExponent(Integer Value) { FLuminousIntensityExponent = Value; }

protected:
  Integer FLengthExponent = 0;
  Integer FMassExponent = 0;
  Integer FTimeExponent = 0;
  Integer FElectricCurrentExponent = 0;
  Integer FThermodynamicTemperatureExponent = 0;
  Integer FAmountOfSubstanceExponent = 0;
  Integer FLuminousIntensityExponent = 0;
};

class TIfcDirection : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcDirection, TIfcPersistent)
public:
  TZelmarVector3PersistentSimple *DirectionRatios() const { return FDirectionRatios.get(); }
  /* A direction with the ratios ADirectionRatios. */
  TIfcDirection(TComponent *AOwner, const TVector3 &ADirectionRatios);

protected:
  std::unique_ptr<TZelmarVector3PersistentSimple> FDirectionRatios;
};

class TIfcExternalInformation : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcExternalInformation, TIfcPersistent)
public:
};

class TIfcClassification : public TIfcExternalInformation {
  ZELMAR_IFC_CLASS(TIfcClassification, TIfcExternalInformation)
public:
};

class TIfcDocumentInformation : public TIfcExternalInformation {
  ZELMAR_IFC_CLASS(TIfcDocumentInformation, TIfcExternalInformation)
public:
};

class TIfcLibraryInformation : public TIfcExternalInformation {
  ZELMAR_IFC_CLASS(TIfcLibraryInformation, TIfcExternalInformation)
public:
};

class TIfcExternalReference : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcExternalReference, TIfcPersistent)
public:
  const std::string &Location() const { return FLocation; }
  void SetLocation(const std::string &Value) { FLocation = Value; }
  const std::string &Identification() const { return FIdentification; }
  void SetIdentification(const std::string &Value) { FIdentification = Value; }
  const std::string &Name() const { return FName; }
  void SetName(const std::string &Value) override { FName = Value; }
  TIfcExternalReferenceRelationshipList *HasExternalReferenceForResources() const
  {
    return FHasExternalReferenceForResources.get();
  }

protected:
  std::string FLocation;
  std::string FIdentification;
  std::string FName;
  std::unique_ptr<TIfcExternalReferenceRelationshipList> FHasExternalReferenceForResources;
};

class TIfcClassificationReference : public TIfcExternalReference {
  ZELMAR_IFC_CLASS(TIfcClassificationReference, TIfcExternalReference)
public:
};

class TIfcDocumentReference : public TIfcExternalReference {
  ZELMAR_IFC_CLASS(TIfcDocumentReference, TIfcExternalReference)
public:
};

class TIfcExternallyDefinedHatchStyle : public TIfcExternalReference {
  ZELMAR_IFC_CLASS(TIfcExternallyDefinedHatchStyle, TIfcExternalReference)
public:
};

class TIfcExternallyDefinedSurfaceStyle : public TIfcExternalReference {
  ZELMAR_IFC_CLASS(TIfcExternallyDefinedSurfaceStyle, TIfcExternalReference)
public:
};

class TIfcExternallyDefinedTextFont : public TIfcExternalReference {
  ZELMAR_IFC_CLASS(TIfcExternallyDefinedTextFont, TIfcExternalReference)
public:
};

class TIfcLibraryReference : public TIfcExternalReference {
  ZELMAR_IFC_CLASS(TIfcLibraryReference, TIfcExternalReference)
public:
};

class TIfcGridAxis : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcGridAxis, TIfcPersistent)
public:
  const std::string &AxisTag() const { return FAxisTag; }
  void SetAxisTag(const std::string &Value) { FAxisTag = Value; }
  TIfcCurve *AxisCurve() const { return FAxisCurve; }
  void SetAxisCurve(TIfcCurve *Value) { FAxisCurve = Value; }
  bool SameSense() const { return FSameSense; }
  void SetSameSense(bool Value) { FSameSense = Value; }
  TIfcGrid *PartOfU() const { return FPartOfU; }
  void SetPartOfU(TIfcGrid *Value) { FPartOfU = Value; }
  TIfcGrid *PartOfV() const { return FPartOfV; }
  void SetPartOfV(TIfcGrid *Value) { FPartOfV = Value; }
  TIfcGrid *PartOfW() const { return FPartOfW; }
  void SetPartOfW(TIfcGrid *Value) { FPartOfW = Value; }
  TIfcGenericList<TIfcVirtualGridIntersection> *HasIntersections() const { return FHasIntersections.get(); }

protected:
  std::string FAxisTag;
  TIfcCurve *FAxisCurve = nullptr;
  bool FSameSense = false;
  TIfcGrid *FPartOfU = nullptr;
  TIfcGrid *FPartOfV = nullptr;
  TIfcGrid *FPartOfW = nullptr;
  std::unique_ptr<TIfcGenericList<TIfcVirtualGridIntersection>> FHasIntersections;
};

class TIfcIrregularTimeSeriesValue : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcIrregularTimeSeriesValue, TIfcPersistent)
public:
};

class TIfcLightDistributionData : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcLightDistributionData, TIfcPersistent)
public:
};

class TIfcLightIntensityDistribution : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcLightIntensityDistribution, TIfcPersistent)
public:
};

class TIfcMaterialClassificationRelationship : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcMaterialClassificationRelationship, TIfcPersistent)
public:
};

class TIfcMaterialList_Spec : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcMaterialList_Spec, TIfcPersistent)
public:
};

class TIfcMaterialSelect : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcMaterialSelect, TIfcPersistent)
public:
};

class TIfcMaterialDefinition : public TIfcMaterialSelect {
  ZELMAR_IFC_CLASS(TIfcMaterialDefinition, TIfcMaterialSelect)
public:
  TIfcRelAssociatesMaterialList *AssociatedTo() const { return FAssociatedTo.get(); }
  TIfcExternalReferenceRelationshipList *HasExternalReferences() const
  {
    return FHasExternalReferences.get();
  }
  TIfcMaterialPropertiesList *HasProperties() const { return FHasProperties.get(); }

protected:
  std::unique_ptr<TIfcRelAssociatesMaterialList> FAssociatedTo;
  std::unique_ptr<TIfcExternalReferenceRelationshipList> FHasExternalReferences;
  std::unique_ptr<TIfcMaterialPropertiesList> FHasProperties;
};

class TIfcMaterial : public TIfcMaterialDefinition {
  ZELMAR_IFC_CLASS(TIfcMaterial, TIfcMaterialDefinition)
public:
  const std::string &Name() const { return FName; }
  void SetName(const std::string &Value) override { FName = Value; }
  const std::string &Description() const { return FDescription; }
  void SetDescription(const std::string &Value) { FDescription = Value; }
  const std::string &Category() const { return FCategory; }
  void SetCategory(const std::string &Value) { FCategory = Value; }
  TIfcMaterialDefinitionRepresentation *HasRepresentation() const { return FHasRepresentation; }
  void SetHasRepresentation(TIfcMaterialDefinitionRepresentation *Value) { FHasRepresentation = Value; }
  TIfcGenericList<TIfcMaterialRelationship> *IsRelatedWith() const { return FIsRelatedWith.get(); }
  TIfcMaterialRelationship *RelatesTo() const { return FRelatesTo; }
  void SetRelatesTo(TIfcMaterialRelationship *Value) { FRelatesTo = Value; }

protected:
  std::string FName;
  std::string FDescription;
  std::string FCategory;
  TIfcMaterialDefinitionRepresentation *FHasRepresentation = nullptr;
  std::unique_ptr<TIfcGenericList<TIfcMaterialRelationship>> FIsRelatedWith;
  TIfcMaterialRelationship *FRelatesTo = nullptr;
};

class TIfcMaterialConstituent : public TIfcMaterialDefinition {
  ZELMAR_IFC_CLASS(TIfcMaterialConstituent, TIfcMaterialDefinition)
public:
  const std::string &Name() const { return FName; }
  void SetName(const std::string &Value) override { FName = Value; }
  const std::string &Description() const { return FDescription; }
  void SetDescription(const std::string &Value) { FDescription = Value; }
  TIfcMaterial *Material() const { return FMaterial; }
  void SetMaterial(TIfcMaterial *Value) { FMaterial = Value; }
  Single Fraction() const { return FFraction; }
  void SetFraction(Single Value) { FFraction = Value; }
  const std::string &Category() const { return FCategory; }
  void SetCategory(const std::string &Value) { FCategory = Value; }
  TIfcMaterialConstituentSet *ToMaterialConstituentSet() const { return FToMaterialConstituentSet; }
  void SetToMaterialConstituentSet(TIfcMaterialConstituentSet *Value) { FToMaterialConstituentSet = Value; }

protected:
  std::string FName;
  std::string FDescription;
  TIfcMaterial *FMaterial = nullptr;
  Single FFraction = 0;
  std::string FCategory;
  TIfcMaterialConstituentSet *FToMaterialConstituentSet = nullptr;
};

class TIfcMaterialConstituentSet : public TIfcMaterialDefinition {
  ZELMAR_IFC_CLASS(TIfcMaterialConstituentSet, TIfcMaterialDefinition)
public:
  const std::string &Name() const { return FName; }
  void SetName(const std::string &Value) override { FName = Value; }
  const std::string &Description() const { return FDescription; }
  void SetDescription(const std::string &Value) { FDescription = Value; }
  TIfcGenericList<TIfcMaterialConstituent> *MaterialConstituents() const
  {
    return FMaterialConstituents.get();
  }

protected:
  std::string FName;
  std::string FDescription;
  std::unique_ptr<TIfcGenericList<TIfcMaterialConstituent>> FMaterialConstituents;
};

class TIfcMaterialLayer : public TIfcMaterialDefinition {
  ZELMAR_IFC_CLASS(TIfcMaterialLayer, TIfcMaterialDefinition)
public:
  TIfcMaterial *Material() const { return FMaterial; }
  void SetMaterial(TIfcMaterial *Value) { FMaterial = Value; }
  Single LayerThickness() const { return FLayerThickness; }
  void SetLayerThickness(Single Value) { FLayerThickness = Value; }
  bool IsVentilated() const { return FIsVentilated; }
  void SetIsVentilated(bool Value) { FIsVentilated = Value; }
  const std::string &Name() const { return FName; }
  void SetName(const std::string &Value) override { FName = Value; }
  const std::string &Description() const { return FDescription; }
  void SetDescription(const std::string &Value) { FDescription = Value; }
  const std::string &Category() const { return FCategory; }
  void SetCategory(const std::string &Value) { FCategory = Value; }
  Integer Priority() const { return FPriority; }
  void SetPriority(Integer Value) { FPriority = Value; }
  TIfcMaterialLayerSet *ToMaterialLayerSet() const { return FToMaterialLayerSet; }
  void SetToMaterialLayerSet(TIfcMaterialLayerSet *Value) { FToMaterialLayerSet = Value; }

protected:
  TIfcMaterial *FMaterial = nullptr;
  Single FLayerThickness = 0;
  bool FIsVentilated = false;
  std::string FName;
  std::string FDescription;
  std::string FCategory;
  Integer FPriority = 0;
  TIfcMaterialLayerSet *FToMaterialLayerSet = nullptr;
};

class TIfcMaterialLayerWithOffsets : public TIfcMaterialLayer {
  ZELMAR_IFC_CLASS(TIfcMaterialLayerWithOffsets, TIfcMaterialLayer)
public:
};

class TIfcMaterialLayerSet : public TIfcMaterialDefinition {
  ZELMAR_IFC_CLASS(TIfcMaterialLayerSet, TIfcMaterialDefinition)
public:
  TIfcGenericList<TIfcMaterialLayer> *MaterialLayers() const { return FMaterialLayers.get(); }
  const std::string &LayerSetName() const { return FLayerSetName; }
  void SetLayerSetName(const std::string &Value) { FLayerSetName = Value; }
  const std::string &Description() const { return FDescription; }
  void SetDescription(const std::string &Value) { FDescription = Value; }

protected:
  std::unique_ptr<TIfcGenericList<TIfcMaterialLayer>> FMaterialLayers;
  std::string FLayerSetName;
  std::string FDescription;
};

class TIfcMaterialLayerSetUsage : public TIfcMaterialDefinition {
  ZELMAR_IFC_CLASS(TIfcMaterialLayerSetUsage, TIfcMaterialDefinition)
public:
  TIfcMaterialLayerSet *ForLayerSet() const { return FForLayerSet; }
  void SetForLayerSet(TIfcMaterialLayerSet *Value) { FForLayerSet = Value; }
  TIfcLayerSetDirectionEnum LayerSetDirection() const { return FLayerSetDirection; }
  void SetLayerSetDirection(TIfcLayerSetDirectionEnum Value) { FLayerSetDirection = Value; }
  TIfcDirectionSenseEnum DirectionSense() const { return FDirectionSense; }
  void SetDirectionSense(TIfcDirectionSenseEnum Value) { FDirectionSense = Value; }
  Single OffsetFromReferenceLine() const { return FOffsetFromReferenceLine; }
  void SetOffsetFromReferenceLine(Single Value) { FOffsetFromReferenceLine = Value; }
  Single ReferenceExtent() const { return FReferenceExtent; }
  void SetReferenceExtent(Single Value) { FReferenceExtent = Value; }

protected:
  TIfcMaterialLayerSet *FForLayerSet = nullptr;
  TIfcLayerSetDirectionEnum FLayerSetDirection = TIfcLayerSetDirectionEnum::Axis1;
  TIfcDirectionSenseEnum FDirectionSense = TIfcDirectionSenseEnum::Positive;
  Single FOffsetFromReferenceLine = 0;
  Single FReferenceExtent = 0;
};

class TIfcMaterialProfile : public TIfcMaterialDefinition {
  ZELMAR_IFC_CLASS(TIfcMaterialProfile, TIfcMaterialDefinition)
public:
  const std::string &Name() const { return FName; }
  void SetName(const std::string &Value) override { FName = Value; }
  const std::string &Description() const { return FDescription; }
  void SetDescription(const std::string &Value) { FDescription = Value; }
  TIfcMaterial *Material() const { return FMaterial; }
  void SetMaterial(TIfcMaterial *Value) { FMaterial = Value; }
  TIfcProfileDef *Profile() const { return FProfile; }
  void SetProfile(TIfcProfileDef *Value) { FProfile = Value; }
  Integer Priority() const { return FPriority; }
  void SetPriority(Integer Value) { FPriority = Value; }
  const std::string &Category() const { return FCategory; }
  void SetCategory(const std::string &Value) { FCategory = Value; }
  TIfcMaterialProfileSet *ToMaterialProfileSet() const { return FToMaterialProfileSet; }
  void SetToMaterialProfileSet(TIfcMaterialProfileSet *Value) { FToMaterialProfileSet = Value; }

protected:
  std::string FName;
  std::string FDescription;
  TIfcMaterial *FMaterial = nullptr;
  TIfcProfileDef *FProfile = nullptr;
  Integer FPriority = 0;
  std::string FCategory;
  TIfcMaterialProfileSet *FToMaterialProfileSet = nullptr;
};

class TIfcMaterialProfileWithOffsets : public TIfcMaterialProfile {
  ZELMAR_IFC_CLASS(TIfcMaterialProfileWithOffsets, TIfcMaterialProfile)
public:
};

class TIfcMaterialProfileSet : public TIfcMaterialDefinition {
  ZELMAR_IFC_CLASS(TIfcMaterialProfileSet, TIfcMaterialDefinition)
public:
  const std::string &Name() const { return FName; }
  void SetName(const std::string &Value) override { FName = Value; }
  const std::string &Description() const { return FDescription; }
  void SetDescription(const std::string &Value) { FDescription = Value; }
  TIfcGenericList<TIfcMaterialProfile> *MaterialProfiles() const { return FMaterialProfiles.get(); }
  TIfcCompositeProfileDef *CompositeProfile() const { return FCompositeProfile; }
  void SetCompositeProfile(TIfcCompositeProfileDef *Value) { FCompositeProfile = Value; }

protected:
  std::string FName;
  std::string FDescription;
  std::unique_ptr<TIfcGenericList<TIfcMaterialProfile>> FMaterialProfiles;
  TIfcCompositeProfileDef *FCompositeProfile = nullptr;
};

class TIfcMaterialUsageDefinition : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcMaterialUsageDefinition, TIfcPersistent)
public:
  TIfcRelAssociatesMaterialList *AssociatedTo() const { return FAssociatedTo.get(); }

protected:
  std::unique_ptr<TIfcRelAssociatesMaterialList> FAssociatedTo;
};

class TIfcMaterialProfileSetUsage : public TIfcMaterialUsageDefinition {
  ZELMAR_IFC_CLASS(TIfcMaterialProfileSetUsage, TIfcMaterialUsageDefinition)
public:
  TIfcMaterialProfileSet *ForProfileSet() const { return FForProfileSet; }
  void SetForProfileSet(TIfcMaterialProfileSet *Value) { FForProfileSet = Value; }
  Integer CardinalPoint() const { return FCardinalPoint; }
  void SetCardinalPoint(Integer Value) { FCardinalPoint = Value; }
  Single ReferenceExtent() const { return FReferenceExtent; }
  void SetReferenceExtent(Single Value) { FReferenceExtent = Value; }

protected:
  TIfcMaterialProfileSet *FForProfileSet = nullptr;
  Integer FCardinalPoint = 0;
  Single FReferenceExtent = 0;
};

class TIfcMaterialProfileSetUsageTapering : public TIfcMaterialProfileSetUsage {
  ZELMAR_IFC_CLASS(TIfcMaterialProfileSetUsageTapering, TIfcMaterialProfileSetUsage)
public:
};

class TIfcMeasureWithUnit : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcMeasureWithUnit, TIfcPersistent)
public:
  TIfcValue *ValueComponent() const { return FValueComponent; }
  void SetValueComponent(TIfcValue *Value) { FValueComponent = Value; }
  TIfcUnit *UnitComponent() const { return FUnitComponent; }
  void SetUnitComponent(TIfcUnit *Value) { FUnitComponent = Value; }

protected:
  TIfcValue *FValueComponent = nullptr;
  TIfcUnit *FUnitComponent = nullptr;
};

class TIfcObjectPlacement : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcObjectPlacement, TIfcPersistent)
public:
  TIfcObjectPlacement *PlacementRelTo() const { return FPlacementRelTo; }
  void SetPlacementRelTo(TIfcObjectPlacement *Value) { FPlacementRelTo = Value; }
  TIfcProductList *PlacesObject() const { return FPlacesObject.get(); }
  TIfcObjectPlacementList *ReferencedByPlacements() const { return FReferencedByPlacements.get(); }
  /* Applies the placement to an X3D transform of the conversion. The X3D
     conversion is not built yet: this does nothing for now. */
  virtual void ApplyToTransform(TObject *AMapping, TObject *ATransform);

protected:
  TIfcObjectPlacement *FPlacementRelTo = nullptr;
  std::unique_ptr<TIfcProductList> FPlacesObject;
  std::unique_ptr<TIfcObjectPlacementList> FReferencedByPlacements;
};

class TIfcGridPlacement : public TIfcObjectPlacement {
  ZELMAR_IFC_CLASS(TIfcGridPlacement, TIfcObjectPlacement)
public:
};

class TIfcLinearPlacement : public TIfcObjectPlacement {
  ZELMAR_IFC_CLASS(TIfcLinearPlacement, TIfcObjectPlacement)
public:
};

class TIfcLocalPlacement : public TIfcObjectPlacement {
  ZELMAR_IFC_CLASS(TIfcLocalPlacement, TIfcObjectPlacement)
public:
  bool WantsGlobalId() const override { return true; }
  TIfcPlacement *RelativePlacement() const { return FRelativePlacement; }
  void SetRelativePlacement(TIfcPlacement *Value) { FRelativePlacement = Value; }

protected:
  TIfcPlacement *FRelativePlacement = nullptr;
};

class TIfcOrganization : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcOrganization, TIfcPersistent)
public:
  const std::string &Identification() const { return FIdentification; }
  void SetIdentification(const std::string &Value) { FIdentification = Value; }
  const std::string &Name() const { return FName; }
  void SetName(const std::string &Value) override { FName = Value; }
  const std::string &Description() const { return FDescription; }
  void SetDescription(const std::string &Value) { FDescription = Value; }
  TIfcGenericList<TIfcActorRole> *Roles() const { return FRoles.get(); }
  TIfcAddressList *Addresses() const { return FAddresses.get(); }
  TIfcOrganizationRelationshipList *IsRelatedBy() const { return FIsRelatedBy.get(); }
  TIfcOrganizationRelationshipList *Relates() const { return FRelates.get(); }
  TIfcPersonAndOrganizationList *Engages() const { return FEngages.get(); }

protected:
  std::string FIdentification;
  std::string FName;
  std::string FDescription;
  std::unique_ptr<TIfcGenericList<TIfcActorRole>> FRoles;
  std::unique_ptr<TIfcAddressList> FAddresses;
  std::unique_ptr<TIfcOrganizationRelationshipList> FIsRelatedBy;
  std::unique_ptr<TIfcOrganizationRelationshipList> FRelates;
  std::unique_ptr<TIfcPersonAndOrganizationList> FEngages;
};

class TIfcOwnerHistory : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcOwnerHistory, TIfcPersistent)
public:
  TIfcPersonAndOrganization *OwningUser() const { return FOwningUser; }
  void SetOwningUser(TIfcPersonAndOrganization *Value) { FOwningUser = Value; }
  TIfcApplication *OwningApplication() const { return FOwningApplication; }
  void SetOwningApplication(TIfcApplication *Value) { FOwningApplication = Value; }
  TIfcStateEnum State() const { return FState; }
  void SetState(TIfcStateEnum Value) { FState = Value; }
  TIfcChangeActionEnum ChangeAction() const { return FChangeAction; }
  void SetChangeAction(TIfcChangeActionEnum Value) { FChangeAction = Value; }
  Int64 LastModifiedDate() const { return FLastModifiedDate; }
  void SetLastModifiedDate(Int64 Value) { FLastModifiedDate = Value; }
  TIfcPersonAndOrganization *LastModifyingUser() const { return FLastModifyingUser; }
  void SetLastModifyingUser(TIfcPersonAndOrganization *Value) { FLastModifyingUser = Value; }
  TIfcApplication *LastModifyingApplication() const { return FLastModifyingApplication; }
  void SetLastModifyingApplication(TIfcApplication *Value) { FLastModifyingApplication = Value; }
  Int64 CreationDate() const { return FCreationDate; }
  void SetCreationDate(Int64 Value) { FCreationDate = Value; }

protected:
  TIfcPersonAndOrganization *FOwningUser = nullptr;
  TIfcApplication *FOwningApplication = nullptr;
  TIfcStateEnum FState = TIfcStateEnum::NotDefined;
  TIfcChangeActionEnum FChangeAction = TIfcChangeActionEnum::NotDefined;
  Int64 FLastModifiedDate = 0;
  TIfcPersonAndOrganization *FLastModifyingUser = nullptr;
  TIfcApplication *FLastModifyingApplication = nullptr;
  Int64 FCreationDate = 0;
};

class TIfcPerson : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcPerson, TIfcPersistent)
public:
  const std::string &Identification() const { return FIdentification; }
  void SetIdentification(const std::string &Value) { FIdentification = Value; }
  const std::string &FamilyName() const { return FFamilyName; }
  void SetFamilyName(const std::string &Value) { FFamilyName = Value; }
  const std::string &GivenName() const { return FGivenName; }
  void SetGivenName(const std::string &Value) { FGivenName = Value; }
  TZelmarStringList *MiddleNames() const { return FMiddleNames.get(); }
  TZelmarStringList *PrefixTitles() const { return FPrefixTitles.get(); }
  TZelmarStringList *SuffixTitles() const { return FSuffixTitles.get(); }
  TIfcGenericList<TIfcActorRole> *Roles() const { return FRoles.get(); }
  TIfcAddressList *Addresses() const { return FAddresses.get(); }
  TIfcPersonAndOrganizationList *EngagedIn() const { return FEngagedIn.get(); }

protected:
  std::string FIdentification;
  std::string FFamilyName;
  std::string FGivenName;
  std::unique_ptr<TZelmarStringList> FMiddleNames;
  std::unique_ptr<TZelmarStringList> FPrefixTitles;
  std::unique_ptr<TZelmarStringList> FSuffixTitles;
  std::unique_ptr<TIfcGenericList<TIfcActorRole>> FRoles;
  std::unique_ptr<TIfcAddressList> FAddresses;
  std::unique_ptr<TIfcPersonAndOrganizationList> FEngagedIn;
};

class TIfcPersonAndOrganization : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcPersonAndOrganization, TIfcPersistent)
public:
  TIfcPerson *ThePerson() const { return FThePerson; }
  void SetThePerson(TIfcPerson *Value) { FThePerson = Value; }
  TIfcOrganization *TheOrganization() const { return FTheOrganization; }
  void SetTheOrganization(TIfcOrganization *Value) { FTheOrganization = Value; }
  TIfcGenericList<TIfcActorRole> *Roles() const { return FRoles.get(); }

protected:
  TIfcPerson *FThePerson = nullptr;
  TIfcOrganization *FTheOrganization = nullptr;
  std::unique_ptr<TIfcGenericList<TIfcActorRole>> FRoles;
};

class TIfcPhysicalQuantity : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcPhysicalQuantity, TIfcPersistent)
public:
};

class TIfcPhysicalComplexQuantity : public TIfcPhysicalQuantity {
  ZELMAR_IFC_CLASS(TIfcPhysicalComplexQuantity, TIfcPhysicalQuantity)
public:
};

class TIfcPhysicalSimpleQuantity : public TIfcPhysicalQuantity {
  ZELMAR_IFC_CLASS(TIfcPhysicalSimpleQuantity, TIfcPhysicalQuantity)
public:
};

class TIfcQuantityArea : public TIfcPhysicalSimpleQuantity {
  ZELMAR_IFC_CLASS(TIfcQuantityArea, TIfcPhysicalSimpleQuantity)
public:
};

class TIfcQuantityCount : public TIfcPhysicalSimpleQuantity {
  ZELMAR_IFC_CLASS(TIfcQuantityCount, TIfcPhysicalSimpleQuantity)
public:
};

class TIfcQuantityLength : public TIfcPhysicalSimpleQuantity {
  ZELMAR_IFC_CLASS(TIfcQuantityLength, TIfcPhysicalSimpleQuantity)
public:
};

class TIfcQuantityNumber : public TIfcPhysicalSimpleQuantity {
  ZELMAR_IFC_CLASS(TIfcQuantityNumber, TIfcPhysicalSimpleQuantity)
public:
};

class TIfcQuantityTime : public TIfcPhysicalSimpleQuantity {
  ZELMAR_IFC_CLASS(TIfcQuantityTime, TIfcPhysicalSimpleQuantity)
public:
};

class TIfcQuantityVolume : public TIfcPhysicalSimpleQuantity {
  ZELMAR_IFC_CLASS(TIfcQuantityVolume, TIfcPhysicalSimpleQuantity)
public:
};

class TIfcQuantityWeight : public TIfcPhysicalSimpleQuantity {
  ZELMAR_IFC_CLASS(TIfcQuantityWeight, TIfcPhysicalSimpleQuantity)
public:
};

class TIfcPresentationItem : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcPresentationItem, TIfcPersistent)
public:
};

class TIfcColourRgbList_Spec : public TIfcPresentationItem {
  ZELMAR_IFC_CLASS(TIfcColourRgbList_Spec, TIfcPresentationItem)
public:
};

class TIfcColourSpecification : public TIfcPresentationItem {
  ZELMAR_IFC_CLASS(TIfcColourSpecification, TIfcPresentationItem)
public:
};

class TIfcColourRgb : public TIfcColourSpecification {
  ZELMAR_IFC_CLASS(TIfcColourRgb, TIfcColourSpecification)
public:
};

class TIfcCurveStyleFont : public TIfcPresentationItem {
  ZELMAR_IFC_CLASS(TIfcCurveStyleFont, TIfcPresentationItem)
public:
};

class TIfcCurveStyleFontAndScaling : public TIfcPresentationItem {
  ZELMAR_IFC_CLASS(TIfcCurveStyleFontAndScaling, TIfcPresentationItem)
public:
};

class TIfcCurveStyleFontPattern : public TIfcPresentationItem {
  ZELMAR_IFC_CLASS(TIfcCurveStyleFontPattern, TIfcPresentationItem)
public:
};

class TIfcIndexedColourMap : public TIfcPresentationItem {
  ZELMAR_IFC_CLASS(TIfcIndexedColourMap, TIfcPresentationItem)
public:
};

class TIfcPreDefinedItem : public TIfcPresentationItem {
  ZELMAR_IFC_CLASS(TIfcPreDefinedItem, TIfcPresentationItem)
public:
  const std::string &Name() const { return FName; }
  void SetName(const std::string &Value) override { FName = Value; }

protected:
  std::string FName;
};

class TIfcPreDefinedColour : public TIfcPreDefinedItem {
  ZELMAR_IFC_CLASS(TIfcPreDefinedColour, TIfcPreDefinedItem)
public:
};

class TIfcDraughtingPreDefinedColour : public TIfcPreDefinedColour {
  ZELMAR_IFC_CLASS(TIfcDraughtingPreDefinedColour, TIfcPreDefinedColour)
public:
};

class TIfcPreDefinedCurveFont : public TIfcPreDefinedItem {
  ZELMAR_IFC_CLASS(TIfcPreDefinedCurveFont, TIfcPreDefinedItem)
public:
};

class TIfcDraughtingPreDefinedCurveFont : public TIfcPreDefinedCurveFont {
  ZELMAR_IFC_CLASS(TIfcDraughtingPreDefinedCurveFont, TIfcPreDefinedCurveFont)
public:
};

class TIfcPreDefinedTextFont : public TIfcPreDefinedItem {
  ZELMAR_IFC_CLASS(TIfcPreDefinedTextFont, TIfcPreDefinedItem)
public:
};

class TIfcTextStyleFontModel : public TIfcPreDefinedTextFont {
  ZELMAR_IFC_CLASS(TIfcTextStyleFontModel, TIfcPreDefinedTextFont)
public:
  TZelmarStringList *FontFamily() const { return FFontFamily.get(); }
  const std::string &FontStyle() const { return FFontStyle; }
  void SetFontStyle(const std::string &Value) { FFontStyle = Value; }
  const std::string &FontVariant() const { return FFontVariant; }
  void SetFontVariant(const std::string &Value) { FFontVariant = Value; }
  const std::string &FontWeight() const { return FFontWeight; }
  void SetFontWeight(const std::string &Value) { FFontWeight = Value; }
  TIfcMeasureValue *FontSize() const { return FFontSize; }
  void SetFontSize(TIfcMeasureValue *Value) { FFontSize = Value; }

protected:
  std::unique_ptr<TZelmarStringList> FFontFamily;
  std::string FFontStyle;
  std::string FFontVariant;
  std::string FFontWeight;
  TIfcMeasureValue *FFontSize = nullptr;
};

class TIfcSurfaceStyleLighting : public TIfcPresentationItem {
  ZELMAR_IFC_CLASS(TIfcSurfaceStyleLighting, TIfcPresentationItem)
public:
};

class TIfcSurfaceStyleRefraction : public TIfcPresentationItem {
  ZELMAR_IFC_CLASS(TIfcSurfaceStyleRefraction, TIfcPresentationItem)
public:
};

class TIfcSurfaceStyleShading : public TIfcPresentationItem {
  ZELMAR_IFC_CLASS(TIfcSurfaceStyleShading, TIfcPresentationItem)
public:
};

class TIfcSurfaceStyleRendering : public TIfcSurfaceStyleShading {
  ZELMAR_IFC_CLASS(TIfcSurfaceStyleRendering, TIfcSurfaceStyleShading)
public:
};

class TIfcSurfaceStyleWithTextures : public TIfcPresentationItem {
  ZELMAR_IFC_CLASS(TIfcSurfaceStyleWithTextures, TIfcPresentationItem)
public:
  TIfcSurfaceTextureList *Textures() const { return FTextures.get(); }

protected:
  std::unique_ptr<TIfcSurfaceTextureList> FTextures;
};

class TIfcSurfaceTexture : public TIfcPresentationItem {
  ZELMAR_IFC_CLASS(TIfcSurfaceTexture, TIfcPresentationItem)
public:
  bool RepeatS() const { return FRepeatS; }
  void SetRepeatS(bool Value) { FRepeatS = Value; }
  bool RepeatT() const { return FRepeatT; }
  void SetRepeatT(bool Value) { FRepeatT = Value; }
  const std::string &Mode() const { return FMode; }
  void SetMode(const std::string &Value) { FMode = Value; }
  TIfcCartesianTransformationOperator2D *TextureTransform() const { return FTextureTransform; }
  void SetTextureTransform(TIfcCartesianTransformationOperator2D *Value) { FTextureTransform = Value; }
  TZelmarStringList *Parameter() const { return FParameter.get(); }
  /* Replaces the items with those of Value (nullptr: clears). */
  void SetParameter(TZelmarStringList *Value);
  TIfcTextureCoordinateList *IsMappedBy() const { return FIsMappedBy.get(); }
  /* Replaces the items with those of Value (nullptr: clears). */
  void SetIsMappedBy(TIfcTextureCoordinateList *Value);
  TIfcGenericList<TIfcSurfaceStyleWithTextures> *UsedInStyles() const { return FUsedInStyles.get(); }

protected:
  bool FRepeatS = false;
  bool FRepeatT = false;
  std::string FMode;
  TIfcCartesianTransformationOperator2D *FTextureTransform = nullptr;
  std::unique_ptr<TZelmarStringList> FParameter;
  std::unique_ptr<TIfcTextureCoordinateList> FIsMappedBy;
  std::unique_ptr<TIfcGenericList<TIfcSurfaceStyleWithTextures>> FUsedInStyles;
};

class TIfcBlobTexture : public TIfcSurfaceTexture {
  ZELMAR_IFC_CLASS(TIfcBlobTexture, TIfcSurfaceTexture)
public:
};

class TIfcImageTexture : public TIfcSurfaceTexture {
  ZELMAR_IFC_CLASS(TIfcImageTexture, TIfcSurfaceTexture)
public:
  const std::string &URLReference() const { return FURLReference; }
  void SetURLReference(const std::string &Value) { FURLReference = Value; }

protected:
  std::string FURLReference;
};

class TIfcPixelTexture : public TIfcSurfaceTexture {
  ZELMAR_IFC_CLASS(TIfcPixelTexture, TIfcSurfaceTexture)
public:
};

class TIfcTextStyleForDefinedFont : public TIfcPresentationItem {
  ZELMAR_IFC_CLASS(TIfcTextStyleForDefinedFont, TIfcPresentationItem)
public:
};

class TIfcTextStyleTextModel : public TIfcPresentationItem {
  ZELMAR_IFC_CLASS(TIfcTextStyleTextModel, TIfcPresentationItem)
public:
};

class TIfcTextureCoordinate : public TIfcPresentationItem {
  ZELMAR_IFC_CLASS(TIfcTextureCoordinate, TIfcPresentationItem)
public:
  TIfcSurfaceTextureList *Maps() const { return FMaps.get(); }

protected:
  std::unique_ptr<TIfcSurfaceTextureList> FMaps;
};

class TIfcIndexedTextureMap : public TIfcTextureCoordinate {
  ZELMAR_IFC_CLASS(TIfcIndexedTextureMap, TIfcTextureCoordinate)
public:
  TIfcTessellatedFaceSet *MappedTo() const { return FMappedTo; }
  void SetMappedTo(TIfcTessellatedFaceSet *Value) { FMappedTo = Value; }
  TIfcTextureVertexList_Spec *TexCoords() const { return FTexCoords; }
  void SetTexCoords(TIfcTextureVertexList_Spec *Value) { FTexCoords = Value; }

protected:
  TIfcTessellatedFaceSet *FMappedTo = nullptr;
  TIfcTextureVertexList_Spec *FTexCoords = nullptr;
};

class TIfcIndexedPolygonalTextureMap : public TIfcIndexedTextureMap {
  ZELMAR_IFC_CLASS(TIfcIndexedPolygonalTextureMap, TIfcIndexedTextureMap)
public:
  TIfcTextureCoordinateIndicesList *TexCoordIndices() const { return FTexCoordIndices.get(); }

protected:
  std::unique_ptr<TIfcTextureCoordinateIndicesList> FTexCoordIndices;
};

class TIfcIndexedTriangleTextureMap : public TIfcIndexedTextureMap {
  ZELMAR_IFC_CLASS(TIfcIndexedTriangleTextureMap, TIfcIndexedTextureMap)
public:
};

class TIfcTextureCoordinateGenerator : public TIfcTextureCoordinate {
  ZELMAR_IFC_CLASS(TIfcTextureCoordinateGenerator, TIfcTextureCoordinate)
public:
};

class TIfcTextureMap : public TIfcTextureCoordinate {
  ZELMAR_IFC_CLASS(TIfcTextureMap, TIfcTextureCoordinate)
public:
};

class TIfcTextureVertex : public TIfcPresentationItem {
  ZELMAR_IFC_CLASS(TIfcTextureVertex, TIfcPresentationItem)
public:
};

class TIfcTextureVertexList_Spec : public TIfcPresentationItem {
  ZELMAR_IFC_CLASS(TIfcTextureVertexList_Spec, TIfcPresentationItem)
public:
  TVector2List *TexCoordsList() const { return FTexCoordsList.get(); }

protected:
  std::unique_ptr<TVector2List> FTexCoordsList;
};

class TIfcPresentationLayerAssignment : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcPresentationLayerAssignment, TIfcPersistent)
public:
  const std::string &Name() const { return FName; }
  void SetName(const std::string &Value) override { FName = Value; }
  const std::string &Description() const { return FDescription; }
  void SetDescription(const std::string &Value) { FDescription = Value; }
  TIfcGenericList<TIfcPersistent> *AssignedItems() const { return FAssignedItems.get(); }
  const std::string &Identifier() const { return FIdentifier; }
  void SetIdentifier(const std::string &Value) { FIdentifier = Value; }

protected:
  std::string FName;
  std::string FDescription;
  std::unique_ptr<TIfcGenericList<TIfcPersistent>> FAssignedItems;
  std::string FIdentifier;
};

class TIfcPresentationLayerWithStyle : public TIfcPresentationLayerAssignment {
  ZELMAR_IFC_CLASS(TIfcPresentationLayerWithStyle, TIfcPresentationLayerAssignment)
public:
};

class TIfcPresentationStyle : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcPresentationStyle, TIfcPersistent)
public:
  const std::string &Name() const { return FName; }
  void SetName(const std::string &Value) override { FName = Value; }

protected:
  std::string FName;
};

class TIfcCurveStyle : public TIfcPresentationStyle {
  ZELMAR_IFC_CLASS(TIfcCurveStyle, TIfcPresentationStyle)
public:
};

class TIfcFillAreaStyle : public TIfcPresentationStyle {
  ZELMAR_IFC_CLASS(TIfcFillAreaStyle, TIfcPresentationStyle)
public:
};

class TIfcSurfaceStyle : public TIfcPresentationStyle {
  ZELMAR_IFC_CLASS(TIfcSurfaceStyle, TIfcPresentationStyle)
public:
};

class TIfcTextStyle : public TIfcPresentationStyle {
  ZELMAR_IFC_CLASS(TIfcTextStyle, TIfcPresentationStyle)
public:
  TIfcPersistent *TextFontStyle() const { return FTextFontStyle; }
  void SetTextFontStyle(TIfcPersistent *Value) { FTextFontStyle = Value; }
  bool ModelOrDraughting() const { return FModelOrDraughting; }
  void SetModelOrDraughting(bool Value) { FModelOrDraughting = Value; }

protected:
  TIfcPersistent *FTextFontStyle = nullptr;
  bool FModelOrDraughting = false;
};

class TIfcProductRepresentation : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcProductRepresentation, TIfcPersistent)
public:
  bool WantsGlobalId() const override { return true; }
  const std::string &Name() const { return FName; }
  void SetName(const std::string &Value) override { FName = Value; }
  const std::string &Description() const { return FDescription; }
  void SetDescription(const std::string &Value) { FDescription = Value; }
  TIfcRepresentationList *Representations() const { return FRepresentations.get(); }

protected:
  std::string FName;
  std::string FDescription;
  std::unique_ptr<TIfcRepresentationList> FRepresentations;
};

class TIfcMaterialDefinitionRepresentation : public TIfcProductRepresentation {
  ZELMAR_IFC_CLASS(TIfcMaterialDefinitionRepresentation, TIfcProductRepresentation)
public:
  TIfcMaterial *RepresentedMaterial() const { return FRepresentedMaterial; }
  void SetRepresentedMaterial(TIfcMaterial *Value) { FRepresentedMaterial = Value; }

protected:
  TIfcMaterial *FRepresentedMaterial = nullptr;
};

class TIfcProductDefinitionShape : public TIfcProductRepresentation {
  ZELMAR_IFC_CLASS(TIfcProductDefinitionShape, TIfcProductRepresentation)
public:
  TIfcProductList *ShapeOfProduct() const { return FShapeOfProduct.get(); }
  TIfcShapeAspectList *HasShapeAspects() const { return FHasShapeAspects.get(); }

protected:
  std::unique_ptr<TIfcProductList> FShapeOfProduct;
  std::unique_ptr<TIfcShapeAspectList> FHasShapeAspects;
};

class TIfcProfileDef : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcProfileDef, TIfcPersistent)
public:
  TIfcProfileTypeEnum ProfileType() const { return FProfileType; }
  void SetProfileType(TIfcProfileTypeEnum Value) { FProfileType = Value; }
  const std::string &ProfileName() const { return FProfileName; }
  void SetProfileName(const std::string &Value) { FProfileName = Value; }
  TIfcExternalReferenceRelationshipList *HasExternalReference() const { return FHasExternalReference.get(); }
  TIfcProfilePropertiesList *HasProperties() const { return FHasProperties.get(); }

protected:
  TIfcProfileTypeEnum FProfileType = TIfcProfileTypeEnum::Area;
  std::string FProfileName;
  std::unique_ptr<TIfcExternalReferenceRelationshipList> FHasExternalReference;
  std::unique_ptr<TIfcProfilePropertiesList> FHasProperties;
};

class TIfcArbitraryClosedProfileDef : public TIfcProfileDef {
  ZELMAR_IFC_CLASS(TIfcArbitraryClosedProfileDef, TIfcProfileDef)
public:
  TIfcCurve *OuterCurve() const { return FOuterCurve; }
  void SetOuterCurve(TIfcCurve *Value) { FOuterCurve = Value; }

protected:
  TIfcCurve *FOuterCurve = nullptr;
};

class TIfcArbitraryProfileDefWithVoids : public TIfcArbitraryClosedProfileDef {
  ZELMAR_IFC_CLASS(TIfcArbitraryProfileDefWithVoids, TIfcArbitraryClosedProfileDef)
public:
  TIfcGenericList<TIfcCurve> *InnerCurves() const { return FInnerCurves.get(); }

protected:
  std::unique_ptr<TIfcGenericList<TIfcCurve>> FInnerCurves;
};

class TIfcArbitraryOpenProfileDef : public TIfcProfileDef {
  ZELMAR_IFC_CLASS(TIfcArbitraryOpenProfileDef, TIfcProfileDef)
public:
};

class TIfcCenterLineProfileDef : public TIfcArbitraryOpenProfileDef {
  ZELMAR_IFC_CLASS(TIfcCenterLineProfileDef, TIfcArbitraryOpenProfileDef)
public:
};

class TIfcCompositeProfileDef : public TIfcProfileDef {
  ZELMAR_IFC_CLASS(TIfcCompositeProfileDef, TIfcProfileDef)
public:
  TIfcGenericList<TIfcProfileDef> *Profiles() const { return FProfiles.get(); }
  const std::string &Label() const { return FLabel; }
  void SetLabel(const std::string &Value) { FLabel = Value; }

protected:
  std::unique_ptr<TIfcGenericList<TIfcProfileDef>> FProfiles;
  std::string FLabel;
};

class TIfcDerivedProfileDef : public TIfcProfileDef {
  ZELMAR_IFC_CLASS(TIfcDerivedProfileDef, TIfcProfileDef)
public:
};

class TIfcMirroredProfileDef : public TIfcDerivedProfileDef {
  ZELMAR_IFC_CLASS(TIfcMirroredProfileDef, TIfcDerivedProfileDef)
public:
};

class TIfcOpenCrossProfileDef : public TIfcProfileDef {
  ZELMAR_IFC_CLASS(TIfcOpenCrossProfileDef, TIfcProfileDef)
public:
};

class TIfcParameterizedProfileDef : public TIfcProfileDef {
  ZELMAR_IFC_CLASS(TIfcParameterizedProfileDef, TIfcProfileDef)
public:
  TIfcAxis2Placement2D *Position() const { return FPosition; }
  void SetPosition(TIfcAxis2Placement2D *Value) { FPosition = Value; }

protected:
  TIfcAxis2Placement2D *FPosition = nullptr;
};

class TIfcAsymmetricIShapeProfileDef : public TIfcParameterizedProfileDef {
  ZELMAR_IFC_CLASS(TIfcAsymmetricIShapeProfileDef, TIfcParameterizedProfileDef)
public:
};

class TIfcCShapeProfileDef : public TIfcParameterizedProfileDef {
  ZELMAR_IFC_CLASS(TIfcCShapeProfileDef, TIfcParameterizedProfileDef)
public:
};

class TIfcCircleProfileDef : public TIfcParameterizedProfileDef {
  ZELMAR_IFC_CLASS(TIfcCircleProfileDef, TIfcParameterizedProfileDef)
public:
};

class TIfcCircleHollowProfileDef : public TIfcCircleProfileDef {
  ZELMAR_IFC_CLASS(TIfcCircleHollowProfileDef, TIfcCircleProfileDef)
public:
};

class TIfcEllipseProfileDef : public TIfcParameterizedProfileDef {
  ZELMAR_IFC_CLASS(TIfcEllipseProfileDef, TIfcParameterizedProfileDef)
public:
};

class TIfcIShapeProfileDef : public TIfcParameterizedProfileDef {
  ZELMAR_IFC_CLASS(TIfcIShapeProfileDef, TIfcParameterizedProfileDef)
public:
};

class TIfcLShapeProfileDef : public TIfcParameterizedProfileDef {
  ZELMAR_IFC_CLASS(TIfcLShapeProfileDef, TIfcParameterizedProfileDef)
public:
};

class TIfcRectangleProfileDef : public TIfcParameterizedProfileDef {
  ZELMAR_IFC_CLASS(TIfcRectangleProfileDef, TIfcParameterizedProfileDef)
public:
  Single XDim() const { return FXDim; }
  void SetXDim(Single Value) { FXDim = Value; }
  Single YDim() const { return FYDim; }
  void SetYDim(Single Value) { FYDim = Value; }

protected:
  Single FXDim = 0;
  Single FYDim = 0;
};

class TIfcRectangleHollowProfileDef : public TIfcRectangleProfileDef {
  ZELMAR_IFC_CLASS(TIfcRectangleHollowProfileDef, TIfcRectangleProfileDef)
public:
};

class TIfcRoundedRectangleProfileDef : public TIfcRectangleProfileDef {
  ZELMAR_IFC_CLASS(TIfcRoundedRectangleProfileDef, TIfcRectangleProfileDef)
public:
};

class TIfcTShapeProfileDef : public TIfcParameterizedProfileDef {
  ZELMAR_IFC_CLASS(TIfcTShapeProfileDef, TIfcParameterizedProfileDef)
public:
};

class TIfcTrapeziumProfileDef : public TIfcParameterizedProfileDef {
  ZELMAR_IFC_CLASS(TIfcTrapeziumProfileDef, TIfcParameterizedProfileDef)
public:
};

class TIfcUShapeProfileDef : public TIfcParameterizedProfileDef {
  ZELMAR_IFC_CLASS(TIfcUShapeProfileDef, TIfcParameterizedProfileDef)
public:
};

class TIfcZShapeProfileDef : public TIfcParameterizedProfileDef {
  ZELMAR_IFC_CLASS(TIfcZShapeProfileDef, TIfcParameterizedProfileDef)
public:
};

class TIfcProperty : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcProperty, TIfcPersistent)
public:
  const std::string &Name() const { return FName; }
  void SetName(const std::string &Value) override { FName = Value; }
  const std::string &Description() const { return FDescription; }
  void SetDescription(const std::string &Value) { FDescription = Value; }
  TIfcGenericList<TIfcPropertySet> *PartOfPset() const { return FPartOfPset.get(); }
  /* Replaces the items with those of Value (nullptr: clears). */
  void SetPartOfPset(TIfcGenericList<TIfcPropertySet> *Value);
  TIfcGenericList<TIfcPropertyDependencyRelationship> *PropertyForDependance() const
  {
    return FPropertyForDependance.get();
  }
  TIfcGenericList<TIfcPropertyDependencyRelationship> *PropertyDependsOn() const
  {
    return FPropertyDependsOn.get();
  }
  TIfcComplexPropertyList *PartOfComplex() const { return FPartOfComplex.get(); }

protected:
  std::string FName;
  std::string FDescription;
  std::unique_ptr<TIfcGenericList<TIfcPropertySet>> FPartOfPset;
  std::unique_ptr<TIfcGenericList<TIfcPropertyDependencyRelationship>> FPropertyForDependance;
  std::unique_ptr<TIfcGenericList<TIfcPropertyDependencyRelationship>> FPropertyDependsOn;
  std::unique_ptr<TIfcComplexPropertyList> FPartOfComplex;
};

class TIfcComplexProperty : public TIfcProperty {
  ZELMAR_IFC_CLASS(TIfcComplexProperty, TIfcProperty)
public:
  const std::string &UsageName() const { return FUsageName; }
  void SetUsageName(const std::string &Value) { FUsageName = Value; }
  TIfcPropertyList *HasProperties() const { return FHasProperties.get(); }

protected:
  std::string FUsageName;
  std::unique_ptr<TIfcPropertyList> FHasProperties;
};

class TIfcSimpleProperty : public TIfcProperty {
  ZELMAR_IFC_CLASS(TIfcSimpleProperty, TIfcProperty)
public:
};

class TIfcPropertyBoundedValue : public TIfcSimpleProperty {
  ZELMAR_IFC_CLASS(TIfcPropertyBoundedValue, TIfcSimpleProperty)
public:
};

class TIfcPropertyEnumeratedValue : public TIfcSimpleProperty {
  ZELMAR_IFC_CLASS(TIfcPropertyEnumeratedValue, TIfcSimpleProperty)
public:
};

class TIfcPropertyListValue : public TIfcSimpleProperty {
  ZELMAR_IFC_CLASS(TIfcPropertyListValue, TIfcSimpleProperty)
public:
};

class TIfcPropertyReferenceValue : public TIfcSimpleProperty {
  ZELMAR_IFC_CLASS(TIfcPropertyReferenceValue, TIfcSimpleProperty)
public:
};

class TIfcPropertySingleValue : public TIfcSimpleProperty {
  ZELMAR_IFC_CLASS(TIfcPropertySingleValue, TIfcSimpleProperty)
public:
  const std::string &NominalValue() const { return FNominalValue; }
  void SetNominalValue(const std::string &Value) { FNominalValue = Value; }
  TIfcUnit *Unit() const { return FUnit; }
  void SetUnit(TIfcUnit *Value) { FUnit = Value; }

protected:
  std::string FNominalValue;
  TIfcUnit *FUnit = nullptr;
};

class TIfcPropertyTableValue : public TIfcSimpleProperty {
  ZELMAR_IFC_CLASS(TIfcPropertyTableValue, TIfcSimpleProperty)
public:
};

class TIfcPropertyAbstraction : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcPropertyAbstraction, TIfcPersistent)
public:
  TIfcExternalReferenceRelationshipList *HasExternalReferences() const
  {
    return FHasExternalReferences.get();
  }

protected:
  std::unique_ptr<TIfcExternalReferenceRelationshipList> FHasExternalReferences;
};

class TIfcExtendedProperties : public TIfcPropertyAbstraction {
  ZELMAR_IFC_CLASS(TIfcExtendedProperties, TIfcPropertyAbstraction)
public:
  const std::string &Name() const { return FName; }
  void SetName(const std::string &Value) override { FName = Value; }
  const std::string &Description() const { return FDescription; }
  void SetDescription(const std::string &Value) { FDescription = Value; }
  TIfcPropertyList *Properties() const { return FProperties.get(); }

protected:
  std::string FName;
  std::string FDescription;
  std::unique_ptr<TIfcPropertyList> FProperties;
};

class TIfcMaterialProperties : public TIfcExtendedProperties {
  ZELMAR_IFC_CLASS(TIfcMaterialProperties, TIfcExtendedProperties)
public:
  TIfcMaterialDefinition *Material() const { return FMaterial; }
  void SetMaterial(TIfcMaterialDefinition *Value) { FMaterial = Value; }

protected:
  TIfcMaterialDefinition *FMaterial = nullptr;
};

class TIfcProfileProperties : public TIfcExtendedProperties {
  ZELMAR_IFC_CLASS(TIfcProfileProperties, TIfcExtendedProperties)
public:
  TIfcProfileDef *ProfileDefinition() const { return FProfileDefinition; }
  void SetProfileDefinition(TIfcProfileDef *Value) { FProfileDefinition = Value; }

protected:
  TIfcProfileDef *FProfileDefinition = nullptr;
};

class TIfcPreDefinedProperties : public TIfcPropertyAbstraction {
  ZELMAR_IFC_CLASS(TIfcPreDefinedProperties, TIfcPropertyAbstraction)
public:
};

class TIfcReinforcementBarProperties : public TIfcPreDefinedProperties {
  ZELMAR_IFC_CLASS(TIfcReinforcementBarProperties, TIfcPreDefinedProperties)
public:
};

class TIfcSectionProperties : public TIfcPreDefinedProperties {
  ZELMAR_IFC_CLASS(TIfcSectionProperties, TIfcPreDefinedProperties)
public:
};

class TIfcSectionReinforcementProperties : public TIfcPreDefinedProperties {
  ZELMAR_IFC_CLASS(TIfcSectionReinforcementProperties, TIfcPreDefinedProperties)
public:
};

class TIfcPropertyEnumeration : public TIfcPropertyAbstraction {
  ZELMAR_IFC_CLASS(TIfcPropertyEnumeration, TIfcPropertyAbstraction)
public:
};

class TIfcRecurrencePattern : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcRecurrencePattern, TIfcPersistent)
public:
};

class TIfcReference : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcReference, TIfcPersistent)
public:
};

class TIfcRepresentation : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcRepresentation, TIfcPersistent)
public:
  TIfcRepresentationContext *ContextOfItems() const { return FContextOfItems; }
  void SetContextOfItems(TIfcRepresentationContext *Value) { FContextOfItems = Value; }
  const std::string &RepresentationIdentifier() const { return FRepresentationIdentifier; }
  void SetRepresentationIdentifier(const std::string &Value) { FRepresentationIdentifier = Value; }
  const std::string &RepresentationType() const { return FRepresentationType; }
  void SetRepresentationType(const std::string &Value) { FRepresentationType = Value; }
  TIfcRepresentationItemList *Items() const { return FItems.get(); }
  TIfcGenericList<TIfcRepresentationMap> *RepresentationMap() const { return FRepresentationMap.get(); }
  TIfcPresentationLayerAssignmentList *LayerAssignments() const { return FLayerAssignments.get(); }
  TIfcProductRepresentationList *OfProductRepresentation() const { return FOfProductRepresentation.get(); }

protected:
  TIfcRepresentationContext *FContextOfItems = nullptr;
  std::string FRepresentationIdentifier;
  std::string FRepresentationType;
  std::unique_ptr<TIfcRepresentationItemList> FItems;
  std::unique_ptr<TIfcGenericList<TIfcRepresentationMap>> FRepresentationMap;
  std::unique_ptr<TIfcPresentationLayerAssignmentList> FLayerAssignments;
  std::unique_ptr<TIfcProductRepresentationList> FOfProductRepresentation;
};

class TIfcShapeModel : public TIfcRepresentation {
  ZELMAR_IFC_CLASS(TIfcShapeModel, TIfcRepresentation)
public:
};

class TIfcShapeRepresentation : public TIfcShapeModel {
  ZELMAR_IFC_CLASS(TIfcShapeRepresentation, TIfcShapeModel)
public:
  bool WantsGlobalId() const override { return true; }
};

class TIfcTopologyRepresentation : public TIfcShapeModel {
  ZELMAR_IFC_CLASS(TIfcTopologyRepresentation, TIfcShapeModel)
public:
};

class TIfcStyleModel : public TIfcRepresentation {
  ZELMAR_IFC_CLASS(TIfcStyleModel, TIfcRepresentation)
public:
};

class TIfcStyledRepresentation : public TIfcStyleModel {
  ZELMAR_IFC_CLASS(TIfcStyledRepresentation, TIfcStyleModel)
public:
};

class TIfcRepresentationContext : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcRepresentationContext, TIfcPersistent)
public:
  const std::string &ContextIdentifier() const { return FContextIdentifier; }
  void SetContextIdentifier(const std::string &Value) { FContextIdentifier = Value; }
  const std::string &ContextType() const { return FContextType; }
  void SetContextType(const std::string &Value) { FContextType = Value; }
  TIfcRepresentationList *RepresentationsInContext() const { return FRepresentationsInContext.get(); }

protected:
  std::string FContextIdentifier;
  std::string FContextType;
  std::unique_ptr<TIfcRepresentationList> FRepresentationsInContext;
};

class TIfcGeometricRepresentationContext : public TIfcRepresentationContext {
  ZELMAR_IFC_CLASS(TIfcGeometricRepresentationContext, TIfcRepresentationContext)
public:
  bool WantsGlobalId() const override { return true; }
  TIfcDimensionCount CoordinateSpaceDimension() const { return FCoordinateSpaceDimension; }
  void SetCoordinateSpaceDimension(TIfcDimensionCount Value) { FCoordinateSpaceDimension = Value; }
  Single Precision() const { return FPrecision; }
  void SetPrecision(Single Value) { FPrecision = Value; }
  TIfcPlacement *WorldCoordinateSystem() const { return FWorldCoordinateSystem; }
  void SetWorldCoordinateSystem(TIfcPlacement *Value) { FWorldCoordinateSystem = Value; }
  TIfcDirection *TrueNorth() const { return FTrueNorth; }
  void SetTrueNorth(TIfcDirection *Value) { FTrueNorth = Value; }
  TIfcGeometricRepresentationSubContextList *HasSubContexts() const { return FHasSubContexts.get(); }
  TIfcCoordinateOperation *HasCoordinateOperation() const { return FHasCoordinateOperation; }
  void SetHasCoordinateOperation(TIfcCoordinateOperation *Value) { FHasCoordinateOperation = Value; }

protected:
  TIfcDimensionCount FCoordinateSpaceDimension = 0;
  Single FPrecision = 0;
  TIfcPlacement *FWorldCoordinateSystem = nullptr;
  TIfcDirection *FTrueNorth = nullptr;
  std::unique_ptr<TIfcGeometricRepresentationSubContextList> FHasSubContexts;
  TIfcCoordinateOperation *FHasCoordinateOperation = nullptr;
};

class TIfcGeometricRepresentationSubContext : public TIfcGeometricRepresentationContext {
  ZELMAR_IFC_CLASS(TIfcGeometricRepresentationSubContext, TIfcGeometricRepresentationContext)
public:
  TIfcGeometricRepresentationContext *ParentContext() const { return FParentContext; }
  void SetParentContext(TIfcGeometricRepresentationContext *Value) { FParentContext = Value; }
  Single TargetScale() const { return FTargetScale; }
  void SetTargetScale(Single Value) { FTargetScale = Value; }
  TIfcGeometricProjectionEnum TargetView() const { return FTargetView; }
  void SetTargetView(TIfcGeometricProjectionEnum Value) { FTargetView = Value; }
  const std::string &UserDefinedTargetView() const { return FUserDefinedTargetView; }
  void SetUserDefinedTargetView(const std::string &Value) { FUserDefinedTargetView = Value; }

protected:
  TIfcGeometricRepresentationContext *FParentContext = nullptr;
  Single FTargetScale = 0;
  TIfcGeometricProjectionEnum FTargetView = TIfcGeometricProjectionEnum::NotDefined;
  std::string FUserDefinedTargetView;
};

class TIfcGeometricRepresentationSubContext_Temp : public TIfcGeometricRepresentationContext {
  ZELMAR_IFC_CLASS(TIfcGeometricRepresentationSubContext_Temp, TIfcGeometricRepresentationContext)
public:
};

class TIfcRepresentationItem : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcRepresentationItem, TIfcPersistent)
public:
  TIfcPresentationLayerAssignment *LayerAssignment() const { return FLayerAssignment; }
  void SetLayerAssignment(TIfcPresentationLayerAssignment *Value) { FLayerAssignment = Value; }
  TIfcStyledItem *StyledByItem() const { return FStyledByItem; }
  void SetStyledByItem(TIfcStyledItem *Value) { FStyledByItem = Value; }
  /* Styles the item with a text font of AFamily and ASize. */
  void SetFont(const std::string &AFamily, Single ASize);
  /* The font size set by SetFont (or read from a file); false when there is none. */
  bool GetFontSize(Single &ASize) const;

protected:
  TIfcPresentationLayerAssignment *FLayerAssignment = nullptr;
  TIfcStyledItem *FStyledByItem = nullptr;
};

class TIfcCartesianTransformationOperator : public TIfcRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcCartesianTransformationOperator, TIfcRepresentationItem)
public:
  TIfcDirection *Axis1() const { return FAxis1; }
  void SetAxis1(TIfcDirection *Value) { FAxis1 = Value; }
  TIfcDirection *Axis2() const { return FAxis2; }
  void SetAxis2(TIfcDirection *Value) { FAxis2 = Value; }
  TIfcCartesianPoint *LocalOrigin() const { return FLocalOrigin; }
  void SetLocalOrigin(TIfcCartesianPoint *Value) { FLocalOrigin = Value; }
  Single Scale() const { return FScale; }
  void SetScale(Single Value) { FScale = Value; }
  /* Scale, or 1 when it is exactly 0. */
  Single Scl() const;
  virtual Single Scl2() const;
  virtual Single Scl3() const;
  /* Axis1 (1, 0, 0 when absent), not normalised. */
  TVector3 Axis1Direction() const;
  /* Axis2 (0, 1, 0 when absent), not normalised. */
  TVector3 Axis2Direction() const;
  /* (0, 0, 1) here; the 3D operator's Axis3. */
  virtual TVector3 Axis3Direction() const;
  virtual void GetTransform(TVector3 &Translation, TVector4 &Rotation, TVector3 &AScale) const;

protected:
  TIfcDirection *FAxis1 = nullptr;
  TIfcDirection *FAxis2 = nullptr;
  TIfcCartesianPoint *FLocalOrigin = nullptr;
  Single FScale = 0;
};

class TIfcCartesianTransformationOperator2D : public TIfcCartesianTransformationOperator {
  ZELMAR_IFC_CLASS(TIfcCartesianTransformationOperator2D, TIfcCartesianTransformationOperator)
public:
};

class TIfcCartesianTransformationOperator2DnonUniform : public TIfcCartesianTransformationOperator2D {
  ZELMAR_IFC_CLASS(TIfcCartesianTransformationOperator2DnonUniform, TIfcCartesianTransformationOperator2D)
public:
};

class TIfcCartesianTransformationOperator3D : public TIfcCartesianTransformationOperator {
  ZELMAR_IFC_CLASS(TIfcCartesianTransformationOperator3D, TIfcCartesianTransformationOperator)
public:
  TIfcDirection *Axis3() const { return FAxis3; }
  void SetAxis3(TIfcDirection *Value) { FAxis3 = Value; }
  TVector3 Axis3Direction() const override;

protected:
  TIfcDirection *FAxis3 = nullptr;
};

class TIfcCartesianTransformationOperator3DnonUniform : public TIfcCartesianTransformationOperator3D {
  ZELMAR_IFC_CLASS(TIfcCartesianTransformationOperator3DnonUniform, TIfcCartesianTransformationOperator3D)
public:
  Single Scale2() const { return FScale2; }
  void SetScale2(Single Value) { FScale2 = Value; }
  Single Scale3() const { return FScale3; }
  void SetScale3(Single Value) { FScale3 = Value; }
  Single Scl2() const override;
  Single Scl3() const override;

protected:
  Single FScale2 = 0;
  Single FScale3 = 0;
};

class TIfcGeometricRepresentationItem : public TIfcRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcGeometricRepresentationItem, TIfcRepresentationItem)
public:
};

class TIfcAnnotationFillArea : public TIfcGeometricRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcAnnotationFillArea, TIfcGeometricRepresentationItem)
public:
};

class TIfcBooleanResult : public TIfcGeometricRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcBooleanResult, TIfcGeometricRepresentationItem)
public:
  TIfcBooleanOperator Operator() const { return FOperator; }
  void SetOperator(TIfcBooleanOperator Value) { FOperator = Value; }
  TIfcGeometricRepresentationItem *FirstOperand() const { return FFirstOperand; }
  void SetFirstOperand(TIfcGeometricRepresentationItem *Value) { FFirstOperand = Value; }
  TIfcGeometricRepresentationItem *SecondOperand() const { return FSecondOperand; }
  void SetSecondOperand(TIfcGeometricRepresentationItem *Value) { FSecondOperand = Value; }

protected:
  TIfcBooleanOperator FOperator = TIfcBooleanOperator::Difference;
  TIfcGeometricRepresentationItem *FFirstOperand = nullptr;
  TIfcGeometricRepresentationItem *FSecondOperand = nullptr;
};

class TIfcBooleanClippingResult : public TIfcBooleanResult {
  ZELMAR_IFC_CLASS(TIfcBooleanClippingResult, TIfcBooleanResult)
public:
};

class TIfcBoundingBox : public TIfcGeometricRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcBoundingBox, TIfcGeometricRepresentationItem)
public:
  TIfcCartesianPoint *Corner() const { return FCorner; }
  void SetCorner(TIfcCartesianPoint *Value) { FCorner = Value; }
  Single XDim() const { return FXDim; }
  void SetXDim(Single Value) { FXDim = Value; }
  Single YDim() const { return FYDim; }
  void SetYDim(Single Value) { FYDim = Value; }
  Single ZDim() const { return FZDim; }
  void SetZDim(Single Value) { FZDim = Value; }

protected:
  TIfcCartesianPoint *FCorner = nullptr;
  Single FXDim = 0;
  Single FYDim = 0;
  Single FZDim = 0;
};

class TIfcCartesianPointList_Spec : public TIfcGeometricRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcCartesianPointList_Spec, TIfcGeometricRepresentationItem)
public:
};

class TIfcCartesianPointList2D : public TIfcCartesianPointList_Spec {
  ZELMAR_IFC_CLASS(TIfcCartesianPointList2D, TIfcCartesianPointList_Spec)
public:
  TVector2List *CoordList() const { return FCoordList.get(); }
  TZelmarStringList *TagList() const { return FTagList.get(); }

protected:
  std::unique_ptr<TVector2List> FCoordList;
  std::unique_ptr<TZelmarStringList> FTagList;
};

class TIfcCartesianPointList3D : public TIfcCartesianPointList_Spec {
  ZELMAR_IFC_CLASS(TIfcCartesianPointList3D, TIfcCartesianPointList_Spec)
public:
  TVector3List *CoordList() const { return FCoordList.get(); }
  TZelmarStringList *TagList() const { return FTagList.get(); }

protected:
  std::unique_ptr<TVector3List> FCoordList;
  std::unique_ptr<TZelmarStringList> FTagList;
};

class TIfcCsgPrimitive3D : public TIfcGeometricRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcCsgPrimitive3D, TIfcGeometricRepresentationItem)
public:
};

class TIfcBlock : public TIfcCsgPrimitive3D {
  ZELMAR_IFC_CLASS(TIfcBlock, TIfcCsgPrimitive3D)
public:
};

class TIfcRectangularPyramid : public TIfcCsgPrimitive3D {
  ZELMAR_IFC_CLASS(TIfcRectangularPyramid, TIfcCsgPrimitive3D)
public:
};

class TIfcRightCircularCone : public TIfcCsgPrimitive3D {
  ZELMAR_IFC_CLASS(TIfcRightCircularCone, TIfcCsgPrimitive3D)
public:
};

class TIfcRightCircularCylinder : public TIfcCsgPrimitive3D {
  ZELMAR_IFC_CLASS(TIfcRightCircularCylinder, TIfcCsgPrimitive3D)
public:
};

class TIfcSphere : public TIfcCsgPrimitive3D {
  ZELMAR_IFC_CLASS(TIfcSphere, TIfcCsgPrimitive3D)
public:
};

class TIfcCurve : public TIfcGeometricRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcCurve, TIfcGeometricRepresentationItem)
public:
};

class TIfcBoundedCurve : public TIfcCurve {
  ZELMAR_IFC_CLASS(TIfcBoundedCurve, TIfcCurve)
public:
};

class TIfcBSplineCurve : public TIfcBoundedCurve {
  ZELMAR_IFC_CLASS(TIfcBSplineCurve, TIfcBoundedCurve)
public:
};

class TIfcBSplineCurveWithKnots : public TIfcBSplineCurve {
  ZELMAR_IFC_CLASS(TIfcBSplineCurveWithKnots, TIfcBSplineCurve)
public:
};

class TIfcRationalBSplineCurveWithKnots : public TIfcBSplineCurveWithKnots {
  ZELMAR_IFC_CLASS(TIfcRationalBSplineCurveWithKnots, TIfcBSplineCurveWithKnots)
public:
};

class TIfcCompositeCurve : public TIfcBoundedCurve {
  ZELMAR_IFC_CLASS(TIfcCompositeCurve, TIfcBoundedCurve)
public:
  TIfcGenericList<TIfcSegment> *Segments() const { return FSegments.get(); }
  bool SelfIntersect() const { return FSelfIntersect; }
  void SetSelfIntersect(bool Value) { FSelfIntersect = Value; }

protected:
  std::unique_ptr<TIfcGenericList<TIfcSegment>> FSegments;
  bool FSelfIntersect = false;
};

class TIfcCompositeCurveOnSurface : public TIfcCompositeCurve {
  ZELMAR_IFC_CLASS(TIfcCompositeCurveOnSurface, TIfcCompositeCurve)
public:
};

class TIfcBoundaryCurve : public TIfcCompositeCurveOnSurface {
  ZELMAR_IFC_CLASS(TIfcBoundaryCurve, TIfcCompositeCurveOnSurface)
public:
};

class TIfcOuterBoundaryCurve : public TIfcBoundaryCurve {
  ZELMAR_IFC_CLASS(TIfcOuterBoundaryCurve, TIfcBoundaryCurve)
public:
};

class TIfcGradientCurve : public TIfcCompositeCurve {
  ZELMAR_IFC_CLASS(TIfcGradientCurve, TIfcCompositeCurve)
public:
};

class TIfcSegmentedReferenceCurve : public TIfcCompositeCurve {
  ZELMAR_IFC_CLASS(TIfcSegmentedReferenceCurve, TIfcCompositeCurve)
public:
};

class TIfcIndexedPolyCurve : public TIfcBoundedCurve {
  ZELMAR_IFC_CLASS(TIfcIndexedPolyCurve, TIfcBoundedCurve)
public:
  TIfcCartesianPointList_Spec *Points() const { return FPoints; }
  void SetPoints(TIfcCartesianPointList_Spec *Value) { FPoints = Value; }
  TIfcGenericList<TIfcSegmentIndexSelect> *Segments() const { return FSegments.get(); }
  bool SelfIntersect() const { return FSelfIntersect; }
  void SetSelfIntersect(bool Value) { FSelfIntersect = Value; }

protected:
  TIfcCartesianPointList_Spec *FPoints = nullptr;
  std::unique_ptr<TIfcGenericList<TIfcSegmentIndexSelect>> FSegments;
  bool FSelfIntersect = false;
};

class TIfcPolyline : public TIfcBoundedCurve {
  ZELMAR_IFC_CLASS(TIfcPolyline, TIfcBoundedCurve)
public:
  TIfcCartesianPointList *Points() const { return FPoints.get(); }

protected:
  std::unique_ptr<TIfcCartesianPointList> FPoints;
};

class TIfcTrimmedCurve : public TIfcBoundedCurve {
  ZELMAR_IFC_CLASS(TIfcTrimmedCurve, TIfcBoundedCurve)
public:
  TIfcCurve *BasisCurve() const { return FBasisCurve; }
  void SetBasisCurve(TIfcCurve *Value) { FBasisCurve = Value; }
  TIfcCartesianPointList *Trim1() const { return FTrim1.get(); }
  TIfcCartesianPointList *Trim2() const { return FTrim2.get(); }
  bool SenseAgreement() const { return FSenseAgreement; }
  void SetSenseAgreement(bool Value) { FSenseAgreement = Value; }
  TIfcTrimmingPreference MasterRepresentation() const { return FMasterRepresentation; }
  void SetMasterRepresentation(TIfcTrimmingPreference Value) { FMasterRepresentation = Value; }

protected:
  TIfcCurve *FBasisCurve = nullptr;
  std::unique_ptr<TIfcCartesianPointList> FTrim1;
  std::unique_ptr<TIfcCartesianPointList> FTrim2;
  bool FSenseAgreement = false;
  TIfcTrimmingPreference FMasterRepresentation = TIfcTrimmingPreference::Unspecified;
};

class TIfcConic : public TIfcCurve {
  ZELMAR_IFC_CLASS(TIfcConic, TIfcCurve)
public:
  TIfcPlacement *Position() const { return FPosition; }
  void SetPosition(TIfcPlacement *Value) { FPosition = Value; }

protected:
  TIfcPlacement *FPosition = nullptr;
};

class TIfcCircle : public TIfcConic {
  ZELMAR_IFC_CLASS(TIfcCircle, TIfcConic)
public:
  Single Radius() const { return FRadius; }
  void SetRadius(Single Value) { FRadius = Value; }

protected:
  Single FRadius = 0;
};

class TIfcEllipse : public TIfcConic {
  ZELMAR_IFC_CLASS(TIfcEllipse, TIfcConic)
public:
  Single SemiAxis1() const { return FSemiAxis1; }
  void SetSemiAxis1(Single Value) { FSemiAxis1 = Value; }
  Single SemiAxis2() const { return FSemiAxis2; }
  void SetSemiAxis2(Single Value) { FSemiAxis2 = Value; }

protected:
  Single FSemiAxis1 = 0;
  Single FSemiAxis2 = 0;
};

class TIfcLine : public TIfcCurve {
  ZELMAR_IFC_CLASS(TIfcLine, TIfcCurve)
public:
};

class TIfcOffsetCurve : public TIfcCurve {
  ZELMAR_IFC_CLASS(TIfcOffsetCurve, TIfcCurve)
public:
};

class TIfcOffsetCurve2D : public TIfcOffsetCurve {
  ZELMAR_IFC_CLASS(TIfcOffsetCurve2D, TIfcOffsetCurve)
public:
};

class TIfcOffsetCurve3D : public TIfcOffsetCurve {
  ZELMAR_IFC_CLASS(TIfcOffsetCurve3D, TIfcOffsetCurve)
public:
};

class TIfcOffsetCurveByDistances : public TIfcOffsetCurve {
  ZELMAR_IFC_CLASS(TIfcOffsetCurveByDistances, TIfcOffsetCurve)
public:
};

class TIfcPcurve : public TIfcCurve {
  ZELMAR_IFC_CLASS(TIfcPcurve, TIfcCurve)
public:
};

class TIfcPolynomialCurve : public TIfcCurve {
  ZELMAR_IFC_CLASS(TIfcPolynomialCurve, TIfcCurve)
public:
};

class TIfcSpiral : public TIfcCurve {
  ZELMAR_IFC_CLASS(TIfcSpiral, TIfcCurve)
public:
};

class TIfcClothoid : public TIfcSpiral {
  ZELMAR_IFC_CLASS(TIfcClothoid, TIfcSpiral)
public:
};

class TIfcCosineSpiral : public TIfcSpiral {
  ZELMAR_IFC_CLASS(TIfcCosineSpiral, TIfcSpiral)
public:
};

class TIfcSecondOrderPolynomialSpiral : public TIfcSpiral {
  ZELMAR_IFC_CLASS(TIfcSecondOrderPolynomialSpiral, TIfcSpiral)
public:
};

class TIfcSeventhOrderPolynomialSpiral : public TIfcSpiral {
  ZELMAR_IFC_CLASS(TIfcSeventhOrderPolynomialSpiral, TIfcSpiral)
public:
};

class TIfcSineSpiral : public TIfcSpiral {
  ZELMAR_IFC_CLASS(TIfcSineSpiral, TIfcSpiral)
public:
};

class TIfcThirdOrderPolynomialSpiral : public TIfcSpiral {
  ZELMAR_IFC_CLASS(TIfcThirdOrderPolynomialSpiral, TIfcSpiral)
public:
};

class TIfcSurfaceCurve : public TIfcCurve {
  ZELMAR_IFC_CLASS(TIfcSurfaceCurve, TIfcCurve)
public:
};

class TIfcIntersectionCurve : public TIfcSurfaceCurve {
  ZELMAR_IFC_CLASS(TIfcIntersectionCurve, TIfcSurfaceCurve)
public:
};

class TIfcSeamCurve : public TIfcSurfaceCurve {
  ZELMAR_IFC_CLASS(TIfcSeamCurve, TIfcSurfaceCurve)
public:
};

class TIfcFaceBasedSurfaceModel : public TIfcGeometricRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcFaceBasedSurfaceModel, TIfcGeometricRepresentationItem)
public:
};

class TIfcFillAreaStyleHatching : public TIfcGeometricRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcFillAreaStyleHatching, TIfcGeometricRepresentationItem)
public:
};

class TIfcFillAreaStyleTiles : public TIfcGeometricRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcFillAreaStyleTiles, TIfcGeometricRepresentationItem)
public:
};

class TIfcGeometricSet : public TIfcGeometricRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcGeometricSet, TIfcGeometricRepresentationItem)
public:
};

class TIfcGeometricCurveSet : public TIfcGeometricSet {
  ZELMAR_IFC_CLASS(TIfcGeometricCurveSet, TIfcGeometricSet)
public:
  TIfcGenericList<TIfcGeometricRepresentationItem> *Elements() const { return FElements.get(); }

protected:
  std::unique_ptr<TIfcGenericList<TIfcGeometricRepresentationItem>> FElements;
};

class TIfcHalfSpaceSolid : public TIfcGeometricRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcHalfSpaceSolid, TIfcGeometricRepresentationItem)
public:
};

class TIfcBoxedHalfSpace : public TIfcHalfSpaceSolid {
  ZELMAR_IFC_CLASS(TIfcBoxedHalfSpace, TIfcHalfSpaceSolid)
public:
};

class TIfcPolygonalBoundedHalfSpace : public TIfcHalfSpaceSolid {
  ZELMAR_IFC_CLASS(TIfcPolygonalBoundedHalfSpace, TIfcHalfSpaceSolid)
public:
};

class TIfcLightSource : public TIfcGeometricRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcLightSource, TIfcGeometricRepresentationItem)
public:
};

class TIfcLightSourceAmbient : public TIfcLightSource {
  ZELMAR_IFC_CLASS(TIfcLightSourceAmbient, TIfcLightSource)
public:
};

class TIfcLightSourceDirectional : public TIfcLightSource {
  ZELMAR_IFC_CLASS(TIfcLightSourceDirectional, TIfcLightSource)
public:
};

class TIfcLightSourceGoniometric : public TIfcLightSource {
  ZELMAR_IFC_CLASS(TIfcLightSourceGoniometric, TIfcLightSource)
public:
};

class TIfcLightSourcePositional : public TIfcLightSource {
  ZELMAR_IFC_CLASS(TIfcLightSourcePositional, TIfcLightSource)
public:
};

class TIfcLightSourceSpot : public TIfcLightSourcePositional {
  ZELMAR_IFC_CLASS(TIfcLightSourceSpot, TIfcLightSourcePositional)
public:
};

class TIfcPlanarExtent : public TIfcGeometricRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcPlanarExtent, TIfcGeometricRepresentationItem)
public:
  Single SizeInX() const { return FSizeInX; }
  void SetSizeInX(Single Value) { FSizeInX = Value; }
  Single SizeInY() const { return FSizeInY; }
  void SetSizeInY(Single Value) { FSizeInY = Value; }

protected:
  Single FSizeInX = 0;
  Single FSizeInY = 0;
};

class TIfcPlanarBox : public TIfcPlanarExtent {
  ZELMAR_IFC_CLASS(TIfcPlanarBox, TIfcPlanarExtent)
public:
};

class TIfcPoint : public TIfcGeometricRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcPoint, TIfcGeometricRepresentationItem)
public:
};

class TIfcCartesianPoint : public TIfcPoint {
  ZELMAR_IFC_CLASS(TIfcCartesianPoint, TIfcPoint)
public:
  TZelmarVector3PersistentSimple *Coordinates() const { return FCoordinates.get(); }
  /* A point at ACoordinates. */
  TIfcCartesianPoint(TComponent *AOwner, const TVector3 &ACoordinates);

protected:
  std::unique_ptr<TZelmarVector3PersistentSimple> FCoordinates;
};

class TIfcPointByDistanceExpression : public TIfcPoint {
  ZELMAR_IFC_CLASS(TIfcPointByDistanceExpression, TIfcPoint)
public:
};

class TIfcPointOnCurve : public TIfcPoint {
  ZELMAR_IFC_CLASS(TIfcPointOnCurve, TIfcPoint)
public:
};

class TIfcPointOnSurface : public TIfcPoint {
  ZELMAR_IFC_CLASS(TIfcPointOnSurface, TIfcPoint)
public:
};

class TIfcSectionedSpine : public TIfcGeometricRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcSectionedSpine, TIfcGeometricRepresentationItem)
public:
};

class TIfcSegment : public TIfcGeometricRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcSegment, TIfcGeometricRepresentationItem)
public:
  TIfcTransitionCode Transition() const { return FTransition; }
  void SetTransition(TIfcTransitionCode Value) { FTransition = Value; }

protected:
  TIfcTransitionCode FTransition = TIfcTransitionCode::Continuous;
};

class TIfcCompositeCurveSegment : public TIfcSegment {
  ZELMAR_IFC_CLASS(TIfcCompositeCurveSegment, TIfcSegment)
public:
  bool SameSense() const { return FSameSense; }
  void SetSameSense(bool Value) { FSameSense = Value; }
  TIfcCurve *ParentCurve() const { return FParentCurve; }
  void SetParentCurve(TIfcCurve *Value) { FParentCurve = Value; }

protected:
  bool FSameSense = false;
  TIfcCurve *FParentCurve = nullptr;
};

class TIfcReparametrisedCompositeCurveSegment : public TIfcCompositeCurveSegment {
  ZELMAR_IFC_CLASS(TIfcReparametrisedCompositeCurveSegment, TIfcCompositeCurveSegment)
public:
};

class TIfcCurveSegment : public TIfcSegment {
  ZELMAR_IFC_CLASS(TIfcCurveSegment, TIfcSegment)
public:
};

class TIfcShellBasedSurfaceModel : public TIfcGeometricRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcShellBasedSurfaceModel, TIfcGeometricRepresentationItem)
public:
};

class TIfcSolidModel : public TIfcGeometricRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcSolidModel, TIfcGeometricRepresentationItem)
public:
};

class TIfcCsgSolid : public TIfcSolidModel {
  ZELMAR_IFC_CLASS(TIfcCsgSolid, TIfcSolidModel)
public:
};

class TIfcManifoldSolidBrep : public TIfcSolidModel {
  ZELMAR_IFC_CLASS(TIfcManifoldSolidBrep, TIfcSolidModel)
public:
  TIfcClosedShell *Outer() const { return FOuter; }
  void SetOuter(TIfcClosedShell *Value) { FOuter = Value; }

protected:
  TIfcClosedShell *FOuter = nullptr;
};

class TIfcAdvancedBrep : public TIfcManifoldSolidBrep {
  ZELMAR_IFC_CLASS(TIfcAdvancedBrep, TIfcManifoldSolidBrep)
public:
};

class TIfcAdvancedBrepWithVoids : public TIfcAdvancedBrep {
  ZELMAR_IFC_CLASS(TIfcAdvancedBrepWithVoids, TIfcAdvancedBrep)
public:
};

class TIfcFacetedBrep : public TIfcManifoldSolidBrep {
  ZELMAR_IFC_CLASS(TIfcFacetedBrep, TIfcManifoldSolidBrep)
public:
};

class TIfcFacetedBrepWithVoids : public TIfcFacetedBrep {
  ZELMAR_IFC_CLASS(TIfcFacetedBrepWithVoids, TIfcFacetedBrep)
public:
};

class TIfcSectionedSolid : public TIfcSolidModel {
  ZELMAR_IFC_CLASS(TIfcSectionedSolid, TIfcSolidModel)
public:
};

class TIfcSectionedSolidHorizontal : public TIfcSectionedSolid {
  ZELMAR_IFC_CLASS(TIfcSectionedSolidHorizontal, TIfcSectionedSolid)
public:
};

class TIfcSweptAreaSolid : public TIfcSolidModel {
  ZELMAR_IFC_CLASS(TIfcSweptAreaSolid, TIfcSolidModel)
public:
  TIfcProfileDef *SweptArea() const { return FSweptArea; }
  void SetSweptArea(TIfcProfileDef *Value) { FSweptArea = Value; }
  TIfcAxis2Placement3D *Position() const { return FPosition; }
  void SetPosition(TIfcAxis2Placement3D *Value) { FPosition = Value; }

protected:
  TIfcProfileDef *FSweptArea = nullptr;
  TIfcAxis2Placement3D *FPosition = nullptr;
};

class TIfcDirectrixCurveSweptAreaSolid : public TIfcSweptAreaSolid {
  ZELMAR_IFC_CLASS(TIfcDirectrixCurveSweptAreaSolid, TIfcSweptAreaSolid)
public:
};

class TIfcFixedReferenceSweptAreaSolid : public TIfcDirectrixCurveSweptAreaSolid {
  ZELMAR_IFC_CLASS(TIfcFixedReferenceSweptAreaSolid, TIfcDirectrixCurveSweptAreaSolid)
public:
};

class TIfcDirectrixDerivedReferenceSweptAreaSolid : public TIfcFixedReferenceSweptAreaSolid {
  ZELMAR_IFC_CLASS(TIfcDirectrixDerivedReferenceSweptAreaSolid, TIfcFixedReferenceSweptAreaSolid)
public:
};

class TIfcSurfaceCurveSweptAreaSolid : public TIfcDirectrixCurveSweptAreaSolid {
  ZELMAR_IFC_CLASS(TIfcSurfaceCurveSweptAreaSolid, TIfcDirectrixCurveSweptAreaSolid)
public:
};

class TIfcExtrudedAreaSolid : public TIfcSweptAreaSolid {
  ZELMAR_IFC_CLASS(TIfcExtrudedAreaSolid, TIfcSweptAreaSolid)
public:
  TIfcDirection *ExtrudedDirection() const { return FExtrudedDirection; }
  void SetExtrudedDirection(TIfcDirection *Value) { FExtrudedDirection = Value; }
  Single Depth() const { return FDepth; }
  void SetDepth(Single Value) { FDepth = Value; }

protected:
  TIfcDirection *FExtrudedDirection = nullptr;
  Single FDepth = 0;
};

class TIfcExtrudedAreaSolidTapered : public TIfcExtrudedAreaSolid {
  ZELMAR_IFC_CLASS(TIfcExtrudedAreaSolidTapered, TIfcExtrudedAreaSolid)
public:
};

class TIfcRevolvedAreaSolid : public TIfcSweptAreaSolid {
  ZELMAR_IFC_CLASS(TIfcRevolvedAreaSolid, TIfcSweptAreaSolid)
public:
};

class TIfcRevolvedAreaSolidTapered : public TIfcRevolvedAreaSolid {
  ZELMAR_IFC_CLASS(TIfcRevolvedAreaSolidTapered, TIfcRevolvedAreaSolid)
public:
};

class TIfcSweptDiskSolid : public TIfcSolidModel {
  ZELMAR_IFC_CLASS(TIfcSweptDiskSolid, TIfcSolidModel)
public:
};

class TIfcSweptDiskSolidPolygonal : public TIfcSweptDiskSolid {
  ZELMAR_IFC_CLASS(TIfcSweptDiskSolidPolygonal, TIfcSweptDiskSolid)
public:
};

class TIfcSurface : public TIfcGeometricRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcSurface, TIfcGeometricRepresentationItem)
public:
};

class TIfcBoundedSurface : public TIfcSurface {
  ZELMAR_IFC_CLASS(TIfcBoundedSurface, TIfcSurface)
public:
};

class TIfcBSplineSurface : public TIfcBoundedSurface {
  ZELMAR_IFC_CLASS(TIfcBSplineSurface, TIfcBoundedSurface)
public:
};

class TIfcBSplineSurfaceWithKnots : public TIfcBSplineSurface {
  ZELMAR_IFC_CLASS(TIfcBSplineSurfaceWithKnots, TIfcBSplineSurface)
public:
};

class TIfcRationalBSplineSurfaceWithKnots : public TIfcBSplineSurfaceWithKnots {
  ZELMAR_IFC_CLASS(TIfcRationalBSplineSurfaceWithKnots, TIfcBSplineSurfaceWithKnots)
public:
};

class TIfcCurveBoundedPlane : public TIfcBoundedSurface {
  ZELMAR_IFC_CLASS(TIfcCurveBoundedPlane, TIfcBoundedSurface)
public:
};

class TIfcCurveBoundedSurface : public TIfcBoundedSurface {
  ZELMAR_IFC_CLASS(TIfcCurveBoundedSurface, TIfcBoundedSurface)
public:
};

class TIfcRectangularTrimmedSurface : public TIfcBoundedSurface {
  ZELMAR_IFC_CLASS(TIfcRectangularTrimmedSurface, TIfcBoundedSurface)
public:
};

class TIfcElementarySurface : public TIfcSurface {
  ZELMAR_IFC_CLASS(TIfcElementarySurface, TIfcSurface)
public:
};

class TIfcCylindricalSurface : public TIfcElementarySurface {
  ZELMAR_IFC_CLASS(TIfcCylindricalSurface, TIfcElementarySurface)
public:
};

class TIfcPlane : public TIfcElementarySurface {
  ZELMAR_IFC_CLASS(TIfcPlane, TIfcElementarySurface)
public:
};

class TIfcSphericalSurface : public TIfcElementarySurface {
  ZELMAR_IFC_CLASS(TIfcSphericalSurface, TIfcElementarySurface)
public:
};

class TIfcToroidalSurface : public TIfcElementarySurface {
  ZELMAR_IFC_CLASS(TIfcToroidalSurface, TIfcElementarySurface)
public:
};

class TIfcSectionedSurface : public TIfcSurface {
  ZELMAR_IFC_CLASS(TIfcSectionedSurface, TIfcSurface)
public:
};

class TIfcSweptSurface : public TIfcSurface {
  ZELMAR_IFC_CLASS(TIfcSweptSurface, TIfcSurface)
public:
};

class TIfcSurfaceOfLinearExtrusion : public TIfcSweptSurface {
  ZELMAR_IFC_CLASS(TIfcSurfaceOfLinearExtrusion, TIfcSweptSurface)
public:
};

class TIfcSurfaceOfRevolution : public TIfcSweptSurface {
  ZELMAR_IFC_CLASS(TIfcSurfaceOfRevolution, TIfcSweptSurface)
public:
};

class TIfcTessellatedItem : public TIfcGeometricRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcTessellatedItem, TIfcGeometricRepresentationItem)
public:
  TIfcPresentationLayerAssignmentList *LayerAssignment() const { return FLayerAssignment.get(); }
  TIfcStyledItem *StyledByItem() const { return FStyledByItem; }
  void SetStyledByItem(TIfcStyledItem *Value) { FStyledByItem = Value; }

protected:
  std::unique_ptr<TIfcPresentationLayerAssignmentList> FLayerAssignment;
  TIfcStyledItem *FStyledByItem = nullptr;
};

class TIfcIndexedPolygonalFace : public TIfcTessellatedItem {
  ZELMAR_IFC_CLASS(TIfcIndexedPolygonalFace, TIfcTessellatedItem)
public:
  TIntegerList *CoordIndex() const { return FCoordIndex.get(); }
  TIfcPolygonalFaceSetList *ToFaceSet() const { return FToFaceSet.get(); }
  TIfcTextureCoordinateIndices *HasTexCoords() const { return FHasTexCoords; }
  void SetHasTexCoords(TIfcTextureCoordinateIndices *Value) { FHasTexCoords = Value; }

protected:
  std::unique_ptr<TIntegerList> FCoordIndex;
  std::unique_ptr<TIfcPolygonalFaceSetList> FToFaceSet;
  TIfcTextureCoordinateIndices *FHasTexCoords = nullptr;
};

class TIfcIndexedPolygonalFaceWithVoids : public TIfcIndexedPolygonalFace {
  ZELMAR_IFC_CLASS(TIfcIndexedPolygonalFaceWithVoids, TIfcIndexedPolygonalFace)
public:
};

class TIfcTessellatedFaceSet : public TIfcTessellatedItem {
  ZELMAR_IFC_CLASS(TIfcTessellatedFaceSet, TIfcTessellatedItem)
public:
  TIfcCartesianPointList3D *Coordinates() const { return FCoordinates; }
  void SetCoordinates(TIfcCartesianPointList3D *Value) { FCoordinates = Value; }
  TIfcIndexedColourMap *HasColours() const { return FHasColours; }
  void SetHasColours(TIfcIndexedColourMap *Value) { FHasColours = Value; }
  TIfcGenericList<TIfcIndexedTextureMap> *HasTextures() const { return FHasTextures.get(); }

protected:
  TIfcCartesianPointList3D *FCoordinates = nullptr;
  TIfcIndexedColourMap *FHasColours = nullptr;
  std::unique_ptr<TIfcGenericList<TIfcIndexedTextureMap>> FHasTextures;
};

class TIfcPolygonalFaceSet : public TIfcTessellatedFaceSet {
  ZELMAR_IFC_CLASS(TIfcPolygonalFaceSet, TIfcTessellatedFaceSet)
public:
  bool WantsGlobalId() const override { return true; }
  bool Closed() const { return FClosed; }
  void SetClosed(bool Value) { FClosed = Value; }
  TIfcGenericList<TIfcIndexedPolygonalFace> *Faces() const { return FFaces.get(); }
  TIntegerList *PnIndex() const { return FPnIndex.get(); }

protected:
  bool FClosed = false;
  std::unique_ptr<TIfcGenericList<TIfcIndexedPolygonalFace>> FFaces;
  std::unique_ptr<TIntegerList> FPnIndex;
};

class TIfcTriangulatedFaceSet : public TIfcTessellatedFaceSet {
  ZELMAR_IFC_CLASS(TIfcTriangulatedFaceSet, TIfcTessellatedFaceSet)
public:
  TVector3List *Normals() const { return FNormals.get(); }
  bool Closed() const { return FClosed; }
  void SetClosed(bool Value) { FClosed = Value; }
  TVector3IntegerList *CoordIndex() const { return FCoordIndex.get(); }
  TIntegerList *PnIndex() const { return FPnIndex.get(); }

protected:
  std::unique_ptr<TVector3List> FNormals;
  bool FClosed = false;
  std::unique_ptr<TVector3IntegerList> FCoordIndex;
  std::unique_ptr<TIntegerList> FPnIndex;
};

class TIfcTriangulatedIrregularNetwork : public TIfcTriangulatedFaceSet {
  ZELMAR_IFC_CLASS(TIfcTriangulatedIrregularNetwork, TIfcTriangulatedFaceSet)
public:
};

class TIfcTextLiteral : public TIfcGeometricRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcTextLiteral, TIfcGeometricRepresentationItem)
public:
  const std::string &Literal() const { return FLiteral; }
  void SetLiteral(const std::string &Value) { FLiteral = Value; }
  TIfcPlacement *Placement() const { return FPlacement; }
  void SetPlacement(TIfcPlacement *Value) { FPlacement = Value; }
  TIfcTextPath Path() const { return FPath; }
  void SetPath(TIfcTextPath Value) { FPath = Value; }
  virtual std::string GetBoxAlignment() const;

protected:
  std::string FLiteral;
  TIfcPlacement *FPlacement = nullptr;
  TIfcTextPath FPath = TIfcTextPath::Unknown;
};

class TIfcTextLiteralWithExtent : public TIfcTextLiteral {
  ZELMAR_IFC_CLASS(TIfcTextLiteralWithExtent, TIfcTextLiteral)
public:
  TIfcPlanarExtent *Extent() const { return FExtent; }
  void SetExtent(TIfcPlanarExtent *Value) { FExtent = Value; }
  const std::string &BoxAlignment() const { return FBoxAlignment; }
  void SetBoxAlignment(const std::string &Value) { FBoxAlignment = Value; }
  std::string GetBoxAlignment() const override;

protected:
  TIfcPlanarExtent *FExtent = nullptr;
  std::string FBoxAlignment;
};

class TIfcVector : public TIfcGeometricRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcVector, TIfcGeometricRepresentationItem)
public:
};

class TIfcMappedItem : public TIfcRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcMappedItem, TIfcRepresentationItem)
public:
  TIfcRepresentationMap *MappingSource() const { return FMappingSource; }
  void SetMappingSource(TIfcRepresentationMap *Value) { FMappingSource = Value; }
  TIfcCartesianTransformationOperator *MappingTarget() const { return FMappingTarget; }
  void SetMappingTarget(TIfcCartesianTransformationOperator *Value) { FMappingTarget = Value; }

protected:
  TIfcRepresentationMap *FMappingSource = nullptr;
  TIfcCartesianTransformationOperator *FMappingTarget = nullptr;
};

class TIfcPlacement : public TIfcRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcPlacement, TIfcRepresentationItem)
public:
  TIfcPoint *Location() const { return FLocation; }
  void SetLocation(TIfcPoint *Value) { FLocation = Value; }
  /* The translation of Location (a TIfcCartesianPoint) and the rotation (axis, angle) of the placement. */
  virtual void GetTransform(TVector3 &Translation, TVector4 &Rotation) const;

protected:
  TIfcPoint *FLocation = nullptr;
};

class TIfcAxis1Placement : public TIfcPlacement {
  ZELMAR_IFC_CLASS(TIfcAxis1Placement, TIfcPlacement)
public:
};

class TIfcAxis2Placement2D : public TIfcPlacement {
  ZELMAR_IFC_CLASS(TIfcAxis2Placement2D, TIfcPlacement)
public:
  TIfcDirection *RefDirection() const { return FRefDirection; }
  void SetRefDirection(TIfcDirection *Value) { FRefDirection = Value; }
  /* Axis 0 or 1 of the placement, normalised. Raises EInternalError for another index. */
  TVector2 P(Integer Axis) const;
  void GetTransform(TVector3 &Translation, TVector4 &Rotation) const override;

protected:
  TIfcDirection *FRefDirection = nullptr;
};

class TIfcAxis2Placement3D : public TIfcPlacement {
  ZELMAR_IFC_CLASS(TIfcAxis2Placement3D, TIfcPlacement)
public:
  TIfcDirection *Axis() const { return FAxis; }
  void SetAxis(TIfcDirection *Value) { FAxis = Value; }
  TIfcDirection *RefDirection() const { return FRefDirection; }
  void SetRefDirection(TIfcDirection *Value) { FRefDirection = Value; }
  /* Axis 0, 1 or 2 (X, Y, Z) of the placement, normalised. Raises EInternalError for another index. */
  TVector3 P(Integer AxisCoord) const;
  void GetTransform(TVector3 &Translation, TVector4 &Rotation) const override;

protected:
  TIfcDirection *FAxis = nullptr;
  TIfcDirection *FRefDirection = nullptr;
};

class TIfcAxis2PlacementLinear : public TIfcPlacement {
  ZELMAR_IFC_CLASS(TIfcAxis2PlacementLinear, TIfcPlacement)
public:
};

class TIfcStyledItem : public TIfcRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcStyledItem, TIfcRepresentationItem)
public:
  TIfcRepresentationItem *Item() const { return FItem; }
  void SetItem(TIfcRepresentationItem *Value) { FItem = Value; }
  TIfcGenericList<TIfcPresentationStyle> *Styles() const { return FStyles.get(); }
  const std::string &Name() const { return FName; }
  void SetName(const std::string &Value) override { FName = Value; }

protected:
  TIfcRepresentationItem *FItem = nullptr;
  std::unique_ptr<TIfcGenericList<TIfcPresentationStyle>> FStyles;
  std::string FName;
};

class TIfcTopologicalRepresentationItem : public TIfcRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcTopologicalRepresentationItem, TIfcRepresentationItem)
public:
};

class TIfcConnectedFaceSet : public TIfcTopologicalRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcConnectedFaceSet, TIfcTopologicalRepresentationItem)
public:
  TIfcGenericList<TIfcFace> *CfsFaces() const { return FCfsFaces.get(); }

protected:
  std::unique_ptr<TIfcGenericList<TIfcFace>> FCfsFaces;
};

class TIfcClosedShell : public TIfcConnectedFaceSet {
  ZELMAR_IFC_CLASS(TIfcClosedShell, TIfcConnectedFaceSet)
public:
};

class TIfcOpenShell : public TIfcConnectedFaceSet {
  ZELMAR_IFC_CLASS(TIfcOpenShell, TIfcConnectedFaceSet)
public:
};

class TIfcEdge : public TIfcTopologicalRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcEdge, TIfcTopologicalRepresentationItem)
public:
};

class TIfcEdgeCurve : public TIfcEdge {
  ZELMAR_IFC_CLASS(TIfcEdgeCurve, TIfcEdge)
public:
};

class TIfcOrientedEdge_Temp : public TIfcEdge {
  ZELMAR_IFC_CLASS(TIfcOrientedEdge_Temp, TIfcEdge)
public:
};

class TIfcOrientedEdge : public TIfcOrientedEdge_Temp {
  ZELMAR_IFC_CLASS(TIfcOrientedEdge, TIfcOrientedEdge_Temp)
public:
};

class TIfcSubedge : public TIfcEdge {
  ZELMAR_IFC_CLASS(TIfcSubedge, TIfcEdge)
public:
};

class TIfcFace : public TIfcTopologicalRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcFace, TIfcTopologicalRepresentationItem)
public:
  TIfcGenericList<TIfcFaceBound> *Bounds() const { return FBounds.get(); }

protected:
  std::unique_ptr<TIfcGenericList<TIfcFaceBound>> FBounds;
};

class TIfcFaceSurface : public TIfcFace {
  ZELMAR_IFC_CLASS(TIfcFaceSurface, TIfcFace)
public:
};

class TIfcAdvancedFace : public TIfcFaceSurface {
  ZELMAR_IFC_CLASS(TIfcAdvancedFace, TIfcFaceSurface)
public:
};

class TIfcFaceBound : public TIfcTopologicalRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcFaceBound, TIfcTopologicalRepresentationItem)
public:
  TIfcLoop *Bound() const { return FBound; }
  void SetBound(TIfcLoop *Value) { FBound = Value; }
  bool Orientation() const { return FOrientation; }
  void SetOrientation(bool Value) { FOrientation = Value; }

protected:
  TIfcLoop *FBound = nullptr;
  bool FOrientation = false;
};

class TIfcFaceOuterBound : public TIfcFaceBound {
  ZELMAR_IFC_CLASS(TIfcFaceOuterBound, TIfcFaceBound)
public:
};

class TIfcLoop : public TIfcTopologicalRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcLoop, TIfcTopologicalRepresentationItem)
public:
};

class TIfcEdgeLoop : public TIfcLoop {
  ZELMAR_IFC_CLASS(TIfcEdgeLoop, TIfcLoop)
public:
};

class TIfcPolyLoop : public TIfcLoop {
  ZELMAR_IFC_CLASS(TIfcPolyLoop, TIfcLoop)
public:
  TIfcCartesianPointList *Polygon() const { return FPolygon.get(); }

protected:
  std::unique_ptr<TIfcCartesianPointList> FPolygon;
};

class TIfcVertexLoop : public TIfcLoop {
  ZELMAR_IFC_CLASS(TIfcVertexLoop, TIfcLoop)
public:
};

class TIfcPath : public TIfcTopologicalRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcPath, TIfcTopologicalRepresentationItem)
public:
};

class TIfcVertex : public TIfcTopologicalRepresentationItem {
  ZELMAR_IFC_CLASS(TIfcVertex, TIfcTopologicalRepresentationItem)
public:
};

class TIfcVertexPoint : public TIfcVertex {
  ZELMAR_IFC_CLASS(TIfcVertexPoint, TIfcVertex)
public:
};

class TIfcRepresentationMap : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcRepresentationMap, TIfcPersistent)
public:
  TIfcPlacement *MappingOrigin() const { return FMappingOrigin; }
  void SetMappingOrigin(TIfcPlacement *Value) { FMappingOrigin = Value; }
  TIfcRepresentation *MappedRepresentation() const { return FMappedRepresentation; }
  void SetMappedRepresentation(TIfcRepresentation *Value) { FMappedRepresentation = Value; }
  TIfcShapeAspectList *HasShapeAspects() const { return FHasShapeAspects.get(); }
  TIfcGenericList<TIfcMappedItem> *MapUsage() const { return FMapUsage.get(); }

protected:
  TIfcPlacement *FMappingOrigin = nullptr;
  TIfcRepresentation *FMappedRepresentation = nullptr;
  std::unique_ptr<TIfcShapeAspectList> FHasShapeAspects;
  std::unique_ptr<TIfcGenericList<TIfcMappedItem>> FMapUsage;
};

class TIfcResourceLevelRelationship : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcResourceLevelRelationship, TIfcPersistent)
public:
  const std::string &Name() const { return FName; }
  void SetName(const std::string &Value) override { FName = Value; }
  const std::string &Description() const { return FDescription; }
  void SetDescription(const std::string &Value) { FDescription = Value; }

protected:
  std::string FName;
  std::string FDescription;
};

class TIfcApprovalRelationship : public TIfcResourceLevelRelationship {
  ZELMAR_IFC_CLASS(TIfcApprovalRelationship, TIfcResourceLevelRelationship)
public:
};

class TIfcCurrencyRelationship : public TIfcResourceLevelRelationship {
  ZELMAR_IFC_CLASS(TIfcCurrencyRelationship, TIfcResourceLevelRelationship)
public:
};

class TIfcDocumentInformationRelationship : public TIfcResourceLevelRelationship {
  ZELMAR_IFC_CLASS(TIfcDocumentInformationRelationship, TIfcResourceLevelRelationship)
public:
};

class TIfcExternalReferenceRelationship : public TIfcResourceLevelRelationship {
  ZELMAR_IFC_CLASS(TIfcExternalReferenceRelationship, TIfcResourceLevelRelationship)
public:
  TIfcExternalReference *RelatingReference() const { return FRelatingReference; }
  void SetRelatingReference(TIfcExternalReference *Value) { FRelatingReference = Value; }

protected:
  TIfcExternalReference *FRelatingReference = nullptr;
};

class TIfcMaterialRelationship : public TIfcResourceLevelRelationship {
  ZELMAR_IFC_CLASS(TIfcMaterialRelationship, TIfcResourceLevelRelationship)
public:
  TIfcMaterial *RelatingMaterial() const { return FRelatingMaterial; }
  void SetRelatingMaterial(TIfcMaterial *Value) { FRelatingMaterial = Value; }
  TIfcMaterialList *RelatedMaterials() const { return FRelatedMaterials.get(); }
  const std::string &MaterialExpression() const { return FMaterialExpression; }
  void SetMaterialExpression(const std::string &Value) { FMaterialExpression = Value; }

protected:
  TIfcMaterial *FRelatingMaterial = nullptr;
  std::unique_ptr<TIfcMaterialList> FRelatedMaterials;
  std::string FMaterialExpression;
};

class TIfcOrganizationRelationship : public TIfcResourceLevelRelationship {
  ZELMAR_IFC_CLASS(TIfcOrganizationRelationship, TIfcResourceLevelRelationship)
public:
  TIfcOrganization *RelatingOrganization() const { return FRelatingOrganization; }
  void SetRelatingOrganization(TIfcOrganization *Value) { FRelatingOrganization = Value; }
  TIfcOrganizationList *RelatedOrganizations() const { return FRelatedOrganizations.get(); }

protected:
  TIfcOrganization *FRelatingOrganization = nullptr;
  std::unique_ptr<TIfcOrganizationList> FRelatedOrganizations;
};

class TIfcPropertyDependencyRelationship : public TIfcResourceLevelRelationship {
  ZELMAR_IFC_CLASS(TIfcPropertyDependencyRelationship, TIfcResourceLevelRelationship)
public:
  TIfcProperty *DependingProperty() const { return FDependingProperty; }
  void SetDependingProperty(TIfcProperty *Value) { FDependingProperty = Value; }
  TIfcProperty *DependantProperty() const { return FDependantProperty; }
  void SetDependantProperty(TIfcProperty *Value) { FDependantProperty = Value; }
  const std::string &Expression() const { return FExpression; }
  void SetExpression(const std::string &Value) { FExpression = Value; }

protected:
  TIfcProperty *FDependingProperty = nullptr;
  TIfcProperty *FDependantProperty = nullptr;
  std::string FExpression;
};

class TIfcResourceApprovalRelationship : public TIfcResourceLevelRelationship {
  ZELMAR_IFC_CLASS(TIfcResourceApprovalRelationship, TIfcResourceLevelRelationship)
public:
};

class TIfcResourceConstraintRelationship : public TIfcResourceLevelRelationship {
  ZELMAR_IFC_CLASS(TIfcResourceConstraintRelationship, TIfcResourceLevelRelationship)
public:
};

class TIfcSchedulingTime : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcSchedulingTime, TIfcPersistent)
public:
};

class TIfcEventTime : public TIfcSchedulingTime {
  ZELMAR_IFC_CLASS(TIfcEventTime, TIfcSchedulingTime)
public:
};

class TIfcLagTime : public TIfcSchedulingTime {
  ZELMAR_IFC_CLASS(TIfcLagTime, TIfcSchedulingTime)
public:
};

class TIfcResourceTime : public TIfcSchedulingTime {
  ZELMAR_IFC_CLASS(TIfcResourceTime, TIfcSchedulingTime)
public:
};

class TIfcTaskTime : public TIfcSchedulingTime {
  ZELMAR_IFC_CLASS(TIfcTaskTime, TIfcSchedulingTime)
public:
};

class TIfcTaskTimeRecurring : public TIfcTaskTime {
  ZELMAR_IFC_CLASS(TIfcTaskTimeRecurring, TIfcTaskTime)
public:
};

class TIfcWorkTime : public TIfcSchedulingTime {
  ZELMAR_IFC_CLASS(TIfcWorkTime, TIfcSchedulingTime)
public:
};

class TIfcSegmentIndexSelect : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcSegmentIndexSelect, TIfcPersistent)
public:
};

class TIfcArcIndex : public TIfcSegmentIndexSelect {
  ZELMAR_IFC_CLASS(TIfcArcIndex, TIfcSegmentIndexSelect)
public:
  TIntegerList *Value() const { return FValue.get(); }

protected:
  std::unique_ptr<TIntegerList> FValue;
};

class TIfcLineIndex : public TIfcSegmentIndexSelect {
  ZELMAR_IFC_CLASS(TIfcLineIndex, TIfcSegmentIndexSelect)
public:
  TIntegerList *Value() const { return FValue.get(); }

protected:
  std::unique_ptr<TIntegerList> FValue;
};

class TIfcShapeAspect : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcShapeAspect, TIfcPersistent)
public:
  TIfcShapeModelList *ShapeRepresentations() const { return FShapeRepresentations.get(); }
  const std::string &Name() const { return FName; }
  void SetName(const std::string &Value) override { FName = Value; }
  const std::string &Description() const { return FDescription; }
  void SetDescription(const std::string &Value) { FDescription = Value; }
  bool ProductDefinitional() const { return FProductDefinitional; }
  void SetProductDefinitional(bool Value) { FProductDefinitional = Value; }
  TIfcExternalReferenceRelationshipList *HasExternalReferences() const
  {
    return FHasExternalReferences.get();
  }

protected:
  std::unique_ptr<TIfcShapeModelList> FShapeRepresentations;
  std::string FName;
  std::string FDescription;
  bool FProductDefinitional = false;
  std::unique_ptr<TIfcExternalReferenceRelationshipList> FHasExternalReferences;
};

class TIfcStructuralConnectionCondition : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcStructuralConnectionCondition, TIfcPersistent)
public:
};

class TIfcFailureConnectionCondition : public TIfcStructuralConnectionCondition {
  ZELMAR_IFC_CLASS(TIfcFailureConnectionCondition, TIfcStructuralConnectionCondition)
public:
};

class TIfcSlippageConnectionCondition : public TIfcStructuralConnectionCondition {
  ZELMAR_IFC_CLASS(TIfcSlippageConnectionCondition, TIfcStructuralConnectionCondition)
public:
};

class TIfcStructuralLoad : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcStructuralLoad, TIfcPersistent)
public:
};

class TIfcStructuralLoadConfiguration : public TIfcStructuralLoad {
  ZELMAR_IFC_CLASS(TIfcStructuralLoadConfiguration, TIfcStructuralLoad)
public:
};

class TIfcStructuralLoadOrResult : public TIfcStructuralLoad {
  ZELMAR_IFC_CLASS(TIfcStructuralLoadOrResult, TIfcStructuralLoad)
public:
};

class TIfcStructuralLoadStatic : public TIfcStructuralLoadOrResult {
  ZELMAR_IFC_CLASS(TIfcStructuralLoadStatic, TIfcStructuralLoadOrResult)
public:
};

class TIfcStructuralLoadLinearForce : public TIfcStructuralLoadStatic {
  ZELMAR_IFC_CLASS(TIfcStructuralLoadLinearForce, TIfcStructuralLoadStatic)
public:
};

class TIfcStructuralLoadPlanarForce : public TIfcStructuralLoadStatic {
  ZELMAR_IFC_CLASS(TIfcStructuralLoadPlanarForce, TIfcStructuralLoadStatic)
public:
};

class TIfcStructuralLoadSingleDisplacement : public TIfcStructuralLoadStatic {
  ZELMAR_IFC_CLASS(TIfcStructuralLoadSingleDisplacement, TIfcStructuralLoadStatic)
public:
};

class TIfcStructuralLoadSingleDisplacementDistortion : public TIfcStructuralLoadSingleDisplacement {
  ZELMAR_IFC_CLASS(TIfcStructuralLoadSingleDisplacementDistortion, TIfcStructuralLoadSingleDisplacement)
public:
};

class TIfcStructuralLoadSingleForce : public TIfcStructuralLoadStatic {
  ZELMAR_IFC_CLASS(TIfcStructuralLoadSingleForce, TIfcStructuralLoadStatic)
public:
};

class TIfcStructuralLoadSingleForceWarping : public TIfcStructuralLoadSingleForce {
  ZELMAR_IFC_CLASS(TIfcStructuralLoadSingleForceWarping, TIfcStructuralLoadSingleForce)
public:
};

class TIfcStructuralLoadTemperature : public TIfcStructuralLoadStatic {
  ZELMAR_IFC_CLASS(TIfcStructuralLoadTemperature, TIfcStructuralLoadStatic)
public:
};

class TIfcSurfaceReinforcementArea : public TIfcStructuralLoadOrResult {
  ZELMAR_IFC_CLASS(TIfcSurfaceReinforcementArea, TIfcStructuralLoadOrResult)
public:
};

class TIfcTable : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcTable, TIfcPersistent)
public:
};

class TIfcTableColumn : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcTableColumn, TIfcPersistent)
public:
};

class TIfcTableRow : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcTableRow, TIfcPersistent)
public:
};

class TIfcTextureCoordinateIndices : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcTextureCoordinateIndices, TIfcPersistent)
public:
  TIntegerList *TexCoordIndex() const { return FTexCoordIndex.get(); }
  TIfcIndexedPolygonalFace *TexCoordsOf() const { return FTexCoordsOf; }
  void SetTexCoordsOf(TIfcIndexedPolygonalFace *Value) { FTexCoordsOf = Value; }
  TIfcIndexedPolygonalTextureMap *ToTexMap() const { return FToTexMap; }
  void SetToTexMap(TIfcIndexedPolygonalTextureMap *Value) { FToTexMap = Value; }

protected:
  std::unique_ptr<TIntegerList> FTexCoordIndex;
  TIfcIndexedPolygonalFace *FTexCoordsOf = nullptr;
  TIfcIndexedPolygonalTextureMap *FToTexMap = nullptr;
};

class TIfcTextureCoordinateIndicesWithVoids : public TIfcTextureCoordinateIndices {
  ZELMAR_IFC_CLASS(TIfcTextureCoordinateIndicesWithVoids, TIfcTextureCoordinateIndices)
public:
};

class TIfcTimePeriod : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcTimePeriod, TIfcPersistent)
public:
};

class TIfcTimeSeries : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcTimeSeries, TIfcPersistent)
public:
};

class TIfcIrregularTimeSeries : public TIfcTimeSeries {
  ZELMAR_IFC_CLASS(TIfcIrregularTimeSeries, TIfcTimeSeries)
public:
};

class TIfcRegularTimeSeries : public TIfcTimeSeries {
  ZELMAR_IFC_CLASS(TIfcRegularTimeSeries, TIfcTimeSeries)
public:
};

class TIfcTimeSeriesValue : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcTimeSeriesValue, TIfcPersistent)
public:
};

class TIfcUnit : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcUnit, TIfcPersistent)
public:
};

class TIfcDerivedUnit : public TIfcUnit {
  ZELMAR_IFC_CLASS(TIfcDerivedUnit, TIfcUnit)
public:
  TIfcGenericList<TIfcDerivedUnitElement> *Elements() const { return FElements.get(); }
  TIfcDerivedUnitEnum UnitType() const { return FUnitType; }
  void SetUnitType(TIfcDerivedUnitEnum Value) { FUnitType = Value; }
  const std::string &UserDefinedType() const { return FUserDefinedType; }
  void SetUserDefinedType(const std::string &Value) { FUserDefinedType = Value; }
  const std::string &Name() const { return FName; }
  void SetName(const std::string &Value) override { FName = Value; }

protected:
  std::unique_ptr<TIfcGenericList<TIfcDerivedUnitElement>> FElements;
  TIfcDerivedUnitEnum FUnitType = TIfcDerivedUnitEnum::UserDefined;
  std::string FUserDefinedType;
  std::string FName;
};

class TIfcMonetaryUnit : public TIfcUnit {
  ZELMAR_IFC_CLASS(TIfcMonetaryUnit, TIfcUnit)
public:
  const std::string &Currency() const { return FCurrency; }
  void SetCurrency(const std::string &Value) { FCurrency = Value; }

protected:
  std::string FCurrency;
};

class TIfcNamedUnit : public TIfcUnit {
  ZELMAR_IFC_CLASS(TIfcNamedUnit, TIfcUnit)
public:
  TIfcDimensionalExponents *Dimensions() const { return FDimensions; }
  void SetDimensions(TIfcDimensionalExponents *Value) { FDimensions = Value; }
  TIfcUnitEnum UnitType() const { return FUnitType; }
  void SetUnitType(TIfcUnitEnum Value) { FUnitType = Value; }

protected:
  TIfcDimensionalExponents *FDimensions = nullptr;
  TIfcUnitEnum FUnitType = TIfcUnitEnum::UserDefined;
};

class TIfcContextDependentUnit : public TIfcNamedUnit {
  ZELMAR_IFC_CLASS(TIfcContextDependentUnit, TIfcNamedUnit)
public:
};

class TIfcConversionBasedUnit : public TIfcNamedUnit {
  ZELMAR_IFC_CLASS(TIfcConversionBasedUnit, TIfcNamedUnit)
public:
  const std::string &Name() const { return FName; }
  void SetName(const std::string &Value) override { FName = Value; }
  TIfcMeasureWithUnit *ConversionFactor() const { return FConversionFactor; }
  void SetConversionFactor(TIfcMeasureWithUnit *Value) { FConversionFactor = Value; }
  TIfcExternalReferenceRelationshipList *HasExternalReference() const { return FHasExternalReference.get(); }

protected:
  std::string FName;
  TIfcMeasureWithUnit *FConversionFactor = nullptr;
  std::unique_ptr<TIfcExternalReferenceRelationshipList> FHasExternalReference;
};

class TIfcConversionBasedUnitWithOffset : public TIfcConversionBasedUnit {
  ZELMAR_IFC_CLASS(TIfcConversionBasedUnitWithOffset, TIfcConversionBasedUnit)
public:
  Single ConversionOffset() const { return FConversionOffset; }
  void SetConversionOffset(Single Value) { FConversionOffset = Value; }

protected:
  Single FConversionOffset = 0;
};

class TIfcSIUnit : public TIfcNamedUnit {
  ZELMAR_IFC_CLASS(TIfcSIUnit, TIfcNamedUnit)
public:
  TIfcSIPrefix Prefix() const { return FPrefix; }
  void SetPrefix(TIfcSIPrefix Value) { FPrefix = Value; }
  TIfcSIUnitName Name() const { return FName; }
  void SetName(TIfcSIUnitName Value) { FName = Value; }
  using TIfcPersistent::SetName;

protected:
  TIfcSIPrefix FPrefix = TIfcSIPrefix::NotDefined;
  TIfcSIUnitName FName = TIfcSIUnitName::Ampere;
};

class TIfcSIUnit_Temp : public TIfcNamedUnit {
  ZELMAR_IFC_CLASS(TIfcSIUnit_Temp, TIfcNamedUnit)
public:
};

class TIfcUnitAssignment : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcUnitAssignment, TIfcPersistent)
public:
  TIfcUnitList *Units() const { return FUnits.get(); }

protected:
  std::unique_ptr<TIfcUnitList> FUnits;
};

class TIfcValue : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcValue, TIfcPersistent)
public:
};

class TIfcMeasureValue : public TIfcValue {
  ZELMAR_IFC_CLASS(TIfcMeasureValue, TIfcValue)
public:
};

class TIfcAreaMeasure_Boxed : public TIfcMeasureValue {
  ZELMAR_IFC_CLASS(TIfcAreaMeasure_Boxed, TIfcMeasureValue)
public:
  Single Value() const { return FValue; }
  void SetValue(Single Value) { FValue = Value; }

protected:
  Single FValue = 0;
};

class TIfcLengthMeasure_Boxed : public TIfcMeasureValue {
  ZELMAR_IFC_CLASS(TIfcLengthMeasure_Boxed, TIfcMeasureValue)
public:
  Single Value() const { return FValue; }
  void SetValue(Single Value) { FValue = Value; }

protected:
  Single FValue = 0;
};

class TIfcMassMeasure : public TIfcMeasureValue {
  ZELMAR_IFC_CLASS(TIfcMassMeasure, TIfcMeasureValue)
public:
  Single Value() const { return FValue; }
  void SetValue(Single Value) { FValue = Value; }

protected:
  Single FValue = 0;
};

class TIfcPlaneAngleMeasure : public TIfcMeasureValue {
  ZELMAR_IFC_CLASS(TIfcPlaneAngleMeasure, TIfcMeasureValue)
public:
  Single Value() const { return FValue; }
  void SetValue(Single Value) { FValue = Value; }

protected:
  Single FValue = 0;
};

class TIfcPositiveLengthMeasure_Boxed : public TIfcMeasureValue {
  ZELMAR_IFC_CLASS(TIfcPositiveLengthMeasure_Boxed, TIfcMeasureValue)
public:
  Single Value() const { return FValue; }
  void SetValue(Single Value) { FValue = Value; }

protected:
  Single FValue = 0;
};

class TIfcPressureMeasure : public TIfcMeasureValue {
  ZELMAR_IFC_CLASS(TIfcPressureMeasure, TIfcMeasureValue)
public:
  Single Value() const { return FValue; }
  void SetValue(Single Value) { FValue = Value; }

protected:
  Single FValue = 0;
};

class TIfcThermodynamicTemperatureMeasure : public TIfcMeasureValue {
  ZELMAR_IFC_CLASS(TIfcThermodynamicTemperatureMeasure, TIfcMeasureValue)
public:
  Single Value() const { return FValue; }
  void SetValue(Single Value) { FValue = Value; }

protected:
  Single FValue = 0;
};

class TIfcVolumeMeasure : public TIfcMeasureValue {
  ZELMAR_IFC_CLASS(TIfcVolumeMeasure, TIfcMeasureValue)
public:
  Single Value() const { return FValue; }
  void SetValue(Single Value) { FValue = Value; }

protected:
  Single FValue = 0;
};

class TIfcReal_Boxed : public TIfcValue {
  ZELMAR_IFC_CLASS(TIfcReal_Boxed, TIfcValue)
public:
  Single Value() const { return FValue; }
  void SetValue(Single Value) { FValue = Value; }

protected:
  Single FValue = 0;
};

class TIfcVirtualGridIntersection : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcVirtualGridIntersection, TIfcPersistent)
public:
  TIfcGridAxisList *IntersectingAxes() const { return FIntersectingAxes.get(); }
  TZelmarVector3PersistentSimple *OffsetDistances() const { return FOffsetDistances.get(); }

protected:
  std::unique_ptr<TIfcGridAxisList> FIntersectingAxes;
  std::unique_ptr<TZelmarVector3PersistentSimple> FOffsetDistances;
};

class TIfcWellKnownText : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcWellKnownText, TIfcPersistent)
public:
};

class TIfcRoot : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcRoot, TIfcPersistent)
public:
  bool WantsGlobalId() const override { return true; }
  TIfcOwnerHistory *OwnerHistory() const { return FOwnerHistory; }
  void SetOwnerHistory(TIfcOwnerHistory *Value) { FOwnerHistory = Value; }
  const std::string &Name() const { return FName; }
  void SetName(const std::string &Value) override { FName = Value; }
  const std::string &Description() const { return FDescription; }
  void SetDescription(const std::string &Value) { FDescription = Value; }

protected:
  TIfcOwnerHistory *FOwnerHistory = nullptr;
  std::string FName;
  std::string FDescription;
};

class TIfcDefinitionSelect : public TIfcRoot {
  ZELMAR_IFC_CLASS(TIfcDefinitionSelect, TIfcRoot)
public:
};

class TIfcObjectDefinition : public TIfcDefinitionSelect {
  ZELMAR_IFC_CLASS(TIfcObjectDefinition, TIfcDefinitionSelect)
public:
  TIfcRelDeclares *HasContext() const { return FHasContext; }
  void SetHasContext(TIfcRelDeclares *Value) { FHasContext = Value; }
  TIfcRelAggregatesList *IsDecomposedBy() const { return FIsDecomposedBy.get(); }
  TIfcRelAggregatesList *Decomposes() const { return FDecomposes.get(); }
  TIfcRelAssociatesList *HasAssociations() const { return FHasAssociations.get(); }
  /* Makes APart a part of this object through a new TIfcRelAggregates. */
  void AddIsDecomposedBy(TIfcObjectDefinition *APart);
  /* The first spatial element among the parts of IsDecomposedBy, or nullptr. */
  TIfcSpatialElement *FirstSpatialChild() const;
  /* Follows FirstSpatialChild down as far as it goes; nullptr without a spatial child. */
  TIfcSpatialElement *DeepestSpatialElement() const;

protected:
  TIfcRelDeclares *FHasContext = nullptr;
  std::unique_ptr<TIfcRelAggregatesList> FIsDecomposedBy;
  std::unique_ptr<TIfcRelAggregatesList> FDecomposes;
  std::unique_ptr<TIfcRelAssociatesList> FHasAssociations;
};

class TIfcContext : public TIfcObjectDefinition {
  ZELMAR_IFC_CLASS(TIfcContext, TIfcObjectDefinition)
public:
  const std::string &ObjectType() const { return FObjectType; }
  void SetObjectType(const std::string &Value) { FObjectType = Value; }
  const std::string &LongName() const { return FLongName; }
  void SetLongName(const std::string &Value) { FLongName = Value; }
  const std::string &Phase() const { return FPhase; }
  void SetPhase(const std::string &Value) { FPhase = Value; }
  TIfcRepresentationContextList *RepresentationContexts() const { return FRepresentationContexts.get(); }
  TIfcUnitAssignment *UnitsInContext() const { return FUnitsInContext; }
  void SetUnitsInContext(TIfcUnitAssignment *Value) { FUnitsInContext = Value; }
  TIfcRelDefinesByPropertiesList *IsDefinedBy() const { return FIsDefinedBy.get(); }
  TIfcRelDeclaresList *Declares() const { return FDeclares.get(); }
  /* A new unit assignment (radian, metre, square and cubic metre) in UnitsInContext. */
  void AddDefaultUnits();
  /* The first geometric context with ContextType "Model" and 3 dimensions, or nullptr. */
  TIfcGeometricRepresentationContext *ModelContext() const;
  /* The first geometric context with ContextType "Plan" and 2 dimensions, or nullptr. */
  TIfcGeometricRepresentationContext *PlanContext() const;
  /* Adds a "Model" context when ModelContext finds none. */
  void SetupModelContext();

protected:
  std::string FObjectType;
  std::string FLongName;
  std::string FPhase;
  std::unique_ptr<TIfcRepresentationContextList> FRepresentationContexts;
  TIfcUnitAssignment *FUnitsInContext = nullptr;
  std::unique_ptr<TIfcRelDefinesByPropertiesList> FIsDefinedBy;
  std::unique_ptr<TIfcRelDeclaresList> FDeclares;
};

class TIfcProject : public TIfcContext {
  ZELMAR_IFC_CLASS(TIfcProject, TIfcContext)
public:
};

class TIfcProjectLibrary : public TIfcContext {
  ZELMAR_IFC_CLASS(TIfcProjectLibrary, TIfcContext)
public:
};

class TIfcObject : public TIfcObjectDefinition {
  ZELMAR_IFC_CLASS(TIfcObject, TIfcObjectDefinition)
public:
  const std::string &ObjectType() const { return FObjectType; }
  void SetObjectType(const std::string &Value) { FObjectType = Value; }
  TIfcRelDefinesByObjectList *IsDeclaredBy() const { return FIsDeclaredBy.get(); }
  TIfcRelDefinesByObjectList *Declares() const { return FDeclares.get(); }
  TIfcRelDefinesByTypeList *IsTypedBy() const { return FIsTypedBy.get(); }
  TIfcRelDefinesByPropertiesList *IsDefinedBy() const { return FIsDefinedBy.get(); }

protected:
  std::string FObjectType;
  std::unique_ptr<TIfcRelDefinesByObjectList> FIsDeclaredBy;
  std::unique_ptr<TIfcRelDefinesByObjectList> FDeclares;
  std::unique_ptr<TIfcRelDefinesByTypeList> FIsTypedBy;
  std::unique_ptr<TIfcRelDefinesByPropertiesList> FIsDefinedBy;
};

class TIfcActor : public TIfcObject {
  ZELMAR_IFC_CLASS(TIfcActor, TIfcObject)
public:
};

class TIfcOccupant : public TIfcActor {
  ZELMAR_IFC_CLASS(TIfcOccupant, TIfcActor)
public:
};

class TIfcControl : public TIfcObject {
  ZELMAR_IFC_CLASS(TIfcControl, TIfcObject)
public:
};

class TIfcActionRequest : public TIfcControl {
  ZELMAR_IFC_CLASS(TIfcActionRequest, TIfcControl)
public:
};

class TIfcCostItem : public TIfcControl {
  ZELMAR_IFC_CLASS(TIfcCostItem, TIfcControl)
public:
};

class TIfcCostSchedule : public TIfcControl {
  ZELMAR_IFC_CLASS(TIfcCostSchedule, TIfcControl)
public:
};

class TIfcPerformanceHistory : public TIfcControl {
  ZELMAR_IFC_CLASS(TIfcPerformanceHistory, TIfcControl)
public:
};

class TIfcPermit : public TIfcControl {
  ZELMAR_IFC_CLASS(TIfcPermit, TIfcControl)
public:
};

class TIfcProjectOrder : public TIfcControl {
  ZELMAR_IFC_CLASS(TIfcProjectOrder, TIfcControl)
public:
};

class TIfcWorkCalendar : public TIfcControl {
  ZELMAR_IFC_CLASS(TIfcWorkCalendar, TIfcControl)
public:
};

class TIfcWorkControl : public TIfcControl {
  ZELMAR_IFC_CLASS(TIfcWorkControl, TIfcControl)
public:
};

class TIfcWorkPlan : public TIfcWorkControl {
  ZELMAR_IFC_CLASS(TIfcWorkPlan, TIfcWorkControl)
public:
};

class TIfcWorkSchedule : public TIfcWorkControl {
  ZELMAR_IFC_CLASS(TIfcWorkSchedule, TIfcWorkControl)
public:
};

class TIfcGroup : public TIfcObject {
  ZELMAR_IFC_CLASS(TIfcGroup, TIfcObject)
public:
};

class TIfcAsset : public TIfcGroup {
  ZELMAR_IFC_CLASS(TIfcAsset, TIfcGroup)
public:
};

class TIfcInventory : public TIfcGroup {
  ZELMAR_IFC_CLASS(TIfcInventory, TIfcGroup)
public:
};

class TIfcStructuralLoadGroup : public TIfcGroup {
  ZELMAR_IFC_CLASS(TIfcStructuralLoadGroup, TIfcGroup)
public:
};

class TIfcStructuralLoadCase : public TIfcStructuralLoadGroup {
  ZELMAR_IFC_CLASS(TIfcStructuralLoadCase, TIfcStructuralLoadGroup)
public:
};

class TIfcStructuralResultGroup : public TIfcGroup {
  ZELMAR_IFC_CLASS(TIfcStructuralResultGroup, TIfcGroup)
public:
};

class TIfcSystem : public TIfcGroup {
  ZELMAR_IFC_CLASS(TIfcSystem, TIfcGroup)
public:
};

class TIfcBuildingSystem : public TIfcSystem {
  ZELMAR_IFC_CLASS(TIfcBuildingSystem, TIfcSystem)
public:
};

class TIfcBuiltSystem : public TIfcSystem {
  ZELMAR_IFC_CLASS(TIfcBuiltSystem, TIfcSystem)
public:
};

class TIfcDistributionSystem : public TIfcSystem {
  ZELMAR_IFC_CLASS(TIfcDistributionSystem, TIfcSystem)
public:
};

class TIfcDistributionCircuit : public TIfcDistributionSystem {
  ZELMAR_IFC_CLASS(TIfcDistributionCircuit, TIfcDistributionSystem)
public:
};

class TIfcStructuralAnalysisModel : public TIfcSystem {
  ZELMAR_IFC_CLASS(TIfcStructuralAnalysisModel, TIfcSystem)
public:
};

class TIfcZone : public TIfcSystem {
  ZELMAR_IFC_CLASS(TIfcZone, TIfcSystem)
public:
};

class TIfcProcess : public TIfcObject {
  ZELMAR_IFC_CLASS(TIfcProcess, TIfcObject)
public:
};

class TIfcEvent : public TIfcProcess {
  ZELMAR_IFC_CLASS(TIfcEvent, TIfcProcess)
public:
};

class TIfcProcedure : public TIfcProcess {
  ZELMAR_IFC_CLASS(TIfcProcedure, TIfcProcess)
public:
};

class TIfcTask : public TIfcProcess {
  ZELMAR_IFC_CLASS(TIfcTask, TIfcProcess)
public:
};

class TIfcProduct : public TIfcObject {
  ZELMAR_IFC_CLASS(TIfcProduct, TIfcObject)
public:
  TIfcObjectPlacement *ObjectPlacement() const { return FObjectPlacement; }
  void SetObjectPlacement(TIfcObjectPlacement *Value) { FObjectPlacement = Value; }
  TIfcProductRepresentation *Representation() const { return FRepresentation; }
  void SetRepresentation(TIfcProductRepresentation *Value) { FRepresentation = Value; }
  TIfcRelPositionsList *PositionedRelativeTo() const { return FPositionedRelativeTo.get(); }
  TIfcRelReferencedInSpatialStructure *ReferencedInStructures() const { return FReferencedInStructures; }
  void SetReferencedInStructures(TIfcRelReferencedInSpatialStructure *Value)
  {
    FReferencedInStructures = Value;
  }
  /* The X3D mapping and node built for this product (set by the X3D conversion; nullptr until then). */
  TObject *Mapping() const { return FMapping; }
  void SetMapping(TObject *Value) { FMapping = Value; }
  TObject *MappingNode() const { return FMappingNode; }
  void SetMappingNode(TObject *Value) { FMappingNode = Value; }

  /* The placement's translation and rotation; true when the placement is simple
     enough to edit as a translation. */
  bool GetPlacementTransform(TVector3 &ATranslation, TVector4 &ARotation) const;
  bool HasSimplePlacement() const;
  TVector3 Translation() const;
  /* Moves the product, creating the local placement, axis placement and point as needed. */
  void SetTranslation(const TVector3 &Value);
  /* Places the product relative to AOther's placement (nullptr or this: relative to nothing). */
  void SetPlacementRelTo(TIfcProduct *AOther);

  /* Shape builders: each adds a new "Body" shape representation in AContext. Indices
     are 0-based, faces separated by negative values. */
  void AddMeshRepresentation(TIfcGeometricRepresentationContext *AContext, std::span<const TVector3> Points,
                             std::span<const Integer> Indices, bool AClosed);
  void AddPolylineRepresentation(TIfcGeometricRepresentationContext *AContext,
                                 std::span<const TVector3> Points);
  /* One two-point polyline for each pair of points; an odd last point is ignored. */
  void AddLinesRepresentation(TIfcGeometricRepresentationContext *AContext, std::span<const TVector3> Points);
  void AddBoxRepresentation(TIfcGeometricRepresentationContext *AContext, const TBox3D &Box);

protected:
  TIfcObjectPlacement *FObjectPlacement = nullptr;
  TIfcProductRepresentation *FRepresentation = nullptr;
  std::unique_ptr<TIfcRelPositionsList> FPositionedRelativeTo;
  TIfcRelReferencedInSpatialStructure *FReferencedInStructures = nullptr;
  TObject *FMapping = nullptr;
  TObject *FMappingNode = nullptr;
  void AddShapeRepresentation(TIfcGeometricRepresentationContext *AContext, TIfcShapeRepresentation *AShape);
};

class TIfcAnnotation : public TIfcProduct {
  ZELMAR_IFC_CLASS(TIfcAnnotation, TIfcProduct)
public:
};

class TIfcElement : public TIfcProduct {
  ZELMAR_IFC_CLASS(TIfcElement, TIfcProduct)
public:
  const std::string &Tag() const { return FTag; }
  void SetTag(const std::string &Value) { FTag = Value; }
  TIfcRelFillsElementList *FillsVoids() const { return FFillsVoids.get(); }
  /* Replaces the items with those of Value (nullptr: clears). */
  void SetFillsVoids(TIfcRelFillsElementList *Value);
  TIfcRelConnectsElementsList *ConnectedTo() const { return FConnectedTo.get(); }
  TIfcGenericList<TIfcRelInterferesElements> *IsInterferedByElements() const
  {
    return FIsInterferedByElements.get();
  }
  TIfcGenericList<TIfcRelInterferesElements> *InterferesElements() const { return FInterferesElements.get(); }
  TIfcGenericList<TIfcRelProjectsElement> *HasProjections() const { return FHasProjections.get(); }
  TIfcRelVoidsElementList *HasOpenings() const { return FHasOpenings.get(); }
  TIfcGenericList<TIfcRelConnectsWithRealizingElements> *IsConnectionRealization() const
  {
    return FIsConnectionRealization.get();
  }
  TIfcGenericList<TIfcRelSpaceBoundary> *ProvidesBoundaries() const { return FProvidesBoundaries.get(); }
  TIfcRelConnectsElementsList *ConnectedFrom() const { return FConnectedFrom.get(); }
  TIfcRelContainedInSpatialStructureList *ContainedInStructure() const { return FContainedInStructure.get(); }
  TIfcGenericList<TIfcRelCoversBldgElements> *HasCoverings() const { return FHasCoverings.get(); }
  TIfcGenericList<TIfcRelAdheresToElement> *HasSurfaceFeatures() const { return FHasSurfaceFeatures.get(); }
  /* Records that AOpening voids this element. */
  void AddOpening(TIfcFeatureElementSubtraction *AOpening);
  /* Records a connection from this element to AOther. */
  void AddConnectedElement(TIfcElement *AOther);

protected:
  std::string FTag;
  std::unique_ptr<TIfcRelFillsElementList> FFillsVoids;
  std::unique_ptr<TIfcRelConnectsElementsList> FConnectedTo;
  std::unique_ptr<TIfcGenericList<TIfcRelInterferesElements>> FIsInterferedByElements;
  std::unique_ptr<TIfcGenericList<TIfcRelInterferesElements>> FInterferesElements;
  std::unique_ptr<TIfcGenericList<TIfcRelProjectsElement>> FHasProjections;
  std::unique_ptr<TIfcRelVoidsElementList> FHasOpenings;
  std::unique_ptr<TIfcGenericList<TIfcRelConnectsWithRealizingElements>> FIsConnectionRealization;
  std::unique_ptr<TIfcGenericList<TIfcRelSpaceBoundary>> FProvidesBoundaries;
  std::unique_ptr<TIfcRelConnectsElementsList> FConnectedFrom;
  std::unique_ptr<TIfcRelContainedInSpatialStructureList> FContainedInStructure;
  std::unique_ptr<TIfcGenericList<TIfcRelCoversBldgElements>> FHasCoverings;
  std::unique_ptr<TIfcGenericList<TIfcRelAdheresToElement>> FHasSurfaceFeatures;
};

class TIfcBuiltElement : public TIfcElement {
  ZELMAR_IFC_CLASS(TIfcBuiltElement, TIfcElement)
public:
};

class TIfcBeam : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcBeam, TIfcBuiltElement)
public:
  TIfcBeamTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcBeamTypeEnum Value) { FPredefinedType = Value; }

protected:
  TIfcBeamTypeEnum FPredefinedType = TIfcBeamTypeEnum::NotDefined;
};

class TIfcBeamStandardCase : public TIfcBeam {
  ZELMAR_IFC_CLASS(TIfcBeamStandardCase, TIfcBeam)
public:
};

class TIfcBearing : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcBearing, TIfcBuiltElement)
public:
};

class TIfcBuildingElementProxy : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcBuildingElementProxy, TIfcBuiltElement)
public:
  TIfcBuildingElementProxyTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcBuildingElementProxyTypeEnum Value) { FPredefinedType = Value; }

protected:
  TIfcBuildingElementProxyTypeEnum FPredefinedType = TIfcBuildingElementProxyTypeEnum::NotDefined;
};

class TIfcChimney : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcChimney, TIfcBuiltElement)
public:
};

class TIfcColumn : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcColumn, TIfcBuiltElement)
public:
  TIfcColumnTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcColumnTypeEnum Value) { FPredefinedType = Value; }

protected:
  TIfcColumnTypeEnum FPredefinedType = TIfcColumnTypeEnum::NotDefined;
};

class TIfcColumnStandardCase : public TIfcColumn {
  ZELMAR_IFC_CLASS(TIfcColumnStandardCase, TIfcColumn)
public:
};

class TIfcCourse : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcCourse, TIfcBuiltElement)
public:
};

class TIfcCovering : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcCovering, TIfcBuiltElement)
public:
};

class TIfcCurtainWall : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcCurtainWall, TIfcBuiltElement)
public:
};

class TIfcDeepFoundation : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcDeepFoundation, TIfcBuiltElement)
public:
};

class TIfcCaissonFoundation : public TIfcDeepFoundation {
  ZELMAR_IFC_CLASS(TIfcCaissonFoundation, TIfcDeepFoundation)
public:
};

class TIfcPile : public TIfcDeepFoundation {
  ZELMAR_IFC_CLASS(TIfcPile, TIfcDeepFoundation)
public:
};

class TIfcDoor : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcDoor, TIfcBuiltElement)
public:
  Single OverallHeight() const { return FOverallHeight; }
  void SetOverallHeight(Single Value) { FOverallHeight = Value; }
  Single OverallWidth() const { return FOverallWidth; }
  void SetOverallWidth(Single Value) { FOverallWidth = Value; }
  TIfcDoorTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcDoorTypeEnum Value) { FPredefinedType = Value; }
  TIfcDoorTypeOperationEnum OperationType() const { return FOperationType; }
  void SetOperationType(TIfcDoorTypeOperationEnum Value) { FOperationType = Value; }
  const std::string &UserDefinedOperationType() const { return FUserDefinedOperationType; }
  void SetUserDefinedOperationType(const std::string &Value) { FUserDefinedOperationType = Value; }

protected:
  Single FOverallHeight = 0;
  Single FOverallWidth = 0;
  TIfcDoorTypeEnum FPredefinedType = TIfcDoorTypeEnum::NotDefined;
  TIfcDoorTypeOperationEnum FOperationType = TIfcDoorTypeOperationEnum::NotDefined;
  std::string FUserDefinedOperationType;
};

class TIfcEarthworksElement : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcEarthworksElement, TIfcBuiltElement)
public:
};

class TIfcEarthworksFill : public TIfcEarthworksElement {
  ZELMAR_IFC_CLASS(TIfcEarthworksFill, TIfcEarthworksElement)
public:
};

class TIfcReinforcedSoil : public TIfcEarthworksElement {
  ZELMAR_IFC_CLASS(TIfcReinforcedSoil, TIfcEarthworksElement)
public:
};

class TIfcFooting : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcFooting, TIfcBuiltElement)
public:
};

class TIfcKerb : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcKerb, TIfcBuiltElement)
public:
};

class TIfcMember : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcMember, TIfcBuiltElement)
public:
};

class TIfcMooringDevice : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcMooringDevice, TIfcBuiltElement)
public:
};

class TIfcNavigationElement : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcNavigationElement, TIfcBuiltElement)
public:
};

class TIfcPavement : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcPavement, TIfcBuiltElement)
public:
};

class TIfcPlate : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcPlate, TIfcBuiltElement)
public:
};

class TIfcRail : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcRail, TIfcBuiltElement)
public:
};

class TIfcRailing : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcRailing, TIfcBuiltElement)
public:
};

class TIfcRamp : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcRamp, TIfcBuiltElement)
public:
};

class TIfcRampFlight : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcRampFlight, TIfcBuiltElement)
public:
};

class TIfcRoof : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcRoof, TIfcBuiltElement)
public:
};

class TIfcShadingDevice : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcShadingDevice, TIfcBuiltElement)
public:
};

class TIfcSlab : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcSlab, TIfcBuiltElement)
public:
  TIfcSlabTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcSlabTypeEnum Value) { FPredefinedType = Value; }

protected:
  TIfcSlabTypeEnum FPredefinedType = TIfcSlabTypeEnum::NotDefined;
};

class TIfcSlabStandardCase : public TIfcSlab {
  ZELMAR_IFC_CLASS(TIfcSlabStandardCase, TIfcSlab)
public:
};

class TIfcStair : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcStair, TIfcBuiltElement)
public:
};

class TIfcStairFlight : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcStairFlight, TIfcBuiltElement)
public:
};

class TIfcTrackElement : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcTrackElement, TIfcBuiltElement)
public:
};

class TIfcWall : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcWall, TIfcBuiltElement)
public:
  TIfcWallTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcWallTypeEnum Value) { FPredefinedType = Value; }

protected:
  TIfcWallTypeEnum FPredefinedType = TIfcWallTypeEnum::NotDefined;
};

class TIfcWallElementedCase : public TIfcWall {
  ZELMAR_IFC_CLASS(TIfcWallElementedCase, TIfcWall)
public:
};

class TIfcWallStandardCase : public TIfcWall {
  ZELMAR_IFC_CLASS(TIfcWallStandardCase, TIfcWall)
public:
};

class TIfcWindow : public TIfcBuiltElement {
  ZELMAR_IFC_CLASS(TIfcWindow, TIfcBuiltElement)
public:
  Single OverallHeight() const { return FOverallHeight; }
  void SetOverallHeight(Single Value) { FOverallHeight = Value; }
  Single OverallWidth() const { return FOverallWidth; }
  void SetOverallWidth(Single Value) { FOverallWidth = Value; }
  TIfcWindowTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcWindowTypeEnum Value) { FPredefinedType = Value; }
  TIfcWindowTypePartitioningEnum PartitioningType() const { return FPartitioningType; }
  void SetPartitioningType(TIfcWindowTypePartitioningEnum Value) { FPartitioningType = Value; }
  const std::string &UserDefinedPartitioningType() const { return FUserDefinedPartitioningType; }
  void SetUserDefinedPartitioningType(const std::string &Value) { FUserDefinedPartitioningType = Value; }

protected:
  Single FOverallHeight = 0;
  Single FOverallWidth = 0;
  TIfcWindowTypeEnum FPredefinedType = TIfcWindowTypeEnum::NotDefined;
  TIfcWindowTypePartitioningEnum FPartitioningType = TIfcWindowTypePartitioningEnum::NotDefined;
  std::string FUserDefinedPartitioningType;
};

class TIfcCivilElement : public TIfcElement {
  ZELMAR_IFC_CLASS(TIfcCivilElement, TIfcElement)
public:
};

class TIfcDistributionElement : public TIfcElement {
  ZELMAR_IFC_CLASS(TIfcDistributionElement, TIfcElement)
public:
};

class TIfcDistributionControlElement : public TIfcDistributionElement {
  ZELMAR_IFC_CLASS(TIfcDistributionControlElement, TIfcDistributionElement)
public:
};

class TIfcActuator : public TIfcDistributionControlElement {
  ZELMAR_IFC_CLASS(TIfcActuator, TIfcDistributionControlElement)
public:
};

class TIfcAlarm : public TIfcDistributionControlElement {
  ZELMAR_IFC_CLASS(TIfcAlarm, TIfcDistributionControlElement)
public:
};

class TIfcController : public TIfcDistributionControlElement {
  ZELMAR_IFC_CLASS(TIfcController, TIfcDistributionControlElement)
public:
};

class TIfcFlowInstrument : public TIfcDistributionControlElement {
  ZELMAR_IFC_CLASS(TIfcFlowInstrument, TIfcDistributionControlElement)
public:
};

class TIfcProtectiveDeviceTrippingUnit : public TIfcDistributionControlElement {
  ZELMAR_IFC_CLASS(TIfcProtectiveDeviceTrippingUnit, TIfcDistributionControlElement)
public:
};

class TIfcSensor : public TIfcDistributionControlElement {
  ZELMAR_IFC_CLASS(TIfcSensor, TIfcDistributionControlElement)
public:
};

class TIfcUnitaryControlElement : public TIfcDistributionControlElement {
  ZELMAR_IFC_CLASS(TIfcUnitaryControlElement, TIfcDistributionControlElement)
public:
};

class TIfcDistributionFlowElement : public TIfcDistributionElement {
  ZELMAR_IFC_CLASS(TIfcDistributionFlowElement, TIfcDistributionElement)
public:
};

class TIfcDistributionChamberElement : public TIfcDistributionFlowElement {
  ZELMAR_IFC_CLASS(TIfcDistributionChamberElement, TIfcDistributionFlowElement)
public:
};

class TIfcEnergyConversionDevice : public TIfcDistributionFlowElement {
  ZELMAR_IFC_CLASS(TIfcEnergyConversionDevice, TIfcDistributionFlowElement)
public:
};

class TIfcAirToAirHeatRecovery : public TIfcEnergyConversionDevice {
  ZELMAR_IFC_CLASS(TIfcAirToAirHeatRecovery, TIfcEnergyConversionDevice)
public:
};

class TIfcBoiler : public TIfcEnergyConversionDevice {
  ZELMAR_IFC_CLASS(TIfcBoiler, TIfcEnergyConversionDevice)
public:
  TIfcBoilerTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcBoilerTypeEnum Value) { FPredefinedType = Value; }

protected:
  TIfcBoilerTypeEnum FPredefinedType = TIfcBoilerTypeEnum::NotDefined;
};

class TIfcBurner : public TIfcEnergyConversionDevice {
  ZELMAR_IFC_CLASS(TIfcBurner, TIfcEnergyConversionDevice)
public:
};

class TIfcChiller : public TIfcEnergyConversionDevice {
  ZELMAR_IFC_CLASS(TIfcChiller, TIfcEnergyConversionDevice)
public:
};

class TIfcCoil : public TIfcEnergyConversionDevice {
  ZELMAR_IFC_CLASS(TIfcCoil, TIfcEnergyConversionDevice)
public:
};

class TIfcCondenser : public TIfcEnergyConversionDevice {
  ZELMAR_IFC_CLASS(TIfcCondenser, TIfcEnergyConversionDevice)
public:
};

class TIfcCooledBeam : public TIfcEnergyConversionDevice {
  ZELMAR_IFC_CLASS(TIfcCooledBeam, TIfcEnergyConversionDevice)
public:
};

class TIfcCoolingTower : public TIfcEnergyConversionDevice {
  ZELMAR_IFC_CLASS(TIfcCoolingTower, TIfcEnergyConversionDevice)
public:
};

class TIfcElectricGenerator : public TIfcEnergyConversionDevice {
  ZELMAR_IFC_CLASS(TIfcElectricGenerator, TIfcEnergyConversionDevice)
public:
};

class TIfcElectricMotor : public TIfcEnergyConversionDevice {
  ZELMAR_IFC_CLASS(TIfcElectricMotor, TIfcEnergyConversionDevice)
public:
};

class TIfcEngine : public TIfcEnergyConversionDevice {
  ZELMAR_IFC_CLASS(TIfcEngine, TIfcEnergyConversionDevice)
public:
};

class TIfcEvaporativeCooler : public TIfcEnergyConversionDevice {
  ZELMAR_IFC_CLASS(TIfcEvaporativeCooler, TIfcEnergyConversionDevice)
public:
};

class TIfcEvaporator : public TIfcEnergyConversionDevice {
  ZELMAR_IFC_CLASS(TIfcEvaporator, TIfcEnergyConversionDevice)
public:
};

class TIfcHeatExchanger : public TIfcEnergyConversionDevice {
  ZELMAR_IFC_CLASS(TIfcHeatExchanger, TIfcEnergyConversionDevice)
public:
};

class TIfcHumidifier : public TIfcEnergyConversionDevice {
  ZELMAR_IFC_CLASS(TIfcHumidifier, TIfcEnergyConversionDevice)
public:
};

class TIfcMotorConnection : public TIfcEnergyConversionDevice {
  ZELMAR_IFC_CLASS(TIfcMotorConnection, TIfcEnergyConversionDevice)
public:
};

class TIfcSolarDevice : public TIfcEnergyConversionDevice {
  ZELMAR_IFC_CLASS(TIfcSolarDevice, TIfcEnergyConversionDevice)
public:
};

class TIfcTransformer : public TIfcEnergyConversionDevice {
  ZELMAR_IFC_CLASS(TIfcTransformer, TIfcEnergyConversionDevice)
public:
};

class TIfcTubeBundle : public TIfcEnergyConversionDevice {
  ZELMAR_IFC_CLASS(TIfcTubeBundle, TIfcEnergyConversionDevice)
public:
};

class TIfcUnitaryEquipment : public TIfcEnergyConversionDevice {
  ZELMAR_IFC_CLASS(TIfcUnitaryEquipment, TIfcEnergyConversionDevice)
public:
};

class TIfcFlowController : public TIfcDistributionFlowElement {
  ZELMAR_IFC_CLASS(TIfcFlowController, TIfcDistributionFlowElement)
public:
};

class TIfcAirTerminalBox : public TIfcFlowController {
  ZELMAR_IFC_CLASS(TIfcAirTerminalBox, TIfcFlowController)
public:
};

class TIfcDamper : public TIfcFlowController {
  ZELMAR_IFC_CLASS(TIfcDamper, TIfcFlowController)
public:
};

class TIfcDistributionBoard : public TIfcFlowController {
  ZELMAR_IFC_CLASS(TIfcDistributionBoard, TIfcFlowController)
public:
};

class TIfcElectricDistributionBoard : public TIfcFlowController {
  ZELMAR_IFC_CLASS(TIfcElectricDistributionBoard, TIfcFlowController)
public:
};

class TIfcElectricTimeControl : public TIfcFlowController {
  ZELMAR_IFC_CLASS(TIfcElectricTimeControl, TIfcFlowController)
public:
};

class TIfcFlowMeter : public TIfcFlowController {
  ZELMAR_IFC_CLASS(TIfcFlowMeter, TIfcFlowController)
public:
};

class TIfcProtectiveDevice : public TIfcFlowController {
  ZELMAR_IFC_CLASS(TIfcProtectiveDevice, TIfcFlowController)
public:
};

class TIfcSwitchingDevice : public TIfcFlowController {
  ZELMAR_IFC_CLASS(TIfcSwitchingDevice, TIfcFlowController)
public:
};

class TIfcValve : public TIfcFlowController {
  ZELMAR_IFC_CLASS(TIfcValve, TIfcFlowController)
public:
};

class TIfcFlowFitting : public TIfcDistributionFlowElement {
  ZELMAR_IFC_CLASS(TIfcFlowFitting, TIfcDistributionFlowElement)
public:
};

class TIfcCableCarrierFitting : public TIfcFlowFitting {
  ZELMAR_IFC_CLASS(TIfcCableCarrierFitting, TIfcFlowFitting)
public:
};

class TIfcCableFitting : public TIfcFlowFitting {
  ZELMAR_IFC_CLASS(TIfcCableFitting, TIfcFlowFitting)
public:
};

class TIfcDuctFitting : public TIfcFlowFitting {
  ZELMAR_IFC_CLASS(TIfcDuctFitting, TIfcFlowFitting)
public:
};

class TIfcJunctionBox : public TIfcFlowFitting {
  ZELMAR_IFC_CLASS(TIfcJunctionBox, TIfcFlowFitting)
public:
};

class TIfcPipeFitting : public TIfcFlowFitting {
  ZELMAR_IFC_CLASS(TIfcPipeFitting, TIfcFlowFitting)
public:
};

class TIfcFlowMovingDevice : public TIfcDistributionFlowElement {
  ZELMAR_IFC_CLASS(TIfcFlowMovingDevice, TIfcDistributionFlowElement)
public:
};

class TIfcCompressor : public TIfcFlowMovingDevice {
  ZELMAR_IFC_CLASS(TIfcCompressor, TIfcFlowMovingDevice)
public:
};

class TIfcFan : public TIfcFlowMovingDevice {
  ZELMAR_IFC_CLASS(TIfcFan, TIfcFlowMovingDevice)
public:
};

class TIfcPump : public TIfcFlowMovingDevice {
  ZELMAR_IFC_CLASS(TIfcPump, TIfcFlowMovingDevice)
public:
};

class TIfcFlowSegment : public TIfcDistributionFlowElement {
  ZELMAR_IFC_CLASS(TIfcFlowSegment, TIfcDistributionFlowElement)
public:
};

class TIfcCableCarrierSegment : public TIfcFlowSegment {
  ZELMAR_IFC_CLASS(TIfcCableCarrierSegment, TIfcFlowSegment)
public:
};

class TIfcCableSegment : public TIfcFlowSegment {
  ZELMAR_IFC_CLASS(TIfcCableSegment, TIfcFlowSegment)
public:
};

class TIfcConveyorSegment : public TIfcFlowSegment {
  ZELMAR_IFC_CLASS(TIfcConveyorSegment, TIfcFlowSegment)
public:
};

class TIfcDuctSegment : public TIfcFlowSegment {
  ZELMAR_IFC_CLASS(TIfcDuctSegment, TIfcFlowSegment)
public:
};

class TIfcPipeSegment : public TIfcFlowSegment {
  ZELMAR_IFC_CLASS(TIfcPipeSegment, TIfcFlowSegment)
public:
};

class TIfcFlowStorageDevice : public TIfcDistributionFlowElement {
  ZELMAR_IFC_CLASS(TIfcFlowStorageDevice, TIfcDistributionFlowElement)
public:
};

class TIfcElectricFlowStorageDevice : public TIfcFlowStorageDevice {
  ZELMAR_IFC_CLASS(TIfcElectricFlowStorageDevice, TIfcFlowStorageDevice)
public:
};

class TIfcTank : public TIfcFlowStorageDevice {
  ZELMAR_IFC_CLASS(TIfcTank, TIfcFlowStorageDevice)
public:
};

class TIfcFlowTerminal : public TIfcDistributionFlowElement {
  ZELMAR_IFC_CLASS(TIfcFlowTerminal, TIfcDistributionFlowElement)
public:
};

class TIfcAirTerminal : public TIfcFlowTerminal {
  ZELMAR_IFC_CLASS(TIfcAirTerminal, TIfcFlowTerminal)
public:
  TIfcAirTerminalTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcAirTerminalTypeEnum Value) { FPredefinedType = Value; }

protected:
  TIfcAirTerminalTypeEnum FPredefinedType = TIfcAirTerminalTypeEnum::NotDefined;
};

class TIfcAudioVisualAppliance : public TIfcFlowTerminal {
  ZELMAR_IFC_CLASS(TIfcAudioVisualAppliance, TIfcFlowTerminal)
public:
};

class TIfcCommunicationsAppliance : public TIfcFlowTerminal {
  ZELMAR_IFC_CLASS(TIfcCommunicationsAppliance, TIfcFlowTerminal)
public:
};

class TIfcElectricAppliance : public TIfcFlowTerminal {
  ZELMAR_IFC_CLASS(TIfcElectricAppliance, TIfcFlowTerminal)
public:
};

class TIfcFireSuppressionTerminal : public TIfcFlowTerminal {
  ZELMAR_IFC_CLASS(TIfcFireSuppressionTerminal, TIfcFlowTerminal)
public:
};

class TIfcLamp : public TIfcFlowTerminal {
  ZELMAR_IFC_CLASS(TIfcLamp, TIfcFlowTerminal)
public:
};

class TIfcLightFixture : public TIfcFlowTerminal {
  ZELMAR_IFC_CLASS(TIfcLightFixture, TIfcFlowTerminal)
public:
};

class TIfcLiquidTerminal : public TIfcFlowTerminal {
  ZELMAR_IFC_CLASS(TIfcLiquidTerminal, TIfcFlowTerminal)
public:
};

class TIfcMedicalDevice : public TIfcFlowTerminal {
  ZELMAR_IFC_CLASS(TIfcMedicalDevice, TIfcFlowTerminal)
public:
};

class TIfcMobileTelecommunicationsAppliance : public TIfcFlowTerminal {
  ZELMAR_IFC_CLASS(TIfcMobileTelecommunicationsAppliance, TIfcFlowTerminal)
public:
};

class TIfcOutlet : public TIfcFlowTerminal {
  ZELMAR_IFC_CLASS(TIfcOutlet, TIfcFlowTerminal)
public:
};

class TIfcSanitaryTerminal : public TIfcFlowTerminal {
  ZELMAR_IFC_CLASS(TIfcSanitaryTerminal, TIfcFlowTerminal)
public:
  TIfcSanitaryTerminalTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcSanitaryTerminalTypeEnum Value) { FPredefinedType = Value; }

protected:
  TIfcSanitaryTerminalTypeEnum FPredefinedType = TIfcSanitaryTerminalTypeEnum::NotDefined;
};

class TIfcSignal : public TIfcFlowTerminal {
  ZELMAR_IFC_CLASS(TIfcSignal, TIfcFlowTerminal)
public:
};

class TIfcSpaceHeater : public TIfcFlowTerminal {
  ZELMAR_IFC_CLASS(TIfcSpaceHeater, TIfcFlowTerminal)
public:
};

class TIfcStackTerminal : public TIfcFlowTerminal {
  ZELMAR_IFC_CLASS(TIfcStackTerminal, TIfcFlowTerminal)
public:
};

class TIfcWasteTerminal : public TIfcFlowTerminal {
  ZELMAR_IFC_CLASS(TIfcWasteTerminal, TIfcFlowTerminal)
public:
};

class TIfcFlowTreatmentDevice : public TIfcDistributionFlowElement {
  ZELMAR_IFC_CLASS(TIfcFlowTreatmentDevice, TIfcDistributionFlowElement)
public:
};

class TIfcDuctSilencer : public TIfcFlowTreatmentDevice {
  ZELMAR_IFC_CLASS(TIfcDuctSilencer, TIfcFlowTreatmentDevice)
public:
};

class TIfcElectricFlowTreatmentDevice : public TIfcFlowTreatmentDevice {
  ZELMAR_IFC_CLASS(TIfcElectricFlowTreatmentDevice, TIfcFlowTreatmentDevice)
public:
};

class TIfcFilter : public TIfcFlowTreatmentDevice {
  ZELMAR_IFC_CLASS(TIfcFilter, TIfcFlowTreatmentDevice)
public:
};

class TIfcInterceptor : public TIfcFlowTreatmentDevice {
  ZELMAR_IFC_CLASS(TIfcInterceptor, TIfcFlowTreatmentDevice)
public:
};

class TIfcElementAssembly : public TIfcElement {
  ZELMAR_IFC_CLASS(TIfcElementAssembly, TIfcElement)
public:
  TIfcAssemblyPlaceEnum AssemblyPlace() const { return FAssemblyPlace; }
  void SetAssemblyPlace(TIfcAssemblyPlaceEnum Value) { FAssemblyPlace = Value; }
  TIfcElementAssemblyTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcElementAssemblyTypeEnum Value) { FPredefinedType = Value; }

protected:
  TIfcAssemblyPlaceEnum FAssemblyPlace = TIfcAssemblyPlaceEnum::NotDefined;
  TIfcElementAssemblyTypeEnum FPredefinedType = TIfcElementAssemblyTypeEnum::NotDefined;
};

class TIfcElementComponent : public TIfcElement {
  ZELMAR_IFC_CLASS(TIfcElementComponent, TIfcElement)
public:
};

class TIfcBuildingElementPart : public TIfcElementComponent {
  ZELMAR_IFC_CLASS(TIfcBuildingElementPart, TIfcElementComponent)
public:
  TIfcBuildingElementPartTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcBuildingElementPartTypeEnum Value) { FPredefinedType = Value; }

protected:
  TIfcBuildingElementPartTypeEnum FPredefinedType = TIfcBuildingElementPartTypeEnum::NotDefined;
};

class TIfcDiscreteAccessory : public TIfcElementComponent {
  ZELMAR_IFC_CLASS(TIfcDiscreteAccessory, TIfcElementComponent)
public:
};

class TIfcFastener : public TIfcElementComponent {
  ZELMAR_IFC_CLASS(TIfcFastener, TIfcElementComponent)
public:
};

class TIfcImpactProtectionDevice : public TIfcElementComponent {
  ZELMAR_IFC_CLASS(TIfcImpactProtectionDevice, TIfcElementComponent)
public:
};

class TIfcMechanicalFastener : public TIfcElementComponent {
  ZELMAR_IFC_CLASS(TIfcMechanicalFastener, TIfcElementComponent)
public:
};

class TIfcReinforcingElement : public TIfcElementComponent {
  ZELMAR_IFC_CLASS(TIfcReinforcingElement, TIfcElementComponent)
public:
  const std::string &SteelGrade() const { return FSteelGrade; }
  void SetSteelGrade(const std::string &Value) { FSteelGrade = Value; }

protected:
  std::string FSteelGrade;
};

class TIfcReinforcingBar : public TIfcReinforcingElement {
  ZELMAR_IFC_CLASS(TIfcReinforcingBar, TIfcReinforcingElement)
public:
  Single NominalDiameter() const { return FNominalDiameter; }
  void SetNominalDiameter(Single Value) { FNominalDiameter = Value; }
  Single CrossSectionArea() const { return FCrossSectionArea; }
  void SetCrossSectionArea(Single Value) { FCrossSectionArea = Value; }
  Single BarLength() const { return FBarLength; }
  void SetBarLength(Single Value) { FBarLength = Value; }
  TIfcReinforcingBarTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcReinforcingBarTypeEnum Value) { FPredefinedType = Value; }
  TIfcReinforcingBarSurfaceEnum BarSurface() const { return FBarSurface; }
  void SetBarSurface(TIfcReinforcingBarSurfaceEnum Value) { FBarSurface = Value; }

protected:
  Single FNominalDiameter = 0;
  Single FCrossSectionArea = 0;
  Single FBarLength = 0;
  TIfcReinforcingBarTypeEnum FPredefinedType = TIfcReinforcingBarTypeEnum::NotDefined;
  TIfcReinforcingBarSurfaceEnum FBarSurface = TIfcReinforcingBarSurfaceEnum::Plain;
};

class TIfcReinforcingMesh : public TIfcReinforcingElement {
  ZELMAR_IFC_CLASS(TIfcReinforcingMesh, TIfcReinforcingElement)
public:
};

class TIfcTendon : public TIfcReinforcingElement {
  ZELMAR_IFC_CLASS(TIfcTendon, TIfcReinforcingElement)
public:
};

class TIfcTendonAnchor : public TIfcReinforcingElement {
  ZELMAR_IFC_CLASS(TIfcTendonAnchor, TIfcReinforcingElement)
public:
};

class TIfcTendonConduit : public TIfcReinforcingElement {
  ZELMAR_IFC_CLASS(TIfcTendonConduit, TIfcReinforcingElement)
public:
};

class TIfcSign : public TIfcElementComponent {
  ZELMAR_IFC_CLASS(TIfcSign, TIfcElementComponent)
public:
};

class TIfcVibrationDamper : public TIfcElementComponent {
  ZELMAR_IFC_CLASS(TIfcVibrationDamper, TIfcElementComponent)
public:
};

class TIfcVibrationIsolator : public TIfcElementComponent {
  ZELMAR_IFC_CLASS(TIfcVibrationIsolator, TIfcElementComponent)
public:
};

class TIfcFeatureElement : public TIfcElement {
  ZELMAR_IFC_CLASS(TIfcFeatureElement, TIfcElement)
public:
};

class TIfcFeatureElementAddition : public TIfcFeatureElement {
  ZELMAR_IFC_CLASS(TIfcFeatureElementAddition, TIfcFeatureElement)
public:
};

class TIfcProjectionElement : public TIfcFeatureElementAddition {
  ZELMAR_IFC_CLASS(TIfcProjectionElement, TIfcFeatureElementAddition)
public:
};

class TIfcFeatureElementSubtraction : public TIfcFeatureElement {
  ZELMAR_IFC_CLASS(TIfcFeatureElementSubtraction, TIfcFeatureElement)
public:
  TIfcRelVoidsElementList *VoidsElements() const { return FVoidsElements.get(); }

protected:
  std::unique_ptr<TIfcRelVoidsElementList> FVoidsElements;
};

class TIfcEarthworksCut : public TIfcFeatureElementSubtraction {
  ZELMAR_IFC_CLASS(TIfcEarthworksCut, TIfcFeatureElementSubtraction)
public:
};

class TIfcOpeningElement : public TIfcFeatureElementSubtraction {
  ZELMAR_IFC_CLASS(TIfcOpeningElement, TIfcFeatureElementSubtraction)
public:
  TIfcOpeningElementTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcOpeningElementTypeEnum Value) { FPredefinedType = Value; }
  TIfcRelFillsElementList *HasFillings() const { return FHasFillings.get(); }

protected:
  TIfcOpeningElementTypeEnum FPredefinedType = TIfcOpeningElementTypeEnum::NotDefined;
  std::unique_ptr<TIfcRelFillsElementList> FHasFillings;
};

class TIfcVoidingFeature : public TIfcFeatureElementSubtraction {
  ZELMAR_IFC_CLASS(TIfcVoidingFeature, TIfcFeatureElementSubtraction)
public:
};

class TIfcSurfaceFeature : public TIfcFeatureElement {
  ZELMAR_IFC_CLASS(TIfcSurfaceFeature, TIfcFeatureElement)
public:
};

class TIfcFurnishingElement : public TIfcElement {
  ZELMAR_IFC_CLASS(TIfcFurnishingElement, TIfcElement)
public:
};

class TIfcFurniture : public TIfcFurnishingElement {
  ZELMAR_IFC_CLASS(TIfcFurniture, TIfcFurnishingElement)
public:
  TIfcFurnitureTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcFurnitureTypeEnum Value) { FPredefinedType = Value; }

protected:
  TIfcFurnitureTypeEnum FPredefinedType = TIfcFurnitureTypeEnum::NotDefined;
};

class TIfcSystemFurnitureElement : public TIfcFurnishingElement {
  ZELMAR_IFC_CLASS(TIfcSystemFurnitureElement, TIfcFurnishingElement)
public:
  TIfcSystemFurnitureElementTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcSystemFurnitureElementTypeEnum Value) { FPredefinedType = Value; }

protected:
  TIfcSystemFurnitureElementTypeEnum FPredefinedType = TIfcSystemFurnitureElementTypeEnum::NotDefined;
};

class TIfcGeographicElement : public TIfcElement {
  ZELMAR_IFC_CLASS(TIfcGeographicElement, TIfcElement)
public:
};

class TIfcGeotechnicalElement : public TIfcElement {
  ZELMAR_IFC_CLASS(TIfcGeotechnicalElement, TIfcElement)
public:
};

class TIfcGeotechnicalAssembly : public TIfcGeotechnicalElement {
  ZELMAR_IFC_CLASS(TIfcGeotechnicalAssembly, TIfcGeotechnicalElement)
public:
};

class TIfcBorehole : public TIfcGeotechnicalAssembly {
  ZELMAR_IFC_CLASS(TIfcBorehole, TIfcGeotechnicalAssembly)
public:
};

class TIfcGeomodel : public TIfcGeotechnicalAssembly {
  ZELMAR_IFC_CLASS(TIfcGeomodel, TIfcGeotechnicalAssembly)
public:
};

class TIfcGeoslice : public TIfcGeotechnicalAssembly {
  ZELMAR_IFC_CLASS(TIfcGeoslice, TIfcGeotechnicalAssembly)
public:
};

class TIfcGeotechnicalStratum : public TIfcGeotechnicalElement {
  ZELMAR_IFC_CLASS(TIfcGeotechnicalStratum, TIfcGeotechnicalElement)
public:
};

class TIfcTransportationDevice : public TIfcElement {
  ZELMAR_IFC_CLASS(TIfcTransportationDevice, TIfcElement)
public:
};

class TIfcTransportElement : public TIfcTransportationDevice {
  ZELMAR_IFC_CLASS(TIfcTransportElement, TIfcTransportationDevice)
public:
};

class TIfcVehicle : public TIfcTransportationDevice {
  ZELMAR_IFC_CLASS(TIfcVehicle, TIfcTransportationDevice)
public:
};

class TIfcVirtualElement : public TIfcElement {
  ZELMAR_IFC_CLASS(TIfcVirtualElement, TIfcElement)
public:
};

class TIfcLinearElement : public TIfcProduct {
  ZELMAR_IFC_CLASS(TIfcLinearElement, TIfcProduct)
public:
};

class TIfcAlignmentCant : public TIfcLinearElement {
  ZELMAR_IFC_CLASS(TIfcAlignmentCant, TIfcLinearElement)
public:
};

class TIfcAlignmentHorizontal : public TIfcLinearElement {
  ZELMAR_IFC_CLASS(TIfcAlignmentHorizontal, TIfcLinearElement)
public:
};

class TIfcAlignmentSegment : public TIfcLinearElement {
  ZELMAR_IFC_CLASS(TIfcAlignmentSegment, TIfcLinearElement)
public:
};

class TIfcAlignmentVertical : public TIfcLinearElement {
  ZELMAR_IFC_CLASS(TIfcAlignmentVertical, TIfcLinearElement)
public:
};

class TIfcPort : public TIfcProduct {
  ZELMAR_IFC_CLASS(TIfcPort, TIfcProduct)
public:
};

class TIfcDistributionPort : public TIfcPort {
  ZELMAR_IFC_CLASS(TIfcDistributionPort, TIfcPort)
public:
};

class TIfcPositioningElement : public TIfcProduct {
  ZELMAR_IFC_CLASS(TIfcPositioningElement, TIfcProduct)
public:
  TIfcRelContainedInSpatialStructure *ContainedInStructure() const { return FContainedInStructure; }
  void SetContainedInStructure(TIfcRelContainedInSpatialStructure *Value) { FContainedInStructure = Value; }
  TIfcRelPositionsList *Positions() const { return FPositions.get(); }

protected:
  TIfcRelContainedInSpatialStructure *FContainedInStructure = nullptr;
  std::unique_ptr<TIfcRelPositionsList> FPositions;
};

class TIfcGrid : public TIfcPositioningElement {
  ZELMAR_IFC_CLASS(TIfcGrid, TIfcPositioningElement)
public:
  TIfcGridAxisList *UAxes() const { return FUAxes.get(); }
  TIfcGridAxisList *VAxes() const { return FVAxes.get(); }
  TIfcGridAxisList *WAxes() const { return FWAxes.get(); }
  TIfcGridTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcGridTypeEnum Value) { FPredefinedType = Value; }

protected:
  std::unique_ptr<TIfcGridAxisList> FUAxes;
  std::unique_ptr<TIfcGridAxisList> FVAxes;
  std::unique_ptr<TIfcGridAxisList> FWAxes;
  TIfcGridTypeEnum FPredefinedType = TIfcGridTypeEnum::NotDefined;
};

class TIfcLinearPositioningElement : public TIfcPositioningElement {
  ZELMAR_IFC_CLASS(TIfcLinearPositioningElement, TIfcPositioningElement)
public:
};

class TIfcAlignment : public TIfcLinearPositioningElement {
  ZELMAR_IFC_CLASS(TIfcAlignment, TIfcLinearPositioningElement)
public:
};

class TIfcReferent : public TIfcPositioningElement {
  ZELMAR_IFC_CLASS(TIfcReferent, TIfcPositioningElement)
public:
};

class TIfcSpatialElement : public TIfcProduct {
  ZELMAR_IFC_CLASS(TIfcSpatialElement, TIfcProduct)
public:
  const std::string &LongName() const { return FLongName; }
  void SetLongName(const std::string &Value) { FLongName = Value; }
  TIfcRelContainedInSpatialStructureList *ContainsElements() const { return FContainsElements.get(); }
  /* Places AProduct in this spatial element (reusing a single existing containment relation). */
  void AddContainedElement(TIfcProduct *AProduct);
  /* Appends every contained product that is a TIfcElement to AList (not cleared first). */
  void GetContainedElements(TIfcElementList &AList) const;

protected:
  std::string FLongName;
  std::unique_ptr<TIfcRelContainedInSpatialStructureList> FContainsElements;
};

class TIfcExternalSpatialStructureElement : public TIfcSpatialElement {
  ZELMAR_IFC_CLASS(TIfcExternalSpatialStructureElement, TIfcSpatialElement)
public:
};

class TIfcExternalSpatialElement : public TIfcExternalSpatialStructureElement {
  ZELMAR_IFC_CLASS(TIfcExternalSpatialElement, TIfcExternalSpatialStructureElement)
public:
};

class TIfcSpatialStructureElement : public TIfcSpatialElement {
  ZELMAR_IFC_CLASS(TIfcSpatialStructureElement, TIfcSpatialElement)
public:
  TIfcElementCompositionEnum CompositionType() const { return FCompositionType; }
  void SetCompositionType(TIfcElementCompositionEnum Value) { FCompositionType = Value; }

protected:
  TIfcElementCompositionEnum FCompositionType = TIfcElementCompositionEnum::Element;
};

class TIfcBuildingStorey : public TIfcSpatialStructureElement {
  ZELMAR_IFC_CLASS(TIfcBuildingStorey, TIfcSpatialStructureElement)
public:
  Single Elevation() const { return FElevation; }
  void SetElevation(Single Value) { FElevation = Value; }

protected:
  Single FElevation = 0;
};

class TIfcFacility : public TIfcSpatialStructureElement {
  ZELMAR_IFC_CLASS(TIfcFacility, TIfcSpatialStructureElement)
public:
};

class TIfcBridge : public TIfcFacility {
  ZELMAR_IFC_CLASS(TIfcBridge, TIfcFacility)
public:
};

class TIfcBuilding : public TIfcFacility {
  ZELMAR_IFC_CLASS(TIfcBuilding, TIfcFacility)
public:
  Single ElevationOfRefHeight() const { return FElevationOfRefHeight; }
  void SetElevationOfRefHeight(Single Value) { FElevationOfRefHeight = Value; }
  Single ElevationOfTerrain() const { return FElevationOfTerrain; }
  void SetElevationOfTerrain(Single Value) { FElevationOfTerrain = Value; }
  TIfcPostalAddress *BuildingAddress() const { return FBuildingAddress; }
  void SetBuildingAddress(TIfcPostalAddress *Value) { FBuildingAddress = Value; }

protected:
  Single FElevationOfRefHeight = 0;
  Single FElevationOfTerrain = 0;
  TIfcPostalAddress *FBuildingAddress = nullptr;
};

class TIfcMarineFacility : public TIfcFacility {
  ZELMAR_IFC_CLASS(TIfcMarineFacility, TIfcFacility)
public:
};

class TIfcRailway : public TIfcFacility {
  ZELMAR_IFC_CLASS(TIfcRailway, TIfcFacility)
public:
};

class TIfcRoad : public TIfcFacility {
  ZELMAR_IFC_CLASS(TIfcRoad, TIfcFacility)
public:
};

class TIfcFacilityPart : public TIfcSpatialStructureElement {
  ZELMAR_IFC_CLASS(TIfcFacilityPart, TIfcSpatialStructureElement)
public:
};

class TIfcBridgePart : public TIfcFacilityPart {
  ZELMAR_IFC_CLASS(TIfcBridgePart, TIfcFacilityPart)
public:
};

class TIfcFacilityPartCommon : public TIfcFacilityPart {
  ZELMAR_IFC_CLASS(TIfcFacilityPartCommon, TIfcFacilityPart)
public:
};

class TIfcMarinePart : public TIfcFacilityPart {
  ZELMAR_IFC_CLASS(TIfcMarinePart, TIfcFacilityPart)
public:
};

class TIfcRailwayPart : public TIfcFacilityPart {
  ZELMAR_IFC_CLASS(TIfcRailwayPart, TIfcFacilityPart)
public:
};

class TIfcRoadPart : public TIfcFacilityPart {
  ZELMAR_IFC_CLASS(TIfcRoadPart, TIfcFacilityPart)
public:
};

class TIfcSite : public TIfcSpatialStructureElement {
  ZELMAR_IFC_CLASS(TIfcSite, TIfcSpatialStructureElement)
public:
  TIfcCompoundPlaneAngleMeasure *RefLatitude() const { return FRefLatitude; }
  void SetRefLatitude(TIfcCompoundPlaneAngleMeasure *Value) { FRefLatitude = Value; }
  TIfcCompoundPlaneAngleMeasure *RefLongitude() const { return FRefLongitude; }
  void SetRefLongitude(TIfcCompoundPlaneAngleMeasure *Value) { FRefLongitude = Value; }
  Single RefElevation() const { return FRefElevation; }
  void SetRefElevation(Single Value) { FRefElevation = Value; }
  const std::string &LandTitleNumber() const { return FLandTitleNumber; }
  void SetLandTitleNumber(const std::string &Value) { FLandTitleNumber = Value; }
  TIfcPostalAddress *SiteAddress() const { return FSiteAddress; }
  void SetSiteAddress(TIfcPostalAddress *Value) { FSiteAddress = Value; }

protected:
  TIfcCompoundPlaneAngleMeasure *FRefLatitude = nullptr;
  TIfcCompoundPlaneAngleMeasure *FRefLongitude = nullptr;
  Single FRefElevation = 0;
  std::string FLandTitleNumber;
  TIfcPostalAddress *FSiteAddress = nullptr;
};

class TIfcSpace : public TIfcSpatialStructureElement {
  ZELMAR_IFC_CLASS(TIfcSpace, TIfcSpatialStructureElement)
public:
};

class TIfcSpatialZone : public TIfcSpatialElement {
  ZELMAR_IFC_CLASS(TIfcSpatialZone, TIfcSpatialElement)
public:
  TIfcSpatialZoneTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcSpatialZoneTypeEnum Value) { FPredefinedType = Value; }

protected:
  TIfcSpatialZoneTypeEnum FPredefinedType = TIfcSpatialZoneTypeEnum::NotDefined;
};

class TIfcStructuralActivity : public TIfcProduct {
  ZELMAR_IFC_CLASS(TIfcStructuralActivity, TIfcProduct)
public:
};

class TIfcStructuralAction : public TIfcStructuralActivity {
  ZELMAR_IFC_CLASS(TIfcStructuralAction, TIfcStructuralActivity)
public:
};

class TIfcStructuralCurveAction : public TIfcStructuralAction {
  ZELMAR_IFC_CLASS(TIfcStructuralCurveAction, TIfcStructuralAction)
public:
};

class TIfcStructuralLinearAction : public TIfcStructuralCurveAction {
  ZELMAR_IFC_CLASS(TIfcStructuralLinearAction, TIfcStructuralCurveAction)
public:
};

class TIfcStructuralPointAction : public TIfcStructuralAction {
  ZELMAR_IFC_CLASS(TIfcStructuralPointAction, TIfcStructuralAction)
public:
};

class TIfcStructuralSurfaceAction : public TIfcStructuralAction {
  ZELMAR_IFC_CLASS(TIfcStructuralSurfaceAction, TIfcStructuralAction)
public:
};

class TIfcStructuralPlanarAction : public TIfcStructuralSurfaceAction {
  ZELMAR_IFC_CLASS(TIfcStructuralPlanarAction, TIfcStructuralSurfaceAction)
public:
};

class TIfcStructuralReaction : public TIfcStructuralActivity {
  ZELMAR_IFC_CLASS(TIfcStructuralReaction, TIfcStructuralActivity)
public:
};

class TIfcStructuralCurveReaction : public TIfcStructuralReaction {
  ZELMAR_IFC_CLASS(TIfcStructuralCurveReaction, TIfcStructuralReaction)
public:
};

class TIfcStructuralPointReaction : public TIfcStructuralReaction {
  ZELMAR_IFC_CLASS(TIfcStructuralPointReaction, TIfcStructuralReaction)
public:
};

class TIfcStructuralSurfaceReaction : public TIfcStructuralReaction {
  ZELMAR_IFC_CLASS(TIfcStructuralSurfaceReaction, TIfcStructuralReaction)
public:
};

class TIfcStructuralItem : public TIfcProduct {
  ZELMAR_IFC_CLASS(TIfcStructuralItem, TIfcProduct)
public:
};

class TIfcStructuralConnection : public TIfcStructuralItem {
  ZELMAR_IFC_CLASS(TIfcStructuralConnection, TIfcStructuralItem)
public:
};

class TIfcStructuralCurveConnection : public TIfcStructuralConnection {
  ZELMAR_IFC_CLASS(TIfcStructuralCurveConnection, TIfcStructuralConnection)
public:
};

class TIfcStructuralPointConnection : public TIfcStructuralConnection {
  ZELMAR_IFC_CLASS(TIfcStructuralPointConnection, TIfcStructuralConnection)
public:
};

class TIfcStructuralSurfaceConnection : public TIfcStructuralConnection {
  ZELMAR_IFC_CLASS(TIfcStructuralSurfaceConnection, TIfcStructuralConnection)
public:
};

class TIfcStructuralMember : public TIfcStructuralItem {
  ZELMAR_IFC_CLASS(TIfcStructuralMember, TIfcStructuralItem)
public:
};

class TIfcStructuralCurveMember : public TIfcStructuralMember {
  ZELMAR_IFC_CLASS(TIfcStructuralCurveMember, TIfcStructuralMember)
public:
};

class TIfcStructuralCurveMemberVarying : public TIfcStructuralCurveMember {
  ZELMAR_IFC_CLASS(TIfcStructuralCurveMemberVarying, TIfcStructuralCurveMember)
public:
};

class TIfcStructuralSurfaceMember : public TIfcStructuralMember {
  ZELMAR_IFC_CLASS(TIfcStructuralSurfaceMember, TIfcStructuralMember)
public:
};

class TIfcStructuralSurfaceMemberVarying : public TIfcStructuralSurfaceMember {
  ZELMAR_IFC_CLASS(TIfcStructuralSurfaceMemberVarying, TIfcStructuralSurfaceMember)
public:
};

class TIfcResource : public TIfcObject {
  ZELMAR_IFC_CLASS(TIfcResource, TIfcObject)
public:
};

class TIfcConstructionResource : public TIfcResource {
  ZELMAR_IFC_CLASS(TIfcConstructionResource, TIfcResource)
public:
};

class TIfcConstructionEquipmentResource : public TIfcConstructionResource {
  ZELMAR_IFC_CLASS(TIfcConstructionEquipmentResource, TIfcConstructionResource)
public:
};

class TIfcConstructionMaterialResource : public TIfcConstructionResource {
  ZELMAR_IFC_CLASS(TIfcConstructionMaterialResource, TIfcConstructionResource)
public:
};

class TIfcConstructionProductResource : public TIfcConstructionResource {
  ZELMAR_IFC_CLASS(TIfcConstructionProductResource, TIfcConstructionResource)
public:
};

class TIfcCrewResource : public TIfcConstructionResource {
  ZELMAR_IFC_CLASS(TIfcCrewResource, TIfcConstructionResource)
public:
};

class TIfcLaborResource : public TIfcConstructionResource {
  ZELMAR_IFC_CLASS(TIfcLaborResource, TIfcConstructionResource)
public:
};

class TIfcSubContractResource : public TIfcConstructionResource {
  ZELMAR_IFC_CLASS(TIfcSubContractResource, TIfcConstructionResource)
public:
};

class TIfcTypeObject : public TIfcObjectDefinition {
  ZELMAR_IFC_CLASS(TIfcTypeObject, TIfcObjectDefinition)
public:
  const std::string &ApplicableOccurrence() const { return FApplicableOccurrence; }
  void SetApplicableOccurrence(const std::string &Value) { FApplicableOccurrence = Value; }
  TIfcGenericList<TIfcPropertySetDefinition> *HasPropertySets() const { return FHasPropertySets.get(); }
  TIfcRelDefinesByTypeList *Types() const { return FTypes.get(); }

protected:
  std::string FApplicableOccurrence;
  std::unique_ptr<TIfcGenericList<TIfcPropertySetDefinition>> FHasPropertySets;
  std::unique_ptr<TIfcRelDefinesByTypeList> FTypes;
};

class TIfcTypeProcess : public TIfcTypeObject {
  ZELMAR_IFC_CLASS(TIfcTypeProcess, TIfcTypeObject)
public:
};

class TIfcEventType : public TIfcTypeProcess {
  ZELMAR_IFC_CLASS(TIfcEventType, TIfcTypeProcess)
public:
};

class TIfcProcedureType : public TIfcTypeProcess {
  ZELMAR_IFC_CLASS(TIfcProcedureType, TIfcTypeProcess)
public:
};

class TIfcTaskType : public TIfcTypeProcess {
  ZELMAR_IFC_CLASS(TIfcTaskType, TIfcTypeProcess)
public:
};

class TIfcTypeProduct : public TIfcTypeObject {
  ZELMAR_IFC_CLASS(TIfcTypeProduct, TIfcTypeObject)
public:
  TIfcGenericList<TIfcRepresentationMap> *RepresentationMaps() const { return FRepresentationMaps.get(); }
  const std::string &Tag() const { return FTag; }
  void SetTag(const std::string &Value) { FTag = Value; }

protected:
  std::unique_ptr<TIfcGenericList<TIfcRepresentationMap>> FRepresentationMaps;
  std::string FTag;
};

class TIfcElementType : public TIfcTypeProduct {
  ZELMAR_IFC_CLASS(TIfcElementType, TIfcTypeProduct)
public:
  const std::string &ElementType() const { return FElementType; }
  void SetElementType(const std::string &Value) { FElementType = Value; }

protected:
  std::string FElementType;
};

class TIfcBuiltElementType : public TIfcElementType {
  ZELMAR_IFC_CLASS(TIfcBuiltElementType, TIfcElementType)
public:
};

class TIfcBeamType : public TIfcBuiltElementType {
  ZELMAR_IFC_CLASS(TIfcBeamType, TIfcBuiltElementType)
public:
  TIfcBeamTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcBeamTypeEnum Value) { FPredefinedType = Value; }

protected:
  TIfcBeamTypeEnum FPredefinedType = TIfcBeamTypeEnum::NotDefined;
};

class TIfcBearingType : public TIfcBuiltElementType {
  ZELMAR_IFC_CLASS(TIfcBearingType, TIfcBuiltElementType)
public:
};

class TIfcBuildingElementProxyType : public TIfcBuiltElementType {
  ZELMAR_IFC_CLASS(TIfcBuildingElementProxyType, TIfcBuiltElementType)
public:
  TIfcBuildingElementProxyTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcBuildingElementProxyTypeEnum Value) { FPredefinedType = Value; }

protected:
  TIfcBuildingElementProxyTypeEnum FPredefinedType = TIfcBuildingElementProxyTypeEnum::NotDefined;
};

class TIfcChimneyType : public TIfcBuiltElementType {
  ZELMAR_IFC_CLASS(TIfcChimneyType, TIfcBuiltElementType)
public:
};

class TIfcColumnType : public TIfcBuiltElementType {
  ZELMAR_IFC_CLASS(TIfcColumnType, TIfcBuiltElementType)
public:
};

class TIfcCourseType : public TIfcBuiltElementType {
  ZELMAR_IFC_CLASS(TIfcCourseType, TIfcBuiltElementType)
public:
};

class TIfcCoveringType : public TIfcBuiltElementType {
  ZELMAR_IFC_CLASS(TIfcCoveringType, TIfcBuiltElementType)
public:
};

class TIfcCurtainWallType : public TIfcBuiltElementType {
  ZELMAR_IFC_CLASS(TIfcCurtainWallType, TIfcBuiltElementType)
public:
};

class TIfcDeepFoundationType : public TIfcBuiltElementType {
  ZELMAR_IFC_CLASS(TIfcDeepFoundationType, TIfcBuiltElementType)
public:
};

class TIfcCaissonFoundationType : public TIfcDeepFoundationType {
  ZELMAR_IFC_CLASS(TIfcCaissonFoundationType, TIfcDeepFoundationType)
public:
};

class TIfcPileType : public TIfcDeepFoundationType {
  ZELMAR_IFC_CLASS(TIfcPileType, TIfcDeepFoundationType)
public:
};

class TIfcDoorType : public TIfcBuiltElementType {
  ZELMAR_IFC_CLASS(TIfcDoorType, TIfcBuiltElementType)
public:
  TIfcDoorTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcDoorTypeEnum Value) { FPredefinedType = Value; }
  TIfcDoorTypeOperationEnum OperationType() const { return FOperationType; }
  void SetOperationType(TIfcDoorTypeOperationEnum Value) { FOperationType = Value; }
  bool ParameterTakesPrecedence() const { return FParameterTakesPrecedence; }
  void SetParameterTakesPrecedence(bool Value) { FParameterTakesPrecedence = Value; }
  const std::string &UserDefinedOperationType() const { return FUserDefinedOperationType; }
  void SetUserDefinedOperationType(const std::string &Value) { FUserDefinedOperationType = Value; }

protected:
  TIfcDoorTypeEnum FPredefinedType = TIfcDoorTypeEnum::NotDefined;
  TIfcDoorTypeOperationEnum FOperationType = TIfcDoorTypeOperationEnum::NotDefined;
  bool FParameterTakesPrecedence = false;
  std::string FUserDefinedOperationType;
};

class TIfcFootingType : public TIfcBuiltElementType {
  ZELMAR_IFC_CLASS(TIfcFootingType, TIfcBuiltElementType)
public:
};

class TIfcKerbType : public TIfcBuiltElementType {
  ZELMAR_IFC_CLASS(TIfcKerbType, TIfcBuiltElementType)
public:
};

class TIfcMemberType : public TIfcBuiltElementType {
  ZELMAR_IFC_CLASS(TIfcMemberType, TIfcBuiltElementType)
public:
};

class TIfcMooringDeviceType : public TIfcBuiltElementType {
  ZELMAR_IFC_CLASS(TIfcMooringDeviceType, TIfcBuiltElementType)
public:
};

class TIfcNavigationElementType : public TIfcBuiltElementType {
  ZELMAR_IFC_CLASS(TIfcNavigationElementType, TIfcBuiltElementType)
public:
};

class TIfcPavementType : public TIfcBuiltElementType {
  ZELMAR_IFC_CLASS(TIfcPavementType, TIfcBuiltElementType)
public:
};

class TIfcPlateType : public TIfcBuiltElementType {
  ZELMAR_IFC_CLASS(TIfcPlateType, TIfcBuiltElementType)
public:
};

class TIfcRailType : public TIfcBuiltElementType {
  ZELMAR_IFC_CLASS(TIfcRailType, TIfcBuiltElementType)
public:
};

class TIfcRailingType : public TIfcBuiltElementType {
  ZELMAR_IFC_CLASS(TIfcRailingType, TIfcBuiltElementType)
public:
};

class TIfcRampFlightType : public TIfcBuiltElementType {
  ZELMAR_IFC_CLASS(TIfcRampFlightType, TIfcBuiltElementType)
public:
};

class TIfcRampType : public TIfcBuiltElementType {
  ZELMAR_IFC_CLASS(TIfcRampType, TIfcBuiltElementType)
public:
};

class TIfcRoofType : public TIfcBuiltElementType {
  ZELMAR_IFC_CLASS(TIfcRoofType, TIfcBuiltElementType)
public:
};

class TIfcShadingDeviceType : public TIfcBuiltElementType {
  ZELMAR_IFC_CLASS(TIfcShadingDeviceType, TIfcBuiltElementType)
public:
};

class TIfcSlabType : public TIfcBuiltElementType {
  ZELMAR_IFC_CLASS(TIfcSlabType, TIfcBuiltElementType)
public:
  TIfcSlabTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcSlabTypeEnum Value) { FPredefinedType = Value; }

protected:
  TIfcSlabTypeEnum FPredefinedType = TIfcSlabTypeEnum::NotDefined;
};

class TIfcStairFlightType : public TIfcBuiltElementType {
  ZELMAR_IFC_CLASS(TIfcStairFlightType, TIfcBuiltElementType)
public:
};

class TIfcStairType : public TIfcBuiltElementType {
  ZELMAR_IFC_CLASS(TIfcStairType, TIfcBuiltElementType)
public:
};

class TIfcTrackElementType : public TIfcBuiltElementType {
  ZELMAR_IFC_CLASS(TIfcTrackElementType, TIfcBuiltElementType)
public:
};

class TIfcWallType : public TIfcBuiltElementType {
  ZELMAR_IFC_CLASS(TIfcWallType, TIfcBuiltElementType)
public:
  TIfcWallTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcWallTypeEnum Value) { FPredefinedType = Value; }

protected:
  TIfcWallTypeEnum FPredefinedType = TIfcWallTypeEnum::NotDefined;
};

class TIfcWindowType : public TIfcBuiltElementType {
  ZELMAR_IFC_CLASS(TIfcWindowType, TIfcBuiltElementType)
public:
  TIfcWindowTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcWindowTypeEnum Value) { FPredefinedType = Value; }
  TIfcWindowTypePartitioningEnum PartitioningType() const { return FPartitioningType; }
  void SetPartitioningType(TIfcWindowTypePartitioningEnum Value) { FPartitioningType = Value; }
  bool ParameterTakesPrecedence() const { return FParameterTakesPrecedence; }
  void SetParameterTakesPrecedence(bool Value) { FParameterTakesPrecedence = Value; }
  const std::string &UserDefinedPartitioningType() const { return FUserDefinedPartitioningType; }
  void SetUserDefinedPartitioningType(const std::string &Value) { FUserDefinedPartitioningType = Value; }

protected:
  TIfcWindowTypeEnum FPredefinedType = TIfcWindowTypeEnum::NotDefined;
  TIfcWindowTypePartitioningEnum FPartitioningType = TIfcWindowTypePartitioningEnum::NotDefined;
  bool FParameterTakesPrecedence = false;
  std::string FUserDefinedPartitioningType;
};

class TIfcCivilElementType : public TIfcElementType {
  ZELMAR_IFC_CLASS(TIfcCivilElementType, TIfcElementType)
public:
};

class TIfcDistributionControlElementType : public TIfcElementType {
  ZELMAR_IFC_CLASS(TIfcDistributionControlElementType, TIfcElementType)
public:
  const std::string &ElementType() const { return FElementType; }
  void SetElementType(const std::string &Value) { FElementType = Value; }

protected:
  std::string FElementType;
};

class TIfcActuatorType : public TIfcDistributionControlElementType {
  ZELMAR_IFC_CLASS(TIfcActuatorType, TIfcDistributionControlElementType)
public:
  TIfcActuatorTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcActuatorTypeEnum Value) { FPredefinedType = Value; }

protected:
  TIfcActuatorTypeEnum FPredefinedType = TIfcActuatorTypeEnum::NotDefined;
};

class TIfcAlarmType : public TIfcDistributionControlElementType {
  ZELMAR_IFC_CLASS(TIfcAlarmType, TIfcDistributionControlElementType)
public:
};

class TIfcControllerType : public TIfcDistributionControlElementType {
  ZELMAR_IFC_CLASS(TIfcControllerType, TIfcDistributionControlElementType)
public:
};

class TIfcFlowInstrumentType : public TIfcDistributionControlElementType {
  ZELMAR_IFC_CLASS(TIfcFlowInstrumentType, TIfcDistributionControlElementType)
public:
};

class TIfcProtectiveDeviceTrippingUnitType : public TIfcDistributionControlElementType {
  ZELMAR_IFC_CLASS(TIfcProtectiveDeviceTrippingUnitType, TIfcDistributionControlElementType)
public:
};

class TIfcSensorType : public TIfcDistributionControlElementType {
  ZELMAR_IFC_CLASS(TIfcSensorType, TIfcDistributionControlElementType)
public:
};

class TIfcUnitaryControlElementType : public TIfcDistributionControlElementType {
  ZELMAR_IFC_CLASS(TIfcUnitaryControlElementType, TIfcDistributionControlElementType)
public:
};

class TIfcDistributionElementType : public TIfcElementType {
  ZELMAR_IFC_CLASS(TIfcDistributionElementType, TIfcElementType)
public:
};

class TIfcDistributionFlowElementType : public TIfcDistributionElementType {
  ZELMAR_IFC_CLASS(TIfcDistributionFlowElementType, TIfcDistributionElementType)
public:
};

class TIfcDistributionChamberElementType : public TIfcDistributionFlowElementType {
  ZELMAR_IFC_CLASS(TIfcDistributionChamberElementType, TIfcDistributionFlowElementType)
public:
};

class TIfcEnergyConversionDeviceType : public TIfcDistributionFlowElementType {
  ZELMAR_IFC_CLASS(TIfcEnergyConversionDeviceType, TIfcDistributionFlowElementType)
public:
};

class TIfcAirToAirHeatRecoveryType : public TIfcEnergyConversionDeviceType {
  ZELMAR_IFC_CLASS(TIfcAirToAirHeatRecoveryType, TIfcEnergyConversionDeviceType)
public:
};

class TIfcBoilerType : public TIfcEnergyConversionDeviceType {
  ZELMAR_IFC_CLASS(TIfcBoilerType, TIfcEnergyConversionDeviceType)
public:
  TIfcBoilerTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcBoilerTypeEnum Value) { FPredefinedType = Value; }

protected:
  TIfcBoilerTypeEnum FPredefinedType = TIfcBoilerTypeEnum::NotDefined;
};

class TIfcBurnerType : public TIfcEnergyConversionDeviceType {
  ZELMAR_IFC_CLASS(TIfcBurnerType, TIfcEnergyConversionDeviceType)
public:
};

class TIfcChillerType : public TIfcEnergyConversionDeviceType {
  ZELMAR_IFC_CLASS(TIfcChillerType, TIfcEnergyConversionDeviceType)
public:
};

class TIfcCoilType : public TIfcEnergyConversionDeviceType {
  ZELMAR_IFC_CLASS(TIfcCoilType, TIfcEnergyConversionDeviceType)
public:
};

class TIfcCondenserType : public TIfcEnergyConversionDeviceType {
  ZELMAR_IFC_CLASS(TIfcCondenserType, TIfcEnergyConversionDeviceType)
public:
};

class TIfcCooledBeamType : public TIfcEnergyConversionDeviceType {
  ZELMAR_IFC_CLASS(TIfcCooledBeamType, TIfcEnergyConversionDeviceType)
public:
};

class TIfcCoolingTowerType : public TIfcEnergyConversionDeviceType {
  ZELMAR_IFC_CLASS(TIfcCoolingTowerType, TIfcEnergyConversionDeviceType)
public:
};

class TIfcElectricGeneratorType : public TIfcEnergyConversionDeviceType {
  ZELMAR_IFC_CLASS(TIfcElectricGeneratorType, TIfcEnergyConversionDeviceType)
public:
};

class TIfcElectricMotorType : public TIfcEnergyConversionDeviceType {
  ZELMAR_IFC_CLASS(TIfcElectricMotorType, TIfcEnergyConversionDeviceType)
public:
};

class TIfcEngineType : public TIfcEnergyConversionDeviceType {
  ZELMAR_IFC_CLASS(TIfcEngineType, TIfcEnergyConversionDeviceType)
public:
};

class TIfcEvaporativeCoolerType : public TIfcEnergyConversionDeviceType {
  ZELMAR_IFC_CLASS(TIfcEvaporativeCoolerType, TIfcEnergyConversionDeviceType)
public:
};

class TIfcEvaporatorType : public TIfcEnergyConversionDeviceType {
  ZELMAR_IFC_CLASS(TIfcEvaporatorType, TIfcEnergyConversionDeviceType)
public:
};

class TIfcHeatExchangerType : public TIfcEnergyConversionDeviceType {
  ZELMAR_IFC_CLASS(TIfcHeatExchangerType, TIfcEnergyConversionDeviceType)
public:
};

class TIfcHumidifierType : public TIfcEnergyConversionDeviceType {
  ZELMAR_IFC_CLASS(TIfcHumidifierType, TIfcEnergyConversionDeviceType)
public:
};

class TIfcMotorConnectionType : public TIfcEnergyConversionDeviceType {
  ZELMAR_IFC_CLASS(TIfcMotorConnectionType, TIfcEnergyConversionDeviceType)
public:
};

class TIfcSolarDeviceType : public TIfcEnergyConversionDeviceType {
  ZELMAR_IFC_CLASS(TIfcSolarDeviceType, TIfcEnergyConversionDeviceType)
public:
};

class TIfcTransformerType : public TIfcEnergyConversionDeviceType {
  ZELMAR_IFC_CLASS(TIfcTransformerType, TIfcEnergyConversionDeviceType)
public:
};

class TIfcTubeBundleType : public TIfcEnergyConversionDeviceType {
  ZELMAR_IFC_CLASS(TIfcTubeBundleType, TIfcEnergyConversionDeviceType)
public:
};

class TIfcUnitaryEquipmentType : public TIfcEnergyConversionDeviceType {
  ZELMAR_IFC_CLASS(TIfcUnitaryEquipmentType, TIfcEnergyConversionDeviceType)
public:
};

class TIfcFlowControllerType : public TIfcDistributionFlowElementType {
  ZELMAR_IFC_CLASS(TIfcFlowControllerType, TIfcDistributionFlowElementType)
public:
};

class TIfcAirTerminalBoxType : public TIfcFlowControllerType {
  ZELMAR_IFC_CLASS(TIfcAirTerminalBoxType, TIfcFlowControllerType)
public:
};

class TIfcDamperType : public TIfcFlowControllerType {
  ZELMAR_IFC_CLASS(TIfcDamperType, TIfcFlowControllerType)
public:
};

class TIfcDistributionBoardType : public TIfcFlowControllerType {
  ZELMAR_IFC_CLASS(TIfcDistributionBoardType, TIfcFlowControllerType)
public:
};

class TIfcElectricDistributionBoardType : public TIfcFlowControllerType {
  ZELMAR_IFC_CLASS(TIfcElectricDistributionBoardType, TIfcFlowControllerType)
public:
};

class TIfcElectricTimeControlType : public TIfcFlowControllerType {
  ZELMAR_IFC_CLASS(TIfcElectricTimeControlType, TIfcFlowControllerType)
public:
};

class TIfcFlowMeterType : public TIfcFlowControllerType {
  ZELMAR_IFC_CLASS(TIfcFlowMeterType, TIfcFlowControllerType)
public:
};

class TIfcProtectiveDeviceType : public TIfcFlowControllerType {
  ZELMAR_IFC_CLASS(TIfcProtectiveDeviceType, TIfcFlowControllerType)
public:
};

class TIfcSwitchingDeviceType : public TIfcFlowControllerType {
  ZELMAR_IFC_CLASS(TIfcSwitchingDeviceType, TIfcFlowControllerType)
public:
};

class TIfcValveType : public TIfcFlowControllerType {
  ZELMAR_IFC_CLASS(TIfcValveType, TIfcFlowControllerType)
public:
};

class TIfcFlowFittingType : public TIfcDistributionFlowElementType {
  ZELMAR_IFC_CLASS(TIfcFlowFittingType, TIfcDistributionFlowElementType)
public:
};

class TIfcCableCarrierFittingType : public TIfcFlowFittingType {
  ZELMAR_IFC_CLASS(TIfcCableCarrierFittingType, TIfcFlowFittingType)
public:
};

class TIfcCableFittingType : public TIfcFlowFittingType {
  ZELMAR_IFC_CLASS(TIfcCableFittingType, TIfcFlowFittingType)
public:
};

class TIfcDuctFittingType : public TIfcFlowFittingType {
  ZELMAR_IFC_CLASS(TIfcDuctFittingType, TIfcFlowFittingType)
public:
};

class TIfcJunctionBoxType : public TIfcFlowFittingType {
  ZELMAR_IFC_CLASS(TIfcJunctionBoxType, TIfcFlowFittingType)
public:
};

class TIfcPipeFittingType : public TIfcFlowFittingType {
  ZELMAR_IFC_CLASS(TIfcPipeFittingType, TIfcFlowFittingType)
public:
};

class TIfcFlowMovingDeviceType : public TIfcDistributionFlowElementType {
  ZELMAR_IFC_CLASS(TIfcFlowMovingDeviceType, TIfcDistributionFlowElementType)
public:
};

class TIfcCompressorType : public TIfcFlowMovingDeviceType {
  ZELMAR_IFC_CLASS(TIfcCompressorType, TIfcFlowMovingDeviceType)
public:
};

class TIfcFanType : public TIfcFlowMovingDeviceType {
  ZELMAR_IFC_CLASS(TIfcFanType, TIfcFlowMovingDeviceType)
public:
};

class TIfcPumpType : public TIfcFlowMovingDeviceType {
  ZELMAR_IFC_CLASS(TIfcPumpType, TIfcFlowMovingDeviceType)
public:
};

class TIfcFlowSegmentType : public TIfcDistributionFlowElementType {
  ZELMAR_IFC_CLASS(TIfcFlowSegmentType, TIfcDistributionFlowElementType)
public:
};

class TIfcCableCarrierSegmentType : public TIfcFlowSegmentType {
  ZELMAR_IFC_CLASS(TIfcCableCarrierSegmentType, TIfcFlowSegmentType)
public:
};

class TIfcCableSegmentType : public TIfcFlowSegmentType {
  ZELMAR_IFC_CLASS(TIfcCableSegmentType, TIfcFlowSegmentType)
public:
};

class TIfcConveyorSegmentType : public TIfcFlowSegmentType {
  ZELMAR_IFC_CLASS(TIfcConveyorSegmentType, TIfcFlowSegmentType)
public:
};

class TIfcDuctSegmentType : public TIfcFlowSegmentType {
  ZELMAR_IFC_CLASS(TIfcDuctSegmentType, TIfcFlowSegmentType)
public:
};

class TIfcPipeSegmentType : public TIfcFlowSegmentType {
  ZELMAR_IFC_CLASS(TIfcPipeSegmentType, TIfcFlowSegmentType)
public:
};

class TIfcFlowStorageDeviceType : public TIfcDistributionFlowElementType {
  ZELMAR_IFC_CLASS(TIfcFlowStorageDeviceType, TIfcDistributionFlowElementType)
public:
};

class TIfcElectricFlowStorageDeviceType : public TIfcFlowStorageDeviceType {
  ZELMAR_IFC_CLASS(TIfcElectricFlowStorageDeviceType, TIfcFlowStorageDeviceType)
public:
};

class TIfcTankType : public TIfcFlowStorageDeviceType {
  ZELMAR_IFC_CLASS(TIfcTankType, TIfcFlowStorageDeviceType)
public:
};

class TIfcFlowTerminalType : public TIfcDistributionFlowElementType {
  ZELMAR_IFC_CLASS(TIfcFlowTerminalType, TIfcDistributionFlowElementType)
public:
  const std::string &ElementType() const { return FElementType; }
  void SetElementType(const std::string &Value) { FElementType = Value; }

protected:
  std::string FElementType;
};

class TIfcAirTerminalType : public TIfcFlowTerminalType {
  ZELMAR_IFC_CLASS(TIfcAirTerminalType, TIfcFlowTerminalType)
public:
  TIfcAirTerminalTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcAirTerminalTypeEnum Value) { FPredefinedType = Value; }

protected:
  TIfcAirTerminalTypeEnum FPredefinedType = TIfcAirTerminalTypeEnum::NotDefined;
};

class TIfcAudioVisualApplianceType : public TIfcFlowTerminalType {
  ZELMAR_IFC_CLASS(TIfcAudioVisualApplianceType, TIfcFlowTerminalType)
public:
};

class TIfcCommunicationsApplianceType : public TIfcFlowTerminalType {
  ZELMAR_IFC_CLASS(TIfcCommunicationsApplianceType, TIfcFlowTerminalType)
public:
};

class TIfcElectricApplianceType : public TIfcFlowTerminalType {
  ZELMAR_IFC_CLASS(TIfcElectricApplianceType, TIfcFlowTerminalType)
public:
};

class TIfcFireSuppressionTerminalType : public TIfcFlowTerminalType {
  ZELMAR_IFC_CLASS(TIfcFireSuppressionTerminalType, TIfcFlowTerminalType)
public:
};

class TIfcLampType : public TIfcFlowTerminalType {
  ZELMAR_IFC_CLASS(TIfcLampType, TIfcFlowTerminalType)
public:
};

class TIfcLightFixtureType : public TIfcFlowTerminalType {
  ZELMAR_IFC_CLASS(TIfcLightFixtureType, TIfcFlowTerminalType)
public:
};

class TIfcLiquidTerminalType : public TIfcFlowTerminalType {
  ZELMAR_IFC_CLASS(TIfcLiquidTerminalType, TIfcFlowTerminalType)
public:
};

class TIfcMedicalDeviceType : public TIfcFlowTerminalType {
  ZELMAR_IFC_CLASS(TIfcMedicalDeviceType, TIfcFlowTerminalType)
public:
};

class TIfcMobileTelecommunicationsApplianceType : public TIfcFlowTerminalType {
  ZELMAR_IFC_CLASS(TIfcMobileTelecommunicationsApplianceType, TIfcFlowTerminalType)
public:
};

class TIfcOutletType : public TIfcFlowTerminalType {
  ZELMAR_IFC_CLASS(TIfcOutletType, TIfcFlowTerminalType)
public:
};

class TIfcSanitaryTerminalType : public TIfcFlowTerminalType {
  ZELMAR_IFC_CLASS(TIfcSanitaryTerminalType, TIfcFlowTerminalType)
public:
  TIfcSanitaryTerminalTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcSanitaryTerminalTypeEnum Value) { FPredefinedType = Value; }

protected:
  TIfcSanitaryTerminalTypeEnum FPredefinedType = TIfcSanitaryTerminalTypeEnum::NotDefined;
};

class TIfcSignalType : public TIfcFlowTerminalType {
  ZELMAR_IFC_CLASS(TIfcSignalType, TIfcFlowTerminalType)
public:
};

class TIfcSpaceHeaterType : public TIfcFlowTerminalType {
  ZELMAR_IFC_CLASS(TIfcSpaceHeaterType, TIfcFlowTerminalType)
public:
};

class TIfcStackTerminalType : public TIfcFlowTerminalType {
  ZELMAR_IFC_CLASS(TIfcStackTerminalType, TIfcFlowTerminalType)
public:
};

class TIfcWasteTerminalType : public TIfcFlowTerminalType {
  ZELMAR_IFC_CLASS(TIfcWasteTerminalType, TIfcFlowTerminalType)
public:
};

class TIfcFlowTreatmentDeviceType : public TIfcDistributionFlowElementType {
  ZELMAR_IFC_CLASS(TIfcFlowTreatmentDeviceType, TIfcDistributionFlowElementType)
public:
};

class TIfcDuctSilencerType : public TIfcFlowTreatmentDeviceType {
  ZELMAR_IFC_CLASS(TIfcDuctSilencerType, TIfcFlowTreatmentDeviceType)
public:
};

class TIfcElectricFlowTreatmentDeviceType : public TIfcFlowTreatmentDeviceType {
  ZELMAR_IFC_CLASS(TIfcElectricFlowTreatmentDeviceType, TIfcFlowTreatmentDeviceType)
public:
};

class TIfcFilterType : public TIfcFlowTreatmentDeviceType {
  ZELMAR_IFC_CLASS(TIfcFilterType, TIfcFlowTreatmentDeviceType)
public:
};

class TIfcInterceptorType : public TIfcFlowTreatmentDeviceType {
  ZELMAR_IFC_CLASS(TIfcInterceptorType, TIfcFlowTreatmentDeviceType)
public:
};

class TIfcElementAssemblyType : public TIfcElementType {
  ZELMAR_IFC_CLASS(TIfcElementAssemblyType, TIfcElementType)
public:
  TIfcElementAssemblyTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcElementAssemblyTypeEnum Value) { FPredefinedType = Value; }

protected:
  TIfcElementAssemblyTypeEnum FPredefinedType = TIfcElementAssemblyTypeEnum::NotDefined;
};

class TIfcElementComponentType : public TIfcElementType {
  ZELMAR_IFC_CLASS(TIfcElementComponentType, TIfcElementType)
public:
  const std::string &ElementType() const { return FElementType; }
  void SetElementType(const std::string &Value) { FElementType = Value; }

protected:
  std::string FElementType;
};

class TIfcBuildingElementPartType : public TIfcElementComponentType {
  ZELMAR_IFC_CLASS(TIfcBuildingElementPartType, TIfcElementComponentType)
public:
  TIfcBuildingElementPartTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcBuildingElementPartTypeEnum Value) { FPredefinedType = Value; }

protected:
  TIfcBuildingElementPartTypeEnum FPredefinedType = TIfcBuildingElementPartTypeEnum::NotDefined;
};

class TIfcDiscreteAccessoryType : public TIfcElementComponentType {
  ZELMAR_IFC_CLASS(TIfcDiscreteAccessoryType, TIfcElementComponentType)
public:
};

class TIfcFastenerType : public TIfcElementComponentType {
  ZELMAR_IFC_CLASS(TIfcFastenerType, TIfcElementComponentType)
public:
};

class TIfcImpactProtectionDeviceType : public TIfcElementComponentType {
  ZELMAR_IFC_CLASS(TIfcImpactProtectionDeviceType, TIfcElementComponentType)
public:
};

class TIfcMechanicalFastenerType : public TIfcElementComponentType {
  ZELMAR_IFC_CLASS(TIfcMechanicalFastenerType, TIfcElementComponentType)
public:
};

class TIfcReinforcingElementType : public TIfcElementComponentType {
  ZELMAR_IFC_CLASS(TIfcReinforcingElementType, TIfcElementComponentType)
public:
};

class TIfcReinforcingBarType : public TIfcReinforcingElementType {
  ZELMAR_IFC_CLASS(TIfcReinforcingBarType, TIfcReinforcingElementType)
public:
  TIfcReinforcingBarTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcReinforcingBarTypeEnum Value) { FPredefinedType = Value; }
  Single NominalDiameter() const { return FNominalDiameter; }
  void SetNominalDiameter(Single Value) { FNominalDiameter = Value; }
  Single CrossSectionArea() const { return FCrossSectionArea; }
  void SetCrossSectionArea(Single Value) { FCrossSectionArea = Value; }
  Single BarLength() const { return FBarLength; }
  void SetBarLength(Single Value) { FBarLength = Value; }
  TIfcReinforcingBarSurfaceEnum BarSurface() const { return FBarSurface; }
  void SetBarSurface(TIfcReinforcingBarSurfaceEnum Value) { FBarSurface = Value; }
  const std::string &BendingShapeCode() const { return FBendingShapeCode; }
  void SetBendingShapeCode(const std::string &Value) { FBendingShapeCode = Value; }

protected:
  TIfcReinforcingBarTypeEnum FPredefinedType = TIfcReinforcingBarTypeEnum::NotDefined;
  Single FNominalDiameter = 0;
  Single FCrossSectionArea = 0;
  Single FBarLength = 0;
  TIfcReinforcingBarSurfaceEnum FBarSurface = TIfcReinforcingBarSurfaceEnum::Plain;
  std::string FBendingShapeCode;
};

class TIfcReinforcingMeshType : public TIfcReinforcingElementType {
  ZELMAR_IFC_CLASS(TIfcReinforcingMeshType, TIfcReinforcingElementType)
public:
};

class TIfcTendonAnchorType : public TIfcReinforcingElementType {
  ZELMAR_IFC_CLASS(TIfcTendonAnchorType, TIfcReinforcingElementType)
public:
};

class TIfcTendonConduitType : public TIfcReinforcingElementType {
  ZELMAR_IFC_CLASS(TIfcTendonConduitType, TIfcReinforcingElementType)
public:
};

class TIfcTendonType : public TIfcReinforcingElementType {
  ZELMAR_IFC_CLASS(TIfcTendonType, TIfcReinforcingElementType)
public:
};

class TIfcSignType : public TIfcElementComponentType {
  ZELMAR_IFC_CLASS(TIfcSignType, TIfcElementComponentType)
public:
};

class TIfcVibrationDamperType : public TIfcElementComponentType {
  ZELMAR_IFC_CLASS(TIfcVibrationDamperType, TIfcElementComponentType)
public:
};

class TIfcVibrationIsolatorType : public TIfcElementComponentType {
  ZELMAR_IFC_CLASS(TIfcVibrationIsolatorType, TIfcElementComponentType)
public:
};

class TIfcFurnishingElementType : public TIfcElementType {
  ZELMAR_IFC_CLASS(TIfcFurnishingElementType, TIfcElementType)
public:
};

class TIfcFurnitureType : public TIfcFurnishingElementType {
  ZELMAR_IFC_CLASS(TIfcFurnitureType, TIfcFurnishingElementType)
public:
  TIfcAssemblyPlaceEnum AssemblyPlace() const { return FAssemblyPlace; }
  void SetAssemblyPlace(TIfcAssemblyPlaceEnum Value) { FAssemblyPlace = Value; }
  TIfcFurnitureTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcFurnitureTypeEnum Value) { FPredefinedType = Value; }

protected:
  TIfcAssemblyPlaceEnum FAssemblyPlace = TIfcAssemblyPlaceEnum::NotDefined;
  TIfcFurnitureTypeEnum FPredefinedType = TIfcFurnitureTypeEnum::NotDefined;
};

class TIfcSystemFurnitureElementType : public TIfcFurnishingElementType {
  ZELMAR_IFC_CLASS(TIfcSystemFurnitureElementType, TIfcFurnishingElementType)
public:
  TIfcSystemFurnitureElementTypeEnum PredefinedType() const { return FPredefinedType; }
  void SetPredefinedType(TIfcSystemFurnitureElementTypeEnum Value) { FPredefinedType = Value; }

protected:
  TIfcSystemFurnitureElementTypeEnum FPredefinedType = TIfcSystemFurnitureElementTypeEnum::NotDefined;
};

class TIfcGeographicElementType : public TIfcElementType {
  ZELMAR_IFC_CLASS(TIfcGeographicElementType, TIfcElementType)
public:
};

class TIfcTransportationDeviceType : public TIfcElementType {
  ZELMAR_IFC_CLASS(TIfcTransportationDeviceType, TIfcElementType)
public:
};

class TIfcTransportElementType : public TIfcTransportationDeviceType {
  ZELMAR_IFC_CLASS(TIfcTransportElementType, TIfcTransportationDeviceType)
public:
};

class TIfcVehicleType : public TIfcTransportationDeviceType {
  ZELMAR_IFC_CLASS(TIfcVehicleType, TIfcTransportationDeviceType)
public:
};

class TIfcSpatialElementType : public TIfcTypeProduct {
  ZELMAR_IFC_CLASS(TIfcSpatialElementType, TIfcTypeProduct)
public:
};

class TIfcSpatialStructureElementType : public TIfcSpatialElementType {
  ZELMAR_IFC_CLASS(TIfcSpatialStructureElementType, TIfcSpatialElementType)
public:
};

class TIfcSpaceType : public TIfcSpatialStructureElementType {
  ZELMAR_IFC_CLASS(TIfcSpaceType, TIfcSpatialStructureElementType)
public:
};

class TIfcSpatialZoneType : public TIfcSpatialElementType {
  ZELMAR_IFC_CLASS(TIfcSpatialZoneType, TIfcSpatialElementType)
public:
};

class TIfcTypeResource : public TIfcTypeObject {
  ZELMAR_IFC_CLASS(TIfcTypeResource, TIfcTypeObject)
public:
};

class TIfcConstructionResourceType : public TIfcTypeResource {
  ZELMAR_IFC_CLASS(TIfcConstructionResourceType, TIfcTypeResource)
public:
};

class TIfcConstructionEquipmentResourceType : public TIfcConstructionResourceType {
  ZELMAR_IFC_CLASS(TIfcConstructionEquipmentResourceType, TIfcConstructionResourceType)
public:
};

class TIfcConstructionMaterialResourceType : public TIfcConstructionResourceType {
  ZELMAR_IFC_CLASS(TIfcConstructionMaterialResourceType, TIfcConstructionResourceType)
public:
};

class TIfcConstructionProductResourceType : public TIfcConstructionResourceType {
  ZELMAR_IFC_CLASS(TIfcConstructionProductResourceType, TIfcConstructionResourceType)
public:
};

class TIfcCrewResourceType : public TIfcConstructionResourceType {
  ZELMAR_IFC_CLASS(TIfcCrewResourceType, TIfcConstructionResourceType)
public:
};

class TIfcLaborResourceType : public TIfcConstructionResourceType {
  ZELMAR_IFC_CLASS(TIfcLaborResourceType, TIfcConstructionResourceType)
public:
};

class TIfcSubContractResourceType : public TIfcConstructionResourceType {
  ZELMAR_IFC_CLASS(TIfcSubContractResourceType, TIfcConstructionResourceType)
public:
};

class TIfcPropertyDefinition : public TIfcDefinitionSelect {
  ZELMAR_IFC_CLASS(TIfcPropertyDefinition, TIfcDefinitionSelect)
public:
  TIfcRelDeclares *HasContext() const { return FHasContext; }
  void SetHasContext(TIfcRelDeclares *Value) { FHasContext = Value; }
  TIfcRelAssociatesList *HasAssociations() const { return FHasAssociations.get(); }

protected:
  TIfcRelDeclares *FHasContext = nullptr;
  std::unique_ptr<TIfcRelAssociatesList> FHasAssociations;
};

class TIfcPropertySetDefinition : public TIfcPropertyDefinition {
  ZELMAR_IFC_CLASS(TIfcPropertySetDefinition, TIfcPropertyDefinition)
public:
  TIfcTypeObjectList *DefinesType() const { return FDefinesType.get(); }
  TIfcRelDefinesByTemplateList *IsDefinedBy() const { return FIsDefinedBy.get(); }
  TIfcRelDefinesByPropertiesList *DefinesOccurrence() const { return FDefinesOccurrence.get(); }

protected:
  std::unique_ptr<TIfcTypeObjectList> FDefinesType;
  std::unique_ptr<TIfcRelDefinesByTemplateList> FIsDefinedBy;
  std::unique_ptr<TIfcRelDefinesByPropertiesList> FDefinesOccurrence;
};

class TIfcPreDefinedPropertySet : public TIfcPropertySetDefinition {
  ZELMAR_IFC_CLASS(TIfcPreDefinedPropertySet, TIfcPropertySetDefinition)
public:
};

class TIfcDoorLiningProperties : public TIfcPreDefinedPropertySet {
  ZELMAR_IFC_CLASS(TIfcDoorLiningProperties, TIfcPreDefinedPropertySet)
public:
};

class TIfcDoorPanelProperties : public TIfcPreDefinedPropertySet {
  ZELMAR_IFC_CLASS(TIfcDoorPanelProperties, TIfcPreDefinedPropertySet)
public:
};

class TIfcPermeableCoveringProperties : public TIfcPreDefinedPropertySet {
  ZELMAR_IFC_CLASS(TIfcPermeableCoveringProperties, TIfcPreDefinedPropertySet)
public:
};

class TIfcReinforcementDefinitionProperties : public TIfcPreDefinedPropertySet {
  ZELMAR_IFC_CLASS(TIfcReinforcementDefinitionProperties, TIfcPreDefinedPropertySet)
public:
};

class TIfcWindowLiningProperties : public TIfcPreDefinedPropertySet {
  ZELMAR_IFC_CLASS(TIfcWindowLiningProperties, TIfcPreDefinedPropertySet)
public:
};

class TIfcWindowPanelProperties : public TIfcPreDefinedPropertySet {
  ZELMAR_IFC_CLASS(TIfcWindowPanelProperties, TIfcPreDefinedPropertySet)
public:
};

class TIfcPropertySet : public TIfcPropertySetDefinition {
  ZELMAR_IFC_CLASS(TIfcPropertySet, TIfcPropertySetDefinition)
public:
  TIfcPropertyList *HasProperties() const { return FHasProperties.get(); }

protected:
  std::unique_ptr<TIfcPropertyList> FHasProperties;
};

class TIfcQuantitySet : public TIfcPropertySetDefinition {
  ZELMAR_IFC_CLASS(TIfcQuantitySet, TIfcPropertySetDefinition)
public:
};

class TIfcElementQuantity : public TIfcQuantitySet {
  ZELMAR_IFC_CLASS(TIfcElementQuantity, TIfcQuantitySet)
public:
};

class TIfcPropertyTemplateDefinition : public TIfcPropertyDefinition {
  ZELMAR_IFC_CLASS(TIfcPropertyTemplateDefinition, TIfcPropertyDefinition)
public:
};

class TIfcPropertySetTemplate : public TIfcPropertyTemplateDefinition {
  ZELMAR_IFC_CLASS(TIfcPropertySetTemplate, TIfcPropertyTemplateDefinition)
public:
  TIfcPropertySetTemplateTypeEnum TemplateType() const { return FTemplateType; }
  void SetTemplateType(TIfcPropertySetTemplateTypeEnum Value) { FTemplateType = Value; }
  const std::string &ApplicableEntity() const { return FApplicableEntity; }
  void SetApplicableEntity(const std::string &Value) { FApplicableEntity = Value; }
  TIfcPropertyTemplateList *HasPropertyTemplates() const { return FHasPropertyTemplates.get(); }
  TIfcRelDefinesByTemplateList *Defines() const { return FDefines.get(); }

protected:
  TIfcPropertySetTemplateTypeEnum FTemplateType = TIfcPropertySetTemplateTypeEnum::NotDefined;
  std::string FApplicableEntity;
  std::unique_ptr<TIfcPropertyTemplateList> FHasPropertyTemplates;
  std::unique_ptr<TIfcRelDefinesByTemplateList> FDefines;
};

class TIfcPropertyTemplate : public TIfcPropertyTemplateDefinition {
  ZELMAR_IFC_CLASS(TIfcPropertyTemplate, TIfcPropertyTemplateDefinition)
public:
  TIfcPropertySetTemplateList *PartOfPsetTemplate() const { return FPartOfPsetTemplate.get(); }

protected:
  std::unique_ptr<TIfcPropertySetTemplateList> FPartOfPsetTemplate;
};

class TIfcComplexPropertyTemplate : public TIfcPropertyTemplate {
  ZELMAR_IFC_CLASS(TIfcComplexPropertyTemplate, TIfcPropertyTemplate)
public:
};

class TIfcSimplePropertyTemplate : public TIfcPropertyTemplate {
  ZELMAR_IFC_CLASS(TIfcSimplePropertyTemplate, TIfcPropertyTemplate)
public:
};

class TIfcRelVoidsElement : public TIfcRoot {
  ZELMAR_IFC_CLASS(TIfcRelVoidsElement, TIfcRoot)
public:
  TIfcElement *RelatingBuildingElement() const { return FRelatingBuildingElement; }
  void SetRelatingBuildingElement(TIfcElement *Value) { FRelatingBuildingElement = Value; }
  TIfcFeatureElementSubtraction *RelatedOpeningElement() const { return FRelatedOpeningElement; }
  void SetRelatedOpeningElement(TIfcFeatureElementSubtraction *Value) { FRelatedOpeningElement = Value; }

protected:
  TIfcElement *FRelatingBuildingElement = nullptr;
  TIfcFeatureElementSubtraction *FRelatedOpeningElement = nullptr;
};

class TIfcRelationship : public TIfcRoot {
  ZELMAR_IFC_CLASS(TIfcRelationship, TIfcRoot)
public:
};

class TIfcRelAssigns : public TIfcRelationship {
  ZELMAR_IFC_CLASS(TIfcRelAssigns, TIfcRelationship)
public:
};

class TIfcRelAssignsToActor : public TIfcRelAssigns {
  ZELMAR_IFC_CLASS(TIfcRelAssignsToActor, TIfcRelAssigns)
public:
};

class TIfcRelAssignsToControl : public TIfcRelAssigns {
  ZELMAR_IFC_CLASS(TIfcRelAssignsToControl, TIfcRelAssigns)
public:
};

class TIfcRelAssignsToGroup : public TIfcRelAssigns {
  ZELMAR_IFC_CLASS(TIfcRelAssignsToGroup, TIfcRelAssigns)
public:
};

class TIfcRelAssignsToGroupByFactor : public TIfcRelAssignsToGroup {
  ZELMAR_IFC_CLASS(TIfcRelAssignsToGroupByFactor, TIfcRelAssignsToGroup)
public:
};

class TIfcRelAssignsToProcess : public TIfcRelAssigns {
  ZELMAR_IFC_CLASS(TIfcRelAssignsToProcess, TIfcRelAssigns)
public:
};

class TIfcRelAssignsToProduct : public TIfcRelAssigns {
  ZELMAR_IFC_CLASS(TIfcRelAssignsToProduct, TIfcRelAssigns)
public:
};

class TIfcRelAssignsToResource : public TIfcRelAssigns {
  ZELMAR_IFC_CLASS(TIfcRelAssignsToResource, TIfcRelAssigns)
public:
};

class TIfcRelAssociates : public TIfcRelationship {
  ZELMAR_IFC_CLASS(TIfcRelAssociates, TIfcRelationship)
public:
  TIfcDefinitionSelectList *RelatedObjects() const { return FRelatedObjects.get(); }

protected:
  std::unique_ptr<TIfcDefinitionSelectList> FRelatedObjects;
};

class TIfcRelAssociatesApproval : public TIfcRelAssociates {
  ZELMAR_IFC_CLASS(TIfcRelAssociatesApproval, TIfcRelAssociates)
public:
};

class TIfcRelAssociatesClassification : public TIfcRelAssociates {
  ZELMAR_IFC_CLASS(TIfcRelAssociatesClassification, TIfcRelAssociates)
public:
};

class TIfcRelAssociatesConstraint : public TIfcRelAssociates {
  ZELMAR_IFC_CLASS(TIfcRelAssociatesConstraint, TIfcRelAssociates)
public:
};

class TIfcRelAssociatesDocument : public TIfcRelAssociates {
  ZELMAR_IFC_CLASS(TIfcRelAssociatesDocument, TIfcRelAssociates)
public:
};

class TIfcRelAssociatesLibrary : public TIfcRelAssociates {
  ZELMAR_IFC_CLASS(TIfcRelAssociatesLibrary, TIfcRelAssociates)
public:
};

class TIfcRelAssociatesMaterial : public TIfcRelAssociates {
  ZELMAR_IFC_CLASS(TIfcRelAssociatesMaterial, TIfcRelAssociates)
public:
  TIfcMaterialSelect *RelatingMaterial() const { return FRelatingMaterial; }
  void SetRelatingMaterial(TIfcMaterialSelect *Value) { FRelatingMaterial = Value; }

protected:
  TIfcMaterialSelect *FRelatingMaterial = nullptr;
};

class TIfcRelAssociatesProfileDef : public TIfcRelAssociates {
  ZELMAR_IFC_CLASS(TIfcRelAssociatesProfileDef, TIfcRelAssociates)
public:
};

class TIfcRelConnects : public TIfcRelationship {
  ZELMAR_IFC_CLASS(TIfcRelConnects, TIfcRelationship)
public:
};

class TIfcRelConnectsElements : public TIfcRelConnects {
  ZELMAR_IFC_CLASS(TIfcRelConnectsElements, TIfcRelConnects)
public:
  TIfcConnectionGeometry *ConnectionGeometry() const { return FConnectionGeometry; }
  void SetConnectionGeometry(TIfcConnectionGeometry *Value) { FConnectionGeometry = Value; }
  TIfcElement *RelatingElement() const { return FRelatingElement; }
  void SetRelatingElement(TIfcElement *Value) { FRelatingElement = Value; }
  TIfcElement *RelatedElement() const { return FRelatedElement; }
  void SetRelatedElement(TIfcElement *Value) { FRelatedElement = Value; }

protected:
  TIfcConnectionGeometry *FConnectionGeometry = nullptr;
  TIfcElement *FRelatingElement = nullptr;
  TIfcElement *FRelatedElement = nullptr;
};

class TIfcRelConnectsPathElements : public TIfcRelConnectsElements {
  ZELMAR_IFC_CLASS(TIfcRelConnectsPathElements, TIfcRelConnectsElements)
public:
};

class TIfcRelConnectsWithRealizingElements : public TIfcRelConnectsElements {
  ZELMAR_IFC_CLASS(TIfcRelConnectsWithRealizingElements, TIfcRelConnectsElements)
public:
  TIfcElementList *RealizingElements() const { return FRealizingElements.get(); }
  const std::string &ConnectionType() const { return FConnectionType; }
  void SetConnectionType(const std::string &Value) { FConnectionType = Value; }

protected:
  std::unique_ptr<TIfcElementList> FRealizingElements;
  std::string FConnectionType;
};

class TIfcRelConnectsPortToElement : public TIfcRelConnects {
  ZELMAR_IFC_CLASS(TIfcRelConnectsPortToElement, TIfcRelConnects)
public:
};

class TIfcRelConnectsPorts : public TIfcRelConnects {
  ZELMAR_IFC_CLASS(TIfcRelConnectsPorts, TIfcRelConnects)
public:
};

class TIfcRelConnectsStructuralActivity : public TIfcRelConnects {
  ZELMAR_IFC_CLASS(TIfcRelConnectsStructuralActivity, TIfcRelConnects)
public:
};

class TIfcRelConnectsStructuralMember : public TIfcRelConnects {
  ZELMAR_IFC_CLASS(TIfcRelConnectsStructuralMember, TIfcRelConnects)
public:
};

class TIfcRelConnectsWithEccentricity : public TIfcRelConnectsStructuralMember {
  ZELMAR_IFC_CLASS(TIfcRelConnectsWithEccentricity, TIfcRelConnectsStructuralMember)
public:
};

class TIfcRelContainedInSpatialStructure : public TIfcRelConnects {
  ZELMAR_IFC_CLASS(TIfcRelContainedInSpatialStructure, TIfcRelConnects)
public:
  TIfcProductList *RelatedElements() const { return FRelatedElements.get(); }
  TIfcSpatialElement *RelatingStructure() const { return FRelatingStructure; }
  void SetRelatingStructure(TIfcSpatialElement *Value) { FRelatingStructure = Value; }

protected:
  std::unique_ptr<TIfcProductList> FRelatedElements;
  TIfcSpatialElement *FRelatingStructure = nullptr;
};

class TIfcRelCoversBldgElements : public TIfcRelConnects {
  ZELMAR_IFC_CLASS(TIfcRelCoversBldgElements, TIfcRelConnects)
public:
  TIfcElement *RelatingBuildingElement() const { return FRelatingBuildingElement; }
  void SetRelatingBuildingElement(TIfcElement *Value) { FRelatingBuildingElement = Value; }

protected:
  TIfcElement *FRelatingBuildingElement = nullptr;
};

class TIfcRelCoversSpaces : public TIfcRelConnects {
  ZELMAR_IFC_CLASS(TIfcRelCoversSpaces, TIfcRelConnects)
public:
};

class TIfcRelFillsElement : public TIfcRelConnects {
  ZELMAR_IFC_CLASS(TIfcRelFillsElement, TIfcRelConnects)
public:
  TIfcOpeningElement *RelatingOpeningElement() const { return FRelatingOpeningElement; }
  void SetRelatingOpeningElement(TIfcOpeningElement *Value) { FRelatingOpeningElement = Value; }
  TIfcElement *RelatedBuildingElement() const { return FRelatedBuildingElement; }
  void SetRelatedBuildingElement(TIfcElement *Value) { FRelatedBuildingElement = Value; }

protected:
  TIfcOpeningElement *FRelatingOpeningElement = nullptr;
  TIfcElement *FRelatedBuildingElement = nullptr;
};

class TIfcRelFlowControlElements : public TIfcRelConnects {
  ZELMAR_IFC_CLASS(TIfcRelFlowControlElements, TIfcRelConnects)
public:
};

class TIfcRelInterferesElements : public TIfcRelConnects {
  ZELMAR_IFC_CLASS(TIfcRelInterferesElements, TIfcRelConnects)
public:
  TIfcConnectionGeometry *InterferenceGeometry() const { return FInterferenceGeometry; }
  void SetInterferenceGeometry(TIfcConnectionGeometry *Value) { FInterferenceGeometry = Value; }
  const std::string &InterferenceType() const { return FInterferenceType; }
  void SetInterferenceType(const std::string &Value) { FInterferenceType = Value; }
  bool ImpliedOrder() const { return FImpliedOrder; }
  void SetImpliedOrder(bool Value) { FImpliedOrder = Value; }
  TIfcSpatialZone *InterferenceSpace() const { return FInterferenceSpace; }
  void SetInterferenceSpace(TIfcSpatialZone *Value) { FInterferenceSpace = Value; }

protected:
  TIfcConnectionGeometry *FInterferenceGeometry = nullptr;
  std::string FInterferenceType;
  bool FImpliedOrder = false;
  TIfcSpatialZone *FInterferenceSpace = nullptr;
};

class TIfcRelPositions : public TIfcRelConnects {
  ZELMAR_IFC_CLASS(TIfcRelPositions, TIfcRelConnects)
public:
  TIfcPositioningElement *RelatingPositioningElement() const { return FRelatingPositioningElement; }
  void SetRelatingPositioningElement(TIfcPositioningElement *Value) { FRelatingPositioningElement = Value; }
  TIfcProductList *RelatedProducts() const { return FRelatedProducts.get(); }

protected:
  TIfcPositioningElement *FRelatingPositioningElement = nullptr;
  std::unique_ptr<TIfcProductList> FRelatedProducts;
};

class TIfcRelReferencedInSpatialStructure : public TIfcRelConnects {
  ZELMAR_IFC_CLASS(TIfcRelReferencedInSpatialStructure, TIfcRelConnects)
public:
};

class TIfcRelSequence : public TIfcRelConnects {
  ZELMAR_IFC_CLASS(TIfcRelSequence, TIfcRelConnects)
public:
};

class TIfcRelServicesBuildings : public TIfcRelConnects {
  ZELMAR_IFC_CLASS(TIfcRelServicesBuildings, TIfcRelConnects)
public:
};

class TIfcRelSpaceBoundary : public TIfcRelConnects {
  ZELMAR_IFC_CLASS(TIfcRelSpaceBoundary, TIfcRelConnects)
public:
  TIfcElement *RelatedBuildingElement() const { return FRelatedBuildingElement; }
  void SetRelatedBuildingElement(TIfcElement *Value) { FRelatedBuildingElement = Value; }
  TIfcConnectionGeometry *ConnectionGeometry() const { return FConnectionGeometry; }
  void SetConnectionGeometry(TIfcConnectionGeometry *Value) { FConnectionGeometry = Value; }
  TIfcPhysicalOrVirtualEnum PhysicalOrVirtualBoundary() const { return FPhysicalOrVirtualBoundary; }
  void SetPhysicalOrVirtualBoundary(TIfcPhysicalOrVirtualEnum Value) { FPhysicalOrVirtualBoundary = Value; }
  TIfcInternalOrExternalEnum InternalOrExternalBoundary() const { return FInternalOrExternalBoundary; }
  void SetInternalOrExternalBoundary(TIfcInternalOrExternalEnum Value)
  {
    FInternalOrExternalBoundary = Value;
  }

protected:
  TIfcElement *FRelatedBuildingElement = nullptr;
  TIfcConnectionGeometry *FConnectionGeometry = nullptr;
  TIfcPhysicalOrVirtualEnum FPhysicalOrVirtualBoundary = TIfcPhysicalOrVirtualEnum::NotDefined;
  TIfcInternalOrExternalEnum FInternalOrExternalBoundary = TIfcInternalOrExternalEnum::NotDefined;
};

class TIfcRelSpaceBoundary1stLevel : public TIfcRelSpaceBoundary {
  ZELMAR_IFC_CLASS(TIfcRelSpaceBoundary1stLevel, TIfcRelSpaceBoundary)
public:
};

class TIfcRelSpaceBoundary2ndLevel : public TIfcRelSpaceBoundary1stLevel {
  ZELMAR_IFC_CLASS(TIfcRelSpaceBoundary2ndLevel, TIfcRelSpaceBoundary1stLevel)
public:
};

class TIfcRelDeclares : public TIfcRelationship {
  ZELMAR_IFC_CLASS(TIfcRelDeclares, TIfcRelationship)
public:
  TIfcContext *RelatingContext() const { return FRelatingContext; }
  void SetRelatingContext(TIfcContext *Value) { FRelatingContext = Value; }
  TIfcDefinitionSelectList *RelatedDefinitions() const { return FRelatedDefinitions.get(); }

protected:
  TIfcContext *FRelatingContext = nullptr;
  std::unique_ptr<TIfcDefinitionSelectList> FRelatedDefinitions;
};

class TIfcRelDecomposes : public TIfcRelationship {
  ZELMAR_IFC_CLASS(TIfcRelDecomposes, TIfcRelationship)
public:
};

class TIfcRelAdheresToElement : public TIfcRelDecomposes {
  ZELMAR_IFC_CLASS(TIfcRelAdheresToElement, TIfcRelDecomposes)
public:
  TIfcElement *RelatingElement() const { return FRelatingElement; }
  void SetRelatingElement(TIfcElement *Value) { FRelatingElement = Value; }

protected:
  TIfcElement *FRelatingElement = nullptr;
};

class TIfcRelAggregates : public TIfcRelDecomposes {
  ZELMAR_IFC_CLASS(TIfcRelAggregates, TIfcRelDecomposes)
public:
  TIfcObjectDefinition *RelatingObject() const { return FRelatingObject; }
  void SetRelatingObject(TIfcObjectDefinition *Value) { FRelatingObject = Value; }
  TIfcGenericList<TIfcObjectDefinition> *RelatedObjects() const { return FRelatedObjects.get(); }

protected:
  TIfcObjectDefinition *FRelatingObject = nullptr;
  std::unique_ptr<TIfcGenericList<TIfcObjectDefinition>> FRelatedObjects;
};

class TIfcRelNests : public TIfcRelDecomposes {
  ZELMAR_IFC_CLASS(TIfcRelNests, TIfcRelDecomposes)
public:
};

class TIfcRelProjectsElement : public TIfcRelDecomposes {
  ZELMAR_IFC_CLASS(TIfcRelProjectsElement, TIfcRelDecomposes)
public:
  TIfcElement *RelatingElement() const { return FRelatingElement; }
  void SetRelatingElement(TIfcElement *Value) { FRelatingElement = Value; }
  TIfcFeatureElementAddition *RelatedFeatureElement() const { return FRelatedFeatureElement; }
  void SetRelatedFeatureElement(TIfcFeatureElementAddition *Value) { FRelatedFeatureElement = Value; }

protected:
  TIfcElement *FRelatingElement = nullptr;
  TIfcFeatureElementAddition *FRelatedFeatureElement = nullptr;
};

class TIfcRelDefines : public TIfcRelationship {
  ZELMAR_IFC_CLASS(TIfcRelDefines, TIfcRelationship)
public:
};

class TIfcRelDefinesByObject : public TIfcRelDefines {
  ZELMAR_IFC_CLASS(TIfcRelDefinesByObject, TIfcRelDefines)
public:
  TIfcObjectList *RelatedObjects() const { return FRelatedObjects.get(); }
  TIfcObject *RelatingObject() const { return FRelatingObject; }
  void SetRelatingObject(TIfcObject *Value) { FRelatingObject = Value; }

protected:
  std::unique_ptr<TIfcObjectList> FRelatedObjects;
  TIfcObject *FRelatingObject = nullptr;
};

class TIfcRelDefinesByProperties : public TIfcRelDefines {
  ZELMAR_IFC_CLASS(TIfcRelDefinesByProperties, TIfcRelDefines)
public:
  TIfcGenericList<TIfcObjectDefinition> *RelatedObjects() const { return FRelatedObjects.get(); }
  TIfcGenericList<TIfcPropertySetDefinition> *RelatingPropertyDefinition() const
  {
    return FRelatingPropertyDefinition.get();
  }
  /* Replaces the items with those of Value (nullptr: clears). */
  void SetRelatingPropertyDefinition(TIfcGenericList<TIfcPropertySetDefinition> *Value);

protected:
  std::unique_ptr<TIfcGenericList<TIfcObjectDefinition>> FRelatedObjects;
  std::unique_ptr<TIfcGenericList<TIfcPropertySetDefinition>> FRelatingPropertyDefinition;
};

class TIfcRelDefinesByTemplate : public TIfcRelDefines {
  ZELMAR_IFC_CLASS(TIfcRelDefinesByTemplate, TIfcRelDefines)
public:
  TIfcGenericList<TIfcPropertySetDefinition> *RelatedPropertySets() const
  {
    return FRelatedPropertySets.get();
  }
  TIfcPropertySetTemplate *RelatingTemplate() const { return FRelatingTemplate; }
  void SetRelatingTemplate(TIfcPropertySetTemplate *Value) { FRelatingTemplate = Value; }

protected:
  std::unique_ptr<TIfcGenericList<TIfcPropertySetDefinition>> FRelatedPropertySets;
  TIfcPropertySetTemplate *FRelatingTemplate = nullptr;
};

class TIfcRelDefinesByType : public TIfcRelDefines {
  ZELMAR_IFC_CLASS(TIfcRelDefinesByType, TIfcRelDefines)
public:
  TIfcObjectList *RelatedObjects() const { return FRelatedObjects.get(); }
  TIfcTypeObject *RelatingType() const { return FRelatingType; }
  void SetRelatingType(TIfcTypeObject *Value) { FRelatingType = Value; }

protected:
  std::unique_ptr<TIfcObjectList> FRelatedObjects;
  TIfcTypeObject *FRelatingType = nullptr;
};

} // namespace zelmar
