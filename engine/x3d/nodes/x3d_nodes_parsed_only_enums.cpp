/*
 * Defines the name tables declared in the header, each indexed by the numeric value of its
 * enumeration. Including that header matters for linkage: a const array at namespace scope would
 * otherwise be private to this translation unit, and the header's extern declaration makes it
 * visible to others.
 */
#include "engine/x3d/nodes/x3d_nodes_parsed_only_enums.h"

namespace zelmar {

// Order is the contract: nmNetworkWriter is 2, so DISNetworkModeNames[2] must stay
// "networkWriter".
const char *const DISNetworkModeNames[3] = {"standAlone", "networkReader", "networkWriter"};
const char *const PickSensorIntersectionTypeNames[2] = {"GEOMETRY", "BOUNDS"};
const char *const PickSensorRangeNames[4] = {"ANY", "CLOSEST", "ALL", "ALL_SORTED"};
const char *const ParticlesGeometryNames[6] = {"LINE", "POINT", "QUAD", "SPRITE", "TRIANGLE", "GEOMETRY"};
const char *const ChannelCountModeNames[3] = {"MAX", "CLAMPED_MAX", "EXPLICIT"};
const char *const ChannelInterpretationNames[2] = {"SPEAKERS", "DISCRETE"};
// TDistanceModel is scoped, so indexing here needs an explicit cast.
const char *const DistanceModelNames[3] = {"LINEAR", "INVERSE", "EXPONENTIAL"};
const char *const PeriodicWaveTypeNames[5] = {"SINE", "SQUARE", "SAWTOOTH", "TRIANGLE", "CUSTOM"};
const char *const BiquadFilterTypeNames[8] = {"LOWPASS",   "HIGHPASS", "BANDPASS", "LOWSHELF",
                                              "HIGHSHELF", "PEAKING",  "NOTCH",    "ALLPASS"};
const char *const OversampleNames[3] = {"NONE", "2X", "4X"};
const char *const WeightFunctionNames[6] = {"CONSTANT", "ALPHA1",           "ALPHA2",
                                            "TABLE",    "ONE_MINUS_ALPHA1", "ONE_MINUS_ALPHA2"};
const char *const ProjectionVolumeTypeNames[3] = {"MAX", "MIN", "AVERAGE"};

} // namespace zelmar
