#pragma once
// The enumerated string fields of the node components that are read, kept, routed and
// written back without being run (DIS, Picking, Particle systems, the X3D 4 sound graph
// and Volume rendering): their enumeration types and their names, in index order.

namespace zelmar {

enum TDISNetworkMode { nmStandAlone, nmNetworkReader, nmNetworkWriter };
/* "standAlone", "networkReader", "networkWriter". */
extern const char *const DISNetworkModeNames[3];

enum TPickSensorIntersectionType { piGeometry, piBounds };
/* "GEOMETRY", "BOUNDS". */
extern const char *const PickSensorIntersectionTypeNames[2];

enum TPickSensorRange { prAny, prClosest, prAll, prAllSorted };
/* "ANY", "CLOSEST", "ALL", "ALL_SORTED". */
extern const char *const PickSensorRangeNames[4];

enum TParticlesGeometry { pgLine, pgPoint, pgQuad, pgSprite, pgTriangle, pgGeometry };
/* "LINE", "POINT", "QUAD", "SPRITE", "TRIANGLE", "GEOMETRY". */
extern const char *const ParticlesGeometryNames[6];

enum TChannelCountMode { ccmMax, ccmClampedMax, ccmExplicit };
/* "MAX", "CLAMPED_MAX", "EXPLICIT". */
extern const char *const ChannelCountModeNames[3];

enum TChannelInterpretation { ciSpeakers, ciDiscrete };
/* "SPEAKERS", "DISCRETE". */
extern const char *const ChannelInterpretationNames[2];

/* A scoped enumeration: the sound engine's TSoundDistanceModel uses the same prefix. */
enum class TDistanceModel { dmLinear, dmInverse, dmExponential };
/* "LINEAR", "INVERSE", "EXPONENTIAL". */
extern const char *const DistanceModelNames[3];

enum TPeriodicWaveType { pwtSine, pwtSquare, pwtSawtooth, pwtTriangle, pwtCustom };
/* "SINE", "SQUARE", "SAWTOOTH", "TRIANGLE", "CUSTOM". */
extern const char *const PeriodicWaveTypeNames[5];

enum TBiquadFilterType {
  bftLowpass,
  bftHighpass,
  bftBandpass,
  bftLowshelf,
  bftHighshelf,
  bftPeaking,
  bftNotch,
  bftAllpass
};
/* "LOWPASS", "HIGHPASS", "BANDPASS", "LOWSHELF", "HIGHSHELF", "PEAKING", "NOTCH", "ALLPASS". */
extern const char *const BiquadFilterTypeNames[8];

enum TOversample { osNone, os2x, os4x };
/* "NONE", "2X", "4X". */
extern const char *const OversampleNames[3];

enum TWeightFunction { wfConstant, wfAlpha1, wfAlpha2, wfTable, wfOneMinusAlpha1, wfOneMinusAlpha2 };
/* "CONSTANT", "ALPHA1", "ALPHA2", "TABLE", "ONE_MINUS_ALPHA1", "ONE_MINUS_ALPHA2". */
extern const char *const WeightFunctionNames[6];

enum TProjectionVolumeType { pvtMax, pvtMin, pvtAverage };
/* "MAX", "MIN", "AVERAGE". */
extern const char *const ProjectionVolumeTypeNames[3];

} // namespace zelmar
